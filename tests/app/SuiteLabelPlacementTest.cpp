// The suite's block of labels on plain boxes and a map of the curves: the
// strides tried, the layout in rows and columns, the map's count of curve
// cells, and where the block goes and how large it is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SuiteLabelPlacement.h"

namespace {

std::vector<SuiteLabel> Members(int32_t n) {
  std::vector<SuiteLabel> out{{"Resistivity of layer 2", 3, 0}};
  for (int32_t k = 1; k <= n; ++k) out.push_back({std::to_string(k), 2 + 2 * (k % 7), k});
  return out;
}

TEST(SuiteLabelPlacement, StridesRunFromTheLeastTheStoreHoldsToTheSuite) {
  struct Case {
    int32_t members;
    bool note;
    std::vector<int32_t> strides;
  } cases[] = {
      {5, false, {1}},
      {49, false, {1}},
      {48, true, {1}},
      {49, true, {2, 3, 4, 5, 10, 20, 25, 49}},
      {200, true, {5, 10, 20, 25, 50, 100, 200}},
      {250, false, {10, 20, 25, 50, 100, 200, 250}},
      {1000, false, {25, 50, 100, 200, 250, 500, 1000}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Strides(c.members, c.note), c.strides) << c.members << (c.note ? " with a note" : "");
}

TEST(SuiteLabelPlacement, EveryKthKeepsTheCaptionAndSaysWhichAreLabelled) {
  size_t heads = 0;
  const std::vector<SuiteLabel> all = Members(12);
  std::vector<SuiteLabel> out = EveryKth(all, 5, "", heads);
  ASSERT_EQ(heads, 2u);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[1].text, "every 5th of 12 labelled");
  EXPECT_EQ(out[1].member, kLabelNoteRow);
  EXPECT_EQ(out[2].member, 1);
  EXPECT_EQ(out[3].member, 6);
  EXPECT_EQ(out[4].member, 11);
  out = EveryKth(all, 1, "3 of 12 computed", heads);
  EXPECT_EQ(heads, 2u);
  EXPECT_EQ(out[1].text, "3 of 12 computed");
  out = EveryKth(all, 1, "", heads);
  EXPECT_EQ(heads, 1u);
  EXPECT_EQ(out.size(), 13u);
  EXPECT_EQ(OrdinalText(1) + OrdinalText(2) + OrdinalText(3) + OrdinalText(11) + OrdinalText(22) + OrdinalText(113),
            "1st2nd3rd11th22nd113th");
}

// The block's boxes touch along rows and columns and lie over none of the
// others: one white panel.
TEST(SuiteLabelPlacement, TheBlocksBoxesTouchAndNeverOverlap) {
  const std::vector<SuiteLabel> labels = Members(7);
  for (const int32_t perColumn : {7, 3, 1}) {
    SCOPED_TRACE(std::to_string(perColumn) + " to a column");
    const BlockLayout layout = LayOutBlock(labels, 1, 0.2f, 10.0f, 10.0f, perColumn);
    ASSERT_EQ(layout.placed, labels.size());
    EXPECT_EQ(layout.rows, 1 + perColumn);
    EXPECT_NEAR(layout.Height(), (1 + perColumn) * 1.25f * 0.2f, 1e-5f);
    for (const bool right : {false, true}) {
      const std::vector<LabelBox> boxes = BlockBoxes(layout, 1.0f, 5.0f, right);
      // The caption spans the block, on its first row.
      EXPECT_NEAR(boxes[0].x1, 1.0f, 1e-5f);
      EXPECT_NEAR(boxes[0].Width(), layout.width, 1e-5f);
      EXPECT_NEAR(boxes[0].y2, 5.0f, 1e-5f);
      float lowest = 5.0f;
      for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(boxes[i].x1, 1.0f - 1e-5f);
        EXPECT_LE(boxes[i].x2, 1.0f + layout.width + 1e-5f);
        EXPECT_NEAR(TextHeight(boxes[i], TextUnits(labels[i].text)), 0.2f, 1e-5f) << i;
        lowest = std::min(lowest, boxes[i].y1);
        for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(Overlapping(boxes[i], boxes[j])) << i << ", " << j;
      }
      EXPECT_NEAR(lowest, 5.0f - layout.Height(), 1e-5f);
    }
  }
  // A room too narrow for the caption holds nothing; too low for every
  // row, the columns are shorter; too narrow for every column, the labels
  // that fit from the first.
  EXPECT_EQ(LayOutBlock(labels, 1, 0.2f, 0.5f, 10.0f, 7).placed, 0u);
  const BlockLayout low = LayOutBlock(labels, 1, 0.2f, 10.0f, 4.0f * 1.25f * 0.2f, 7);
  EXPECT_EQ(low.placed, 8u);
  EXPECT_EQ(low.rows, 4);
  std::vector<SuiteLabel> wide = labels;
  for (size_t i = 1; i < wide.size(); ++i) wide[i].text = "member number " + wide[i].text;
  EXPECT_EQ(LayOutBlock(wide, 1, 0.2f, 2.5f, 4.0f * 1.25f * 0.2f, 7).placed, 4u);
}

TEST(SuiteLabelPlacement, TheMapCountsTheCellsACurveCrosses) {
  const LabelRoomBox room{0.0f, 4.0f, 0.0f, 3.0f};
  // A level line at y = 1 across the room, and a rising one in its right half.
  const std::vector<PlottedCurve> curves{{{-1.0f, 5.0f}, {1.0f, 1.0f}}, {{3.0f, 4.0f}, {0.0f, 3.0f}}};
  const CurveMap map(room, curves);
  EXPECT_GT(map.Under(0.5f, 1.5f, 0.8f, 1.2f), 0);
  EXPECT_EQ(map.Under(0.5f, 1.5f, 1.2f, 2.0f), 0);
  EXPECT_EQ(map.Under(0.5f, 1.5f, 0.0f, 0.9f), 0);
  EXPECT_GT(map.Under(3.4f, 3.6f, 1.4f, 1.6f), 0);
  // Twice the length of line, twice the cells.
  const int64_t one = map.Under(0.5f, 1.5f, 0.5f, 1.5f), two = map.Under(0.5f, 2.5f, 0.5f, 1.5f);
  EXPECT_NEAR(static_cast<double>(two), 2.0 * static_cast<double>(one), 0.1 * static_cast<double>(one));
}

// The block where no curve runs, the stride the least that has a free
// place, and its text as the drawable draws it: a step above the numbers
// on paper, raised to the screen's least legible height, and as large as
// the room holds it where that is smaller.
TEST(SuiteLabelPlacement, TheBlockGoesWhereNoCurveRunsAtItsDrawnSize) {
  const LabelRoomBox room{0.05f, 4.85f, 0.05f, 5.8f};
  const CurveMap none(room, {});
  struct Case {
    const char* what;
    int32_t members, corner;
    float least;
    int32_t stride;
    float text;  // as drawn
  } cases[] = {
      {"on paper, the asked corner", 5, 3, 0.0f, 1, 1.15f * 0.15f},
      {"a screen that draws the text larger", 5, 1, 0.3f, 1, 0.3f},
      {"200 members on paper: every 5th", 200, 2, 0.0f, 5, 1.15f * 0.15f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlacedBlock b = PlaceBlock(Members(c.members), "", c.corner, room, 0.15f, c.least, none);
    EXPECT_EQ(b.placement.corner, c.corner);
    EXPECT_EQ(b.placement.stride, c.stride);
    EXPECT_EQ(b.placement.leftOut, 0);
    ASSERT_EQ(b.boxes.size(), b.labels.size());
    for (size_t i = 0; i < b.boxes.size(); ++i) {
      EXPECT_NEAR(TextHeight(b.boxes[i], TextUnits(b.labels[i].text)), c.text, 1e-4f) << i;
      EXPECT_GE(b.boxes[i].x1, room.x1 - 1e-4f);
      EXPECT_LE(b.boxes[i].x2, room.x2 + 1e-4f);
      EXPECT_GE(b.boxes[i].y1, room.y1 - 1e-4f);
      EXPECT_LE(b.boxes[i].y2, room.y2 + 1e-4f);
    }
    // On the page the text keeps its own height, the step above the numbers.
    EXPECT_NEAR(b.pageScale * c.text, 1.15f * 0.15f, 1e-4f);
  }
  // Curves over the room's upper half: the block goes below them, with
  // no curve under any box.
  std::vector<PlottedCurve> upper;
  for (int k = 0; k <= 40; ++k) {
    const float y = 3.0f + 0.07f * static_cast<float>(k);
    upper.push_back({{0.0f, 5.0f}, {y, y}});
  }
  const CurveMap map(room, upper);
  const PlacedBlock b = PlaceBlock(Members(5), "", 2, room, 0.15f, 0.0f, map);
  EXPECT_EQ(b.placement.corner, 1);
  for (const LabelBox& box : b.boxes) EXPECT_EQ(map.Under(box), 0);
  // Another text reaching into the room's bottom left: the block keeps
  // off it.
  const LabelBox text{0.0f, 3.0f, 0.0f, 0.5f, true};
  const PlacedBlock clear = PlaceBlock(Members(5), "", 1, room, 0.15f, 0.0f, map, {&text, 1});
  for (const LabelBox& box : clear.boxes) EXPECT_FALSE(Overlapping(box, text));
}

// A room too small for the block at the legible height: the block is laid
// out smaller, as large as the room holds it, every label placed.
TEST(SuiteLabelPlacement, ABlockTheRoomHoldsOnlySmallerIsLaidOutAsLargeAsItFits) {
  const LabelRoomBox room{0.05f, 2.5f, 0.05f, 1.2f};
  const PlacedBlock b = PlaceBlock(Members(12), "", 2, room, 0.15f, 0.3f, CurveMap(room, {}));
  ASSERT_EQ(b.labels.size(), 13u);
  EXPECT_EQ(b.placement.leftOut, 0);
  const float text = TextHeight(b.boxes[1], TextUnits(b.labels[1].text));
  EXPECT_LT(text, 0.3f);
  EXPECT_GT(text, 0.9f * 0.3f * 0.5f);
  for (size_t i = 0; i < b.boxes.size(); ++i) {
    EXPECT_NEAR(TextHeight(b.boxes[i], TextUnits(b.labels[i].text)), text, 1e-4f) << i;
    EXPECT_LE(b.boxes[i].x2, room.x2 + 1e-4f);
    EXPECT_GE(b.boxes[i].y1, room.y1 - 1e-4f);
  }
  // The page keeps the labels' own size, as tall as the numbers.
  EXPECT_NEAR(b.pageScale * text, 0.15f, 1e-4f);
}

}  // namespace
