// Small things a user notices on the program's page and in its boxes, each
// through the program as it runs: the parentheses of the graphs' captions
// read as such on the screen; the model staircases read solid in a printed
// page; an export the system refuses is told as a warning; the pointer's
// readout goes when the pointer leaves the graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "platform/gdi/Png.h"
#include "tests/app/AppFixture.h"

namespace {

using apptest::AppTest;

class PageDetails : public AppTest {
 protected:
  void Pointer(float x, float y) {
    plat::test::mouseMove(At(x, y));
    Drain();
  }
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

// The start suite's page printed to a PDF file (the file printer) and
// rendered at 150 dpi by pdftoppm: each member's staircase, a half-space's
// vertical line down the model graph, reads solid, its pixels alike on
// every row between the graph's top and bottom (drawn as dashes end to
// end, the joins showed on paper as dots along the line's edges).
TEST_F(PageDetails, TheStaircasesReadSolidInAPrintedPage) {
  if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0) GTEST_SKIP() << "needs pdftoppm (poppler-utils)";
  Start();
  const std::string pdf = dir_ / "page.pdf";
  plat::setFilePrinterPath(pdf);
  plat::test::answerPageSetup({true, 2, 0, false, {}});
  Menu(40023);
  plat::setFilePrinterPath("");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  ASSERT_EQ(std::system(("pdftoppm -r 150 -png -singlefile '" + pdf + "' '" + (dir_ / "page") + "'").c_str()), 0);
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
