// User labels of the page (the LabelStore of DisplaySettings.h): the store
// itself, drawing the labels and finding the label part under the pointer.
// Positions and sizes are user values of a graph, so a label stays at its
// data point when the graph is zoomed or rescaled.
//
// A label stands centred at its place. Its stored size is its size on the
// page; a window too small to read its text at that size draws it larger
// (ScreenTextFloor, PlotText.h), and every label is drawn at that size
// times the fit factor that keeps it off the others and off the page's
// other texts (LabelFit.h). The routines that draw, pick, move, size or
// place labels by their boxes as drawn measure them for the drawable the
// graphics engine has selected when they are called: call them with the
// page's window selected (or a hardcopy open, which draws page sizes), as
// the page's drawing and the pointer's events have it.
//
// The suite's block is placed by SuiteLabelPlacement.h, and the user's
// moves and sizes are LabelMoves.h's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "VOZUVar/GraphFrame.h"
#include "app/DisplaySettings.h"
#include "app/LabelBox.h"
#include "app/LabelFit.h"
#include "app/LabelFitMemory.h"

// Adds a label in the next slot; a full store refuses it with "Too many
// labels" and gives false.
bool AddLabel(const LabelRecord& label);
// Removes slot i (1-based), moving the later slots down.
void RemoveLabel(int32_t i);
// Moves the label in slot `from` (1-based) to slot `to`, those between one
// slot up or down. A label moved to the last slot is drawn last, over any
// label it lies on, and picked first.
void MoveLabelSlot(int32_t from, int32_t to);
// The slot of the label with this id (LabelRecord::LabelId); 0 where no
// label of the store has it.
int32_t LabelSlotWithId(uint32_t id);
// True when the label sits at its anchor point (no leader line).
bool LabelAtItsAnchor(const LabelRecord& label);

// Every label of `owner`, in slot order, with the pen colour of each.
void DRAWLABELS(int32_t owner, GraphFrame& frame);
// One label: normally (a white box, its text centred in it and a leader to
// the anchor when moved away) or, with xorMode, its outline and leader in
// XOR. A label is drawn where its centre lies on the frame, at its data
// values, its box as the fit gives it among the labels of its owner
// (LabelFit.h); a label whose centre a zoom or new axes put off the frame
// is not drawn, nor on a window one whose text would not read in its box
// (CellReadsText, PlotText.h), nor the suite's heading and the row that
// says which members are labelled where no member's label is drawn. The
// plot origin must be the frame's origin for normal drawing.
void DRAWLABEL(int32_t i, bool xorMode, GraphFrame& frame);
// The label part under the pointer (event units 0..9999): the nearest
// edge, corner or anchor within the tolerance, else the body the pointer
// is in; label 0 when none; anchorPicked for the anchor point; handle 0
// body or anchor, 2 left or right edge, -2 lower or upper edge, 1 or -1 a
// corner. The caller sets label to 0 and tolerance to the pick distance in
// inches. Labels not drawn (nor those whose text the window leaves out) are
// not picked; a label whose position is not a number is skipped and said
// once.
void TESTLABEL(int32_t& label, float& tolerance, int32_t pointerX, int32_t pointerY, const GraphFrame& frame,
               GraphFrame& frameCopy, bool& anchorPicked, int32_t& handle, int32_t owner);

// A label's box as DRAWLABEL draws it (inches from the frame's origin;
// invalid when the label is not drawn on the frame). `label` need not be in
// the store: it is then fitted among its owner's labels as one more.
LabelBox DrawnLabelBox(const LabelRecord& label, const GraphFrame& frame);
// The boxes of `owner`'s labels as drawn, by slot.
LabelBoxesShown LabelsShown(int32_t owner, const GraphFrame& frame);
// A label at its home: for one the user acted on, at the place and size
// the program gave it (the page's memory of it); else as it stands.
LabelRecord LabelAtHome(const LabelRecord& label);
// Labels fitted as one page (LabelFit.h's FitPage), in the order the fit
// takes them (the labels the user acted on in the order of the user's
// actions), each with what the page remembers of it: their boxes as drawn,
// and with `kept`, how each was drawn.
struct LabelOnPage {
  const LabelRecord* label = nullptr;
  const LabelMemory* memory = nullptr;
};
std::vector<LabelBox> PageLabelBoxes(int32_t owner, const GraphFrame& frame, std::span<const LabelOnPage> labels,
                                     std::vector<FitKept>* kept = nullptr);
// Keeps in the page's memory of each of `owner`'s labels how the page
// draws it now (LabelFit.h, "As the page left it"): when the user takes a
// label, the page as shown stays, whatever the user does to that one. Gives
// how each was drawn, by slot, and with `shown`, their boxes.
std::vector<FitKept> KeepLabelsAsShown(int32_t owner, const GraphFrame& frame, LabelBoxesShown* shown = nullptr);
// Label i's outline drawn in XOR in `box` (DRAWLABEL's outline, where the
// box is known): drawn twice, it is gone.
void DrawLabelOutline(int32_t i, const LabelBox& box, GraphFrame& frame);

// After the frame's scales changed (a zoom, an unzoom, new axes), every
// label of `owner` keeps its size on the page: its place stays at its data
// values, its box as large on the page as it was on `before`, so that a
// zoom spreads the labels without magnifying their text. How large they
// are drawn is the fit's (LabelFit.h): new axes that bring the places
// closer than their boxes draw them smaller, and the old axes bring them
// back: a label whose size was not set since a page was drawn on the
// scales the frame has again takes back the very size it had there (its
// home's too; LabelFitMemory.h's sizesSeen). `after` is the frame as the
// page lays it out for its new scales.
void KeepLabelSizesOnPage(int32_t owner, const GraphFrame& before, const GraphFrame& after);
// The page laid out anew on the same axes (another window): each label of
// `owner` keeps its size in its graph's terms, so that it scales with the
// frame, but where a page was drawn on the frame's scales since its size
// was last set, it takes back the very size it had there; back on a window
// the page was drawn on, every label is drawn as it was.
void KeepLabelSizesOnFrame(int32_t owner, const GraphFrame& frame);

// Routines of the module that no command calls.
// A velocity label (the value with " m/S" or " ft/S") at the pointer.
void MANVLABEL(int32_t owner, float value, int32_t pointerX, int32_t pointerY, const GraphFrame& frame,
               std::string_view unit);
// A number label at x = value and the pointer's y.
void MANDLABL(int32_t owner, int32_t pointerX, int32_t pointerY, float value, const GraphFrame& frame);
void CLEARLABELS(int32_t owner);
void DELETELABEL(int32_t& label);
// Multiply (or add to) one size field of every label.
void SCALELABELSIZE(float LabelRecord::*field, float factor);
void INCLABELSIZE(float LabelRecord::*field, float amount);
