// Where the user puts a label stays what the user made it: a label sized
// into free room on a window that draws the block smaller than the screen's
// legible height is drawn as the user sized it; a label sized over another
// lies over that one alone, whatever the page does later.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/DisplaySettings.h"
#include "app/DrawLabel.h"
#include "app/LabelFitMemory.h"
#include "app/LabelMoves.h"
#include "tests/app/AppFixture.h"
#include "tests/app/PageInk.h"
#include "VOZUVar/Gngrid.h"

namespace {

using apptest::AppTest;

class LabelsPut : public AppTest {
 protected:
  // A label's box as the page draws it (page inches), by its text.
  static std::array<float, 4> Box(const std::string& text) {
    std::array<float, 4> b{};
    EXPECT_TRUE(apptest::DrawnOnPage(text, b)) << "\"" << text << "\" is not drawn";
    return b;
  }
  // One pixel of the window, in page inches across and up.
  std::array<float, 2> Pixel() const {
    plat::Rect r;
    plat::getClientRect(Client(), r);
    return {10.0f / static_cast<float>(r.width()), 8.0f / static_cast<float>(r.height())};
  }
  void Decades(int32_t page, int32_t field, int value) {
    Steps({ViewPropertiesValue(page, field, std::to_string(value))});
    Menu(40021);
    ASSERT_TRUE(StepsDone());
  }
  // The start-up suite on 553 x 433 with three decades of resistivity, then
  // the window made 906 x 324: the block drawn at about half the screen's
  // legible text height.
  void StartOnAShortWindow() {
    StartWithOuterWindow(553, 433);
    Decades(121, 1081, 3);
    plat::test::dragFrameSize(Frame(), {906, 324});
    Drain();
  }
  // Two labels "7", as a store may hold them, put at these places across
  // the graph, 5.2 in up (its upper right, where no curve of the start
  // suite runs), and the page drawn: their slots and boxes as drawn.
  struct Sevens {
    int32_t a = 0, b = 0;
    std::array<float, 4> at{}, bt{};
  };
  Sevens TwoSevensAt(float xa, float xb) {
    Sevens s;
    const GraphFrame& f = CurveGraphFrame()[0];
    const int32_t two = apptest::LabelSlotOf("2");
    EXPECT_GT(two, 0);
    if (two <= 0) return s;
    for (const float x : {xa, xb}) {
      LabelRecord l = LabelStore().Slot(two);
      l.LabelText = "7";
      l.LabelMember = 7;
      l.LabelX = l.AnchorX = XOFPL(f.OriginX + x, f);
      l.LabelY = l.AnchorY = YOFPL(f.OriginY + 5.2f, f);
      EXPECT_TRUE(AddLabel(l));
    }
    Menu(40019);
    Menu(40019);
    s.a = LabelStore().LabelCount - 1;
    s.b = LabelStore().LabelCount;
    EXPECT_TRUE(apptest::DrawnBox(LabelStore().Slot(s.a), f, s.at));
    EXPECT_TRUE(apptest::DrawnBox(LabelStore().Slot(s.b), f, s.bt));
    return s;
  }
};

// A short window draws the block at about half the screen's legible text
// height. The left side of label "2" dragged twenty pixels to the left,
// into room no label or text takes: the label is drawn as the outline
// showed it when let go, its box the one asked for (the side where the
// pointer left it), not the screen's legible height over again.
TEST_F(LabelsPut, ASidingIntoFreeRoomTakesWhereTheWindowDrawsTheBlockSmall) {
  StartOnAShortWindow();
  const std::array<float, 4> was = Box("2");
  const std::array<float, 2> px = Pixel();
  const float cy = (was[2] + was[3]) / 2.0f;
  const float grip = was[0] + 0.15f * (was[1] - was[0]);
  const float to = grip - 20.0f * px[0];
  const std::vector<plat::Rect> outlines = DragReadingOutlines(grip, cy, to, cy);
  const std::array<float, 4> now = Box("2");
  EXPECT_NEAR(now[0], to, 1.5f * px[0]) << "the left side where the pointer left it";
  EXPECT_NEAR(now[1], was[1], 1.5f * px[0]) << "the right side where it was";
  EXPECT_NEAR(now[2], was[2], 1.5f * px[1]);
  EXPECT_NEAR(now[3], was[3], 1.5f * px[1]);
  // (the outline last shown is the box drawn: its left edge moved too)
  const plat::Rect& last = outlines.back();
  EXPECT_LT(static_cast<float>(last.left), (was[0] / px[0]) - 15.0f) << "the outline reached the pointer";
}

// On the same short window, "2" moved into the empty upper left of the
// graph and its upper right corner pulled out to twice its size, into free
// room, its text above the screen's legible height: that box is its size
// on the page, which the screen raises no further. On the window a pixel
// taller (the page around it changed, so it is drawn by the rule again)
// it is drawn where and as large as it was sized, to a pixel.
TEST_F(LabelsPut, ASizingAboveTheLegibleHeightIsTheLabelsSizeOnThePage) {
  StartOnAShortWindow();
  const std::array<float, 4> was = Box("2");
  Drag((was[0] + was[1]) / 2.0f, (was[2] + was[3]) / 2.0f, 3.0f, 5.6f);
  const std::array<float, 4> moved = Box("2");
  const float w = moved[1] - moved[0], h = moved[3] - moved[2];
  // (the corner taken and pulled as the pointer's drag does it)
  const LabelTaken corner = TakeLabel(apptest::LabelSlotOf("2"), 1, moved[1] - 0.01f, moved[3] - 0.01f,
                                      CurveGraphFrame()[0]);
  DragLabel(corner, moved[1] + w, moved[3] + h, false);
  Menu(40019);
  Menu(40019);
  const std::array<float, 4> sized = Box("2");
  ASSERT_TRUE(LabelStore().Slot(apptest::LabelSlotOf("2")).LabelSizedByUser);
  ASSERT_GT(sized[1] - sized[0], 1.9f * w) << "the sizing did not take";
  plat::test::dragFrameSize(Frame(), {906, 325});
  Drain();
  const std::array<float, 4> now = Box("2");
  const std::array<float, 2> px = Pixel();
  for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(now[k], sized[k], px[k / 2]) << "side " << k;
}

// Label "4" made larger by its lower right corner over "5"'s middle lies
// over "5". New axes that squeeze the places (Rho-A decades 12) bring "3"
// under "4"'s box too, which the user never put it over: "4" gives way to
// "3", and every text but "5" shows whole.
TEST_F(LabelsPut, ALabelSizedOverAnotherLiesOverThatOneAloneAfterNewAxes) {
  StartWithOuterWindow(1024, 768);
  const std::array<float, 4> four = Box("4"), five = Box("5");
  const std::array<float, 2> px = Pixel();
  const float gripX = four[1] - 2.0f * px[0], gripY = four[2] + 2.0f * px[1];
  const float toX = (five[0] + five[1]) / 2.0f + 0.25f * (five[1] - five[0]);
  const float toY = (five[2] + five[3]) / 2.0f - 0.25f * (five[3] - five[2]);
  Drag(gripX, gripY, std::max(toX, gripX + 4.0f * px[0]), std::min(toY, gripY - 4.0f * px[1]));
  const int32_t put = apptest::LabelSlotOf("4");
  ASSERT_GT(put, 0);
  ASSERT_EQ(LabelStore().Slot(put).LabelPlacedBy, FitKind::kAsPut) << "the sizing put \"4\" over \"5\"";
  Decades(121, 1081, 12);
  plat::Surface page;
  const std::vector<apptest::DrawnText> texts = apptest::PageTexts(Client(), page);
  const auto three = std::find_if(texts.begin(), texts.end(), [](const apptest::DrawnText& t) { return t.text == "3"; });
  ASSERT_NE(three, texts.end()) << "\"3\" is drawn";
  EXPECT_FALSE(three->ink.empty());
  apptest::ExpectEveryTextsInkShows(texts, page, [](const apptest::DrawnText& t) { return t.text == "5"; });
}

// Labels are known by their ids, not their texts: of two labels of equal
// text, a third dropped on one lies over that one alone, and goes on lying
// over it when the other is moved or its own text changes.
TEST_F(LabelsPut, OfTwoLabelsOfEqualTextALabelPutOverOneLiesOverThatOneAlone) {
  StartWithOuterWindow(1024, 768);
  const GraphFrame& f = CurveGraphFrame()[0];
  const auto [a, b, at, bt] = TwoSevensAt(3.6f, 4.4f);
  ASSERT_FALSE(HasFailure());
  const uint32_t idA = LabelStore().Slot(a).LabelId, idB = LabelStore().Slot(b).LabelId;
  ASSERT_NE(idA, idB);
  // "1" dropped on the first "7"'s middle.
  const std::array<float, 4> one = Box("1");
  Drag((one[0] + one[1]) / 2.0f, (one[2] + one[3]) / 2.0f, f.OriginX + (at[0] + at[1]) / 2.0f,
       f.OriginY + (at[2] + at[3]) / 2.0f);
  const int32_t put = apptest::LabelSlotOf("1");
  ASSERT_EQ(LabelStore().Slot(put).LabelPlacedBy, FitKind::kAsPut);
  const uint32_t idPut = LabelStore().Slot(put).LabelId;
  const std::vector<uint32_t> overA{idA};
  EXPECT_EQ(LabelMemoryOf(idPut).over, overA);
  const std::array<float, 4> was = Box("1");
  // The other "7" moved, and the first one's text changed: "1" lies over
  // the first one alone, drawn as it was.
  Drag(f.OriginX + (bt[0] + bt[1]) / 2.0f, f.OriginY + (bt[2] + bt[3]) / 2.0f, f.OriginX + (bt[0] + bt[1]) / 2.0f,
       f.OriginY + (bt[2] + bt[3]) / 2.0f - 0.4f);
  EXPECT_EQ(LabelMemoryOf(idPut).over, overA) << "after the other \"7\" moved";
  LabelStore().Slot(LabelSlotWithId(idA)).LabelText = "8";
  LabelStore().Slot(LabelSlotWithId(idA)).LabelText.resize(kLabelTextLength, ' ');
  Menu(40019);
  Menu(40019);
  EXPECT_EQ(LabelMemoryOf(idPut).over, overA) << "after the first one's text changed";
  const std::array<float, 4> now = Box("1");
  for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(now[k], was[k], 1e-4f) << "\"1\" is drawn otherwise, side " << k;
  // Every text but the one "1" lies over shows whole.
  plat::Surface page;
  const std::vector<apptest::DrawnText> texts = apptest::PageTexts(Client(), page);
  apptest::ExpectEveryTextsInkShows(texts, page, [](const apptest::DrawnText& t) { return t.text == "8"; });
  EXPECT_NE(LabelSlotWithId(idB), 0);
}

// "3" dropped over "2", a little right of and above its middle, lies over
// it, drawn on top. "4" dropped where both hold the point, nearer "2"'s
// middle than "3"'s: it lies over the one on top there, as the user sees
// it under the pointer, and so over both; it is drawn where it was let go,
// as large as when it was taken, over the two.
TEST_F(LabelsPut, ADropOntoALabelPutOverAnotherLiesOverTheOneOnTop) {
  StartWithOuterWindow(1024, 768);
  const std::array<float, 4> two = Box("2"), three = Box("3"), four = Box("4");
  const float w = two[1] - two[0], h = two[3] - two[2];
  Drag((three[0] + three[1]) / 2.0f, (three[2] + three[3]) / 2.0f, (two[0] + two[1]) / 2.0f + 0.33f * w,
       (two[2] + two[3]) / 2.0f + 0.2f * h);
  ASSERT_EQ(LabelStore().Slot(apptest::LabelSlotOf("3")).LabelPlacedBy, FitKind::kAsPut);
  const std::array<float, 4> put = Box("3");
  const float x = put[0] + 0.1f * (put[1] - put[0]), y = put[2] + 0.1f * (put[3] - put[2]);
  auto distance = [&](const std::array<float, 4>& b) {
    return std::hypot((b[0] + b[1]) / 2.0f - x, (b[2] + b[3]) / 2.0f - y);
  };
  ASSERT_TRUE(x > two[0] && x < two[1] && y > two[2] && y < two[3]);
  ASSERT_LT(distance(two), distance(put)) << "the point lies nearer \"2\"'s middle";
  Drag((four[0] + four[1]) / 2.0f, (four[2] + four[3]) / 2.0f, x, y);
  ASSERT_EQ(LabelStore().Slot(apptest::LabelSlotOf("4")).LabelPlacedBy, FitKind::kAsPut) << "the drop did not take";
  const std::array<float, 4> now = Box("4");
  const std::array<float, 2> px = Pixel();
  EXPECT_NEAR((now[0] + now[1]) / 2.0f, x, px[0]);
  EXPECT_NEAR((now[2] + now[3]) / 2.0f, y, px[1]);
  EXPECT_NEAR(now[1] - now[0], four[1] - four[0], px[0]) << "drawn smaller than when taken";
  EXPECT_TRUE(apptest::BoxesMeet(now, put, -px[0])) << "not drawn over \"3\"";
}

// Of two labels of equal text, the heading dropped on one's middle lies
// over that one alone: it gives way to the other, drawn clear of its box,
// whose every digit shows.
TEST_F(LabelsPut, OfTwoLabelsOfEqualTextOnlyTheOneDroppedOnLiesUnderTheLabelPut) {
  StartWithOuterWindow(1024, 768);
  const GraphFrame& f = CurveGraphFrame()[0];
  const auto [a, b, at, bt] = TwoSevensAt(2.6f, 3.4f);
  ASSERT_FALSE(HasFailure());
  const uint32_t idB = LabelStore().Slot(b).LabelId;
  const std::array<float, 4> heading = Box("Resistivity of layer 1");
  ASSERT_GT(heading[1] - heading[0], 2.0f * (bt[0] - at[0])) << "the heading would not reach the other \"7\"";
  Drag((heading[0] + heading[1]) / 2.0f, (heading[2] + heading[3]) / 2.0f, f.OriginX + (at[0] + at[1]) / 2.0f,
       f.OriginY + (at[2] + at[3]) / 2.0f);
  const int32_t put = apptest::LabelSlotOf("Resistivity of layer 1");
  ASSERT_EQ(LabelStore().Slot(put).LabelPlacedBy, FitKind::kAsPut) << "the drop did not take";
  const std::array<float, 4> drawn = Box("Resistivity of layer 1");
  const std::array<float, 4> other{f.OriginX + bt[0], f.OriginX + bt[1], f.OriginY + bt[2], f.OriginY + bt[3]};
  EXPECT_FALSE(apptest::BoxesMeet(drawn, other, -kTouch)) << "the heading is drawn over the other \"7\"";
  plat::Surface page;
  const std::vector<apptest::DrawnText> texts = apptest::PageTexts(Client(), page);
  // (but the "7" the heading lies over, by where it stands across)
  const float underX = (f.OriginX + (at[0] + at[1]) / 2.0f) / Pixel()[0];
  apptest::ExpectEveryTextsInkShows(texts, page, [&](const apptest::DrawnText& t) {
    return t.text == "7" && std::fabs(0.5f * static_cast<float>(t.ink.left + t.ink.right) - underX) < 10.0f;
  });
  EXPECT_NE(LabelSlotWithId(idB), 0);
}

}  // namespace
