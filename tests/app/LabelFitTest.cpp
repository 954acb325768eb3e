// How large the labels are drawn and where, on plain boxes: each centred at
// its place, at its wanted size times the largest fit factor of at most 1
// at which its box, held to the room, lies over no other label's box at the
// same factor nor over another text; the block's labels share one factor,
// and a label the user only moved is no larger than the block; a box
// slides inside the room, and one the slide brings over another is drawn
// smaller alone, as is one put over others, which covers the labels it was
// put on and keeps off the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/LabelFit.h"

namespace {

constexpr LabelRoomBox kRoom{0.0f, 10.0f, 0.0f, 10.0f};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();

// A label at its place with its wanted size; `sized`: its size is the
// user's; `raised`: the screen raised its size on the page so many times.
FitLabel At(float cx, float cy, float w, float h, FitKind kind = FitKind::kBlock, bool sized = false,
            float raised = 1.0f) {
  return {LabelBox::Around(cx, cy, w, h), kind, sized, raised};
}

// A box as drawn, or none (`drawn` false).
struct Expected {
  float cx, cy, w, h;
  bool drawn = true;
};
constexpr Expected kNotDrawn{0, 0, 0, 0, false};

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
      {"a label of its own beside the block stops where the block's boxes at its factor would meet it, "
       "though the block stops smaller: what holds the block gives the other no room",
       {At(2, 2, 2, 1), At(3, 2, 2, 1), At(2.5f, 2.6f, 2, 1, FitKind::kOwn)},
       {},
       // The block's places hold it to 1/2; the own label's bottom, 2.6 - k / 2,
       // meets the block's tops, 2 + k / 2, at k = 0.6.
       {{2, 2, 1, 0.5f}, {3, 2, 1, 0.5f}, {2.5f, 2.6f, 1.2f, 0.6f}}},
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
      {"put on a block whose boxes on the page reach over one another: it lies over the nearest only",
       // (its middle lies on the lower box too; the block stops at 1/2)
       {At(2, 2, 2, 1), At(2, 2.5f, 2, 1), At(2, 3, 2, 1), At(2, 2.45f, 2, 1, FitKind::kAsPut)},
       {},
       // Risen alike with the lower one it stops at 0.45; that one drawn
       // at 1/2 reaches up to 2.25, which its bottom, 2.45 - k / 2, meets at
       // k = 0.4.
       {{2, 2, 1, 0.5f}, {2, 2.5f, 1, 0.5f}, {2, 3, 1, 0.5f}, {2, 2.45f, 0.8f, 0.4f}}},
      {"put over another near a neighbour: held by the pair with it as though both rose alike, not by the "
       "room a squeezed block leaves it, so that places moved apart never draw it smaller",
       // (two labels far right hold the block to 1/4)
       {At(2, 2, 2, 1), At(4, 2, 2, 1), At(8, 2, 2, 1), At(8.5f, 2, 2, 1), At(2.6f, 2, 2, 1, FitKind::kAsPut)},
       {},
       // Its right side, 2.6 + k, meets the neighbour's left, 4 - k, at
       // k = 0.7; the neighbour drawn at 1/4 would leave it room up to 1.
       {{2, 2, 0.5f, 0.25f}, {4, 2, 0.5f, 0.25f}, {8, 2, 0.5f, 0.25f}, {8.5f, 2, 0.5f, 0.25f}, {2.6f, 2, 1.4f, 0.7f}}},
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
      {"a box the room slides over its neighbour is drawn smaller alone: the block keeps its factor",
       {At(0.2f, 5, 2, 1), At(2.2f, 5, 2, 1), At(4.2f, 5, 2, 1)},
       {},
       // Held to the room the first reaches 0.2 + k and meets nothing below
       // k = 1; slid against the side at k it reaches 2 k, and meets the
       // second's left side, 1.2, at k = 0.6.
       {{0.6f, 5, 1.2f, 0.6f}, {2.2f, 5, 2, 1}, {4.2f, 5, 2, 1}}},
      {"a place on the frame's top line: its box slid down onto the one beneath is drawn smaller alone",
       {At(5, 10.1f, 1, 0.8f), At(5, 9.2f, 1, 0.8f), At(5, 8.4f, 1, 0.8f)},
       {},
       // Slid under the top the first reaches down to 10 - 0.8 k, the
       // second up to 9.6: k = 1/2.
       {{5, 9.8f, 0.5f, 0.4f}, {5, 9.2f, 1, 0.8f}, {5, 8.4f, 1, 0.8f}}},
      {"a box slid a little keeps its size where another's slide comes onto it: that one gives way",
       {At(9.7f, 10.1f, 0.62f, 0.8f), At(9.7f, 9.2f, 0.62f, 0.8f), At(9.7f, 8.4f, 0.62f, 0.8f)},
       {},
       // The column crosses the right side by 0.01 and slides left; the
       // first, on the top line, slides down onto the second's top, 9.6,
       // and stops at k = 1/2, where it no longer crosses the right side.
       {{9.7f, 9.8f, 0.31f, 0.4f}, {9.69f, 9.2f, 0.62f, 0.8f}, {9.69f, 8.4f, 0.62f, 0.8f}}},
      {"two boxes the room slides onto one another give way alike",
       {At(0.3f, 5, 2, 1), At(0.3f, 5.5f, 2, 1, FitKind::kOwn)},
       {},
       // Held to the room they meet at k = 1/2, half a unit apart; slid
       // alike against the side there, they only touch.
       {{0.5f, 5, 1, 0.5f}, {0.5f, 5.5f, 1, 0.5f}}},
      {"a box the room slides over a text is drawn smaller alone",
       {At(9.8f, 5, 2, 1), At(5, 5, 2, 1)},
       {{7.5f, 8.3f, 4.5f, 5.5f, true}},
       // Held to the room it reaches left to 9.8 - k, clear of the text;
       // slid against the right side to 10 - 2 k, which meets the text's
       // right side, 8.3, at k = 0.85.
       {{9.15f, 5, 1.7f, 0.85f}, {5, 5, 2, 1}}},
      {"a box not finite or inverted is not drawn and takes no part; nor does a text not finite",
       {At(kNaN, 2, 2, 1), {{1, 3, 1, kInf, true}, FitKind::kOwn}, {{3, 1, 1.5f, 2.5f, true}, FitKind::kBlock},
        At(2.5f, 2, 2, 1), {{2, 3, kNaN, 3, true}, FitKind::kAsPut}},
       {{kNaN, 10, 0, 10, true}, {0, 10, -kInf, 10, true}},
       {kNotDrawn, kNotDrawn, kNotDrawn, {2.5f, 2, 2, 1}, kNotDrawn}},
      {"a box far larger than any page: as large as the room, inside it",
       {At(0, 0, 1.0e38f, 2.0e37f)},
       {},
       {{5, 1, 10, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<LabelBox> out = FitLabels(c.labels, kRoom, c.texts);
    ASSERT_EQ(out.size(), c.drawn.size());
    for (size_t i = 0; i < out.size(); ++i) {
      SCOPED_TRACE("label " + std::to_string(i + 1));
      ASSERT_EQ(out[i].valid, c.drawn[i].drawn);
      if (!out[i].valid) continue;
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

// Places moved apart (fewer decades, a zoom, a larger window: each axis
// spread by its own factor about a point) never draw a label smaller that
// stood at its place before, where its box as drawn then stands inside the
// room at its new place (else the room slides it); no
// two drawn boxes overlap, and none is drawn larger than wanted: random
// blocks with labels of their own among them (sized, or only moved and
// raised by the screen), some near the room's sides.
TEST(LabelFit, PlacesMovedApartNeverDrawALabelSmaller) {
  std::mt19937 random(92);
  std::uniform_real_distribution<float> place(0.5f, 6.0f), size(0.3f, 1.5f), spread(1.0f, 2.5f), about(0.0f, 6.0f);
  std::uniform_real_distribution<float> raise(1.0f, 3.0f);
  std::bernoulli_distribution own(0.2), sized(0.5);
  int judged = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<FitLabel> labels;
    for (int i = 0; i < 12; ++i) {
      labels.push_back(At(place(random), place(random), size(random), 0.4f * size(random),
                          own(random) ? FitKind::kOwn : FitKind::kBlock));
      // (of the labels of their own, some only moved, which the screen
      // raised: the block's factor holds them)
      if (labels.back().kind == FitKind::kOwn) {
        labels.back().ownSize = sized(random);
        labels.back().raised = raise(random);
      }
    }
    const float kx = spread(random), ky = spread(random), px = about(random), py = about(random);
    std::vector<FitLabel> apart = labels;
    for (FitLabel& l : apart)
      l.wanted = LabelBox::Around(px + kx * (l.wanted.Cx() - px), py + ky * (l.wanted.Cy() - py), l.wanted.Width(),
                                  l.wanted.Height());
    constexpr LabelRoomBox kSome{0.0f, 8.0f, 0.0f, 8.0f};
    const std::vector<LabelBox> near = FitLabels(labels, kSome, {}), far = FitLabels(apart, kSome, {});
    auto atPlace = [](const LabelBox& drawn, const FitLabel& l) {
      return std::fabs(drawn.Cx() - l.wanted.Cx()) < 1e-5f && std::fabs(drawn.Cy() - l.wanted.Cy()) < 1e-5f;
    };
    // (the box as drawn before, at the place after: inside the room, or
    // the room slides it)
    auto inside = [&](const LabelBox& drawn, const FitLabel& l) {
      const LabelBox b = LabelBox::Around(l.wanted.Cx(), l.wanted.Cy(), drawn.Width(), drawn.Height());
      return b.x1 >= kSome.x1 && b.x2 <= kSome.x2 && b.y1 >= kSome.y1 && b.y2 <= kSome.y2;
    };
    for (size_t i = 0; i < labels.size(); ++i) {
      ASSERT_TRUE(near[i].valid && far[i].valid) << i;
      if (atPlace(near[i], labels[i]) && inside(near[i], apart[i])) {
        ++judged;
        EXPECT_GE(far[i].Width(), near[i].Width() * (1.0f - 1e-3f)) << i;
      }
      EXPECT_LE(near[i].Width(), labels[i].wanted.Width() * (1.0f + 1e-5f)) << i;
      EXPECT_LE(far[i].Width(), labels[i].wanted.Width() * (1.0f + 1e-5f)) << i;
      for (size_t j = i + 1; j < labels.size(); ++j) {
        EXPECT_FALSE(Overlapping(near[i], near[j])) << i << " over " << j;
        EXPECT_FALSE(Overlapping(far[i], far[j])) << i << " over " << j;
      }
    }
  }
  EXPECT_GT(judged, 1000);
}

// The pairs of boxes a fit compares grow with the labels, not with their
// square: blocks as the program lays them out (a heading over columns of
// touching boxes), side by side in a room as wide as they need, of 50 and
// of 800 labels; every label is drawn at its wanted size.
TEST(LabelFit, ThePairsComparedGrowWithTheLabels) {
  auto compared = [](int blocks) {
    std::vector<FitLabel> labels;
    for (int b = 0; b < blocks; ++b) {
      const float left = 8.0f * static_cast<float>(b);
      labels.push_back(At(left + 3.5f, 5.75f, 7, 0.5f));
      for (int column = 0; column < 7; ++column)
        for (int row = 0; row < 7; ++row)
          labels.push_back(At(left + 0.5f + static_cast<float>(column), 5.25f - 0.5f * static_cast<float>(row), 1, 0.5f));
    }
    FitCost cost;
    const std::vector<LabelBox> out =
        FitLabels(labels, {0.0f, 8.0f * static_cast<float>(blocks), 0.0f, 6.0f}, {}, &cost);
    for (size_t i = 0; i < labels.size(); ++i) {
      EXPECT_TRUE(out[i].valid) << i;
      EXPECT_NEAR(out[i].Width(), labels[i].wanted.Width(), 1e-4f) << i;
    }
    return cost.pairsCompared;
  };
  const size_t few = compared(1), many = compared(16);
  EXPECT_GT(few, 0u);
  EXPECT_LE(many, 2 * 16 * few) << "50 labels compared " << few << " pairs";
}

}  // namespace
