// User labels of the page (the LabelStore of DisplaySettings.h): drawing
// them, finding the label part under the pointer, and adding and removing
// labels. Positions and sizes are user values of a graph, so a label stays
// at its data point when the graph is zoomed or rescaled.
//
// A label's stored size is its size on paper. A window too small to read
// its text at that size draws it larger (ScreenTextFloor, PlotText.h), and
// every routine here that draws, picks, moves, sizes or places labels by
// their boxes as drawn (DRAWLABEL, TESTLABEL, LabelBoxDrawn, MoveLabelTo,
// SizeLabelTo, LabelSidesAt, PlaceSuiteLabels) measures them for the
// drawable the graphics engine has selected when it is called: call them
// with the page's window selected (or a hardcopy open, which draws paper
// sizes), as the page's drawing and the pointer's events have it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VOZUVar/GraphFrame.h"
#include "app/DisplaySettings.h"

// Adds a label in the next slot; a full store refuses it with "Too many
// labels" and gives false.
bool AddLabel(const LabelRecord& label);
// Removes slot i (1-based), moving the later slots down.
void RemoveLabel(int32_t i);
// Moves label i (1-based) to the last slot, the later ones down one: it is
// drawn last, over any label it lies on, and picked first. Gives its new
// number.
int32_t RaiseLabel(int32_t i);
// True when the label sits at its anchor point (no leader line).
bool LabelAtItsAnchor(const LabelRecord& label);

// Every label of `owner`, in slot order, with the pen colour of each.
void DRAWLABELS(int32_t owner, GraphFrame& frame);
// One label: normally (a white box, its text centred in it and a leader to
// the anchor when moved away) or, with xorMode, its outline and leader in
// XOR. A label is drawn where its centre lies on the frame, at its data
// values, its box made smaller about its centre where it would cross the
// room the frame leaves it (LabelRoom); a label whose centre a zoom or new
// axes put off the frame is not drawn, nor the row that says which members
// are labelled where no member's label is. On the screen boxes that touch
// grow as one for their text to read, and labels apart on paper are drawn
// apart (GrowForTheScreen in DrawLabel.cpp). The plot origin must be the
// frame's origin for normal drawing.
void DRAWLABEL(int32_t i, bool xorMode, GraphFrame& frame);
// The label part under the pointer (event units 0..9999): the nearest
// edge, corner or anchor within the tolerance, else the body the pointer
// is in; label 0 when none; anchorPicked for the anchor point; handle 0
// body or anchor, 2 left or right edge, -2 lower or upper edge, 1 or -1 a
// corner. The caller sets label to 0 and tolerance to the pick distance in
// inches. Labels not drawn are not picked; a label whose position is not a
// number is skipped and said once.
void TESTLABEL(int32_t& label, float& tolerance, int32_t pointerX, int32_t pointerY, const GraphFrame& frame,
               GraphFrame& frameCopy, bool& anchorPicked, int32_t& handle, int32_t owner);

// The rectangle of a frame that label boxes may take, in inches from the
// frame's origin: inside the frame, clear of its line and of the ticks
// that point inwards from its top and right edges.
struct LabelRoomBox {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  float Width() const { return x2 - x1; }
  float Height() const { return y2 - y1; }
};
LabelRoomBox LabelRoom(const GraphFrame& frame);
// A label's box as DRAWLABEL draws it (left, right, bottom, top, in inches
// from the frame's origin); false when the label is not drawn on the frame.
bool LabelBoxDrawn(const LabelRecord& label, const GraphFrame& frame, std::array<float, 4>& box);
// The boxes of `owner`'s labels as drawn, by slot (left, right, bottom,
// top, in inches from the frame's origin; all 0 for a label not drawn): the
// page as the user sees it when a drag begins.
using LabelBoxesShown = std::vector<std::array<float, 4>>;
LabelBoxesShown LabelsShown(int32_t owner, const GraphFrame& frame);
// Moves a label's box so that the centre of its box as drawn follows the
// pointer's page point (inches) as far as the room allows: the box stops
// at the frame. The label keeps its size on paper, made smaller only where
// on paper it would come over a label it was not put on (`shown`: the
// labels as the page showed them when the drag began, else as they are
// drawn now; the label's own box as shown then, at the pointer, says on
// which it was put).
void MoveLabelTo(LabelRecord& label, float pageX, float pageY, const GraphFrame& frame,
                 const LabelBoxesShown* shown = nullptr);
// Moves a label's anchor to the pointer's page point, held on the frame.
void MoveAnchorTo(LabelRecord& label, float pageX, float pageY, const GraphFrame& frame);

// The smallest text height of a label on a frame: as tall as its axis
// numbers.
float LabelTextMinimum(const GraphFrame& frame);
// Sizes a label from a handle dragged to the user values (gx, gy): the
// picked edge (handle 2 or -2) or corner (1 or -1) follows the pointer
// while the opposite edge stays; sides says which edges were picked (x:
// 1 right, -1 left; y: 1 top, -1 bottom, as plotted). The box stays inside
// the label room and never gets smaller than its text at the smallest
// height. The box is sized as drawn; on paper it is the box that the
// screen draws so (where the screen draws its text at the floor, with the
// text the label printed with before: the curve graph as printed stands
// at kCurveGraphPlace).
void SizeLabelTo(LabelRecord& label, int32_t handle, std::array<int32_t, 2> sides, float gx, float gy,
                 const GraphFrame& frame, const LabelBoxesShown* shown = nullptr);
// The sides of a label that a press at the page point (inches) picks: the
// right (1) or left (-1) one and the top (1) or bottom (-1) one.
std::array<int32_t, 2> LabelSidesAt(const LabelRecord& label, float pageX, float pageY, const GraphFrame& frame);

// One of a suite's labels to place: its text, pen colour and member (0 for
// the caption, which comes first; kLabelNoteRow for the row under it that
// says which members are labelled).
inline constexpr int32_t kLabelNoteRow = -1;
struct SuiteLabel {
  std::string text;
  int32_t colour = 0;
  int32_t member = 0;
};
// A curve as the page draws it: its points in inches from the frame's
// origin (a point that is not a number breaks it).
struct PlottedCurve {
  std::vector<float> x, y;
};
// How a suite's labels were placed: the corner nearest the block (1
// bottom left, 2 top left, 3 top right, 4 bottom right); every how many
// members a label names (1: each; more when the suite has more members
// than the store holds labels, the others told by their colours, and a
// second heading row says so); labels that found no room.
struct SuitePlacement {
  int32_t corner = 0;
  int32_t stride = 1;
  int32_t leftOut = 0;
};
// Empties the store and places the labels as one block inside the label
// room: the caption on the first row (then, when not every member gets a
// label or a note is given, a row that says which do, with the note), the
// values in columns beneath it, none
// over another, the boxes touching so that no curve shows between them,
// the text at least as tall as the axis numbers. Every test is made on the
// block as it is drawn (on a small window, larger than on paper). The
// block goes where none of `curves` runs under it, as near a corner as it
// can (`corner` first); a suite with more members than the store holds
// labels every k-th member, k the smallest that leaves a place free of
// curves. Where no place is free, k and the place are chosen together: the
// block that, as the screen draws it, lies over the least of the curves of
// any k's block (fewer labels rather than hidden curves; the smaller k on
// a tie, nearest a corner among such places), each k's block as drawn
// where it fits the room so, else laid out on paper and drawn no larger
// than the room allows. k is never larger than the member count. The
// frame's scales must be current (FINDAS).
SuitePlacement PlaceSuiteLabels(std::span<const SuiteLabel> labels, int32_t corner, const GraphFrame& frame,
                                std::span<const PlottedCurve> curves = {}, std::string_view note = {});
// "2nd", "3rd", "25th": as the page names a stride.
std::string OrdinalText(int32_t k);

// After the frame's scales changed (a zoom, an unzoom, new axes), every
// label of `owner` keeps its size on the page: its place stays at its data
// values, its box as large on the page as it was on `before`, so that a zoom
// spreads the labels without magnifying their text. Labels apart on
// `before` stay apart: where new axes bring their places closer than their
// boxes, they are made smaller about their places (LabelShrink says by how
// much), and take their own size again once the axes leave them room.
void KeepLabelSizesOnPage(int32_t owner, const GraphFrame& before, const GraphFrame& after);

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
