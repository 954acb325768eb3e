// Small things a user notices on the program's page and in its boxes, each
// through the program as it runs: the parentheses of the graphs' captions
// read as such on the screen; an export the system refuses is told as a
// warning; the pointer's readout goes when the pointer leaves the graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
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
