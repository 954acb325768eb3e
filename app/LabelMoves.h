// What the user does to a label with the pointer: moving it by its body,
// sizing it by a side or a corner, moving its anchor. The rule of what a
// drag asks for and whether it takes is LabelDrag.h's, on plain boxes;
// this carries it out on the page's labels. A label moved stores its place
// (its size on the page stays), one sized its size as well, and one taken
// out of the block keeps the place and size the program gave it (its home,
// in the page's memory of it, LabelFitMemory.h), where it still counts for
// the block; from then on it gives way alone, drawn with a fit factor of
// its own, a move no larger than when it was taken, and one the user put
// over others lies over them (LabelFit.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "VOZUVar/GraphFrame.h"
#include "app/DisplaySettings.h"
#include "app/LabelBox.h"
#include "app/LabelDrag.h"
#include "app/LabelFitMemory.h"

// Moves a label's anchor to the pointer's page point, held on the frame.
void MoveAnchorTo(LabelRecord& label, float pageX, float pageY, const GraphFrame& frame);

// A label the user took with the pointer, and the page as it showed it
// then: every step of the drag starts from it, so that the label taken
// alone changes, and is drawn when let go as its outline shows it.
struct LabelTaken {
  int32_t slot = 0;         // its slot when taken (0: none taken)
  LabelRecord label;        // as it was then
  LabelMemory memory;       // what the page remembered of it then (as shown)
  LabelBoxesShown shown;    // every label's box as shown then, by slot
  std::vector<uint32_t> ids;                 // every label's id, by slot
  std::vector<std::vector<size_t>> onto;     // what each lies over (slots - 1)
  uint64_t around = 0;      // the page around the labels then (LabelKept)
  LabelHandle handle{};     // by its body, or by a side or a corner
  std::array<int32_t, 2> sides{};  // the picked sides: right (1) or left (-1), top (1) or bottom (-1)
  GraphFrame frame{};
};
// The user takes label `slot` by `handle` (as TESTLABEL picks it) with the
// pointer at the page point (inches): the page as shown is kept in the
// memory of each of its labels (KeepLabelsAsShown).
LabelTaken TakeLabel(int32_t slot, LabelHandle handle, float pageX, float pageY, const GraphFrame& frame);
// One step of the drag of the label taken, to the pointer's page point
// (inches): sized by its handle, else moved by its body, its anchor with it
// where `anchorFollows` (LabelDrag.h's StepOfDrag). Where the page draws
// the label so as DropTakes asks, the step takes: the label comes last in
// the store and its new slot is given; elsewhere the label is as it was
// when taken, in its slot then, which is given. With `drawn`, its box as
// the page draws it now. The page is fitted once.
int32_t DragLabel(const LabelTaken& taken, float pageX, float pageY, bool anchorFollows, LabelBox* drawn = nullptr);
