// A label's box on its graph: the plain rectangle the page's label code
// works with (inches from the frame's origin), how large a text a box
// holds, and the conversions between a label's record (user values of its
// graph) and its box.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "VOZUVar/GraphFrame.h"
#include "VOZUVar/PlotText.h"
#include "app/DisplaySettings.h"

// A rectangle in inches from a frame's origin; `valid` false for a label
// that is not drawn.
struct LabelBox {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  bool valid = false;
  float Width() const { return x2 - x1; }
  float Height() const { return y2 - y1; }
  float Cx() const { return (x1 + x2) / 2.0f; }
  float Cy() const { return (y1 + y2) / 2.0f; }
  static LabelBox Around(float cx, float cy, float w, float h) {
    return {cx - w / 2.0f, cx + w / 2.0f, cy - h / 2.0f, cy + h / 2.0f, true};
  }
  // The same box made k times as large about its centre.
  LabelBox Scaled(float k) const {
    LabelBox b = Around(Cx(), Cy(), k * Width(), k * Height());
    b.valid = valid;
    return b;
  }
};

// The boxes of a page's labels as shown, by slot (invalid for a label not
// drawn): the page as the user saw it when a drag began.
using LabelBoxesShown = std::vector<LabelBox>;

// The rectangle of a frame that label boxes may take, in inches from the
// frame's origin: inside the frame, clear of its line and of the ticks
// that point inwards from its top and right edges.
struct LabelRoomBox {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  float Width() const { return x2 - x1; }
  float Height() const { return y2 - y1; }
};
LabelRoomBox LabelRoom(const GraphFrame& frame);
// The frame's own rectangle.
LabelRoomBox FrameBox(const GraphFrame& frame);
bool RoomUsable(const LabelRoomBox& room);

// A label's text is drawn centred (CENTSY), each character taking at most
// this share of the text's height in width: CENTSY's cell, 4 h of the
// centred width factor of the 10 inch page.
inline constexpr float kCharWidth = 4.0f * kCentredTextWidthFactor * 10.0f;
// The box around the text, per text height: its height, and the room
// beside the text (the white margin that keeps a curve off the glyphs).
inline constexpr float kBoxHeight = 1.25f;
inline constexpr float kBoxPad = 0.6f;
// Boxes closer than this (inches) count as touching, and boxes that reach
// this far into each other no more than touch: what rounding of the page's
// arithmetic may leave between boxes laid edge to edge.
inline constexpr float kTouch = 1.0e-3f;

// Characters of a label's text, without trailing blanks.
float TextUnits(std::string_view text);
// The width of the box that holds `units` characters `height` high.
float BoxWidthFor(float units, float height);
// The text's height a box holds: its height allows it, and its width for
// the text's characters.
float TextHeight(float w, float h, float units);
inline float TextHeight(const LabelBox& b, float units) { return TextHeight(b.Width(), b.Height(), units); }

// Whether two boxes lie over one another (more than touching).
bool Overlapping(const LabelBox& a, const LabelBox& b);
// Whether a box covers the middle of another.
bool CoversMiddle(const LabelBox& box, const LabelBox& of);
// Whether a label's box put over another's lies on it: it covers the
// other's middle, or its own middle lies on the other.
bool LiesOn(const LabelBox& over, const LabelBox& under);

// A label's box at its place on a frame, at the size its record holds (on
// a logarithmic axis the size is a factor: the box reaches from
// v / sqrt(size) to v * sqrt(size)); invalid where the frame's scales give
// no number.
LabelBox PlottedBox(const LabelRecord& label, const GraphFrame& frame);
// A box stored into a label: its centre as the place and its sizes in the
// frame's user terms.
void StoreBox(LabelRecord& label, const LabelBox& box, const GraphFrame& frame);
// A size in user terms for a length of `inches` along an axis of the frame.
float SizeOfInches(float inches, bool log, float divLength, float scale);

// The box the screen draws for a label whose box on the page is `page`:
// raised about its centre until its text reaches `least` (the drawable's
// least legible height; 0 on paper, which draws every box as it is).
LabelBox RaisedToLegible(const LabelBox& page, float units, float least);

// The smallest text height of a label on a frame, on the page: as tall as
// the taller numbers of its two axes.
float LabelTextMinimum(const GraphFrame& frame);
