// Labels that were apart stay apart after what a user does to a computed
// page: new axes that bring their places closer (View Properties decades),
// a zoom whose box holds the block, a label dragged out of the block, and a
// window made smaller afterwards. On the screen each text's own ink shows on
// the finished page (no label's white box over another label or over a
// caption) and every label lies inside its graph; on paper, where the page
// prints the curve graph, no two labels' boxes as drawn there overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/Strings.h"
#include "app/DrawLabel.h"
#include "app/plotRho.h"
#include "toolkit/graphics/GraphicsState.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/PageInk.h"

namespace {

using apptest::AppTest;
using apptest::DrawnText;
using apptest::InchBox;

class LabelsApart : public AppTest {
 protected:
  // The page as a user sees it, judged: each text's own ink shows and every
  // label lies inside its graph; on paper no two labels overlap. A page
  // that fails is kept for a look.
  void ExpectApart(const std::string& what) {
    SCOPED_TRACE(what);
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int parts = result.total_part_count();
    plat::Surface page;
    const std::vector<DrawnText> texts = apptest::PageTexts(Client(), page);
    apptest::ExpectEveryTextsInkShows(texts, page);
    apptest::ExpectLabelsInsideTheirGraph(texts, page);
    ExpectApartOnPaper();
    if (result.total_part_count() > parts) std::printf("%s: %s\n", what.c_str(), apptest::KeepPicture(page, "apart").c_str());
  }
  // No two labels lie over one another as the printed page draws them.
  static void ExpectApartOnPaper() {
    const std::vector<std::pair<int32_t, InchBox>> boxes = apptest::DrawnLabelBoxesOnPaper();
    const auto text = [](int32_t slot) { return TrimTrailingBlanks(LabelStore().Slot(slot).LabelText); };
    for (size_t a = 0; a < boxes.size(); ++a)
      for (size_t b = a + 1; b < boxes.size(); ++b)
        EXPECT_FALSE(apptest::BoxesMeet(boxes[a].second, boxes[b].second, -2e-3f))
            << "on paper \"" << text(boxes[a].first) << "\" lies over \"" << text(boxes[b].first) << "\"";
  }
  // An axis's decades typed into its View Properties page, then OK.
  void Decades(int32_t page, int32_t field, int value) {
    Steps({ViewPropertiesValue(page, field, std::to_string(value))});
    Menu(40021);
    ASSERT_TRUE(StepsDone());
  }
  // The slot of the label with this text; 0 when there is none.
  static int32_t Slot(const std::string& text) {
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i)
      if (TrimTrailingBlanks(LabelStore().Slot(i).LabelText) == text) return i;
    return 0;
  }
  // A label dragged by its middle to the free place nearest (x, y), in
  // inches from the curve graph's origin.
  void MoveOut(const std::string& text, float x, float y) {
    const int32_t slot = Slot(text);
    InchBox b{};
    ASSERT_TRUE(slot != 0 && apptest::DrawnBox(LabelStore().Slot(slot), CurveGraphFrame()[0], b)) << text;
    float tx = 0.0f, ty = 0.0f;
    ASSERT_TRUE(apptest::FreePlaceNear(slot, x, y, tx, ty)) << "no free place for " << text;
    const GraphFrame& f = CurveGraphFrame()[0];
    Drag(f.OriginX + (b[0] + b[1]) / 2.0f, f.OriginY + (b[2] + b[3]) / 2.0f, f.OriginX + tx, f.OriginY + ty);
    InchBox moved{};
    ASSERT_TRUE(apptest::DrawnBox(LabelStore().Slot(Slot(text)), f, moved));
    ASSERT_NEAR((moved[0] + moved[1]) / 2.0f, tx, 0.02f) << text << " was not moved";
  }
  // The outline of the labels drawn.
  static InchBox Block() {
    const auto drawn = apptest::DrawnLabelBoxes();
    InchBox block = drawn.front().second;
    for (const auto& [i, b] : drawn)
      block = {std::min(block[0], b[0]), std::max(block[1], b[1]), std::min(block[2], b[2]), std::max(block[3], b[3])};
    return block;
  }
};

// View Properties, Rho-A Decades 7 -> 12 (and Time Decades 5 -> 10) on the
// first start: twelve decades in the height of seven bring the block's rows
// 7/12 as close; its labels are drawn smaller, none cut by the next one's
// box and the member row clear of the caption label, on the screen and on
// paper.
TEST_F(LabelsApart, NewAxesDrawTheLabelsSmallerNeverOverOneAnother) {
  struct Size {
    int w, h;
  };
  for (const Size s : {Size{400, 320}, Size{520, 454}, Size{600, 500}})
    for (const bool time : {false, true}) {
      const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) +
                               (time ? ", Time decades 10" : ", Rho-A decades 12");
      SCOPED_TRACE(what);
      BeginRun();
      StartWithOuterWindow(s.w, s.h);
      if (time) Decades(122, 1112, 10);
      else Decades(121, 1081, 12);
      ASSERT_EQ(time ? CurveGraphFrame()[0].XDivisions : CurveGraphFrame()[0].YDivisions, time ? 10 : 12);
      ExpectApart(what);
      EndRun();
    }
}

// A zoom whose box holds the label block: 200 members on a window of
// 480 x 400, the box dragged from (285, 68) to (65, 234) of the drawing
// area (as a user did), and a box around the block on 440 x 360 and
// 520 x 454: the block's rows spread less than the screen grew them, and
// no label is drawn over another or over the caption.
TEST_F(LabelsApart, AZoomAroundTheBlockLeavesEveryLabelWhole) {
  {
    SCOPED_TRACE("480x400, the user's box");
    Steps({MemberCount("200"), Press(kNext), Press(kNext), Press(kNext)});
    StartWithOuterWindow(480, 400);
    ASSERT_TRUE(Checked(40024));  // the pointer zooms
    const GraphFrame before = CurveGraphFrame()[0];
    const plat::Point from = plat::test::at(Client(), {285, 68}), to = plat::test::at(Client(), {65, 234});
    plat::test::mouseMove(from);
    Drain();
    ASSERT_EQ(MainState().PickedLabel, 0) << "the press would move a label";
    plat::test::mouseDown(plat::test::Button::Left, from);
    Drain();
    plat::test::advance(500);
    plat::test::mouseMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
    Drain();
    plat::test::mouseMove(to);
    Drain();
    plat::test::mouseUp(plat::test::Button::Left, to);
    Drain();
    const GraphFrame& c = CurveGraphFrame()[0];
    ASSERT_TRUE(c.XDivisions != before.XDivisions || c.YDivisions != before.YDivisions ||
                c.XExponentOrMinor != before.XExponentOrMinor || c.YExponentOrMinor != before.YExponentOrMinor)
        << "nothing was zoomed";
    ExpectApart("480x400, 200 members, the user's zoom box");
    EndRun();
  }
  struct Size {
    int w, h;
  };
  for (const Size s : {Size{440, 360}, Size{480, 400}, Size{520, 454}})
    for (const std::string members : {"", "200"}) {
      const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) +
                               (members.empty() ? ", the start suite" : ", 200 members") + ", a box around the block";
      SCOPED_TRACE(what);
      BeginRun();
      if (!members.empty()) Steps({MemberCount(members), Press(kNext), Press(kNext), Press(kNext)});
      StartWithOuterWindow(s.w, s.h);
      const GraphFrame& f = CurveGraphFrame()[0];
      const float fw = static_cast<float>(f.XDivisions) * f.XDivLength;
      const float fh = static_cast<float>(f.YDivisions) * f.YDivLength;
      const InchBox block = Block();
      constexpr float m = 0.15f;
      const float x1 = std::clamp(block[1] + m, 0.0f, fw), y1 = std::clamp(block[3] + m, 0.0f, fh);
      const float x2 = std::clamp(block[0] - m, 0.0f, fw), y2 = std::clamp(block[2] - m, 0.0f, fh);
      Drag(f.OriginX + x1, f.OriginY + y1, f.OriginX + x2, f.OriginY + y2);
      ExpectApart(what);
      EndRun();
    }
}

// A label dragged out of the block, and the window made smaller: on
// 512 x 384, where the block is a column at the graph's right, label 4 (or
// 3) dragged to a free place leaves its neighbours drawn whole; computed on
// 1280 x 1024, each member's label moved out above the block and the window
// then made smaller step by step to 400 x 320, no label is lost under
// another and the moved one cuts no caption.
TEST_F(LabelsApart, ALabelMovedOutOfTheBlockLeavesTheOthersWhole) {
  for (const std::string text : {"4", "3"}) {
    const std::string what = "512x384, \"" + text + "\" dragged out of the block";
    SCOPED_TRACE(what);
    BeginRun();
    StartWithOuterWindow(512, 384);
    MoveOut(text, 0.5f, 0.5f);
    ExpectApart(what);
    EndRun();
  }
  struct Size {
    int w, h;
  };
  const Size smaller[] = {{648, 582}, {600, 500}, {520, 454}, {512, 384}, {480, 400}, {440, 360}, {400, 320}};
  for (const std::string text : {"1", "2", "3", "4", "5"}) {
    SCOPED_TRACE("\"" + text + "\" moved out above the block on 1280x1024");
    BeginRun();
    StartWithOuterWindow(1280, 1024);
    const InchBox block = Block();
    MoveOut(text, (block[0] + block[1]) / 2.0f, block[3] + 0.4f);
    ExpectApart("1280x1024, \"" + text + "\" moved out");
    for (const Size s : smaller) {
      plat::test::dragFrameSize(Frame(), {s.w, s.h});
      Drain();
      ExpectApart("\"" + text + "\" moved out, the window made " + std::to_string(s.w) + "x" + std::to_string(s.h));
    }
    EndRun();
  }
}

}  // namespace
