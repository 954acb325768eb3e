// What a drag of a label asks for and whether it takes, on plain boxes
// (inches from the frame's origin): the rule beside the fit (LabelFit.h),
// which LabelMoves.h carries out on the page's labels.
//
// A label carried by its body stands where the pointer is, as large as the
// page showed it when taken, held inside the labels' room (CarriedBox). A
// label sized by a side or a corner stands in the box the page showed with
// the picked sides at the pointer, held to the room and never smaller than
// its text at the legible height (SizedBox).
//
// What a label put lies over (LiesOver), decided when it is let go and
// kept: a drop (or a move) lies over the label, as drawn when the drag
// began, whose box holds the point the drop aims at (the pointer: the
// middle of the box as carried before the room holds it; past the room's
// side, where the room holds it), the one on top where several do, and
// those that one lies over; a sizing lies over those whose middle its box
// as sized covers or whose box holds its middle, and those the nearest of
// them lies over. A label that lies over none keeps apart from all.
//
// A drag takes where the page draws the label (DropTakes): readably, apart
// from every label and text it does not lie over. A sizing that made the
// box larger takes only where its text is drawn no smaller than before.
//
// One step of a drag (DragStep) makes of the label as taken, and the page
// as shown then, the label and its memory as the step would store them and
// what DropTakes is asked; the page's fit gives the box it would be drawn
// in, and LabelMoves.h stores the step where it takes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "VOZUVar/GraphFrame.h"
#include "app/DisplaySettings.h"
#include "app/LabelBox.h"
#include "app/LabelFitMemory.h"

// What of a label the pointer holds in a drag: its body (a move), or the
// sides of its box that follow the pointer (a sizing): a left or right one
// (`across`), a bottom or top one (`up`), or both (a corner). Made from the
// code the pick gives (TESTLABEL, DrawLabel.h): 0 the body, 2 a left or
// right side, -2 a bottom or top side, 1 or -1 a corner.
struct LabelHandle {
  bool across = false, up = false;
  LabelHandle() = default;
  LabelHandle(int32_t code)  // NOLINT: the pick's code is the handle
      : across(code == 1 || code == -1 || code == 2), up(code == 1 || code == -1 || code == -2) {}
  bool Sizes() const { return across || up; }
};

// The box of a label carried to (x, y): `shown` moved so that its middle
// is there, as far as it stays inside the room (a box larger than the room
// along an axis is cut to it).
LabelBox CarriedBox(const LabelBox& shown, float x, float y, const LabelRoomBox& room);

// The point a drop (or a move) aims at, the pointer at (x, y) carrying the
// label's box to `carried`: the pointer, or where it lies past the room's
// side, the middle of the box the room holds there (where the label
// lands).
std::array<float, 2> AimOf(float x, float y, const LabelBox& carried, const LabelRoomBox& room);

// A label's box sized from a handle to (x, y): the picked side or sides
// follow the pointer while the opposite ones stay; `sides` says which
// sides were picked (x: 1 right, -1 left; y: 1 top, -1 bottom). The box
// stays inside the room and is never smaller than `least` (width, height)
// unless it was shown smaller: a box made smaller never jumps larger, onto
// neighbours.
LabelBox SizedBox(const LabelBox& shown, LabelHandle handle, std::array<int32_t, 2> sides, float x, float y,
                  std::array<float, 2> least, const LabelRoomBox& room);

// The labels a label put in the box `put` (as the drag draws it, held to
// the room) lies over, by their indices in `drawn` (the page's labels as
// drawn when the drag began; invalid: not drawn, the label itself among
// them): for a drop, the nearest whose box holds the point it aims at
// (aimX, aimY), and those that one lies over (`onto`, by label); for a
// sizing (`sized`), also every one whose middle `put` covers or whose box
// holds put's middle. Where several boxes hold the point (a label put
// over another), the one drawn last: on top of the others, the one the
// user sees under the pointer.
std::vector<size_t> LiesOver(const LabelBox& put, float aimX, float aimY, bool sized, size_t self,
                             std::span<const LabelBox> drawn, std::span<const std::vector<size_t>> onto);

// Two text heights within this share of each other are drawn in one cell
// on any window: the screen makes its fonts in whole pixels, and a share
// this small is less than a pixel of any text under a thousand pixels high.
inline constexpr float kSameCellShare = 1.0e-3f;

// The factor a box as sized is stored at on the page (0: as sized). Where
// the screen draws its text at its least legible height (`floor`, 0 on
// paper), the page's text could be any height up to that and look alike
// there: the label keeps the text it printed with (`printedBefore`, the
// text's height on the printed page when taken; `printedNow`, as sized),
// no larger than sized.
float SizedOnPage(float textSized, float floor, float printedBefore, float printedNow);

// The ceiling a label sized keeps while the page around it stays (LabelKept):
// the factor of its wanted size (its size on the page raised to the legible
// height) that draws its text as sized, at most 1.
float SizedCeiling(float textSized, float textWanted);

// Whether what the user did to a label with the pointer takes: the label
// as the page showed it when taken (`taken`), its wanted box once moved or
// sized (`wanted`) and its box as the page would draw it then (`drawn`:
// invalid where it would not be drawn: no room there, or its text would
// not read); `units` the characters of its text. A drop or move takes
// where the label is drawn; a sizing too, but one that made its box larger
// (wider or taller, and neither narrower nor lower) takes only where its
// text is drawn no smaller than before. Sizes are told within what a
// rounding of the page's arithmetic leaves (kTouch on each side of a box).
// One that does not take leaves the label as it was.
struct LabelDrop {
  bool sizing = false;
  LabelBox taken, wanted, drawn;
  float units = 0.0f;
};
bool DropTakes(const LabelDrop& drop);

// What a step of a drag is given: the page as shown when the label was
// taken (every label's box then, by index, what each lay over, and each
// one's id), the taken label's index among them, its box as shown and the
// page around the labels then (LabelKept); its frame and that frame as the
// printed page places it; the pointer; and the drawable's least legible
// text height (0 on paper).
struct DragGiven {
  std::span<const LabelBox> shownBoxes;
  std::span<const std::vector<size_t>> shownOver;
  std::span<const uint32_t> shownIds;
  size_t taken = 0;
  uint64_t around = 0;
  GraphFrame frame{}, printedFrame{};
  LabelHandle handle{};
  std::array<int32_t, 2> sides{};  // the sides picked: right (1) or left (-1), top (1) or bottom (-1)
  float pageX = 0.0f, pageY = 0.0f;  // the pointer's page point (inches)
  bool anchorFollows = false;        // the label sits at its anchor, which goes with it
  float least = 0.0f;
};
// What a step stores where it takes: the label and the page's memory of it
// as moved or sized, and what DropTakes is asked of it (all but the box the
// page would draw it in, `drop.drawn`, which the page's fit gives). A step
// whose pointer or boxes give no number asks for nothing (`asks` false) and
// does not take.
struct DragStep {
  LabelRecord label;
  LabelMemory memory;
  LabelDrop drop;
  bool asks = false;
};
// The step of a drag of `label` (with the page's memory of it, both as
// taken) to the pointer: carried by its body or sized by its handle, held
// to the room; taken out of the block, it keeps the place and size the
// program gave it as its home; moved, it is drawn no larger than when
// taken; sized, it keeps its size on the page (SizedOnPage) and as its
// ceiling the factor that draws it as sized (SizedCeiling), its sizes on
// other pages forgotten; and it lies over what LiesOver says, put by the
// user over them or in a place of its own.
DragStep StepOfDrag(const LabelRecord& label, const LabelMemory& memory, const DragGiven& given);
