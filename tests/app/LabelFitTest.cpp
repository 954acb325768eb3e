// How large the labels are drawn and where, on plain boxes: each centred at
// its place, at its wanted size times the largest fit factor of at most 1
// at which no two overlap and none lies over another text; the block's
// labels share one factor, and a label the user only moved is no larger
// than the block; one put over others covers those whose middle it covers
// and keeps off the rest; a box slides inside the room.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/LabelFit.h"

namespace {

constexpr LabelRoomBox kRoom{0.0f, 10.0f, 0.0f, 10.0f};

// A label at its place with its wanted size; `sized`: its size is the
// user's; `raised`: the screen raised its size on the page so many times.
FitLabel At(float cx, float cy, float w, float h, FitKind kind = FitKind::kBlock, bool sized = false,
            float raised = 1.0f) {
  return {LabelBox::Around(cx, cy, w, h), kind, sized, raised};
}

struct Expected {
  float cx, cy, w, h;
};

TEST(LabelFit, EachLabelTakesTheLargestFactorThatKeepsItClear) {
  struct Case {
    const char* what;
    std::vector<FitLabel> labels;
    std::vector<LabelBox> texts;
    std::vector<Expected> drawn;
  } cases[] = {
      {"apart: each at its wanted size and place",
       {At(2, 2, 2, 1), At(6, 6, 2, 1)},
       {},
       {{2, 2, 2, 1}, {6, 6, 2, 1}}},
      {"touching, as a block is laid out: no smaller",
       {At(2, 2, 2, 1), At(4, 2, 2, 1), At(3, 3, 4, 1)},
       {},
       {{2, 2, 2, 1}, {4, 2, 2, 1}, {3, 3, 4, 1}}},
      {"the block's places closer than its boxes: all of it smaller alike, to touching",
       {At(2, 2, 2, 1), At(3.5f, 2, 2, 1), At(8, 8, 2, 1)},
       {},
       {{2, 2, 1.5f, 0.75f}, {3.5f, 2, 1.5f, 0.75f}, {8, 8, 1.5f, 0.75f}}},
      {"the nearer way decides: rows half a box apart, columns wide apart",
       {At(2, 2, 2, 1), At(2.5f, 2.5f, 2, 1)},
       {},
       {{2, 2, 1, 0.5f}, {2.5f, 2.5f, 1, 0.5f}}},
      {"a label of its own and the block meet: both stop where they touch, the rest of the block alike",
       {At(2, 2, 2, 1), At(8, 8, 2, 1), At(3.5f, 2, 2, 1, FitKind::kOwn)},
       {},
       {{2, 2, 1.5f, 0.75f}, {8, 8, 1.5f, 0.75f}, {3.5f, 2, 1.5f, 0.75f}}},
      {"a label the user sized, far from the others, keeps its size while the block gives way",
       {At(2, 2, 2, 1), At(3, 2, 2, 1), At(7, 7, 2, 1, FitKind::kOwn, true)},
       {},
       {{2, 2, 1, 0.5f}, {3, 2, 1, 0.5f}, {7, 7, 2, 1}}},
      {"a label the user only moved, far from the others, the screen raises no higher than the block",
       {At(2, 2, 2, 1), At(3, 2, 2, 1), At(7, 7, 2, 1, FitKind::kOwn, false, 4)},
       {},
       {{2, 2, 1, 0.5f}, {3, 2, 1, 0.5f}, {7, 7, 1, 0.5f}}},
      {"... nor makes smaller than its size on the page",
       {At(2, 2, 2, 1), At(3, 2, 2, 1), At(7, 7, 2, 1, FitKind::kOwn, false, 1.25f)},
       {},
       {{2, 2, 1, 0.5f}, {3, 2, 1, 0.5f}, {7, 7, 1.6f, 0.8f}}},
      {"... and on paper, which raises nothing, it takes its own factor",
       {At(2, 2, 2, 1), At(3, 2, 2, 1), At(7, 7, 2, 1, FitKind::kOwn)},
       {},
       {{2, 2, 1, 0.5f}, {3, 2, 1, 0.5f}, {7, 7, 2, 1}}},
      {"a label the user sized, beside the block, rises on once the block has stopped, until it touches it",
       {At(2, 2, 2, 1), At(3, 2, 2, 1), At(2.5f, 2.6f, 2, 1, FitKind::kOwn, true)},
       {},
       // The block stops at 1/2 (its tops at 2.25); the sized label then
       // rises until its bottom, 2.6 - k / 2, meets them.
       {{2, 2, 1, 0.5f}, {3, 2, 1, 0.5f}, {2.5f, 2.6f, 1.403f, 0.7015f}}},
      {"a label the user only moved, beside the block, stops with it",
       {At(2, 2, 2, 1), At(3, 2, 2, 1), At(2.5f, 2.6f, 2, 1, FitKind::kOwn, false, 4)},
       {},
       {{2, 2, 1, 0.5f}, {3, 2, 1, 0.5f}, {2.5f, 2.6f, 1, 0.5f}}},
      {"put over another: drawn where put, and the other not made smaller",
       {At(2, 2, 2, 1), At(2.5f, 2.2f, 2, 1, FitKind::kAsPut)},
       {},
       {{2, 2, 2, 1}, {2.5f, 2.2f, 2, 1}}},
      {"put on a label of a block the window squeezes: raised no higher than the block",
       {At(2, 2, 2, 1), At(3, 2, 2, 1), At(2, 2, 2, 1, FitKind::kAsPut, false, 4)},
       {},
       {{2, 2, 1, 0.5f}, {3, 2, 1, 0.5f}, {2, 2, 1, 0.5f}}},
      {"put on the middle of a column's label: it covers that one only, as large as the column",
       // (a column squeezed to 1/2; the label put on its middle one would
       // reach over both neighbours at its wanted size)
       {At(2, 2, 2, 1, FitKind::kBlock, false, 4), At(2, 2.5f, 2, 1, FitKind::kBlock, false, 4),
        At(2, 3, 2, 1, FitKind::kBlock, false, 4), At(2.05f, 2.5f, 2, 1, FitKind::kAsPut, false, 4)},
       {},
       // Its bottom, 2.5 - k / 2, meets the lower label's top, 2.25, at
       // k = 1/2, below the block's factor.
       {{2, 2, 1, 0.5f}, {2, 2.5f, 1, 0.5f}, {2, 3, 1, 0.5f}, {2.05f, 2.5f, 1, 0.5f}}},
      {"put over another a little off its middle: it keeps off the neighbour it would reach over",
       {At(2, 2, 2, 1, FitKind::kBlock, false, 4), At(2, 2.5f, 2, 1, FitKind::kBlock, false, 4),
        At(2, 3, 2, 1, FitKind::kBlock, false, 4), At(2, 2.6f, 2, 1, FitKind::kAsPut, false, 4)},
       {},
       // Its top, 2.6 + k / 2, meets the upper label's bottom, 2.75.
       {{2, 2, 1, 0.5f}, {2, 2.5f, 1, 0.5f}, {2, 3, 1, 0.5f}, {2, 2.6f, 0.6f, 0.3f}}},
      {"sized and put over others: as large as sized, over every label whose middle it covers",
       {At(2, 2, 2, 1), At(2, 2.5f, 2, 1), At(2, 3, 2, 1), At(2, 2.5f, 3, 1.5f, FitKind::kAsPut, true)},
       {},
       {{2, 2, 1, 0.5f}, {2, 2.5f, 1, 0.5f}, {2, 3, 1, 0.5f}, {2, 2.5f, 3, 1.5f}}},
      {"put on a label: the labels it lies on are judged at their sizes on the page, not as the screen raised them",
       // (raised, its box would reach the right one's middle; on the page
       // it lies on the left one only, and keeps off the right one)
       {At(2, 2, 2, 1), At(4, 2, 2, 1), At(2.9f, 2, 2.4f, 1, FitKind::kAsPut, false, 2)},
       {},
       // Its right side, 2.9 + 1.2 k, meets the right one's left, 3.
       {{2, 2, 2, 1}, {4, 2, 2, 1}, {2.9f, 2, 0.2f, 0.0833f}}},
      {"a wide label dropped on a narrow one: it lies over that one only, keeping off its neighbours",
       // (its box would cover the right neighbour's middle too)
       {At(2, 2, 1, 1), At(3, 2, 1, 1), At(2, 2, 4, 1, FitKind::kAsPut)},
       {},
       // Its right side, 2 + 2 k, meets the neighbour's left, 2.5.
       {{2, 2, 1, 1}, {3, 2, 1, 1}, {2, 2, 1, 0.25f}}},
      {"put off the middle of a wider label, its own middle on it: it lies over it",
       {At(3, 2, 6, 1), At(0.5f, 2, 1, 0.5f, FitKind::kAsPut)},
       {},
       {{3, 2, 6, 1}, {0.5f, 2, 1, 0.5f}}},
      {"put over another: it keeps off a text and no label gives way to it",
       {At(2, 2, 2, 1), At(2.2f, 2.2f, 2, 1, FitKind::kAsPut)},
       {{0, 10, 2.5f, 3, true}},
       // Its top, 2.2 + k / 2, meets the text at 2.5; the label under it
       // only touches the text.
       {{2, 2, 2, 1}, {2.2f, 2.2f, 1.2f, 0.6f}}},
      {"put over another, then slid by the room's side onto a third: it keeps off the third",
       // (the label it was put on has left the graph; at its wanted size
       // the box would slide down from the top onto the column's top)
       {At(2, 9.1f, 2, 1), At(2, 9.95f, 2, 1, FitKind::kAsPut)},
       {},
       // Centred at its place it covers no middle; slid against the top at
       // 10 it would cover the third's (9.1). Its bottom, 10 - k, meets the
       // third's top, 9.6.
       {{2, 9.1f, 2, 1}, {2, 9.8f, 0.8f, 0.4f}}},
      {"put over a label put over another: it lies over both, the earlier keeping off it",
       {At(2, 2, 2, 1), At(2.1f, 2, 2, 1, FitKind::kAsPut), At(2.2f, 2, 2, 1, FitKind::kAsPut), At(4, 2, 2, 1)},
       {},
       // The block touches at 1; those put over it keep off the right one.
       {{2, 2, 2, 1}, {2.1f, 2, 1.8f, 0.9f}, {2.2f, 2, 1.6f, 0.8f}, {4, 2, 2, 1}}},
      {"another text of the page: the label stops where it touches it",
       {At(5, 5, 4, 2)},
       {{0, 10, 5.5f, 6, true}},
       {{5, 5, 2, 1}}},
      {"across the room's side: slid inside at its size",
       {At(0.5f, 9.8f, 2, 1)},
       {},
       {{1, 9.5f, 2, 1}}},
      {"larger than the room: as large as the room, inside it",
       {At(5, 5, 20, 4)},
       {},
       {{5, 5, 10, 2}}},
      {"a box slid inside counts where it is drawn: its neighbour stops at it there",
       {At(0.2f, 5, 2, 1), At(2.2f, 5, 2, 1)},
       {},
       // Slid against the side the first reaches 2 k, the second starts
       // at 2.2 - k: they touch at k = 2.2 / 3.
       {{0.7337f, 5, 1.4673f, 0.7337f}, {2.2f, 5, 1.4673f, 0.7337f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<LabelBox> out = FitLabels(c.labels, kRoom, c.texts);
    ASSERT_EQ(out.size(), c.drawn.size());
    for (size_t i = 0; i < out.size(); ++i) {
      SCOPED_TRACE("label " + std::to_string(i + 1));
      ASSERT_TRUE(out[i].valid);
      // (boxes that reach a thousandth of an inch into each other only
      // touch, so a factor may stand that much higher)
      EXPECT_NEAR(out[i].Cx(), c.drawn[i].cx, 5e-3f);
      EXPECT_NEAR(out[i].Cy(), c.drawn[i].cy, 5e-3f);
      EXPECT_NEAR(out[i].Width(), c.drawn[i].w, 5e-3f);
      EXPECT_NEAR(out[i].Height(), c.drawn[i].h, 5e-3f);
    }
  }
}

TEST(LabelFit, ALabelNotDrawnTakesNoPartAndOneWithoutRoomIsNotDrawn) {
  std::vector<FitLabel> labels{At(2, 2, 2, 1), At(2.5f, 2, 2, 1)};
  labels[1].wanted.valid = false;
  const std::vector<LabelBox> out = FitLabels(labels, kRoom, {});
  EXPECT_FALSE(out[1].valid);
  ASSERT_TRUE(out[0].valid);
  EXPECT_NEAR(out[0].Width(), 2.0f, 1e-4f);
  // Put where a text stands: no room, not drawn.
  const std::vector<FitLabel> put{At(2, 2, 2, 1), At(5, 5, 2, 1, FitKind::kAsPut)};
  const std::vector<LabelBox> text{{4.0f, 6.0f, 4.5f, 5.5f, true}};
  EXPECT_FALSE(FitLabels(put, kRoom, text)[1].valid);
  // No room: nothing is drawn.
  for (const LabelBox& b : FitLabels(labels, {0, 0, 0, 0}, {})) EXPECT_FALSE(b.valid);
}

// Places moved apart (fewer decades, a zoom, a larger window) never draw a
// label smaller; moved closer never larger; and no two drawn boxes overlap,
// for random blocks with labels of their own among them.
TEST(LabelFit, PlacesMovedApartNeverDrawALabelSmaller) {
  std::mt19937 random(92);
  std::uniform_real_distribution<float> place(1.0f, 4.0f), size(0.3f, 1.5f), spread(1.0f, 2.5f);
  std::bernoulli_distribution own(0.2);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<FitLabel> labels;
    for (int i = 0; i < 12; ++i)
      labels.push_back(At(place(random), place(random), size(random), 0.4f * size(random),
                          own(random) ? FitKind::kOwn : FitKind::kBlock));
    const float k = spread(random);
    std::vector<FitLabel> apart = labels;
    for (FitLabel& l : apart) l.wanted = LabelBox::Around(k * l.wanted.Cx(), k * l.wanted.Cy(), l.wanted.Width(),
                                                           l.wanted.Height());
    // (a room that holds every place, so that no box is slid)
    constexpr LabelRoomBox kWide{-20.0f, 30.0f, -20.0f, 30.0f};
    const std::vector<LabelBox> near = FitLabels(labels, kWide, {}), far = FitLabels(apart, kWide, {});
    for (size_t i = 0; i < labels.size(); ++i) {
      EXPECT_GE(far[i].Width(), near[i].Width() * (1.0f - 1e-3f)) << i;
      EXPECT_LE(near[i].Width(), labels[i].wanted.Width() * (1.0f + 1e-5f)) << i;
      for (size_t j = i + 1; j < labels.size(); ++j) {
        EXPECT_FALSE(Overlapping(near[i], near[j])) << i << " over " << j;
        EXPECT_FALSE(Overlapping(far[i], far[j])) << i << " over " << j;
      }
    }
  }
}

}  // namespace
