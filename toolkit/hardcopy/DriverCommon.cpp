/*
 * Helpers shared by the hardcopy drivers: probe answers, device abilities, point counts and
 * page-to-device conversion, colour tests and inversion, image loading, dash patterns and pens,
 * and the image, gradient and shaded-polygon operations drawn on a device context. They read and
 * write the shared DriverParams and GraphicsState records. Callers therefore fill the operation's
 * slots, lists and text first, and read the results back from OpQualifier and OpCount. Device y
 * counts rows down from the top: YYPageToDeviceY flips page y against the page extent, and the
 * clip conversions flip it too.
 */
#include "toolkit/hardcopy/DriverCommon.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/Strings.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/graphics/Colour.h"
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/hardcopy/HardcopyOptions.h"
#include "toolkit/hardcopy/ImageFiles.h"

// A call whose OpCount is kProbe is a question. The driver's number goes back in OpCount, and the
// true result tells the caller to return at once.
bool YYDriverProbe(int32_t driverNumber) {
  DriverParamsRecord& p = DriverParams();
  if (p.OpCount != kProbe) return false;
  p.OpCount = driverNumber;
  return true;
}

// Copies the driver's abilities into DeviceInfo. The angle step count is set to 360 whatever the
// driver passes.
void YYSetHardcopyAbilities(const HardcopyAbilities& a) {
  DeviceInfoRecord& d = DeviceInfo();
  d.Hardcopy.LineStyles = a.lineStyles;
  d.Hardcopy.AngleSteps = 360;
  d.Hardcopy.InfoC = a.infoC;
  d.Hardcopy.TrueColour = a.trueColour;
  d.Hardcopy.Gradient = a.gradient;
  d.Hardcopy.MaxCoordinate = a.maxCoordinate;
  d.HcDeviceTextWhole = a.textWhole;
  d.HcInfoA = a.infoA;
  d.HcBoxWord = a.boxWord;
  YYMaskSet(d.Hardcopy, a.mask);
}

// The operations a driver sends to its shape routine rather than its main switch.
bool YYIsShapeOp(int32_t op) {
  switch (op) {
    case kOpEllipseFill:
    case kOpQuad:
    case kOpRect:
    case kOpTriangle:
    case kOpSector:
    case kOpPolygon: return true;
    default: return false;
  }
}

int32_t YYPointListCount() {
  const DriverParamsRecord& p = DriverParams();
  // OpCount bounded by the shorter point list and by 0: a count of 10 with lists of 8 gives 8, and
  // a negative count gives 0.
  return std::max(0, std::min<int32_t>(p.OpCount, static_cast<int32_t>(std::min(p.PointListX.size(), p.PointListY.size()))));
}

void YYScaleToPage(float width, float height) {
  DriverParamsRecord& p = DriverParams();
  const GraphicsStateRecord& g = GraphicsState();
  // Device units per page unit: a width of 6300 over an extent of 756 gives 8.33.
  p.DeviceScaleX = width / g.PageExtentX;
  p.DeviceScaleY = height / g.PageExtentY;
}

// All three components must pass the threshold.
bool YYNearWhite(int32_t red, int32_t green, int32_t blue) { return red > 245 && green > 245 && blue > 245; }

bool YYNearBlack(int32_t red, int32_t green, int32_t blue) { return red < 10 && green < 10 && blue < 10; }

namespace {
// How many palette entries count as program colours, kept within 16..256 by
// YYProgramColourEntries.
int32_t gProgramColours = 16;
}  // namespace

void YYProgramColourEntries(int32_t count) { gProgramColours = std::clamp(count, 16, 256); }

// Yields the palette's RGB only in colour mode 1 and only for an index below the program count.
// Otherwise rgb is left as it was and false is returned.
bool YYProgramColour(int32_t& rgb) {
  const GraphicsStateRecord& g = GraphicsState();
  if (g.ColourMode != 1 || g.ColourIndex < 0 || g.ColourIndex >= gProgramColours) return false;
  rgb = Palette().Rgb[static_cast<size_t>(g.ColourIndex)];
  return true;
}

namespace {
// Below this saturation a colour counts as a grey.
constexpr float kGreySaturation = 0.25f;
}  // namespace

// Blanks control bytes, DEL and any byte found in ends. The length is kept, so positions in the
// text still match; bytes above 127 pass through.
std::string YYPlainText(std::string_view text, std::string_view ends) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || ends.find(c) != std::string_view::npos) c = ' ';
  }
  return out;
}

bool YYPaperWhite(int32_t rgb) {
  int32_t r = 0, gr = 0, b = 0;
  YYRgbSplit(rgb, &r, &gr, &b);
  return YYNearWhite(r, gr, b);
}

// Picks the ink nearest to rgb, or -1 for a near-white colour or an empty ink list. Greys
// (saturation below 0.25) match grey inks by value, and colours match coloured inks by hue
// distance around the circle, in radians: hues 0.1 and 6.2 differ by 6.1, so the distance is 2pi -
// 6.1, about 0.18. When no ink is of the colour's kind, the second pass searches the other kind.
int32_t YYNearestInk(int32_t rgb, std::span<const int32_t> inks) {
  if (YYPaperWhite(rgb)) return -1;
  float hue = 0, saturation = 0, value = 0;
  YYRgbToHsv(rgb, hue, saturation, value);
  const bool grey = saturation < kGreySaturation;
  int32_t best = -1;
  float bestDistance = 0;
  for (int pass = 0; pass < 2 && best < 0; ++pass) {
    // A colour with no ink of its kind takes the nearest of the others.
    const bool wantGrey = pass == 0 ? grey : !grey;
    for (size_t i = 0; i < inks.size(); ++i) {
      float h = 0, s = 0, v = 0;
      YYRgbToHsv(inks[i], h, s, v);
      if ((s < kGreySaturation) != wantGrey) continue;
      float d = std::abs(v - value);
      if (!wantGrey) {
        d = std::fmod(std::abs(h - hue), 2.0f * std::numbers::pi_v<float>);
        d = std::min(d, 2.0f * std::numbers::pi_v<float> - d);
      }
      if (best < 0 || d < bestDistance) {
        best = static_cast<int32_t>(i);
        bestDistance = d;
      }
    }
  }
  // best is an index whenever inks is non-empty, since the two passes together cover every ink.
  return inks.empty() ? -1 : std::max(best, 0);
}

void YYInvertColourByOption(int32_t& red, int32_t& green, int32_t& blue) {
  const int32_t mode = HardcopyOptions().Opt[OptColourInversion];
  // Mode 1 inverts every colour. Mode 2 inverts only near-white and near-black, so white prints
  // black and black prints white. Any other mode changes nothing.
  if (mode == 1 || (mode == 2 && (YYNearWhite(red, green, blue) || YYNearBlack(red, green, blue)))) {
    red = 255 - red;
    green = 255 - green;
    blue = 255 - blue;
  }
}

bool YYDriverImagePixels(int32_t width, int32_t height, std::vector<int32_t>& pixels) {
  DriverParamsRecord& p = DriverParams();
  constexpr int64_t kMaxPixels = 64ll * 1024 * 1024;
  // An empty image, or one over 64 Mi pixels, fails with qualifier 1066 and count 0 before any
  // memory is taken.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels) {
    p.OpQualifier = 1066;
    p.OpCount = 0;
    return false;
  }
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  ErrorStateRecord& e = ErrorState();
  // Report mode is 0 during the load and restored afterwards. LastErrorCode is cleared first, so
  // any code found afterwards came from the load.
  const int32_t mode = e.ReportMode, last = e.LastErrorCode;
  e.ReportMode = 0;
  e.LastErrorCode = 0;
  IGrLoadImageData(TrimTrailingBlanks(p.OpText), pixels, width, height);
  e.ReportMode = mode;
  // On failure the load's code and OS error go to the qualifier and count, and the code stays as
  // LastErrorCode. On success the earlier LastErrorCode is put back.
  if (e.LastErrorCode != 0) {
    p.OpQualifier = e.LastErrorCode;
    p.OpCount = e.OsErrorNumber;
    return false;
  }
  e.LastErrorCode = last;
  p.OpQualifier = 0;
  return true;
}

int32_t YYPageToDeviceX(float x) { return TruncSaturated(static_cast<double>(DriverParams().DeviceScaleX) * x); }
int32_t YYPageToDeviceY(float y) {
  // Rows count down from the top, so y equal to the page extent maps to row 0.
  return TruncSaturated(static_cast<double>(GraphicsState().PageExtentY - y) * DriverParams().DeviceScaleY);
}

void YYDevicePointsFromSlots(int32_t n, std::vector<plat::Point>& points) {
  const DriverParamsRecord& p = DriverParams();
  points.resize(static_cast<size_t>(n));
  // Slots start at 1, so point i comes from slot i + 1.
  for (int32_t i = 0; i < n; ++i)
    points[static_cast<size_t>(i)] = {YYPageToDeviceX(p.PointX[i + 1]), YYPageToDeviceY(p.PointY[i + 1])};
}

int32_t YYDevicePointsFromLists(std::vector<plat::Point>& points) {
  const DriverParamsRecord& p = DriverParams();
  const int32_t n = YYPointListCount();
  points.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    points[static_cast<size_t>(i)] = {YYPageToDeviceX(p.PointListX[static_cast<size_t>(i)]),
                                      YYPageToDeviceY(p.PointListY[static_cast<size_t>(i)])};
  return n;
}

int32_t YYDashStyleOfLineStyle(int32_t style, int32_t current) {
  switch (style) {
    case 0: return plat::kPenSolid;
    case 1: return plat::kPenDot;
    case 2:
    case 6: return plat::kPenDash;
    case 3:
    case 5: return plat::kPenDashDot;
    case 4:
    case 7: return plat::kPenDashDotDot;
    // Styles outside 0..7 keep the current pen style.
    default: return current;
  }
}

namespace {

// The dash patterns of line styles 1..7 (dash, gap, ...) in screen pixels.
constexpr DashPatterns kDashPatterns = {{{0, 0, 0, 0, 0, 0},
                                         {1, 4, 0, 0, 0, 0},
                                         {8, 6, 0, 0, 0, 0},
                                         {1, 4, 8, 4, 0, 0},
                                         {1, 4, 1, 4, 8, 4},
                                         {8, 4, 4, 4, 0, 0},
                                         {4, 4, 0, 0, 0, 0},
                                         {8, 4, 4, 4, 4, 4}}};
// How many entries of each pattern row the pen uses; row 0 is solid and uses none.
constexpr std::array<int, 8> kDashCount = {0, 2, 2, 4, 6, 4, 2, 6};

}  // namespace

const DashPatterns& YYScreenDashPatterns() { return kDashPatterns; }

void YYScaleDashPatterns(int32_t resolution, int32_t width, DashPatterns& out) {
  // Scales the screen patterns to resolution dots per inch, taking the screen as 96 dpi when its
  // own is unset: a dash of 8 at 600 dpi becomes 8*600/96 = 50. For pens 2 or more wide, each gap
  // grows by width - 1 to offset the square caps YYUserDashPen gives the dashes. Every entry is
  // capped at 2^20, and row 0 stays as copied.
  const unsigned screen = DrawingSurface().Dpi > 0 ? static_cast<unsigned>(DrawingSurface().Dpi) : 96u;
  const unsigned dpi = static_cast<unsigned>(std::max(resolution, 0));
  out = kDashPatterns;
  for (size_t s = 1; s < kDashPatterns.size(); ++s) {
    for (int i = 0; i < kDashCount[s]; ++i) {
      unsigned v = static_cast<unsigned>(kDashPatterns[s][static_cast<size_t>(i)]) * dpi / screen;
      if (width >= 2 && i % 2 == 1) v += static_cast<unsigned>(width - 1);
      out[s][static_cast<size_t>(i)] = static_cast<int>(std::min(v, 1u << 20));
    }
  }
}

plat::HPen YYUserDashPen(const DashPatterns& patterns, int32_t number, int32_t width, plat::ColorRef colour) {
  // Numbers outside 1..7 fall back to row 1's pattern.
  const size_t row = number >= 1 && number <= 7 ? static_cast<size_t>(number) : 1;
  return plat::createGeometricPen(plat::kPenUserStyle, width, colour, plat::kCapSquare, plat::kJoinBevel,
                                  std::span<const int>(patterns[row].data(), static_cast<size_t>(kDashCount[row])));
}

bool YYGradientTrianglesOn(plat::Hdc dc, const int32_t* x, const int32_t* y, const int32_t* colour,
                           const int32_t* triangles, int32_t n, int32_t count) {
  // Nothing is drawn without a context, vertices or triangles.
  if (dc == 0 || n < 1 || count < 1) return false;
  std::vector<plat::TriVertex> vertices(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    plat::TriVertex& v = vertices[static_cast<size_t>(i)];
    v.x = x[i];
    v.y = y[i];
    // Colours pack red in the low byte. Each 8-bit component moves to the top of the 16-bit vertex
    // channel, so 255 becomes 65280.
    v.red = static_cast<uint16_t>((colour[i] & 0xFF) * 256);
    v.green = static_cast<uint16_t>(((colour[i] >> 8) & 0xFF) * 256);
    v.blue = static_cast<uint16_t>(((colour[i] >> 16) & 0xFF) * 256);
    v.alpha = 0;
  }
  std::vector<plat::GradientTriangle> t(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // Triangle corners are 1-based. One corner out of range rejects the whole fill before anything
    // is drawn.
    const int32_t a = triangles[3 * i] - 1, b = triangles[3 * i + 1] - 1, c = triangles[3 * i + 2] - 1;
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return false;
    t[static_cast<size_t>(i)] = {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)};
  }
  return plat::gradientFillTriangles(dc, vertices, t);
}

void YYDcImageOp(int32_t driver, bool turnsClip, int32_t& offsetX, int32_t& offsetY) {
  const GraphicsStateRecord& g = GraphicsState();
  DriverParamsRecord& p = DriverParams();
  p.PageOpen = 1;
  const double sx = p.DeviceScaleX, sy = p.DeviceScaleY, h = g.DrawableHeight;
  // The clip box in device units, with y flipped against the drawable height less one. For a
  // quarter-turned page with turnsClip set, the axes swap.
  int32_t left = TruncSaturated(g.ClipXMin * sx), top = TruncSaturated((h - 1 - g.ClipYMax) * sy);
  int32_t right = TruncSaturated(g.ClipXMax * sx), bottom = TruncSaturated((h - 1 - g.ClipYMin) * sy);
  const int32_t rotation = g.PageRotation, hp = g.DrawableHeight;
  if (turnsClip && (rotation == 90 || rotation == 270)) {
    left = TruncSaturated(g.ClipYMin * sy);
    top = TruncSaturated((h - 1 - g.ClipXMax) * sx);
    right = TruncSaturated(g.ClipYMax * sy);
    bottom = TruncSaturated((h - 1 - g.ClipXMin) * sx);
  }
  int32_t& ox = offsetX;
  int32_t& oy = offsetY;
  // The offset for each rotation comes from the clip's pixel box and the drawable height and is
  // scaled to device units afterwards. Other rotations keep the caller's offset values.
  if (rotation == 0) ox = 0, oy = 0;
  else if (rotation == 90) ox = g.ClipPixelXMin + g.ClipPixelXMax - hp, oy = hp;
  else if (rotation == 180) ox = g.ClipPixelXMin + g.ClipPixelXMax, oy = 2 * hp - g.ClipPixelYMin - g.ClipPixelYMax;
  else if (rotation == 270) ox = hp, oy = hp - g.ClipPixelYMin - g.ClipPixelYMax;
  int32_t status = 0, error = 0;
  YYImageFileToDC(p.PixelX[1], driver, left, top, right, bottom, 1, rotation, TruncSaturated(ox * sx),
                  TruncSaturated(oy * sy), status, error, TrimTrailingBlanks(p.OpText));
  // The loader's status and error become the operation's result.
  p.OpQualifier = status;
  p.OpCount = error;
}

void YYDcShadedOp(int32_t mode, ShadePixelRoutine pixel, ShadeTriangleRoutine triangle) {
  const GraphicsStateRecord& g = GraphicsState();
  DriverParamsRecord& p = DriverParams();
  p.PageOpen = 1;
  // At most kShadedMaxVertices vertices are used. Fewer than three, or point lists too short, draw
  // nothing, though the page is already marked.
  const int32_t n = std::min<int32_t>(p.ShadedVertexCount, kShadedMaxVertices);
  if (n < 3 || static_cast<int32_t>(p.PointListX.size()) < n || static_cast<int32_t>(p.PointListY.size()) < n)
    return;
  for (int32_t i = 0; i < n; ++i) {
    p.ShadedX[static_cast<size_t>(i)] = YYPageToDeviceX(p.PointListX[static_cast<size_t>(i)]);
    p.ShadedRow[static_cast<size_t>(i)] = YYPageToDeviceY(p.PointListY[static_cast<size_t>(i)]);
  }
  const double sx = p.DeviceScaleX, sy = p.DeviceScaleY;
  // The clip box in device units, with y flipped against the page extent as YYPageToDeviceY does.
  YYShadedPolygon(mode, TruncSaturated(g.ClipXMin * sx), TruncSaturated((g.PageExtentY - g.ClipYMax) * sy),
                  TruncSaturated(g.ClipXMax * sx), TruncSaturated((g.PageExtentY - g.ClipYMin) * sy), pixel,
                  triangle);
}
