// Where a computed suite's labels go: one block of them (the caption, a row
// that says which members are labelled where not every one is, and the
// members' values in columns beneath), laid out by the boxes as the
// computing window draws them, at the place of the room where it hides the
// least of the curves. The block is worked out on plain boxes and a map of
// the curves (PlaceBlock); PlaceSuiteLabels puts it into the label store.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VOZUVar/GraphFrame.h"
#include "app/LabelBox.h"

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

// "2nd", "3rd", "25th": as the page names a stride.
std::string OrdinalText(int32_t k);

// The strides to try for a suite of `members`: 1 where every label fits
// the store, else the round ones from the smallest that fits it (the
// caption and the note take two slots) below the member count, and last
// the member count itself (the first member alone): none larger than the
// suite, which would label no other member.
std::vector<int32_t> Strides(int32_t members, bool note);
// The labels of every stride-th member (from the first) under the caption
// and, when that is not every member or there is a note, a row that says
// so; `heads` the heading rows.
std::vector<SuiteLabel> EveryKth(std::span<const SuiteLabel> labels, int32_t stride, std::string_view note,
                                 size_t& heads);

// Where the curves run over the label room: cells marked wherever a curve
// passes within `clear` of them, with running sums so that the marked
// cells under any rectangle cost four look-ups. On paper the cells are a
// fortieth of an inch and a curve keeps 0.03 inch clear (half the line at
// the window's default size, and a pixel); the window that places a
// suite's labels gives its own pixels and line, so that the cells count
// the curves' pixels a block would hide there.
class CurveMap {
 public:
  static constexpr float kCell = 0.025f;
  static constexpr float kClear = 0.03f;
  CurveMap(const LabelRoomBox& room, std::span<const PlottedCurve> curves, float cellX = kCell, float cellY = kCell,
           float clear = kClear);
  // Marked cells under the rectangle (inches from the frame's origin; the
  // cells it touches count whole).
  int64_t Under(float x1, float x2, float y1, float y2) const;
  int64_t Under(const LabelBox& b) const { return Under(b.x1, b.x2, b.y1, b.y2); }

 private:
  int64_t& Sum(int32_t i, int32_t j);
  int64_t Sum(int32_t i, int32_t j) const;
  LabelRoomBox room_;
  float cellX_ = kCell, cellY_ = kCell;
  int32_t nx_ = 0, ny_ = 0;
  std::vector<int64_t> sums_;
};

// A block laid out at one text height: the heading rows across the block,
// then the values in columns beneath them (in inches from the block's top
// left).
struct BlockLayout {
  struct Slot {
    int32_t row = 0;
    float left = 0.0f, width = 0.0f;  // the column (the block for a heading)
  };
  float text = 0.0f;     // text height
  size_t heads = 1;      // heading rows
  size_t placed = 0;     // labels that fit, from the first
  int32_t rows = 0;      // rows of the block
  float width = 0.0f;    // the block's width
  float columns = 0.0f;  // the columns' width together
  std::vector<Slot> slots;
  float Height() const;
};
// The labels (headings first) laid out in columns of at most perColumn
// rows within a room of W x H inches.
BlockLayout LayOutBlock(std::span<const SuiteLabel> labels, size_t heads, float text, float W, float H,
                        int32_t perColumn);
// The boxes of a block whose top left corner is (left, top), in inches
// from the frame's origin; the columns flush with the block's right side
// when flushRight (the block stands at the right), else with its left.
// Boxes of one row or column touch, so that no curve shows between them.
std::vector<LabelBox> BlockBoxes(const BlockLayout& layout, float left, float top, bool flushRight);

// A suite's block as the drawable that computes it draws it.
struct PlacedBlock {
  SuitePlacement placement;
  std::vector<SuiteLabel> labels;  // those placed, headings first
  std::vector<LabelBox> boxes;     // each label's box as drawn here
  // Each label's size on the page against its box here: below 1 where the
  // screen raises the page's text to its least legible height, above 1
  // where the room holds the block only smaller than on the page.
  float pageScale = 1.0f;
};
// The block of `labels` (the caption first, then the members) in `room`,
// its text `pageText` high on the page (a step larger first, where that
// fits) and drawn no smaller than `least` (the drawable's least legible
// height; 0 on paper). The smallest stride whose block has a place free of
// the curves (`map`) wins, as near a corner as may be (`corner` first);
// where none has, the stride and place together whose block lies over the
// fewest of them (the smaller stride on a tie). A block that fits the room
// at no legible height is laid out smaller, as large as the room holds it.
// No box lies over one of `texts` (the page's other texts).
PlacedBlock PlaceBlock(std::span<const SuiteLabel> labels, std::string_view note, int32_t corner,
                       const LabelRoomBox& room, float pageText, float least, const CurveMap& map,
                       std::span<const LabelBox> texts = {});

// Empties the label store and fills it with the suite's block placed on
// `frame` for the drawable the graphics engine draws on now: each label
// stands at the centre of its box as drawn there, at its size on the page
// (LabelTextMinimum: as tall as the axis numbers, a step taller where that
// fits). The frame's scales must be current (FINDAS).
SuitePlacement PlaceSuiteLabels(std::span<const SuiteLabel> labels, int32_t corner, const GraphFrame& frame,
                                std::span<const PlottedCurve> curves = {}, std::string_view note = {});
