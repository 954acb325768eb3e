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

// The two plotted ends of a label's extent along one axis: v -/+ size / 2
// on a linear axis, v / sqrt(size) and v * sqrt(size) on a logarithmic
// one (a size below 1 gives the ends in the other order).
void Ends(float v, float size, bool log, float (*plot)(float, const GraphFrame&), const GraphFrame& f, float& lo,
          float& hi) {
  float a = 0.0f, b = 0.0f;
  if (log) {
    const float r = std::sqrt(std::fabs(size));
    a = plot(v / r, f);
    b = plot(v * r, f);
  } else {
    a = plot(v - size / 2.0f, f);
    b = plot(v + size / 2.0f, f);
  }
  lo = std::min(a, b);
  hi = std::max(a, b);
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

LabelBox PlottedBox(const LabelRecord& l, const GraphFrame& f) {
  LabelBox b;
  Ends(l.LabelX, l.LabelSizeX, f.XLog, PLOFX, f, b.x1, b.x2);
  Ends(l.LabelY, l.LabelSizeY, f.YLog, PLOFY, f, b.y1, b.y2);
  // The centre is the place itself (on a logarithmic axis the middle of
  // the ends' plotted points).
  const float cx = PLOFX(l.LabelX, f), cy = PLOFY(l.LabelY, f);
  b.valid = std::isfinite(b.x1) && std::isfinite(b.x2) && std::isfinite(b.y1) && std::isfinite(b.y2) &&
            std::isfinite(cx) && std::isfinite(cy);
  return b;
}

float SizeOfInches(float inches, bool log, float divLength, float scale) {
  if (log) return std::pow(10.0f, inches / std::fabs(divLength));
  return inches / std::fabs(scale);
}

void StoreBox(LabelRecord& l, const LabelBox& b, const GraphFrame& f) {
  l.LabelX = XOFPL(b.Cx() + f.OriginX, f);
  l.LabelY = YOFPL(b.Cy() + f.OriginY, f);
  l.LabelSizeX = SizeOfInches(b.Width(), f.XLog, f.XDivLength, f.XScale);
  l.LabelSizeY = SizeOfInches(b.Height(), f.YLog, f.YDivLength, f.YScale);
}

LabelBox RaisedToLegible(const LabelBox& page, float units, float least) {
  const float text = TextHeight(page, units);
  if (!(least > text) || !(text > 0.0f)) return page;
  return page.Scaled(least / text);
}

float LabelTextMinimum(const GraphFrame& frame) {
  return std::max(AxisNumberPageTextHeight(frame, true), AxisNumberPageTextHeight(frame, false));
}
