// What the user does to a label with the pointer: moving it by its body,
// sizing it by a side or a corner, moving its anchor. A label moved stores
// its place (its size on the page stays), one sized its size as well, and
// one taken out of the block the place and size the program gave it (its
// home, where it still counts for the block); from then on it gives way
// alone, drawn with a fit factor of its own, a move no larger than when it
// was taken, and one the user put over another may lie over the labels it
// was put on (LabelFit.h). A drag takes only where the page would draw the
// label (DragLabel).
#pragma once

#include <array>
#include <cstdint>

#include "VOZUVar/GraphFrame.h"
#include "app/DisplaySettings.h"
#include "app/LabelBox.h"

// Moves a label so that the centre of its box follows the pointer's page
// point (inches), as far as its box as shown when the drag began (`shown`,
// else as drawn now) stays inside the label room: it stops at the frame.
// Only its place changes. The user put it over another label where that
// box, at the pointer, lies on another as shown then (LiesOn); a box that
// only reaches over another's edge is kept apart from it.
void MoveLabelTo(LabelRecord& label, float pageX, float pageY, const GraphFrame& frame,
                 const LabelBoxesShown* shown = nullptr);
// Moves a label's anchor to the pointer's page point, held on the frame.
void MoveAnchorTo(LabelRecord& label, float pageX, float pageY, const GraphFrame& frame);

// Sizes a label from a handle dragged to the user values (gx, gy): the
// picked edge (handle 2 or -2) or corner (1 or -1) follows the pointer
// while the opposite edge stays; sides says which edges were picked (x:
// 1 right, -1 left; y: 1 top, -1 bottom, as plotted). The box stays inside
// the label room and never gets smaller than its text at the legible
// height. The box sized on the drawable is the label's size on the page,
// except that a box whose text the screen draws at its least legible
// height keeps the text the label printed with (the curve graph as
// printed stands at kCurveGraphPlace): the screen draws it so either way.
// Its size is the user's from then on, and while the page around it stays
// as it is it is drawn no larger than sized (a window that draws it below
// the legible height does not raise it). It is put over another label
// where the box the pointer asks for (however small) lies on another.
// Gives the box as sized (invalid where the label could not be sized).
LabelBox SizeLabelTo(LabelRecord& label, int32_t handle, std::array<int32_t, 2> sides, float gx, float gy,
                     const GraphFrame& frame, const LabelBoxesShown* shown = nullptr);
// The sides of a label that a press at the page point (inches) picks: the
// right (1) or left (-1) one and the top (1) or bottom (-1) one.
std::array<int32_t, 2> LabelSidesAt(const LabelRecord& label, float pageX, float pageY, const GraphFrame& frame);

// One step of a drag of label `taken` (a slot of `atPress`: the page's
// labels as they stood when the user took it, each kept as shown,
// KeepLabelsAsShown; `shown`: their boxes then) to the pointer's page point
// (inches): sized by `handle` and `sides` (SizeLabelTo), else moved by its
// body (MoveLabelTo), its anchor with it where `anchorFollows`. Where the
// label is drawn after it as DropTakes (LabelFit.h) asks, the step takes:
// the label comes last in the store and its new slot is given; elsewhere
// the store is as it was when the label was taken, and `taken` is given.
int32_t DragLabel(const LabelStoreRecord& atPress, int32_t taken, int32_t handle, std::array<int32_t, 2> sides,
                  float pageX, float pageY, bool anchorFollows, const GraphFrame& frame, const LabelBoxesShown& shown);
