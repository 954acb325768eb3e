// How large the labels are drawn and where, on plain boxes: the block's
// labels at one factor, the largest at which their boxes at the places the
// program gave them, held to the room, lie over no other's at the same
// factor nor over another text, a box the room slides drawn smaller alone;
// then each label the user acted on, in turn, giving way alone to those
// before it as drawn (but the ones it was put on) and to the texts, no
// larger than its ceiling or a factor the page kept for it; and whether a
// drag of one label takes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "app/LabelDrag.h"
#include "app/LabelFit.h"

namespace {

constexpr LabelRoomBox kRoom{0.0f, 10.0f, 0.0f, 10.0f};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();

// A label at its place with its wanted size; `sized`: its size is the
// user's; `raised`: the screen raised its size on the page so many times.
FitLabel At(float cx, float cy, float w, float h, FitKind kind = FitKind::kBlock, bool sized = false,
            float raised = 1.0f) {
  FitLabel l;
  l.wanted = LabelBox::Around(cx, cy, w, h);
  l.kind = kind;
  l.ownSize = sized;
  l.raised = raised;
  return l;
}
// A label the user acted on whose home (where the program put it) is at
// (hx, hy), as large as it is wanted now.
FitLabel Moved(float cx, float cy, float w, float h, float hx, float hy) {
  FitLabel l = At(cx, cy, w, h, FitKind::kOwn);
  l.home = LabelBox::Around(hx, hy, w, h);
  return l;
}

// A label the user put over others, as the user let it go: over the
// labels `over` (indices), sized or only moved.
FitLabel Put(float cx, float cy, float w, float h, std::vector<size_t> over, bool sized, float raised = 1.0f) {
  FitLabel l = At(cx, cy, w, h, FitKind::kAsPut, sized, raised);
  l.over = std::move(over);
  return l;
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
      {"a label the user moved beside the block gives way alone: the block keeps its size",
       {At(2, 2, 2, 1), At(8, 8, 2, 1), At(3.5f, 2, 2, 1, FitKind::kOwn)},
       {},
       // Its left side, 3.5 - k, meets the block's box, whose right is at 3.
       {{2, 2, 2, 1}, {8, 8, 2, 1}, {3.5f, 2, 1, 0.5f}}},
      {"a label moved out of the block still counts where the program put it: the block is as before",
       {At(2, 2, 2, 1), At(4, 2, 2, 1), Moved(8, 8, 2, 1, 3, 2)},
       {},
       // At its home, between the two, it holds them to 1/2; moved far off
       // it has room at its size.
       {{2, 2, 1, 0.5f}, {4, 2, 1, 0.5f}, {8, 8, 2, 1}}},
      {"of two labels the user acted on, the later gives way",
       {At(2, 2, 2, 1, FitKind::kOwn), At(3.5f, 2, 2, 1, FitKind::kOwn)},
       {},
       {{2, 2, 2, 1}, {3.5f, 2, 1, 0.5f}}},
      {"... whichever stands left",
       {At(3.5f, 2, 2, 1, FitKind::kOwn), At(2, 2, 2, 1, FitKind::kOwn)},
       {},
       {{3.5f, 2, 2, 1}, {2, 2, 1, 0.5f}}},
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
      {"a label of its own beside the block stops where it meets the block's boxes as drawn",
       {At(2, 2, 2, 1), At(3, 2, 2, 1), At(2.5f, 2.6f, 2, 1, FitKind::kOwn)},
       {},
       // The block's places hold it to 1/2; the own label's bottom, 2.6 - k / 2,
       // meets the block's tops, 2.25, at k = 0.7.
       {{2, 2, 1, 0.5f}, {3, 2, 1, 0.5f}, {2.5f, 2.6f, 1.4f, 0.7f}}},
      {"a label the user only moved, beside the block, stops with it",
       {At(2, 2, 2, 1), At(3, 2, 2, 1), At(2.5f, 2.6f, 2, 1, FitKind::kOwn, false, 4)},
       {},
       {{2, 2, 1, 0.5f}, {3, 2, 1, 0.5f}, {2.5f, 2.6f, 1, 0.5f}}},
      {"put over another: drawn where put, and the other not made smaller",
       {At(2, 2, 2, 1), Put(2.5f, 2.2f, 2, 1, {0}, false)},
       {},
       {{2, 2, 2, 1}, {2.5f, 2.2f, 2, 1}}},
      {"put on a label of a block the window squeezes: raised no higher than the block",
       {At(2, 2, 2, 1), At(3, 2, 2, 1), Put(2, 2, 2, 1, {0}, false, 4)},
       {},
       {{2, 2, 1, 0.5f}, {3, 2, 1, 0.5f}, {2, 2, 1, 0.5f}}},
      {"put on the middle of a column's label: it covers that one only, as large as the column",
       // (a column squeezed to 1/2; the label put on its middle one would
       // reach over both neighbours at its wanted size)
       {At(2, 2, 2, 1, FitKind::kBlock, false, 4), At(2, 2.5f, 2, 1, FitKind::kBlock, false, 4),
        At(2, 3, 2, 1, FitKind::kBlock, false, 4), Put(2.05f, 2.5f, 2, 1, {1}, false, 4)},
       {},
       // Its bottom, 2.5 - k / 2, meets the lower label's top, 2.25, at
       // k = 1/2, below the block's factor.
       {{2, 2, 1, 0.5f}, {2, 2.5f, 1, 0.5f}, {2, 3, 1, 0.5f}, {2.05f, 2.5f, 1, 0.5f}}},
      {"put over another a little off its middle: it keeps off the neighbour it would reach over",
       {At(2, 2, 2, 1, FitKind::kBlock, false, 4), At(2, 2.5f, 2, 1, FitKind::kBlock, false, 4),
        At(2, 3, 2, 1, FitKind::kBlock, false, 4), Put(2, 2.6f, 2, 1, {1}, false, 4)},
       {},
       // Its top, 2.6 + k / 2, meets the upper label's bottom, 2.75.
       {{2, 2, 1, 0.5f}, {2, 2.5f, 1, 0.5f}, {2, 3, 1, 0.5f}, {2, 2.6f, 0.6f, 0.3f}}},
      {"sized and put over others: as large as sized, over every label whose middle it covers",
       {At(2, 2, 2, 1), At(2, 2.5f, 2, 1), At(2, 3, 2, 1), Put(2, 2.5f, 3, 1.5f, {0, 1, 2}, true)},
       {},
       {{2, 2, 1, 0.5f}, {2, 2.5f, 1, 0.5f}, {2, 3, 1, 0.5f}, {2, 2.5f, 3, 1.5f}}},
      {"put on a label the screen raises: it keeps off the one its raised box reaches",
       // (raised, its box reaches the right one's middle; it lies on the
       // left one only, and keeps off the right one)
       {At(2, 2, 2, 1), At(4, 2, 2, 1), Put(2.9f, 2, 2.4f, 1, {0}, false, 2)},
       {},
       // Its right side, 2.9 + 1.2 k, meets the right one's left, 3.
       {{2, 2, 2, 1}, {4, 2, 2, 1}, {2.9f, 2, 0.2f, 0.0833f}}},
      {"a wide label dropped on a narrow one: it lies over that one only, keeping off its neighbours",
       // (its box would cover the right neighbour's middle too)
       {At(2, 2, 1, 1), At(3, 2, 1, 1), Put(2, 2, 4, 1, {0}, false)},
       {},
       // Its right side, 2 + 2 k, meets the neighbour's left, 2.5.
       {{2, 2, 1, 1}, {3, 2, 1, 1}, {2, 2, 1, 0.25f}}},
      {"put off the middle of a wider label, its own middle on it: it lies over it",
       {At(3, 2, 6, 1), Put(0.5f, 2, 1, 0.5f, {0}, false)},
       {},
       {{3, 2, 6, 1}, {0.5f, 2, 1, 0.5f}}},
      {"put over another: it keeps off a text and no label gives way to it",
       {At(2, 2, 2, 1), Put(2.2f, 2.2f, 2, 1, {0}, false)},
       {{0, 10, 2.5f, 3, true}},
       // Its top, 2.2 + k / 2, meets the text at 2.5; the label under it
       // only touches the text.
       {{2, 2, 2, 1}, {2.2f, 2.2f, 1.2f, 0.6f}}},
      {"put over another, then slid by the room's side onto a third: it keeps off the third",
       // (the label it was put on has left the graph; at its wanted size
       // the box would slide down from the top onto the column's top)
       {At(2, 9.1f, 2, 1), Put(2, 9.95f, 2, 1, {}, false)},
       {},
       // Centred at its place it covers no middle; slid against the top at
       // 10 it would cover the third's (9.1). Its bottom, 10 - k, meets the
       // third's top, 9.6.
       {{2, 9.1f, 2, 1}, {2, 9.8f, 0.8f, 0.4f}}},
      {"put over a label put over another: it lies over both",
       {At(2, 2, 2, 1), Put(2.1f, 2, 2, 1, {0}, false), Put(2.2f, 2, 2, 1, {1, 0}, false), At(4, 2, 2, 1)},
       {},
       // The block touches at 1; those put over it keep off the right one.
       {{2, 2, 2, 1}, {2.1f, 2, 1.8f, 0.9f}, {2.2f, 2, 1.6f, 0.8f}, {4, 2, 2, 1}}},
      {"put on a block whose boxes on the page reach over one another: it lies over the nearest only",
       // (its middle lies on the lower box too; the block stops at 1/2)
       {At(2, 2, 2, 1), At(2, 2.5f, 2, 1), At(2, 3, 2, 1), Put(2, 2.45f, 2, 1, {1}, false)},
       {},
       // Risen alike with the lower one it stops at 0.45; that one drawn
       // at 1/2 reaches up to 2.25, which its bottom, 2.45 - k / 2, meets at
       // k = 0.4.
       {{2, 2, 1, 0.5f}, {2, 2.5f, 1, 0.5f}, {2, 3, 1, 0.5f}, {2, 2.45f, 0.8f, 0.4f}}},
      {"put over another near a neighbour the block draws small: it keeps off that one as drawn",
       // (two labels far right hold the block to 1/4)
       {At(2, 2, 2, 1), At(4, 2, 2, 1), At(8, 2, 2, 1), At(8.5f, 2, 2, 1), Put(2.6f, 2, 2, 1, {0}, false)},
       {},
       // The neighbour drawn at 1/4 reaches left to 3.75: room for it whole.
       {{2, 2, 0.5f, 0.25f}, {4, 2, 0.5f, 0.25f}, {8, 2, 0.5f, 0.25f}, {8.5f, 2, 0.5f, 0.25f}, {2.6f, 2, 2, 1}}},
      {"put beside a label the block draws small, over none: it keeps off it as drawn",
       {At(2, 2, 2, 1), At(4, 2, 2, 1), At(8, 2, 2, 1), At(8.5f, 2, 2, 1), Put(2.6f, 2, 2, 1, {}, false)},
       {},
       // Its left side, 2.6 - k, meets the first one's right, 2.25.
       {{2, 2, 0.5f, 0.25f}, {4, 2, 0.5f, 0.25f}, {8, 2, 0.5f, 0.25f}, {8.5f, 2, 0.5f, 0.25f}, {2.6f, 2, 0.7f, 0.35f}}},
      {"sized over the label to its left while its box covers the right one's middle: by the rule, over both",
       {At(2, 2, 1, 1), At(3.5f, 2, 1, 1), Put(2.2f, 2, 3, 1, {0, 1}, true)},
       {},
       {{2, 2, 1, 1}, {3.5f, 2, 1, 1}, {2.2f, 2, 3, 1}}},
      {"the same, as the user put it over the left one alone: it gives way to the right one",
       {At(2, 2, 1, 1), At(3.5f, 2, 1, 1), Put(2.2f, 2, 3, 1, {0}, true)},
       {},
       // Its right side, 2.2 + 1.5 k, meets the right one's left, 3.
       {{2, 2, 1, 1}, {3.5f, 2, 1, 1}, {2.2f, 2, 1.6f, 0.5333f}}},
      {"put over a label that is drawn after it: it gives way to none, and that one to it",
       {At(8, 8, 1, 1), Put(2, 2, 2, 1, {2}, false), At(2.5f, 2, 2, 1, FitKind::kOwn)},
       {},
       // (the later one's middle lies on the first's box: no room for it)
       {{8, 8, 1, 1}, {2, 2, 2, 1}, {2.5f, 2, 0, 0, false}}},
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
      {"two of the block's boxes the room slides onto one another give way alike",
       {At(0.3f, 5, 2, 1), At(0.3f, 5.5f, 2, 1), At(5, 5, 2, 1)},
       {},
       // Held to the room they meet at k = 1/2, half a unit apart; slid
       // alike against the side there, they only touch.
       {{0.5f, 5, 1, 0.5f}, {0.5f, 5.5f, 1, 0.5f}, {5, 5, 1, 0.5f}}},
      {"a label the user moved, slid by the room's side onto the block, gives way alone",
       {At(0.3f, 5, 2, 1), At(0.3f, 5.9f, 2, 1, FitKind::kOwn)},
       {},
       // The block's box slides whole inside, up to 5.5; the other's bottom,
       // 5.9 - k / 2, meets it at k = 0.8, its box slid against the side.
       {{1, 5, 2, 1}, {0.8f, 5.9f, 1.6f, 0.8f}}},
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

// On the screen a label whose text would not read is not drawn, and a label
// the user acted on does not give way to it: the room it leaves is free.
TEST(LabelFit, ALabelWhoseTextWouldNotReadIsNotDrawnAndHoldsNoOtherBack) {
  const std::vector<FitLabel> labels{At(2, 2, 2, 1), At(4, 2, 2, 1), At(3.5f, 2, 2, 1, FitKind::kOwn)};
  const FitReads reads = [](size_t i, const LabelBox&) { return i != 1; };
  // (where the second reads, it holds the one moved onto its middle: no
  // room, on a window of pixels a hundredth of an inch)
  const FitReads all = [](size_t, const LabelBox&) { return true; };
  EXPECT_FALSE(FitLabels(labels, kRoom, {}, nullptr, nullptr, {all, 0.01f, 0.01f})[2].valid);
  const std::vector<LabelBox> out = FitLabels(labels, kRoom, {}, nullptr, nullptr, {reads, 0.01f, 0.01f});
  EXPECT_FALSE(out[1].valid);
  ASSERT_TRUE(out[2].valid);
  // Its left side, 3.5 - k, meets the first's right side, 3.
  EXPECT_NEAR(out[2].Width(), 1.0f, 5e-3f);
  EXPECT_NEAR(out[2].Cx(), 3.5f, 5e-3f);
  // A label the user acted on that would not read is not drawn either.
  const FitReads none = [](size_t, const LabelBox&) { return false; };
  for (const LabelBox& b : FitLabels(labels, kRoom, {}, nullptr, nullptr, {none})) EXPECT_FALSE(b.valid);
}

// A label the user put beside one of the block, on a window of pixels a
// tenth of an inch. Where its text reads only at its full size: reaching
// less than a pixel into its neighbour, it is drawn whole (the window would
// not show the difference); reaching a pixel and a half, it would have to
// be drawn smaller than it reads, so it is not drawn. Where its text reads
// at any size, it keeps clear of its neighbour however little it reaches
// into it: drawn smaller, to touching.
TEST(LabelFit, ALabelPutIsNeverLeftOutForLessThanAPixel) {
  const FitReads onlyWhole = [](size_t i, const LabelBox& b) { return i == 0 || b.Width() > 1.999f; };
  const FitReads any = [](size_t, const LabelBox&) { return true; };
  struct Case {
    const char* what;
    float cx;
    const FitReads& reads;
    float width;  // as drawn; 0: not drawn
  };
  for (const Case& c : {Case{"half a pixel into the neighbour", 3.95f, onlyWhole, 2.0f},
                        Case{"a pixel and a half into it", 3.85f, onlyWhole, 0.0f},
                        Case{"clear of it", 4.05f, onlyWhole, 2.0f},
                        Case{"half a pixel into it, reading at any size", 3.95f, any, 1.9f},
                        Case{"a pixel and a half into it, reading at any size", 3.85f, any, 1.7f}}) {
    const std::vector<FitLabel> labels{At(2, 2, 2, 1), At(c.cx, 2, 2, 1, FitKind::kOwn)};
    const std::vector<LabelBox> out = FitLabels(labels, kRoom, {}, nullptr, nullptr, {c.reads, 0.1f, 0.1f});
    ASSERT_TRUE(out[0].valid) << c.what;
    EXPECT_EQ(out[1].valid, c.width > 0.0f) << c.what;
    if (out[1].valid) {
      EXPECT_NEAR(out[1].Width(), c.width, 5e-3f) << c.what;
      EXPECT_NEAR(out[1].Cx(), c.cx, 1e-3f) << c.what;
    }
  }
}

// Paper draws every label, also those a window leaves out as they would
// not read there, and which hold no label there: a label the user put
// where such a label stands, which the window draws, is drawn on paper
// too, over the labels that leave it no room, and apart from the rest.
TEST(LabelFit, OnPaperALabelPutWithoutRoomLiesOverTheLabelsThatLeaveItNone) {
  // The second reads on no window; the one moved onto its middle is drawn
  // there beside the first, its left side at the first's right side.
  std::vector<FitLabel> labels{At(2, 2, 2, 1), At(4, 2, 2, 1), At(3.5f, 2, 2, 1, FitKind::kOwn)};
  const FitReads reads = [](size_t i, const LabelBox&) { return i != 1; };
  const std::vector<LabelBox> window = FitLabels(labels, kRoom, {}, nullptr, nullptr, {reads, 0.01f, 0.01f});
  ASSERT_TRUE(window[2].valid);
  labels[1].leftOutOnScreen = true;
  std::vector<FitKept> kept;
  const std::vector<LabelBox> paper = FitLabels(labels, kRoom, {}, nullptr, &kept);
  ASSERT_TRUE(paper[1].valid && paper[2].valid);
  EXPECT_NEAR(paper[2].Cx(), 3.5f, 5e-3f);
  EXPECT_NEAR(paper[2].Width(), 1.0f, 5e-3f);
  EXPECT_TRUE(kept[2].over) << "drawn over the second, box and text";
  EXPECT_FALSE(kept[0].over || kept[1].over);
  // Paper covers no label the window draws: where the second is one, the
  // label put has no room on paper, as on the window.
  labels[1].leftOutOnScreen = false;
  EXPECT_FALSE(FitLabels(labels, kRoom, {})[2].valid);
  labels[1].leftOutOnScreen = true;
  // Where a text leaves it no room, it is not drawn, on paper either; nor
  // does one with room lie over any label.
  const std::vector<LabelBox> text{{3.4f, 3.6f, 1.9f, 2.1f, true}};
  EXPECT_FALSE(FitLabels(labels, kRoom, text)[2].valid);
  const std::vector<FitLabel> apart{At(2, 2, 2, 1), At(7, 7, 2, 1, FitKind::kOwn)};
  FitLabels(apart, kRoom, {}, nullptr, &kept);
  EXPECT_FALSE(kept[1].over);
}

// Random blocks of 12 labels, some near the room's sides, with labels the
// user moved out of them among them (sized, or only moved and raised by the
// screen), each home where the block had it.
std::vector<FitLabel> RandomPage(std::mt19937& random) {
  std::uniform_real_distribution<float> place(0.5f, 6.0f), size(0.3f, 1.5f), raise(1.0f, 3.0f);
  std::bernoulli_distribution moved(0.2), sized(0.5);
  std::vector<FitLabel> labels;
  for (int i = 0; i < 12; ++i) {
    const float w = size(random), h = 0.4f * size(random), x = place(random), y = place(random);
    labels.push_back(At(x, y, w, h));
    if (moved(random)) {
      labels.back() = Moved(place(random), place(random), w, h, x, y);
      labels.back().ownSize = sized(random);
      labels.back().raised = raise(random);
    }
  }
  return labels;
}
constexpr LabelRoomBox kSome{0.0f, 8.0f, 0.0f, 8.0f};

// No two drawn boxes overlap but where one is drawn over the other on
// paper (`kept`): one the user acted on, whose middle the other's box
// holds; and none is drawn larger than wanted.
void ExpectApartAndNoLarger(std::span<const FitLabel> labels, std::span<const LabelBox> drawn,
                            std::span<const FitKept> kept) {
  auto over = [&](size_t a, size_t b) {
    const float x = labels[a].wanted.Cx(), y = labels[a].wanted.Cy();
    return kept[a].over && labels[a].kind != FitKind::kBlock && drawn[b].x1 <= x && x <= drawn[b].x2 &&
           drawn[b].y1 <= y && y <= drawn[b].y2;
  };
  for (size_t i = 0; i < labels.size(); ++i) {
    if (!drawn[i].valid) continue;
    EXPECT_LE(drawn[i].Width(), labels[i].wanted.Width() * (1.0f + 1e-5f)) << i;
    for (size_t j = i + 1; j < labels.size(); ++j)
      EXPECT_TRUE(!drawn[j].valid || !Overlapping(drawn[i], drawn[j]) || over(i, j) || over(j, i))
          << i << " over " << j;
  }
}

// Places moved apart (fewer decades, a zoom, a larger window: each axis
// spread by its own factor about a point) never draw a label of the block
// smaller that stood at its place before, where its box as drawn then
// stands inside the room at its new place (else the room slides it); every
// label of the block is drawn.
TEST(LabelFit, PlacesMovedApartNeverDrawTheBlockSmaller) {
  std::mt19937 random(92);
  std::uniform_real_distribution<float> spread(1.0f, 2.5f), about(0.0f, 6.0f);
  int judged = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<FitLabel> labels = RandomPage(random);
    const float kx = spread(random), ky = spread(random), px = about(random), py = about(random);
    auto apart = [&](const LabelBox& b) {
      return LabelBox::Around(px + kx * (b.Cx() - px), py + ky * (b.Cy() - py), b.Width(), b.Height());
    };
    std::vector<FitLabel> spread = labels;
    for (FitLabel& l : spread) {
      l.wanted = apart(l.wanted);
      if (l.home.valid) l.home = apart(l.home);
    }
    std::vector<FitKept> keptNear, keptFar;
    const std::vector<LabelBox> near = FitLabels(labels, kSome, {}, nullptr, &keptNear),
                                far = FitLabels(spread, kSome, {}, nullptr, &keptFar);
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
      if (labels[i].kind != FitKind::kBlock) continue;
      ASSERT_TRUE(near[i].valid && far[i].valid) << i;
      if (atPlace(near[i], labels[i]) && inside(near[i], spread[i])) {
        ++judged;
        EXPECT_GE(far[i].Width(), near[i].Width() * (1.0f - 1e-3f)) << i;
      }
    }
    ExpectApartAndNoLarger(labels, near, keptNear);
    ExpectApartAndNoLarger(spread, far, keptFar);
  }
  EXPECT_GT(judged, 1000);
}

// One label moved (or sized, or dropped over another) on a page kept as
// it was shown: it comes last, and every other label is drawn as before,
// to the bit, those it lay over or that gave way to it included; the one
// moved keeps off all of them but those it was put on. Random pages.
TEST(LabelFit, WhatTheUserDoesToOneLabelChangesNoOther) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> place(0.5f, 6.0f), size(0.5f, 2.0f);
  std::uniform_int_distribution<size_t> which(0, 11);
  std::uniform_int_distribution<int> kind(0, 2);
  int moves = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<FitLabel> labels = RandomPage(random);
    for (int action = 0; action < 4; ++action) {
      std::vector<FitKept> kept;
      const std::vector<LabelBox> before = FitLabels(labels, kSome, {}, nullptr, &kept);
      for (size_t i = 0; i < labels.size(); ++i) {
        labels[i].kept = {kept[i].factor, kept[i].around, kept[i].width, kept[i].height, false};
      }
      const size_t x = which(random);
      FitLabel l = labels[x];
      if (l.kind == FitKind::kBlock) l.home = l.wanted;
      const int how = kind(random);
      l.kind = how == 2 ? FitKind::kAsPut : FitKind::kOwn;
      if (how == 1) {
        l.ownSize = true;
        l.wanted = l.wanted.Scaled(size(random));
      } else {
        l.wanted = LabelBox::Around(place(random), place(random), l.wanted.Width(), l.wanted.Height());
        l.kept.ceiling = true;
      }
      std::vector<FitLabel> after = labels;
      after.erase(after.begin() + static_cast<std::ptrdiff_t>(x));
      after.push_back(l);
      std::vector<FitKept> keptNow;
      const std::vector<LabelBox> now = FitLabels(after, kSome, {}, nullptr, &keptNow);
      for (size_t i = 0, j = 0; i < labels.size(); ++i) {
        if (i == x) continue;
        const LabelBox &was = before[i], &is = now[j++];
        ASSERT_EQ(is.valid, was.valid) << "label " << i << ", label " << x << " acted on";
        EXPECT_TRUE(!was.valid || (is.x1 == was.x1 && is.x2 == was.x2 && is.y1 == was.y1 && is.y2 == was.y2))
            << "label " << i << ", label " << x << " acted on";
      }
      if (now.back().valid) {
        EXPECT_LE(now.back().Width(), l.wanted.Width() * (1.0f + 1e-5f));
        // (but, on paper, over those whose box holds its middle, where
        // they leave it no room)
        const float mx = l.wanted.Cx(), my = l.wanted.Cy();
        for (size_t j = 0; l.kind == FitKind::kOwn && j + 1 < now.size(); ++j)
          EXPECT_TRUE(!Overlapping(now.back(), now[j]) ||
                      (keptNow.back().over && now[j].x1 <= mx && mx <= now[j].x2 && now[j].y1 <= my && my <= now[j].y2))
              << "label " << x << " acted on, over " << j;
      }
      labels = after;
      ++moves;
    }
  }
  EXPECT_EQ(moves, 1200);
}

// A factor the page kept holds while the page around the label is as it
// was: a label that gave way to another keeps its size when that one goes
// (the later of the two acted on is the one that went), and a label moved
// from where it was drawn small is drawn no larger; on another page (the
// room changed) both are drawn by the rule alone.
TEST(LabelFit, AFactorKeptHoldsWhileThePageAroundIsAsItWas) {
  const std::vector<FitLabel> page{At(2, 2, 2, 1, FitKind::kOwn), At(3.5f, 2, 2, 1, FitKind::kOwn)};
  std::vector<FitKept> kept;
  const std::vector<LabelBox> first = FitLabels(page, kRoom, {}, nullptr, &kept);
  ASSERT_NEAR(first[1].Width(), 1.0f, 5e-3f);  // (it gave way)
  // The first one moved far off: it comes last.
  FitLabel gaveWay = page[1], gone = page[0];
  gaveWay.kept = {kept[1].factor, kept[1].around, kept[1].width, kept[1].height, false};
  gone.wanted = LabelBox::Around(8, 8, 2, 1);
  const std::vector<FitLabel> then{gaveWay, gone};
  std::vector<LabelBox> drawn = FitLabels(then, kRoom, {});
  EXPECT_NEAR(drawn[0].Width(), 1.0f, 5e-3f) << "it grew once the other went";
  EXPECT_NEAR(drawn[1].Width(), 2.0f, 5e-3f);
  // The one drawn small moved to a free place, its factor its ceiling.
  FitLabel taken = gaveWay;
  taken.kept.ceiling = true;
  taken.wanted = LabelBox::Around(6, 2, 2, 1);
  drawn = FitLabels(std::vector<FitLabel>{page[0], taken}, kRoom, {});
  EXPECT_NEAR(drawn[1].Width(), 1.0f, 5e-3f) << "a move drew it larger";
  // Another page: the rule alone.
  drawn = FitLabels(then, {0.0f, 9.0f, 0.0f, 10.0f}, {});
  EXPECT_NEAR(drawn[0].Width(), 2.0f, 5e-3f);
}

// Whether a drag of one label takes, by what the page would draw.
TEST(LabelFit, ADragTakesWhereTheLabelIsDrawnAndASizingMadeLargerDrawsItNoSmaller) {
  // (three characters: a box 1.2 wide holds a text 0.61 high, one 1 high
  // and 2.5 wide one 0.8 high)
  const LabelBox taken = LabelBox::Around(2, 2, 1.2f, 1), none{};
  const struct {
    const char* what;
    LabelDrop drop;
    bool takes;
  } cases[] = {
      {"a move where it is drawn, smaller too", {false, taken, LabelBox::Around(5, 5, 2, 1), LabelBox::Around(5, 5, 1, 0.5f), 3},
       true},
      {"a move where it would not be drawn (no room, or its text would not read)",
       {false, taken, LabelBox::Around(5, 5, 2, 1), none, 3},
       false},
      {"a sizing made wider, drawn as wide", {true, taken, LabelBox::Around(2.9f, 2, 3, 1), LabelBox::Around(2.9f, 2, 3, 1), 3},
       true},
      {"a sizing made wider, drawn smaller than asked but no smaller than before",
       {true, taken, LabelBox::Around(2.9f, 2, 3, 1), LabelBox::Around(2.9f, 2, 2.7f, 0.9f), 3},
       true},
      {"a sizing made wider that would draw it smaller than before",
       {true, taken, LabelBox::Around(2.9f, 2, 3, 1), LabelBox::Around(2.9f, 2, 1.5f, 0.5f), 3},
       false},
      {"a sizing made larger that would not be drawn", {true, taken, LabelBox::Around(2.9f, 2, 3, 1.5f), none, 3}, false},
      {"a sizing made smaller, drawn smaller", {true, taken, LabelBox::Around(2, 2, 1, 0.8f), LabelBox::Around(2, 2, 1, 0.8f), 3},
       true},
      {"a sizing made wider and lower, drawn smaller than before",
       {true, taken, LabelBox::Around(2, 2, 3, 0.6f), LabelBox::Around(2, 2, 3, 0.6f), 3},
       true},
      {"a sizing made smaller that would not be drawn", {true, taken, LabelBox::Around(2, 2, 1, 0.8f), none, 3}, false},
      // (a box 1 wide and 0.26 high holds a text 0.208 high; 0.002 lower, one 0.2064 high)
      {"a sizing made wider, a rounding lower, drawn a rounding smaller than before: as large",
       {true, LabelBox::Around(2, 2, 1, 0.26f), LabelBox::Around(2.1f, 2, 1.2f, 0.2596f),
        LabelBox::Around(2.1f, 2, 1.2f, 0.2592f), 3},
       true},
      {"a sizing made wider that draws it smaller than the rounding leaves",
       {true, LabelBox::Around(2, 2, 1, 0.26f), LabelBox::Around(2.1f, 2, 1.2f, 0.26f),
        LabelBox::Around(2.1f, 2, 1.2f, 0.255f), 3},
       false},
      {"a sizing made larger, drawn a rounding smaller than before",
       {true, taken, LabelBox::Around(2, 2, 1.5f, 1.2f), taken.Scaled(0.9995f), 3},
       true},
      {"a sizing made larger, drawn a hundredth smaller than before",
       {true, taken, LabelBox::Around(2, 2, 1.5f, 1.2f), taken.Scaled(0.99f), 3},
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(DropTakes(c.drop), c.takes) << c.what;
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
