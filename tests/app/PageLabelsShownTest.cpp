// Which of the suite's labels the window draws: the block's heading, its
// members and the row that says which members are labelled share one
// factor; each is left out only where its own text would not read at it,
// the heading and the row with no member drawn beside them; and a label
// the window does not draw is not there for the pointer either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "VOZUVar/PlotText.h"
#include "app/DrawLabel.h"
#include "app/LabelBox.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/PageInk.h"

namespace {

using apptest::AppTest;
using apptest::DrawnText;

class LabelsTheWindowShows : public AppTest {
 protected:
  // The labels the page draws, by the text they read.
  std::vector<std::string> Drawn() {
    plat::Surface page;
    std::vector<std::string> out;
    for (const DrawnText& t : apptest::PageTexts(Client(), page))
      if (apptest::IsLabel(t)) out.push_back(t.text);
    return out;
  }
};

// A block of the program's labels put on the start suite's page (1280 x
// 1024), in inches from the curve graph's origin: the heading "Layer 2"
// three times the screen's least legible text height, high in the graph,
// and the members "5", "10" and "15" at that height, `apart` of a member's
// width from one another, low in it.
void PutBlock(float apart) {
  const GraphFrame& f = CurveGraphFrame()[0];
  const float least = ScreenTextFloor();
  ASSERT_GT(least, 0.0f);
  const int32_t owner = LabelStore().Slot(1).LabelOwner;
  while (LabelStore().LabelCount > 0) RemoveLabel(1);
  auto put = [&](const std::string& text, int32_t member, float x, float y, float height) {
    LabelRecord l;
    l.LabelOwner = owner;
    l.LabelMember = member;
    l.LabelColour = 5;
    l.LabelText = text;
    const float units = static_cast<float>(text.size());
    StoreBox(l, LabelBox::Around(x, y, BoxWidthFor(units, height), kBoxHeight * height), f);
    l.AnchorX = l.LabelX;
    l.AnchorY = l.LabelY;
    ASSERT_TRUE(AddLabel(l));
  };
  put("Layer 2", 0, 2.0f, 3.5f, 3.0f * least);
  const float w = BoxWidthFor(2.0f, least);
  for (int32_t k = 0; k < 3; ++k)
    put(std::to_string(5 * (k + 1)), k + 1, 1.0f + static_cast<float>(k) * apart * w, 1.0f, least);
}

// Members a third of their width apart share a factor of a third: their
// digits would not read, and the heading, which would at that factor (its
// text as high as the least legible), goes with them. Apart, all four are
// drawn, at one factor.
TEST_F(LabelsTheWindowShows, TheHeadingGoesWhereNoMemberIsDrawn) {
  StartWithOuterWindow(1280, 1024);
  const TextDrawable on = CurrentTextDrawable();
  const auto reads = [&](float h, const char* text) {
    return CellReadsText(4.0f * h * kCentredTextWidthFactor * on.widthPixels,
                         4.0f * h * kTextHeightFactor * on.heightPixels, text);
  };
  ASSERT_TRUE(reads(on.least, "Layer 2"));
  ASSERT_FALSE(reads(on.least / 3.0f, "15"));
  PutBlock(1.0f / 3.0f);
  EXPECT_TRUE(Drawn().empty()) << ::testing::PrintToString(Drawn());

  PutBlock(1.2f);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"Layer 2", "5", "10", "15"}));
  const GraphFrame& f = CurveGraphFrame()[0];
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    const LabelRecord& l = LabelStore().Slot(i);
    const float units = TextUnits(l.LabelText);
    const float wanted = TextHeight(RaisedToLegible(PlottedBox(l, f), units, on.least), units);
    EXPECT_NEAR(TextHeight(DrawnLabelBox(l, f), units) / wanted, 1.0f, 1e-3f) << l.LabelText;
  }
}

// 250 members on 597 x 581 after Time decades 14: the members' places so
// close that their digits would ink three pixels, the window draws none
// of the block. A held drag from where the row under the heading stands
// zooms, as on a page without labels: it moves no label the user cannot
// see (it once took that row along and drew it over the curves).
TEST_F(LabelsTheWindowShows, ALabelTheWindowDoesNotDrawIsNotPicked) {
  BeginRun();
  Steps({MemberCount("250"), Press(kNext), Press(kNext), Press(kNext)});
  StartWithOuterWindow(597, 581);
  Steps({ViewPropertiesValue(122, 1112, "14")});
  Menu(40021);
  ASSERT_TRUE(StepsDone());
  EXPECT_TRUE(Drawn().empty()) << ::testing::PrintToString(Drawn());
  const GraphFrame& f = CurveGraphFrame()[0];
  const GraphFrame before = f;
  int32_t note = 1;
  while (note <= LabelStore().LabelCount && LabelStore().Slot(note).LabelMember != kLabelNoteRow) ++note;
  ASSERT_LE(note, LabelStore().LabelCount);
  const LabelRecord was = LabelStore().Slot(note);
  Drag(f.OriginX + PLOFX(was.LabelX, f), f.OriginY + PLOFY(was.LabelY, f), f.OriginX, f.OriginY);
  EXPECT_TRUE(f.XDivisions != before.XDivisions || f.XExponentOrMinor != before.XExponentOrMinor ||
              f.YDivisions != before.YDivisions || f.YExponentOrMinor != before.YExponentOrMinor)
      << "the drag did not zoom";
  const LabelRecord& now = LabelStore().Slot(note);
  EXPECT_TRUE(now.LabelX == was.LabelX && now.LabelY == was.LabelY && now.LabelPlacedBy == FitKind::kBlock)
      << "the drag moved the row under the heading";
}

// A heading with descenders ("every gyp") over a member's label close
// enough beneath it that the block is fitted with their boxes touching, on
// 1000 x 500, a few distances apart: the two boxes share the row of pixels
// where they touch, and the heading's descenders ink their box's last row;
// every text's ink still shows, the boxes being painted before the texts.
TEST_F(LabelsTheWindowShows, DescendersShowBesideATouchingBox) {
  StartWithOuterWindow(1000, 500);
  const GraphFrame& f = CurveGraphFrame()[0];
  const float least = ScreenTextFloor();
  ASSERT_GT(least, 0.0f);
  const int32_t owner = LabelStore().Slot(1).LabelOwner;
  for (int step = 0; step < 8; ++step) {
    SCOPED_TRACE(step);
    while (LabelStore().LabelCount > 0) RemoveLabel(1);
    const float high = kBoxHeight * least;
    int32_t member = 0;
    for (const auto& [text, y] : {std::pair<std::string, float>{"every gyp", 2.0f},
                                  {"10", 2.0f - high * (0.6f + 0.004f * static_cast<float>(step))}}) {
      LabelRecord l;
      l.LabelOwner = owner;
      l.LabelMember = member++;
      l.LabelColour = 5;
      l.LabelText = text;
      StoreBox(l, LabelBox::Around(1.5f, y, BoxWidthFor(static_cast<float>(text.size()), least), high), f);
      l.AnchorX = l.LabelX;
      l.AnchorY = l.LabelY;
      ASSERT_TRUE(AddLabel(l));
    }
    plat::Surface page;
    const std::vector<DrawnText> texts = apptest::PageTexts(Client(), page);
    ASSERT_EQ(std::count_if(texts.begin(), texts.end(), [](const DrawnText& t) { return apptest::IsLabel(t); }), 2);
    apptest::ExpectEveryTextsInkShows(texts, page);
  }
}

}  // namespace
