// What a drag of a label asks for, on plain boxes: the box a label carried
// or sized stands in, and what a label put lies over, judged on the labels
// as drawn when the drag began.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/LabelDrag.h"

namespace {

// The room every drag in this file is held to, 0 to 10 on both axes.
constexpr LabelRoomBox kDragRoom{0.0f, 10.0f, 0.0f, 10.0f};
// A box centred on (cx, cy), w wide and h high: DragBox(2, 2, 1, 0.5f) reaches across from 1.5 to
// 2.5 and up from 1.75 to 2.25.
LabelBox DragBox(float cx, float cy, float w, float h) { return LabelBox::Around(cx, cy, w, h); }

TEST(LabelDrag, WhatALabelPutLiesOverIsJudgedOnTheLabelsAsDrawn) {
  // A default box stands for a label not drawn; put among the drawn ones, it is never named in the
  // expected answer.
  const LabelBox none{};
  const struct {
    const char* what;
    LabelBox put;
    std::array<float, 2> aim;
    bool sized;
    // Each label's box as drawn when the drag began, so a label's place on the page does not
    // decide what a drop lies over.
    std::vector<LabelBox> drawn;  // the label put is the last
    // For each drawn label, the indices of the labels it was put onto; left empty where no label
    // lies over another.
    std::vector<std::vector<size_t>> onto;
    // The expected indices in the order LiesOver gives them, the one on top first: {1, 0} is the
    // label put, then the one under it.
    std::vector<size_t> over;
  } cases[] = {
      {"dropped on a label's middle: that one", DragBox(2, 2, 1, 0.5f), {2, 2}, false,
       {DragBox(2, 2, 1, 0.5f), DragBox(3, 2, 1, 0.5f), DragBox(6, 6, 1, 0.5f)}, {}, {0}},
      {"dropped where a label put over another covers it: the one on top, and the one under it",
       DragBox(2.1f, 2, 1, 0.5f), {2.1f, 2}, false,
       {DragBox(2, 2, 1, 0.5f), DragBox(2.2f, 2, 1, 0.5f), DragBox(6, 6, 1, 0.5f)}, {{}, {0}, {}}, {1, 0}},
      {"dropped on a small label put over a wide one: the small one, and the wide one under it",
       DragBox(4.1f, 2, 0.5f, 0.5f), {4.1f, 2}, false,
       {DragBox(4, 2, 6, 0.5f), DragBox(4.2f, 2, 0.5f, 0.5f), DragBox(6, 6, 1, 0.5f)}, {{}, {0}, {}}, {1, 0}},
      {"dropped on a wide label beside the small one put over it: the wide one", DragBox(2, 2, 0.5f, 0.5f), {2, 2},
       false, {DragBox(4, 2, 6, 0.5f), DragBox(4.2f, 2, 0.5f, 0.5f), DragBox(6, 6, 1, 0.5f)}, {{}, {0}, {}}, {0}},
      {"dropped on a label drawn slid away from its place: the box as drawn decides", DragBox(8.6f, 2, 1, 0.5f),
       {8.6f, 2}, false, {DragBox(9, 2, 2, 0.5f), DragBox(6, 6, 1, 0.5f)}, {}, {0}},
      {"dropped beside a label drawn small, where its box on the page would reach: none",
       DragBox(2.6f, 2, 1, 0.5f), {2.6f, 2}, false, {DragBox(2, 2, 0.5f, 0.25f), DragBox(6, 6, 1, 0.5f)}, {}, {}},
      {"dropped on a label put over another: both", DragBox(2.2f, 2, 1, 0.5f), {2.2f, 2}, false,
       {DragBox(2, 2, 1, 0.5f), DragBox(2.3f, 2, 1, 0.5f), DragBox(6, 6, 1, 0.5f)}, {{}, {0}, {}}, {1, 0}},
      {"aimed past the room's side, held inside on a label's middle: judged where it aims, none",
       DragBox(9.5f, 2, 1, 0.5f), {10.4f, 2}, false, {DragBox(9.5f, 2, 1, 0.5f), DragBox(6, 6, 1, 0.5f)}, {}, {}},
      {"dropped where a label is not drawn: none", DragBox(2, 2, 1, 0.5f), {2, 2}, false, {none, DragBox(6, 6, 1, 0.5f)}, {}, {}},
      {"dropped on its own old place: none", DragBox(6, 6, 1, 0.5f), {6, 6}, false, {DragBox(2, 2, 1, 0.5f), DragBox(6, 6, 1, 0.5f)},
       {}, {}},
      {"sized over two middles: both", DragBox(2.5f, 2, 2, 0.5f), {2.5f, 2}, true,
       {DragBox(2, 2, 1, 0.5f), DragBox(3, 2, 1, 0.5f), DragBox(6, 6, 1, 0.5f)}, {}, {0, 1}},
      {"sized, its middle on a wide label whose middle it does not cover: that one", DragBox(1.5f, 2, 1, 0.5f),
       {1.5f, 2}, true, {DragBox(4, 2, 6, 0.5f), DragBox(6, 6, 1, 0.5f)}, {}, {0}},
      {"sized, reaching over a neighbour's edge only: none", DragBox(2, 2, 1.4f, 0.5f), {2, 2}, true,
       {DragBox(3.5f, 2, 2, 0.5f), DragBox(6, 6, 1, 0.5f)}, {}, {}},
  };
  for (const auto& c : cases) {
    // The label being dragged is the last drawn, so its own index is passed and it is never found
    // under itself, as the drop on its own old place shows: none.
    const size_t self = c.drawn.size() - 1;
    EXPECT_EQ(LiesOver(c.put, c.aim[0], c.aim[1], c.sized, self, c.drawn, c.onto), c.over) << c.what;
  }
}

TEST(LabelDrag, ALabelCarriedOrSizedStaysInsideTheRoomAndNoSmallerThanItsText) {
  const LabelBox shown = DragBox(5, 5, 2, 1);
  auto same = [](const LabelBox& a, const LabelBox& b) {
    return std::abs(a.x1 - b.x1) < 1e-5f && std::abs(a.x2 - b.x2) < 1e-5f && std::abs(a.y1 - b.y1) < 1e-5f &&
           std::abs(a.y2 - b.y2) < 1e-5f;
  };
  EXPECT_TRUE(same(CarriedBox(shown, 3, 4, kDragRoom), DragBox(3, 4, 2, 1)));
  // The 2-by-1 box aimed at (9.8, -1) would cross the right side and the bottom; held inside, its
  // middle is (9, 0.5), its edges on 10 and 0.
  EXPECT_TRUE(same(CarriedBox(shown, 9.8f, -1, kDragRoom), DragBox(9, 0.5f, 2, 1))) << "held inside at the room's corner";
  // A box 12 wide is cut to the room's 10 and keeps its middle.
  EXPECT_TRUE(same(CarriedBox(DragBox(5, 5, 12, 1), 5, 5, kDragRoom), DragBox(5, 5, 10, 1))) << "cut to the room";
  // It aims at the pointer, or past the room's side, at where it lands.
  const LabelBox held = CarriedBox(shown, 9.8f, -1, kDragRoom);
  EXPECT_EQ(AimOf(9.8f, 0.2f, CarriedBox(shown, 9.8f, 0.2f, kDragRoom), kDragRoom), (std::array<float, 2>{9.8f, 0.2f}));
  // Past the side, the aim is the held box's middle, (9, 0.5), not the pointer.
  EXPECT_EQ(AimOf(9.8f, -1, held, kDragRoom), (std::array<float, 2>{held.Cx(), held.Cy()}));
  // Each sized box is x1, x2, y1, y2, valid; the shown box reaches from 4 to 6 across and from 4.5
  // to 5.5 up.
  const struct {
    const char* what;
    int32_t handle;
    std::array<int32_t, 2> sides;
    std::array<float, 2> to;
    LabelBox sized;
  } cases[] = {
      {"its right side to the pointer", 2, {1, 1}, {7, 9}, {4, 7, 4.5f, 5.5f, true}},
      {"its lower left corner to the pointer", -1, {-1, -1}, {3, 4}, {3, 6, 4, 5.5f, true}},
      {"a corner pulled past the room's corner: held at the room", 1, {1, 1}, {12, 11}, {4, 10, 4.5f, 10, true}},
      {"its top pulled below its bottom: no lower than its text", -2, {1, 1}, {5, 2}, {4, 6, 4.5f, 5.3f, true}},
  };
  // {1.5f, 0.8f} is the text's least width and height: pulling the top to 2 stops at 4.5 + 0.8 =
  // 5.3.
  for (const auto& c : cases)
    EXPECT_TRUE(same(SizedBox(shown, c.handle, c.sides, c.to[0], c.to[1], {1.5f, 0.8f}, kDragRoom), c.sized)) << c.what;
  // A box shown smaller than its text's least size is never made larger.
  const LabelBox small = DragBox(5, 5, 1, 0.5f);
  // The 1 by 0.5 box is already below the least size, so the same pull returns it unchanged rather
  // than raising it.
  EXPECT_TRUE(same(SizedBox(small, -2, {1, 1}, 5, 2, {1.5f, 0.8f}, kDragRoom), small));
}

TEST(LabelDrag, ASizingAtTheScreensFloorKeepsTheTextItPrintedWith) {
  const struct {
    const char* what;
    // In both cases at the floor made larger, the stored 0.5 equals printedBefore over printedNow,
    // 0.15 / 0.3; 0.10005 is taken as the floor 0.1.
    float textSized, floor, printedBefore, printedNow, stored;
  } cases[] = {
      {"above the floor: as sized", 0.2f, 0.1f, 0.15f, 0.3f, 0.0f},
      {"on paper: as sized", 0.1f, 0.0f, 0.15f, 0.3f, 0.0f},
      {"at the floor, made larger: the text printed before", 0.1f, 0.1f, 0.15f, 0.3f, 0.5f},
      {"a hair over the floor, as the screen raises it: the same", 0.10005f, 0.1f, 0.15f, 0.3f, 0.5f},
      {"at the floor, made smaller: as sized", 0.1f, 0.1f, 0.3f, 0.15f, 1.0f},
  };
  // EXPECT_FLOAT_EQ allows only a few units in the last place, so each stored value must come out
  // almost exactly.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(SizedOnPage(c.textSized, c.floor, c.printedBefore, c.printedNow), c.stored) << c.what;
}

}  // namespace
