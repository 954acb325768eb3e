#include "app/LabelBox.h"

#include <algorithm>
#include <cmath>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/Strings.h"

namespace {

// Between a label's box and the frame's line: a clearance, and half the
// line's width (the line is LineWidth pixels wide on the screen, where the
// page is about 64 pixels to the inch at the window's default size).
constexpr float kEdgeClear = 0.04f;
constexpr float kScreenPixelsPerInch = 64.0f;

// The length in inches, along an axis of the frame, of a label's extent of
// `size` user terms: on a logarithmic axis the size is a factor (the
// extent reaches from v / sqrt(size) to v * sqrt(size)). It is the same
// wherever the label stands, so that a label moved keeps its size to the
// last bit (the screen makes its font in whole pixels: a size a hair
// smaller draws it a pixel smaller).
float InchesOfSize(float size, bool log, float divLength, float scale) {
  if (log) return std::fabs(std::log10(std::fabs(size)) * divLength * (scale > 0.0f ? scale : 1.0f));
  return std::fabs(size * scale);
}

}  // namespace

LabelRoomBox FrameBox(const GraphFrame& f) {
  const float w = static_cast<float>(f.XDivisions) * f.XDivLength;
  const float h = static_cast<float>(f.YDivisions) * f.YDivLength;
  return {std::min(0.0f, w), std::max(0.0f, w), std::min(0.0f, h), std::max(0.0f, h)};
}

bool RoomUsable(const LabelRoomBox& r) {
  return std::isfinite(r.x1) && std::isfinite(r.x2) && std::isfinite(r.y1) && std::isfinite(r.y2) &&
         r.Width() > 0.0f && r.Height() > 0.0f;
}

LabelRoomBox LabelRoom(const GraphFrame& frame) {
  const LabelRoomBox f = FrameBox(frame);
  const float line = 0.5f * static_cast<float>(std::clamp(DisplaySettings().LineWidth, kMinLineWidth, kMaxLineWidth)) /
                     kScreenPixelsPerInch;
  const float clear = kEdgeClear + line;
  // The frame's ticks point inwards from its top and right edges, as long
  // as its numbers are high.
  const float tick = AxisNumberHeight(frame);
  return {f.x1 + clear, f.x2 - clear - tick, f.y1 + clear, f.y2 - clear - tick};
}

float TextUnits(std::string_view text) {
  return static_cast<float>(TrimTrailingBlanks(text.substr(0, std::min(text.size(), kLabelTextLength))).size());
}

float BoxWidthFor(float units, float height) { return (kCharWidth * units + kBoxPad) * height; }

float TextHeight(float w, float h, float units) {
  return std::max(0.0f, std::min(h / kBoxHeight, w / (kCharWidth * units + kBoxPad)));
}

bool Overlapping(const LabelBox& a, const LabelBox& b) {
  return a.x1 < b.x2 - kTouch && b.x1 < a.x2 - kTouch && a.y1 < b.y2 - kTouch && b.y1 < a.y2 - kTouch;
}

bool CoversMiddle(const LabelBox& box, const LabelBox& of) {
  return box.x1 < of.Cx() && of.Cx() < box.x2 && box.y1 < of.Cy() && of.Cy() < box.y2;
}

bool LiesOn(const LabelBox& over, const LabelBox& under) {
  return CoversMiddle(over, under) || CoversMiddle(under, over);
}

LabelBox PlottedBox(const LabelRecord& l, const GraphFrame& f) {
  // The centre is the place itself (on a logarithmic axis the middle of
  // the ends' plotted points).
  const float cx = PLOFX(l.LabelX, f), cy = PLOFY(l.LabelY, f);
  LabelBox b = LabelBox::Around(cx, cy, InchesOfSize(l.LabelSizeX, f.XLog, f.XDivLength, f.XScale),
                                InchesOfSize(l.LabelSizeY, f.YLog, f.YDivLength, f.YScale));
  b.valid = std::isfinite(b.x1) && std::isfinite(b.x2) && std::isfinite(b.y1) && std::isfinite(b.y2);
  return b;
}

float SizeOfInches(float inches, bool log, float divLength, float scale) {
  if (log) return std::pow(10.0f, inches / std::fabs(divLength * (scale > 0.0f ? scale : 1.0f)));
  return inches / std::fabs(scale);
}

void StoreBox(LabelRecord& l, const LabelBox& b, const GraphFrame& f) {
  l.LabelX = XOFPL(b.Cx() + f.OriginX, f);
  l.LabelY = YOFPL(b.Cy() + f.OriginY, f);
  l.LabelSizeX = SizeOfInches(b.Width(), f.XLog, f.XDivLength, f.XScale);
  l.LabelSizeY = SizeOfInches(b.Height(), f.YLog, f.YDivLength, f.YScale);
}

LabelBox RaisedToLegible(const LabelBox& page, float units, float least) {
  // The screen makes its font in whole pixels, cutting the height asked
  // for, and the legible height is a whole cell, which a box's text height,
  // as the arithmetic on the label's place gives it, may miss by a
  // rounding: raised a hair past it, every label of one size is drawn
  // alike wherever it stands.
  constexpr float kHair = 1.0e-4f;
  const float text = TextHeight(page, units), raised = least * (1.0f + kHair);
  if (!(raised > text) || !(text > 0.0f)) return page;
  return page.Scaled(raised / text);
}

float LabelTextMinimum(const GraphFrame& frame) {
  return std::max(AxisNumberPageTextHeight(frame, true), AxisNumberPageTextHeight(frame, false));
}
