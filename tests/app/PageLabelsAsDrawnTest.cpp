// The suite's labels on windows so small that the screen draws their text
// larger than the page's own sizes: placed by the boxes as drawn, the block
// hides no curve where a free place exists, stays inside its graph with no
// label over another, says which members it labels as drawn, and a label
// moved there keeps its size on paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "VOZUVar/Strings.h"
#include "app/DrawLabel.h"
#include "platform/gdi/Png.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/PageInk.h"
#include "tests/support/ChildProcess.h"

namespace {

using apptest::AppTest;

struct Window {
  int w, h;  // the main window's outer size; 0: the first start's own
  int screenW, screenH;
};
std::string Name(const Window& v) {
  return (v.w ? std::to_string(v.w) + "x" + std::to_string(v.h) : std::string("first")) + "-on-" +
         std::to_string(v.screenW) + "x" + std::to_string(v.screenH);
}

class LabelsAsDrawn : public AppTest {
 protected:
  void TearDown() override {
    plat::displayInfo() = saved_;
    AppTest::TearDown();
  }
  // The program started on a screen of the window's size with the window
  // as its settings file keeps it (none for the first start), the suite
  // pages passed with `members` typed (empty: as they open).
  void OpenOn(const Window& v, const std::string& members) {
    plat::displayInfo().width = v.screenW;
    plat::displayInfo().height = v.screenH;
    if (v.w > 0) {
      char settings[240];
      std::snprintf(settings, sizeof settings,
                    "[Windows]\r\nDialog X=   -1\r\nDialog Y=   -1\r\nWindow X=%5d\r\nWindow Y=%5d\r\nWindow W=%5d\r\n"
                    "Window H=%5d\r\nWindow State=    1\r\n",
                    0, 0, v.w, v.h);
      testsupport::WriteFile(program_ + ".INI", settings);
    } else {
      std::filesystem::remove(program_ + ".INI");  // (an earlier run's)
    }
    if (!members.empty()) Steps({MemberCount(members), Press(kNext), Press(kNext), Press(kNext)});
    Start();
  }
  int HiddenInk() {
    const int hidden = HiddenCurvePixels();
    if (hidden > 0) ADD_FAILURE() << apptest::KeepPicture(Picture(), "hidden-curves");
    return hidden;
  }
  // Every label of the page as drawn, in inches from the curve graph's
  // origin (left, right, bottom, top), and its text.
  struct Drawn {
    std::array<float, 4> box;
    std::string text;
  };
  static std::vector<Drawn> DrawnLabels() {
    std::vector<Drawn> out;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      Drawn d{};
      d.text = TrimTrailingBlanks(LabelStore().Slot(i).LabelText);
      EXPECT_TRUE(apptest::DrawnBox(LabelStore().Slot(i), CurveGraphFrame()[0], d.box)) << d.text << " is not drawn";
      out.push_back(d);
    }
    return out;
  }
  // No two labels overlap (boxes may touch) and every one lies inside the
  // curve graph's frame.
  static void ExpectApartAndInside(const std::vector<Drawn>& labels) {
    const GraphFrame& f = CurveGraphFrame()[0];
    const float w = static_cast<float>(f.XDivisions) * f.XDivLength, h = static_cast<float>(f.YDivisions) * f.YDivLength;
    constexpr float e = 1.0e-3f;
    for (size_t i = 0; i < labels.size(); ++i) {
      const std::array<float, 4>& a = labels[i].box;
      EXPECT_TRUE(a[0] > 0.0f && a[1] < w && a[2] > 0.0f && a[3] < h)
          << "\"" << labels[i].text << "\" reaches past the frame: " << a[0] << ".." << a[1] << " x " << a[2] << ".."
          << a[3] << " of " << w << " x " << h;
      for (size_t j = i + 1; j < labels.size(); ++j) {
        const std::array<float, 4>& b = labels[j].box;
        EXPECT_FALSE(a[0] < b[1] - e && b[0] < a[1] - e && a[2] < b[3] - e && b[2] < a[3] - e)
            << "\"" << labels[i].text << "\" lies over \"" << labels[j].text << "\"";
      }
    }
  }

  plat::DisplayInfo saved_ = plat::displayInfo();
};

// The first start on a 1024 x 768 screen (no settings file: the window
// takes 520 x 454): the block of the start suite's labels stands where it
// hides none of the curves.
TEST_F(LabelsAsDrawn, TheFirstPageOnASmallScreenHidesNoCurve) {
  OpenOn({0, 0, 1024, 768}, "");
  plat::Rect r;
  plat::getWindowRect(Frame(), r);
  ASSERT_EQ(r.width(), 520);
  ASSERT_EQ(r.height(), 454);
  EXPECT_EQ(HiddenInk(), 0);
  ExpectApartAndInside(DrawnLabels());
}

// The start suite (5 members) and one of 200 members (values 1..200) on
// windows from 400 x 320 up: every label the suite placed is drawn inside
// the curve graph, none over another; for 200 members the notice (shown
// before the page) and the row under the caption name the stride that is
// drawn, every member of it labelled. A window made smaller afterwards
// still draws the block apart and inside.
TEST_F(LabelsAsDrawn, SuitesOnAnyWindowStayApartInsideTheirGraph) {
  const Window windows[] = {{400, 320, 1024, 768}, {440, 360, 1024, 768}, {480, 400, 1024, 768},
                            {512, 384, 1024, 768}, {0, 0, 1024, 768},     {648, 582, 1280, 1024},
                            {0, 0, 1280, 1024},    {1280, 1000, 1280, 1024}};
  for (const std::string members : {"", "200"})
    for (const Window& v : windows) {
      SCOPED_TRACE(Name(v) + (members.empty() ? ", the start suite" : ", 200 members"));
      if (started_) EndRun();
      SetUp();
      OpenOn(v, members);
      const std::vector<Drawn> labels = DrawnLabels();
      if (members.empty()) {
        EXPECT_EQ(labels.size(), 6u);
        EXPECT_TRUE(apptest::Notices().empty());
      } else {
        ASSERT_EQ(SuiteResults().Snapshot.Computed, 200);
        ASSERT_GE(labels.size(), 3u);
        const std::string& note = labels[1].text;
        ASSERT_EQ(note.rfind("every ", 0), 0u) << note;
        const int stride = std::atoi(note.c_str() + 6);
        ASSERT_GE(stride, 5);
        EXPECT_EQ(labels.size(), 2u + static_cast<size_t>((200 + stride - 1) / stride)) << note;
        ASSERT_EQ(apptest::Notices().size(), 1u);
        EXPECT_EQ(apptest::Notices()[0], "Too many labels: the graph labels every " + OrdinalText(stride) +
                                             " of the 200 models of this suite; the others are told by their colours.");
      }
      ExpectApartAndInside(labels);
      if (HasFailure()) {
        std::printf("%s\n", apptest::KeepPicture(Picture(), "labels-" + Name(v) + "-" + members).c_str());
        return;
      }
    }
  // Placed on the largest window, then the window made small: the members'
  // places 0.3 inch apart there, where their digits would ink two pixels,
  // the labels are left out whole, and those drawn stay apart and inside.
  plat::test::dragFrameSize(Frame(), {400, 320});
  Drain();
  SCOPED_TRACE("1280x1000 made 400x320");
  std::vector<Drawn> drawn;
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    Drawn d{};
    d.text = TrimTrailingBlanks(LabelStore().Slot(i).LabelText);
    if (apptest::DrawnBox(LabelStore().Slot(i), CurveGraphFrame()[0], d.box)) drawn.push_back(d);
  }
  ExpectApartAndInside(drawn);
}

// On a 512 x 384 window the caption label, moved by 0.1 inch or made wider
// by its right edge, prints as it prints untouched: the page printed to a
// PDF file and rendered at 150 dpi (pdftoppm) shows the caption's text at
// the same size.
TEST_F(LabelsAsDrawn, ALabelMovedOrSizedOnASmallWindowPrintsAtItsSize) {
  if (testsupport::RunShell("command -v pdftoppm").code() != 0) GTEST_SKIP() << "needs pdftoppm (poppler-utils)";
  enum Touch { kNone, kMoved, kWidened };
  // The caption's ink on the page printed after a start on the window and
  // the touch: its extent in pixels.
  auto printed = [&](Touch touch) {
    if (started_) EndRun();
    SetUp();
    OpenOn({512, 384, 1024, 768}, "");
    const GraphFrame& f = CurveGraphFrame()[0];
    int32_t caption = 0;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i)
      if (LabelStore().Slot(i).LabelMember == 0) caption = i;
    std::array<float, 4> b{};
    EXPECT_TRUE(caption != 0 && apptest::DrawnBox(LabelStore().Slot(caption), f, b));
    const float cx = f.OriginX + (b[0] + b[1]) / 2.0f, cy = f.OriginY + (b[2] + b[3]) / 2.0f;
    if (touch == kMoved) Drag(cx, cy, cx + 0.1f, cy + 0.1f);
    if (touch == kWidened) Drag(f.OriginX + b[1], cy, f.OriginX + b[1] + 0.3f, cy);
    const std::string pdf = dir_ / "page.pdf";
    plat::setFilePrinterPath(pdf);
    plat::test::answerPageSetup({true, 2, 0, false, {}});
    Menu(40023);
    plat::setFilePrinterPath("");
    EXPECT_EQ(testsupport::RunShell("pdftoppm -r 150 -png -singlefile '" + pdf + "' '" + (dir_ / "page") + "'").code(), 0);
    plat::Surface page;
    EXPECT_TRUE(plat::readPng(dir_ / "page.png", page));
    plat::Rect ink{page.width, page.height, -1, -1};
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) {
        const uint32_t c = page.at(x, y);
        const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
        if (red > 200 && blue > 200 && green < 60)  // the labels' magenta
          ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
      }
    return ink;
  };
  const plat::Rect untouched = printed(kNone);
  ASSERT_GT(untouched.width(), 50);
  for (const Touch touch : {kMoved, kWidened}) {
    SCOPED_TRACE(touch == kMoved ? "moved" : "widened");
    const plat::Rect now = printed(touch);
    EXPECT_NE(now.left, untouched.left) << "the caption was not touched";
    EXPECT_NEAR(now.width(), untouched.width(), 2);
    EXPECT_NEAR(now.height(), untouched.height(), 2);
  }
}

// 200 members (values 1..200) on windows where no place is free of the
// curves for any stride's block, the first window of a 1024 x 768 screen
// among them: the page labels every k-th member with the k and the place
// whose block hides the least of the curves (fewer labels rather than
// hidden curves): no stride's block, at any of its places, hides fewer of
// the curves' pixels. The notice and the row under the caption name the
// stride drawn.
TEST_F(LabelsAsDrawn, AManyMemberSuiteHidesNoMoreOfTheCurvesThanAnyStridesBlock) {
  // (504 x 426 within its frame is 512 x 496 with it)
  const Window windows[] = {
      {440, 360, 1024, 768}, {0, 0, 1024, 768}, {504, 426, 1024, 768}, {648, 582, 1280, 1024}};
  for (const Window& v : windows) {
    SCOPED_TRACE(Name(v));
    if (started_) EndRun();
    SetUp();
    OpenOn(v, "200");
    ASSERT_EQ(SuiteResults().Snapshot.Computed, 200);
    const std::vector<Drawn> labels = DrawnLabels();
    ASSERT_GE(labels.size(), 3u);
    const std::string note = labels[1].text;
    ASSERT_EQ(note.rfind("every ", 0), 0u) << note;
    const int drawn = std::atoi(note.c_str() + 6);
    ASSERT_EQ(apptest::Notices().size(), 1u);
    EXPECT_EQ(apptest::Notices()[0], "Too many labels: the graph labels every " + OrdinalText(drawn) +
                                         " of the 200 models of this suite; the others are told by their colours.");
    ExpectApartAndInside(labels);
    // The curves' pixels a block hides: under its white boxes and under its
    // text, where the text's ink is drawn over them (a block whose text
    // falls on a bundle of curves hides no less of them; 512 x 496 hid
    // 1896 pixels under white where another stride's block hid 1717, whose
    // text stood over 180 more).
    const int hidden = HiddenCurvePixels(true);
    ASSERT_GT(hidden, 0) << "a place free of the curves: not the case this test is for";
    const plat::Surface page = Picture();
    // Every stride's block, placed from each corner as the page places it.
    int fewestStride = drawn;
    const int fewest = std::min(hidden, FewestCurvePixelsAnyStrideHides(fewestStride, true));
    // (The page maps the curves on the window's pixels, but places a block
    // a fortieth of an inch at a time and counts the cells a box edge
    // touches whole, so two blocks it finds alike may differ by a tenth.)
    EXPECT_LE(hidden, fewest + fewest / 10) << "every " << OrdinalText(drawn) << " hides " << hidden
                                            << " pixels of the curves, every " << OrdinalText(fewestStride) << " "
                                            << fewest;
    if (HasFailure()) {
      std::printf("%s\n", apptest::KeepPicture(page, "many-members-" + Name(v)).c_str());
      return;
    }
  }
}

// A suite of more members than the page labels, on a window too small for
// any block at the screen's text size (300 x 240 with its frame and bars):
// the stride drawn, named by the notice and by the row under the caption,
// is never larger than the suite.
TEST_F(LabelsAsDrawn, TheStrideNamedIsNeverLargerThanTheSuite) {
  for (const std::string members : {"200", "250"}) {
    SCOPED_TRACE(members + " members");
    if (started_) EndRun();
    SetUp();
    Steps({MemberCount(members), Press(kNext), Press(kNext), Press(kNext)});
    StartWithOuterWindow(300, 240);
    const int n = std::stoi(members);
    ASSERT_EQ(SuiteResults().Snapshot.Computed, n);
    ASSERT_EQ(apptest::Notices().size(), 1u);
    const std::string& notice = apptest::Notices()[0];
    const std::string lead = "Too many labels: the graph labels every ";
    ASSERT_EQ(notice.rfind(lead, 0), 0u) << notice;
    const int stride = std::atoi(notice.c_str() + lead.size());
    EXPECT_GE(stride, 2) << notice;
    EXPECT_LE(stride, n) << notice;
    EXPECT_NE(notice.find(" of the " + members + " models"), std::string::npos) << notice;
    // The block of that stride: the caption, the row that names it and
    // the members, as many as the graph holds (the notice says how many
    // it leaves out).
    const int block = 2 + (n + stride - 1) / stride;
    if (LabelStore().LabelCount < block) {
      EXPECT_NE(notice.find(std::to_string(block - LabelStore().LabelCount) + " of the " + std::to_string(block) +
                            " labels do not fit"),
                std::string::npos)
          << notice;
    } else {
      EXPECT_EQ(LabelStore().LabelCount, block);
    }
    if (LabelStore().LabelCount >= 2) {
      EXPECT_EQ(TrimTrailingBlanks(LabelStore().Slot(2).LabelText),
                "every " + OrdinalText(stride) + " of " + members + " labelled");
    }
  }
}

// On windows about 352 to 370 pixels high with 200 or 250 members the
// block's rows stand as close as their boxes, and the text's descenders
// reach below a row's box: the next row's white box cut 1-4 pixels off
// them ("laver", "Resistivitv"). Every text's ink shows whole.
TEST_F(LabelsAsDrawn, ARowsBoxLeavesTheRowAboveWhole) {
  struct Size {
    int w, h;
    const char* members;
  } sizes[] = {{880, 352, "200"}, {1136, 352, "250"}, {1168, 352, "250"}, {464, 368, "250"}, {928, 368, "200"}};
  for (const Size& v : sizes) {
    const std::string what = std::to_string(v.w) + "x" + std::to_string(v.h) + ", " + v.members + " members";
    SCOPED_TRACE(what);
    if (started_) EndRun();
    SetUp();
    Steps({MemberCount(v.members), Press(kNext), Press(kNext), Press(kNext)});
    StartWithOuterWindow(v.w, v.h);
    plat::Surface page;
    apptest::ExpectEveryTextsInkShows(apptest::PageTexts(Client(), page), page);
    if (HasFailure()) {
      std::printf("%s\n", apptest::KeepPicture(page, "rows-" + what).c_str());
      return;
    }
  }
}

}  // namespace
