// Small things a user notices on the program's page and in its boxes, each
// through the program as it runs: the parentheses of the graphs' captions
// read as such on the screen; a label a zoom leaves across the graph's edge
// is drawn whole inside it; the model staircases read solid in a printed
// page; an export the system refuses is told as a warning; the pointer's
// readout goes when the pointer leaves the graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/Strings.h"
#include "app/DrawLabel.h"
#include "platform/gdi/Png.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/support/ChildProcess.h"

namespace {

using apptest::AppTest;

class PageDetails : public AppTest {
 protected:
  // The pixel of the drawing area at a page point (inches).
  plat::Point Pixel(float x, float y) const {
    plat::Rect r;
    plat::getClientRect(Client(), r);
    return {static_cast<int>(x / 10.0f * static_cast<float>(r.width())),
            static_cast<int>((8.0f - y) / 8.0f * static_cast<float>(r.height()))};
  }
};

// Which way the ink of a glyph bows across its rows: the mean column of
// its middle third of rows against those of its top and bottom thirds (+1
// the middle right of both, -1 left of both, 0 neither: a bar, or no ink).
int Bow(const plat::Surface& s, const plat::Rect& box) {
  auto inked = [&](int x, int y) { return (s.at(x, y) & 0xFFFFFF) != 0xFFFFFF; };
  int top = -1, bottom = -1;
  for (int y = std::max(box.top, 0); y < std::min(box.bottom, s.height); ++y)
    for (int x = std::max(box.left, 0); x < std::min(box.right, s.width); ++x)
      if (inked(x, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
  if (top < 0 || bottom - top < 5) return 0;
  const int third = (bottom - top + 1) / 3;
  auto mean = [&](int from, int to) {
    double sum = 0;
    int n = 0;
    for (int y = from; y < to; ++y)
      for (int x = std::max(box.left, 0); x < std::min(box.right, s.width); ++x)
        if (inked(x, y)) sum += x, ++n;
    return n ? sum / n : 0.0;
  };
  const double a = mean(top, top + third), m = mean(top + third, bottom + 1 - third),
               b = mean(bottom + 1 - third, bottom + 1);
  return m > a && m > b ? 1 : m < a && m < b ? -1 : 0;
}

// The captions under the graphs ("Time (Sec)", "Resistivity (Ohm-m)") are
// drawn in a narrow face a few pixels wide: a ")" at their heights bows to
// the right as a "(" bows to the left, never a bar.
TEST_F(PageDetails, TheCaptionsParenthesesBowOnTheScreen) {
  Start();
  GraphFrame& f = CurveGraphFrame()[0];
  const DisplaySettingsRecord& d = DisplaySettings();
  const float time = std::max(d.HIDATH, AxisNumberTextHeight(f, true));
  const float resistivity = std::max(d.HIMODH, AxisNumberTextHeight(ModelGraphFrame()[0], true));
  const float width = static_cast<float>(f.XDivisions) * f.XDivLength;
  const float height = static_cast<float>(f.YDivisions) * f.YDivLength;
  for (const float h : {time, resistivity})
    for (const char* glyph : {")", "("}) {
      SCOPED_TRACE(std::string(glyph) + " " + std::to_string(h) + " in high");
      PLOTXY(f.OriginX, f.OriginY, -3, f);
      FILLRECT(0.0f, 0.0f, width, height, width, 15);
      SETPENCOLOR(2);
      // at a few places along the graph, each its own way onto the pixels
      for (const float x : {0.3f, 0.9f, 1.5f, 2.1f}) {
        const float y = height / 2.0f;
        CENTSY(x * width / 2.5f, y, h, glyph, 0.0f, 1);
      }
      const plat::Surface page = Picture();
      for (const float x : {0.3f, 0.9f, 1.5f, 2.1f}) {
        const float px = f.OriginX + x * width / 2.5f, py = f.OriginY + height / 2.0f;
        const plat::Point lo = Pixel(px - h, py - h), hi = Pixel(px + h, py + h);
        EXPECT_EQ(Bow(page, {lo.x, hi.y, hi.x, lo.y}), glyph[0] == ')' ? 1 : -1) << "at " << x;
      }
    }
}

// The page's text on a small window: the default window (half the screen)
// of a 1024 x 768 and of a 1280 x 1024 screen. The numbers are tall enough
// to read, and the larger text still fits: the numbers under the graphs
// stand apart, the captions under them are whole on the page, and the
// suite's caption label lies inside the curve graph.
TEST_F(PageDetails, TheFirstPageReadsAndFitsOnASmallWindow) {
  constexpr uint32_t kFrame = 0x0000FF, kLabel = 0xFF00FF;
  // Digits of the bold stroke font this tall or taller keep their strokes
  // apart; a number is at most five of them, 8 pixels apart at most.
  constexpr int kLegibleDigits = 10, kWidestNumber = 40;
  struct Window {
    int w, h;
  };
  for (const auto [w, h] : {Window{512, 384}, Window{640, 512}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    BeginRun();
    char settings[240];
    std::snprintf(settings, sizeof settings,
                  "[Windows]\r\nDialog X=   -1\r\nDialog Y=   -1\r\nWindow X=%5d\r\nWindow Y=%5d\r\nWindow W=%5d\r\nWindow H=%5d\r\nWindow State=    1\r\n",
                  w / 2, h / 2, w, h);
    testsupport::WriteFile(program_ + ".INI", settings);
    Start();
    const plat::Surface s = Picture();
    // (kept for a look when a check fails)
    struct Keep {
      const plat::Surface& s;
      std::string name;
      ~Keep() {
        if (::testing::Test::HasFailure()) std::printf("%s\n", apptest::KeepPicture(s, name).c_str());
      }
    } keep{s, "small-page-" + std::to_string(w)};
    ASSERT_LE(s.width, w);
    auto ink = [&](int x, int y, uint32_t c) { return (s.at(x, y) & 0xFFFFFF) == c; };
    // The curve graph's frame: its longest lines, the top and the bottom.
    int top = -1, bottom = -1, left = 0, right = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0, run = 0; x < s.width; ++x) {
        run = ink(x, y, kFrame) ? run + 1 : 0;
        if (run > right - left) top = -1;
        if (run >= right - left && run > 0) {
          if (top < 0) top = y;
          bottom = y, left = x - run + 1, right = x + 1;
        }
      }
    ASSERT_GT(right - left, s.width / 3);
    // Below the bottom line, across the page: the ticks, the numbers and
    // the captions, each a run of inked rows.
    auto inked = [&](int y) {
      for (int x = 0; x < s.width; ++x)
        if (ink(x, y, kFrame)) return true;
      return false;
    };
    std::vector<std::pair<int, int>> bands;
    for (int y = bottom + 1; y < s.height; ++y) {
      if (!inked(y)) continue;
      if (bands.empty() || bands.back().second != y) bands.push_back({y, y});
      bands.back().second = y + 1;
    }
    ASSERT_EQ(bands.size(), 3u) << "the ticks, the numbers and the captions";
    // (each graph's numbers have their own height: the curve graph's)
    int numbersTop = -1, numbersEnd = -1;
    for (int y = bands[1].first; y < bands[1].second; ++y)
      for (int x = left - 1; x <= right; ++x)
        if (ink(x, y, kFrame)) {
          if (numbersTop < 0) numbersTop = y;
          numbersEnd = y + 1;
          break;
        }
    EXPECT_GE(numbersEnd - numbersTop, kLegibleDigits);
    EXPECT_LT(bands[2].second, s.height) << "the captions are cut by the page's bottom";
    // The numbers under the curve graph: apart from one another.
    std::vector<std::pair<int, int>> numbers;
    for (int x = left - 1; x <= right; ++x) {
      bool column = false;
      for (int y = numbersTop; y < numbersEnd && !column; ++y) column = ink(x, y, kFrame);
      if (!column) continue;
      if (numbers.empty() || x - numbers.back().second > 4) numbers.push_back({x, x});
      numbers.back().second = x + 1;
    }
    EXPECT_GE(numbers.size(), 3u);
    for (const auto& [from, to] : numbers) EXPECT_LE(to - from, kWidestNumber) << "numbers run together at " << from;
    // Nothing left of the page's left edge: the turned caption clear of it.
    for (int y = 0; y < s.height; ++y) EXPECT_FALSE(ink(0, y, kFrame)) << "at row " << y;
    // The caption label inside the curve graph.
    int labelInk = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (ink(x, y, kLabel)) {
          ++labelInk;
          EXPECT_TRUE(x > left && x < right - 1 && y > top && y < bottom) << x << ", " << y;
        }
    EXPECT_GT(labelInk, 50);
    EndRun();
  }
}

// A label whose box reaches across a decade line of the time axis, its
// middle just right of it, and a zoom whose left edge falls on that line
// (a zoom keeps whole decades, and a label its size in inches): the zoomed
// graph draws the label whole inside its frame, clear of the frame's line
// and ticks, and picks it where it is drawn.
TEST_F(PageDetails, ALabelAZoomLeavesAcrossTheFramesEdgeIsDrawnWholeInside) {
  Start();
  ASSERT_TRUE(Checked(40024));  // the pointer zooms
  GraphFrame& f = CurveGraphFrame()[0];
  ASSERT_TRUE(f.XLog);
  // The last member's label, the lowest of the block in the lower left.
  int32_t slot = 0;
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i)
    if (TrimTrailingBlanks(LabelStore().Slot(i).LabelText) == "5") slot = i;
  ASSERT_NE(slot, 0);
  auto drawn = [&](std::array<float, 4>& b) {
    if (!apptest::DrawnBox(LabelStore().Slot(slot), f, b)) return false;
    b = {b[0] + f.OriginX, b[1] + f.OriginX, b[2] + f.OriginY, b[3] + f.OriginY};
    return true;
  };
  std::array<float, 4> b{};
  ASSERT_TRUE(drawn(b));
  // Moved by its body to just right of the second decade line.
  const float decade = f.OriginX + f.XDivLength;
  const float cy = (b[2] + b[3]) / 2.0f;
  Drag((b[0] + b[1]) / 2.0f, cy, decade + 0.05f * f.XDivLength, cy);
  ASSERT_TRUE(drawn(b));
  ASSERT_LT(b[0], decade) << "the label reaches across the decade line";
  // The zoom box from the graph's upper right down to just right of that
  // line, all but the edges of the graph's height.
  const float right = f.OriginX + static_cast<float>(f.XDivisions) * f.XDivLength;
  const float top = f.OriginY + static_cast<float>(f.YDivisions) * f.YDivLength;
  const int32_t first = f.XExponentOrMinor;
  Drag(right - 0.1f, top - 0.05f, decade + 0.02f * f.XDivLength, f.OriginY + 0.02f);
  ASSERT_EQ(f.XExponentOrMinor, first + 1) << "zoomed from the second decade";
  std::array<float, 4> z{};
  ASSERT_TRUE(drawn(z)) << "the label's middle lies on the zoomed graph: it is drawn";
  const LabelRoomBox r = LabelRoom(f);
  const std::array<float, 4> room = {r.x1 + f.OriginX, r.x2 + f.OriginX, r.y1 + f.OriginY, r.y2 + f.OriginY};
  constexpr float e = 2e-3f;
  EXPECT_NEAR(z[1] - z[0], b[1] - b[0], e);  // its size in inches
  EXPECT_NEAR(z[0], room[0], e);             // against the new left edge
  EXPECT_LE(z[1], room[1] + e);
  EXPECT_GE(z[2], room[2] - e);
  EXPECT_LE(z[3], room[3] + e);
  // On the page: with labels and without, the pictures differ only inside
  // the room, and the label's box is painted.
  const plat::Surface with = Picture();
  Menu(40019);
  ASSERT_FALSE(Checked(40019));
  const plat::Surface without = Picture();
  Menu(40019);
  const plat::Point lo = Pixel(room[0], room[2]), hi = Pixel(room[1], room[3]);
  const plat::Point blo = Pixel(z[0], z[2]), bhi = Pixel(z[1], z[3]);
  int outside = 0, inside = 0;
  for (int y = 0; y < std::min(with.height, without.height); ++y)
    for (int x = 0; x < std::min(with.width, without.width); ++x) {
      if ((with.at(x, y) & 0xFFFFFF) == (without.at(x, y) & 0xFFFFFF)) continue;
      if (x < lo.x - 1 || x > hi.x + 1 || y < hi.y - 1 || y > lo.y + 1) ++outside;
      if (x > blo.x + 1 && x < bhi.x - 1 && y > bhi.y + 1 && y < blo.y - 1) ++inside;
    }
  EXPECT_EQ(outside, 0) << "pixels painted outside the labels' room";
  EXPECT_GT(inside, 0);
  // Picked in the middle of where it is drawn.
  Pointer((z[0] + z[1]) / 2.0f, (z[2] + z[3]) / 2.0f);
  EXPECT_EQ(MainState().PickedLabel, slot);
}

// A box whose text has more lines than the screen holds (here 400 short
// lines on a 1024 x 768 screen) fits the screen, its first and last lines
// shown and its OK button on the screen; a long word in it is quoted
// shortened, with its length.
TEST_F(PageDetails, ABoxOfMoreLinesThanTheScreenHoldsFitsIt) {
  SetWinMsgHook(nullptr);  // the program's own boxes, as a user sees them
  plat::DisplayInfo& screen = plat::displayInfo();
  const plat::DisplayInfo saved = screen;
  screen.width = 1024;
  screen.height = 768;
  Start();
  std::string text = std::string(5000, 'w') + " was not found";
  for (int i = 1; i <= 400; ++i) text += "\nline " + std::to_string(i);
  plat::Rect box, ok;
  std::string shown;
  // Looked at while it is open, then closed by Return.
  Steps({[&] {
    const plat::Hwnd w = plat::getActiveWindow();
    plat::getWindowRect(w, box);
    plat::getWindowRect(plat::getDlgItem(w, plat::kIdOk), ok);
    for (const plat::Hwnd c : plat::childWindows(w)) shown += plat::getWindowText(c) + "\n";
    plat::test::key(plat::vk::Return);
  }});
  WINMSG(text);
  EXPECT_TRUE(StepsDone());
  screen = saved;
  EXPECT_GE(box.left, 0);
  EXPECT_GE(box.top, 0);
  EXPECT_LE(box.right, 1024);
  EXPECT_LE(box.bottom, 768) << box.height() << " px high";
  EXPECT_TRUE(ok.left >= box.left && ok.right <= box.right && ok.top >= box.top && ok.bottom <= box.bottom);
  EXPECT_LT(std::count(shown.begin(), shown.end(), 'w'), 200);
  EXPECT_LT(shown.find("..."), shown.find("www (5000 characters)")) << shown.substr(0, 300);
  EXPECT_NE(shown.find("found\nline 1\n"), std::string::npos) << shown.substr(0, 300);
  EXPECT_NE(shown.find("\n...\n"), std::string::npos);
  EXPECT_NE(shown.find("\nline 400\n"), std::string::npos);
}

// The start suite's page printed to a PDF file (the file printer) and
// rendered at 150 dpi by pdftoppm: each member's staircase, a half-space's
// vertical line down the model graph, reads solid, its pixels alike on
// every row between the graph's top and bottom (drawn as dashes end to
// end, the joins showed on paper as dots along the line's edges).
TEST_F(PageDetails, TheStaircasesReadSolidInAPrintedPage) {
  if (testsupport::RunShell("command -v pdftoppm").code() != 0) GTEST_SKIP() << "needs pdftoppm (poppler-utils)";
  Start();
  const std::string pdf = dir_ / "page.pdf";
  plat::setFilePrinterPath(pdf);
  plat::test::answerPageSetup({true, 2, 0, false, {}});
  Menu(40023);
  plat::setFilePrinterPath("");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  ASSERT_EQ(testsupport::RunShell("pdftoppm -r 150 -png -singlefile '" + pdf + "' '" + (dir_ / "page") + "'").code(), 0);
  plat::Surface page;
  ASSERT_TRUE(plat::readPng(dir_ / "page.png", page));
  auto at = [&](int x, int y) { return page.at(x, y) & 0xFFFFFF; };
  // The lines down the right part of the page (the model graph): runs of
  // columns inked on more than a third of the page's rows.
  std::vector<std::pair<int, int>> lines;
  for (int x = page.width / 2; x < page.width; ++x) {
    int inked = 0;
    for (int y = 0; y < page.height; ++y) inked += at(x, y) != 0xFFFFFF;
    if (inked * 3 < page.height) continue;
    if (!lines.empty() && lines.back().second == x - 1) lines.back().second = x;
    else lines.push_back({x, x});
  }
  // The rows between the graphs' tops and bottoms, those of the model
  // graph's right side (the last line) less a twentieth at each end. The
  // sides bear ticks there (ink a few pixels beside them), the members'
  // staircases none: the lines between the last two sides are the model
  // graph's five staircases.
  int top = page.height, bottom = 0;
  for (int y = 0; y < page.height; ++y)
    if (at(lines.back().first, y) != 0xFFFFFF) top = std::min(top, y), bottom = std::max(bottom, y);
  const int margin = (bottom - top) / 20;
  top += margin;
  bottom -= margin;
  auto ticked = [&](std::pair<int, int> line) {
    int beside = 0;
    for (int y = top; y < bottom; ++y)
      beside += at(std::max(line.first - 4, 0), y) != 0xFFFFFF || at(std::min(line.second + 4, page.width - 1), y) != 0xFFFFFF;
    return beside >= 3;
  };
  std::vector<size_t> sides;
  for (size_t k = 0; k < lines.size(); ++k)
    if (ticked(lines[k])) sides.push_back(k);
  ASSERT_GE(sides.size(), 2u);
  const size_t left = sides[sides.size() - 2], right = sides.back();
  ASSERT_EQ(right - left - 1, 5u) << "five staircases";
  for (size_t k = left + 1; k < right; ++k) {
    SCOPED_TRACE("member " + std::to_string(k - left));
    std::map<std::vector<uint32_t>, std::vector<int>> rows;  // a row's pixels across the line, and where
    for (int y = top; y < bottom; ++y) {
      std::vector<uint32_t> across;
      for (int x = lines[k].first - 2; x <= lines[k].second + 2; ++x) across.push_back(at(x, y));
      rows[across].push_back(y);
    }
    EXPECT_EQ(rows.size(), 1u) << "rows differ across the line, the first at " << rows.rbegin()->second.front();
  }
}

// Both exports to a name the system will not open for writing (a folder
// of that name, which the file dialog lets the user replace): the box that
// says the file was not written bears the warning's icon, not the
// information's.
TEST_F(PageDetails, AnExportTheSystemRefusesIsToldAsAWarning) {
  SetWinMsgHook(nullptr);  // the program's own boxes, as a user sees them
  Start();
  const std::string prt = dir_ / "suite.PRT", dat = dir_ / "suite.DAT";
  std::filesystem::create_directory(prt);
  std::filesystem::create_directory(dat);
  struct Case {
    const char* what;
    std::string path;
    int32_t command;
    std::function<void()> step;  // the page the export asks on after the file
  };
  const Case cases[] = {
      {".PRT", prt, 40016,
       [] {
         plat::test::typeText("a comment");
         plat::test::key(plat::vk::Return);
       }},
      {".DAT", dat, 40004, [] { plat::test::key(plat::vk::Return); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::test::clearShownDialogs();
    plat::test::answerFileDialog({true, {c.path}});
    plat::test::answerMessageBox(plat::kIdYes);  // replace it
    plat::test::answerMessageBox(plat::kIdOk);   // the refusal
    Steps({c.step});
    Menu(c.command);
    std::vector<plat::test::ShownDialog> boxes;
    for (const plat::test::ShownDialog& d : plat::test::shownDialogs())
      if (d.kind == "message box") boxes.push_back(d);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find(c.path), std::string::npos) << boxes[1].text;
    EXPECT_EQ(boxes[1].flags & plat::mb::IconMask, plat::mb::IconExclamation) << boxes[1].text;
    EXPECT_TRUE(std::filesystem::is_directory(c.path));
  }
}

// The readout of the pointer's place shows while the pointer is over a
// graph and goes when it leaves them: to the page beside the graphs, and
// off the window in one jump.
TEST_F(PageDetails, ThePointersReadoutGoesWhenThePointerLeavesTheGraphs) {
  Start();
  const GraphFrame& c = CurveGraphFrame()[0];
  const GraphFrame& m = ModelGraphFrame()[0];
  auto middle = [](const GraphFrame& f) {
    return std::pair{f.OriginX + 0.5f * static_cast<float>(f.XDivisions) * f.XDivLength,
                     f.OriginY + 0.5f * static_cast<float>(f.YDivisions) * f.YDivLength};
  };
  for (const GraphFrame* f : {&c, &m}) {
    const auto [x, y] = middle(*f);
    Pointer(x, y);
    EXPECT_FALSE(Status(2).empty());
    EXPECT_FALSE(Status(3).empty());
    Pointer(0.1f, 0.1f);  // the page's corner, outside both graphs
    EXPECT_EQ(Status(2), "");
    EXPECT_EQ(Status(3), "");
    Pointer(x, y);
    EXPECT_FALSE(Status(2).empty());
    // Off the window in one jump: the window hears only that it left.
    plat::Rect frame;
    plat::getWindowRect(Frame(), frame);
    plat::test::mouseMove({frame.right + 200, frame.bottom + 200});
    Drain();
    EXPECT_EQ(Status(2), "");
    EXPECT_EQ(Status(3), "");
  }
}

}  // namespace
