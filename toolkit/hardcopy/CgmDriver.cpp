/*
 * Writes pictures as a binary CGM metafile to plot unit 2, one element at a time. XXCGM turns each
 * operation code into elements built with the YYCgm helpers and sends them out through Put. The
 * file-wide state gS holds the VDC extent, the last value written for each cached attribute and
 * the current colour, so an attribute element is written only when its value changes. kOpBegin
 * writes the metafile header and opens a picture, kOpPage closes that picture, and kOpEnd closes
 * any picture still open, ends the metafile and closes the file. Page coordinates become VDC by
 * the device scale that Scale sets from the VDC extent.
 */
#include "toolkit/hardcopy/CgmDriver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "VOZUVar/Strings.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/graphics/CgmElements.h"
#include "toolkit/graphics/Colour.h"
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/MetafileTable.h"
#include "toolkit/graphics/Polygons.h"
#include "toolkit/hardcopy/DriverCommon.h"
#include "toolkit/hardcopy/HardcopyOptions.h"
#include "toolkit/hardcopy/PlotFile.h"
#include "toolkit/hardcopy/PlotNumbers.h"

namespace {

// Returned to a driver probe and recorded as the initialised driver.
constexpr int32_t kDriverNumber = 9;
// The plot-file unit that every element is written to and that EndOutput closes.
constexpr int32_t kUnit = 2;

// Line style 0..7 to the line type of the metafile.
constexpr std::array<int32_t, 8> kLineTypes = {1, 3, 2, 4, 5, 10, 12, 13};

// Three namings of the same 16 fonts, in the order Font's index counts them: four styles for each
// of four families. Option OptCgm28 picks which naming goes into the header's font list, and
// Initialise sets it to 2.
constexpr std::array<std::array<std::string_view, 16>, 3> kFontLists = {{
    {"COURIER", "COURIER_BOLD", "COURIER_ITALIC", "COURIER_BOLD_ITALIC", "HELVETICA", "HELVETICA_BOLD",
     "HELVETICA_OBLIQUE", "HELVETICA_BOLD_OBLIQUE", "TIMES_ROMAN", "TIMES_BOLD", "TIMES_ITALIC",
     "TIMES_BOLD_ITALIC", "SYMBOL", "SYMBOL", "SYMBOL", "SYMBOL"},
    {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique", "Helvetica", "Helvetica-Bold",
     "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman", "Times-Bold", "Times-Italic",
     "Times-BoldItalic", "Symbol", "Symbol", "Symbol", "Symbol"},
    {"Courier New", "Courier New Bold", "Courier New Italic", "Courier New Bold Italic", "Arial", "Arial Bold",
     "Arial Italic", "Arial Bold Italic", "Times New Roman", "Times New Roman Bold", "Times New Roman Italic",
     "Times New Roman Bold Italic", "Symbol", "Symbol Italic", "Symbol Bold", "Symbol Bold Italic"}}};

// Slots of gS.cache, each holding the last value written for one attribute, so that an unchanged
// value is not written again.
enum Cache : size_t {
  kLineColour,
  kFillColour,
  kEdgeColour,
  kTextColour,
  kAuxColour,
  kEdgeType,
  kEdgeWidth,
  kFontIndex,
  kCharHeight,
  kTextAlignment,
  kLineJoin,
  kLineCap,
  kCacheSize
};

// vdcX and vdcY start at the extent of the default 756 x 540 page at 600 per 72 units; BeginOutput
// recomputes them from the page options.
struct CgmState {
  int32_t vdcX = 6300, vdcY = 4500;
  // Filled with -1 when a picture opens, a value that no packed colour takes, so the first use of
  // each colour in the picture writes it.
  std::array<int32_t, kCacheSize> cache{};
  int32_t red = 0, green = 0, blue = 0, word = 0;  // the current colour
  // True from the begin-picture element BeginOutput writes until EndPicture. EndOutput reads it to
  // end a picture that no page end closed.
  bool pictureOpen = false;
};
CgmState gS;

const std::array<int32_t, 30>& Opt() { return HardcopyOptions().Opt; }

// Hands the encoded bytes to the plot file as a byte string of their exact length.
void PutBytes(const std::vector<uint8_t>& bytes) {
  YYPROU(kUnit, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
         static_cast<int32_t>(bytes.size()));
}

void Put(const CgmElement& e) { PutBytes(YYCgmEncode(e)); }

// One element with a single integer parameter; most mode and attribute elements here take this
// form.
void PutInteger(int32_t cls, int32_t id, int32_t value) { Put(YYCgmIntegerElement(cls, id, value)); }

// longForm selects the long-form element header. The callers set it for point lists and the font
// list, whose size has no fixed bound.
void Begin(CgmElement& e, int32_t cls, int32_t id, bool longForm = false) { YYCgmElementBegin(e, cls, id, longForm); }

// Page units to VDC.
std::array<int32_t, 2> Vdc(float x, float y) {
  // Scales by the device factors Scale set, then truncates. With a VDC width of 6300 over a page
  // extent of 756, x = 100 scales by 8.33 to 833.
  const DriverParamsRecord& p = DriverParams();
  return {PlotTrunc(static_cast<double>(x * p.DeviceScaleX)), PlotTrunc(static_cast<double>(y * p.DeviceScaleY))};
}

void Point(CgmElement& e, float x, float y) {
  const std::array<int32_t, 2> v = Vdc(x, y);
  YYCgmPoint(e, v[0], v[1]);
}

// Packs a colour with red in the low byte and blue in the high one: (1, 2, 3) gives 3*65536 +
// 2*256 + 1 = 197121. The caches compare these words.
int32_t Word(int32_t r, int32_t g, int32_t b) { return b * 65536 + g * 256 + r; }

// A colour element when its cached value differs.
void ColourIfChanged(Cache entry, int32_t cls, int32_t id, int32_t r, int32_t g, int32_t b) {
  const int32_t w = Word(r, g, b);
  if (gS.cache[entry] == w) return;
  gS.cache[entry] = w;
  Put(YYCgmColour(cls, id, r, g, b));
}

// The colour that came before the current one, inverted by the same option. It is the second shade
// of half-tone fills and the background of opaque text.
void PreviousColour(int32_t& r, int32_t& g, int32_t& b) {
  YYColourComponents(PreviousColourValue(), r, g, b);
  YYInvertColourByOption(r, g, b);
}

void FillColour() {
  int32_t r = gS.red, g = gS.green, b = gS.blue;
  // Fill style 3 fills with the mean of the current and previous colours: a current (200, 0, 0)
  // after (0, 0, 100) fills with (100, 0, 50).
  if (GraphicsState().FillStyle == 3) {
    int32_t pr, pg, pb;
    PreviousColour(pr, pg, pb);
    r = (pr + r) / 2;
    g = (pg + g) / 2;
    b = (pb + b) / 2;
  }
  ColourIfChanged(kFillColour, 5, 23, r, g, b);
}

int32_t LineWidth() {
  // Converts the thickness option, counted in tenths of a page-width unit, to VDC. With vdcX 6300
  // and page width 756, thickness 10 gives 63000 / 7560 = 8. The divisor is kept at 1 or more, and
  // the result is clamped to the 16-bit VDC range the header declares.
  const int64_t w = static_cast<int64_t>(gS.vdcX) * Opt()[OptLineThickness] / std::max<int64_t>(1, int64_t{Opt()[OptPageWidth]} * 10);
  return static_cast<int32_t>(std::clamp<int64_t>(w, -32768, 32767));
}

// Line styles outside 0..7 are clamped to the nearest end of the table.
int32_t LineType() { return kLineTypes[static_cast<size_t>(std::clamp(GraphicsState().LineStyle, 0, 7))]; }

// ---- operations --------------------------------------------------------------

void Initialise() {
  DriverParamsRecord& p = DriverParams();
  // On a probe this only reports the driver number and leaves the options untouched.
  if (YYDriverProbe(kDriverNumber)) return;
  YYHardcopyDefaults();
  auto& o = HardcopyOptions().Opt;
  // BeginOutput turns 756 x 540 page units into 6300 x 4500 VDC, at 600 VDC per 72 units.
  o[OptPageWidth] = 756;
  o[OptPageHeight] = 540;
  o[OptOffsetX] = o[OptOffsetY] = o[OptOrientation] = 0;
  // Selects the third font list.
  o[OptCgm28] = 2;
  YYSetHardcopyAbilities({.gradient = 2, .infoA = 1, .boxWord = 1, .mask = "00000110111111100010011011100"});
  p.DeviceDpiX = p.DeviceDpiY = 600;
  p.DeviceColourCount = p.DeviceColourMax = 256;
  p.DeviceWritesFile = 0;
  p.InitialisedDriver = kDriverNumber;
  YYPadField(p.DefaultOutputName, "plovplot.cgm");
}

void Scale() { YYScaleToPage(static_cast<float>(gS.vdcX), static_cast<float>(gS.vdcY)); }

void BeginOutput() {
  DriverParamsRecord& p = DriverParams();
  // A qualifier of 0 or less only rescales to the current VDC extent and writes nothing.
  if (p.OpQualifier <= 0) {
    Scale();
    return;
  }
  // When the plot file cannot be opened nothing is written, and gS keeps its old extent and
  // caches.
  if (!PlotOutputOpen()) return;
  const auto& o = Opt();
  CgmElement e;
  // The metafile header, in its required order: begin metafile with its title, which is the user's
  // title when PixelX[1] is 1; version 2; the description; integer VDC; then precisions and the
  // font list, all before any picture.
  Begin(e, 0, 1);
  YYCgmString(e, p.PixelX[1] == 1 ? TrimTrailingBlanks(p.OutputTitle) : std::string_view("QVZ CGM File"));
  Put(e);
  PutInteger(1, 1, 2);
  Begin(e, 1, 2);
  YYCgmString(e, "QVZ CGM driver v4");
  Put(e);
  PutInteger(1, 3, 0);
  PutInteger(1, 4, 16);
  Begin(e, 1, 5);
  for (int32_t v : {1, 16, 16}) YYCgmInteger(e, v);
  Put(e);
  PutInteger(1, 6, 16);
  Begin(e, 1, 13, true);
  // Values outside 0..2 choose the nearest list.
  const size_t list = static_cast<size_t>(std::clamp(o[OptCgm28], 0, 2));
  for (std::string_view name : kFontLists[list]) {
    // Each name goes as a one-byte length followed by its characters, the binary encoding of a CGM
    // string.
    e.Params.push_back(static_cast<uint8_t>(name.size()));
    e.Params.insert(e.Params.end(), name.begin(), name.end());
  }
  // The list's closing zero byte belongs to its length.
  if (e.Params.size() % 2 != 0) e.Params.push_back(0);
  Put(e);
  // Colour precision 8, with a colour value extent of 0..255 for each of red, green and blue,
  // matching the components Word packs.
  PutInteger(1, 7, 8);
  Begin(e, 1, 10);
  for (int v : {0, 0, 0, 255, 255, 255}) e.Params.push_back(static_cast<uint8_t>(v));
  Put(e);
  // Begin picture, then direct colour selection, absolute line and edge width modes, and 16-bit
  // VDC integers.
  Begin(e, 0, 3);
  YYCgmString(e, "QVZ CGM Data");
  Put(e);
  PutInteger(2, 3, 0);
  PutInteger(2, 5, 0);
  PutInteger(2, 2, 1);
  PutInteger(3, 1, 16);
  // The VDC extent is the page in 600-per-inch units, the page options being in 72nds. A side past
  // 32767 shrinks both sides by the same factor: 4320 x 540 gives 36000 x 4500, then 32767 x 4095.
  // Each side stays at least 1.
  int64_t wx = 600ll * o[OptPageWidth] / 72, wy = 600ll * o[OptPageHeight] / 72;
  const int64_t larger = std::max(wx, wy);
  if (larger > 32767) {
    wx = wx * 32767 / larger;
    wy = wy * 32767 / larger;
  }
  gS.vdcX = static_cast<int32_t>(std::max<int64_t>(wx, 1));
  gS.vdcY = static_cast<int32_t>(std::max<int64_t>(wy, 1));
  Begin(e, 2, 6);
  YYCgmPoint(e, 0, 0);
  YYCgmPoint(e, gS.vdcX, gS.vdcY);
  Put(e);
  Begin(e, 0, 4);
  Put(e);
  Begin(e, 5, 18);
  YYCgmInteger(e, 1);
  YYCgmInteger(e, 5);
  YYCgmFixedReal(e, 0.0);
  YYCgmFixedReal(e, 0.0);
  Put(e);
  gS.pictureOpen = true;
  // Forces the colour, font, height, alignment and edge attributes to be written afresh in this
  // picture. Join and cap start at 0, so options of 0 write nothing.
  gS.cache.fill(-1);
  gS.cache[kLineJoin] = 0;
  gS.cache[kLineCap] = 0;
  // Rescaling comes after the new extent is known, so later coordinates fit it.
  Scale();
}

// Writes end picture and clears pictureOpen, so that EndOutput does not end the picture a second
// time.
void EndPicture() {
  CgmElement e;
  Begin(e, 0, 5);
  Put(e);
  gS.pictureOpen = false;
}

void EndOutput() {
  // A picture that no end of page closed is ended here: a metafile ends
  // its pictures.
  if (gS.pictureOpen) EndPicture();
  CgmElement e;
  Begin(e, 0, 2);
  Put(e);
  YYPlotFileClose(kUnit);
}

// Only records the colour. The elements that use it write it later through ColourIfChanged.
void Colour() {
  YYColourComponents(CurrentColourValue(), gS.red, gS.green, gS.blue);
  YYInvertColourByOption(gS.red, gS.green, gS.blue);
  gS.word = Word(gS.red, gS.green, gS.blue);
}

void Polyline(int32_t op) {
  DriverParamsRecord& p = DriverParams();
  p.PageOpen = 1;
  ColourIfChanged(kLineColour, 5, 4, gS.red, gS.green, gS.blue);
  CgmElement e;
  // A polyline takes its points from the point lists and can be long. A line joins slots 1 and 2,
  // and a point is a zero-length line from slot 1 to itself.
  if (op == kOpPolyline) {
    Begin(e, 4, 1, true);
    const int32_t n = YYPointListCount();
    for (int32_t i = 0; i < n; ++i) Point(e, p.PointListX[static_cast<size_t>(i)], p.PointListY[static_cast<size_t>(i)]);
  } else {
    Begin(e, 4, 1);
    const int end = op == kOpLine ? 2 : 1;
    Point(e, p.PointX[1], p.PointY[1]);
    Point(e, p.PointX[end], p.PointY[end]);
  }
  Put(e);
}

void Shape(int32_t op) {
  DriverParamsRecord& p = DriverParams();
  const GraphicsStateRecord& g = GraphicsState();
  // A qualifier of -1 draws nothing and leaves the page unmarked.
  if (p.OpQualifier == -1) return;
  p.PageOpen = 1;
  // Below fill style 3 only the ellipse is drawn, as an outline; every other shape is skipped.
  if (g.FillStyle < 3 && op != kOpEllipseFill) return;
  FillColour();
  const float* X = p.PointX.data();
  const float* Y = p.PointY.data();
  CgmElement e;
  if (op == kOpEllipseFill) {
    // An outline ellipse turns edges on with the line's colour, type and width and uses an empty
    // interior (style 4). Edges are turned off again afterwards, so later fills stay edgeless.
    const bool outline = g.FillStyle < 3;
    if (outline) {
      PutInteger(5, 30, 1);
      ColourIfChanged(kEdgeColour, 5, 29, gS.red, gS.green, gS.blue);
      if (gS.cache[kEdgeType] != g.LineStyle) {
        gS.cache[kEdgeType] = g.LineStyle;
        PutInteger(5, 27, LineType());
      }
      if (gS.cache[kEdgeWidth] != Opt()[OptLineThickness]) {
        gS.cache[kEdgeWidth] = Opt()[OptLineThickness];
        PutInteger(5, 28, LineWidth());
      }
    }
    PutInteger(5, 22, outline ? 4 : 1);
    // The ellipse element takes the centre from slot 1, then the ends of two conjugate diameters,
    // so X[2] and Y[2] act as the radii along x and y.
    Begin(e, 4, 17);
    Point(e, X[1], Y[1]);
    Point(e, X[1] + X[2], Y[1]);
    Point(e, X[1], Y[1] + Y[2]);
    Put(e);
    if (outline) PutInteger(5, 30, 0);
    return;
  }
  PutInteger(5, 22, 1);
  switch (op) {
    case kOpQuad:
    case kOpTriangle:
      Begin(e, 4, 7);
      for (int i = 1; i <= (op == kOpQuad ? 4 : 3); ++i) Point(e, X[i], Y[i]);
      break;
    case kOpRect:
      Begin(e, 4, 11);
      // The rectangle is cut to the clip box before it is written.
      Point(e, std::max(g.ClipXMin, X[1]), std::max(g.ClipYMin, Y[1]));
      Point(e, std::min(g.ClipXMax, X[2]), std::min(g.ClipYMax, Y[2]));
      break;
    case kOpSector: {
      Begin(e, 4, 7, true);
      // The arc advances in steps of pi/s radians, with s growing with the radius as a share of
      // the drawable width. A radius of 100 in a width of 1000 gives 75*100/1000 + 25 = 32 steps
      // per half turn, about 0.098 rad each.
      const int32_t s = std::max(1, 75 * PlotTrunc(X[2]) / std::max(1, g.DrawableWidth) + 25);
      const double d = 3.1415927 / s;
      // Starting at the centre makes the polygon a pie slice. The arc runs from angle X[3] up to
      // Y[3], and the exact end point is added after the loop.
      Point(e, X[1], Y[1]);
      // The arc angles and their points come from one sequence; a sweep of
      // more than a few turns is not worth more points.
      for (int64_t k = 0; k < 65536; ++k) {
        const double a = X[3] + static_cast<double>(k) * d;
        if (a > Y[3]) break;
        Point(e, static_cast<float>(X[1] + X[2] * std::cos(a)), static_cast<float>(Y[1] + Y[2] * std::sin(a)));
      }
      Point(e, static_cast<float>(X[1] + X[2] * std::cos(Y[3])), static_cast<float>(Y[1] + Y[2] * std::sin(Y[3])));
      break;
    }
    default: {
      Begin(e, 4, 7, true);
      const int32_t n = YYPointListCount();
      for (int32_t i = 0; i < n; ++i) Point(e, p.PointListX[static_cast<size_t>(i)], p.PointListY[static_cast<size_t>(i)]);
      break;
    }
  }
  Put(e);
}

void Font() {
  const GraphicsStateRecord& g = GraphicsState();
  const DriverParamsRecord& p = DriverParams();
  // Index into the 16-name font list: family 2 with style 1 gives 8 + 1 - 3 = 6, the sixth name.
  // Only the low two style bits count.
  const int32_t f = 4 * g.FallbackFamily + (g.TextStyle % 4) - 3;
  if (gS.cache[kFontIndex] != f) {
    gS.cache[kFontIndex] = f;
    PutInteger(5, 10, f);
  }
  // Character height in VDC: the height fraction times 0.55 of the area height, scaled by
  // RotatedScaleY and truncated.
  const int32_t h = PlotTrunc(static_cast<double>(g.CharHeightFraction) * 0.55 * g.AreaHeightUnits * p.RotatedScaleY);
  if (gS.cache[kCharHeight] != h) {
    gS.cache[kCharHeight] = h;
    PutInteger(5, 15, h);
  }
}

void Text() {
  DriverParamsRecord& p = DriverParams();
  const GraphicsStateRecord& g = GraphicsState();
  p.PageOpen = 1;
  // Opaque text needs style bit 8, a spacing mode other than 1 and horizontal text. It turns
  // transparency off with the previous colour as the auxiliary background, and transparency goes
  // back on after the text.
  const bool opaque = g.SpacingMode != 1 && (g.TextStyle & 8) != 0 && g.VerticalText == 0;
  if (opaque) {
    PutInteger(3, 4, 0);
    int32_t r, gr, b;
    PreviousColour(r, gr, b);
    ColourIfChanged(kAuxColour, 3, 3, r, gr, b);
  }
  ColourIfChanged(kTextColour, 5, 14, gS.red, gS.green, gS.blue);
  // Table-spaced text always takes alignment 1. Otherwise justification 0..2, clamped, maps to
  // alignments 1..3.
  const int32_t a = g.SpacingMode == 1 ? 1 : std::clamp(g.TextJustify, 0, 2) + 1;
  CgmElement e;
  if (gS.cache[kTextAlignment] != a) {
    gS.cache[kTextAlignment] = a;
    Begin(e, 5, 18);
    YYCgmInteger(e, a);
    YYCgmInteger(e, 5);
    YYCgmFixedReal(e, 0.0);
    YYCgmFixedReal(e, 0.0);
    Put(e);
  }
  const float* X = p.PointX.data();
  const float* Y = p.PointY.data();
  // The anchor moves 0.38 of a character-height step away from slot 1.
  float px = X[1] + 0.38f * p.CharHeightStepX;
  float py = Y[1] - 0.38f * p.CharHeightStepY;
  // PixelX[1] holds the character count, clamped to the length of the text actually held.
  const size_t n = static_cast<size_t>(std::clamp<int32_t>(p.PixelX[1], 0, static_cast<int32_t>(p.OpText.size())));
  // Control characters (a caption may hold any byte) go as blanks: they show
  // nothing on the screen, and in a metafile string a reader would take them
  // as its own controls (an ESC starts a change of character set).
  const std::string plain = YYPlainText(std::string_view(p.OpText).substr(0, n));
  const std::string_view text = plain;
  // In spacing mode 1 each call writes a single character at the anchor. An empty text writes an
  // empty string.
  if (g.SpacingMode == 1) {
    Begin(e, 4, 4);
    Point(e, px, py);
    YYCgmInteger(e, 1);
    YYCgmString(e, text.substr(0, std::min<size_t>(1, text.size())));
    Put(e);
  } else {
    // The end point is slot 3 moved by the same offset as the anchor. Centred text anchors at the
    // midpoint of the two, and right-justified text at the end point.
    const float ex = px - X[1] + X[3], ey = py - Y[1] + Y[3];
    if (g.TextJustify == 1) {
      px = (px + ex) / 2.0f;
      py = (py + ey) / 2.0f;
    } else if (g.TextJustify == 2) {
      px = ex;
      py = ey;
    }
    Begin(e, 4, 5);
    // Restricted text: the box width is the distance from slot 1 to slot 3 scaled by
    // RotatedScaleX, and its height is 1.25 times the last character height written.
    YYCgmInteger(e, PlotTrunc(std::sqrt(static_cast<double>(X[3] - X[1]) * (X[3] - X[1]) +
                                        static_cast<double>(Y[3] - Y[1]) * (Y[3] - Y[1])) *
                              p.RotatedScaleX));
    YYCgmInteger(e, PlotTrunc(gS.cache[kCharHeight] * 1.25));
    Point(e, px, py);
    YYCgmInteger(e, 1);
    YYCgmString(e, text);
    Put(e);
  }
  if (opaque) PutInteger(3, 4, 1);
}

void TextDirection() {
  const GraphicsStateRecord& g = GraphicsState();
  const DriverParamsRecord& p = DriverParams();
  // Character orientation: an up vector (-sin, cos) and a base vector (cos, aspect-adjusted sine).
  // The up vector is 1.2 times as long as the base, and both come from the character width in
  // device units.
  const double s = static_cast<double>(g.CharWidthFraction) * g.AreaWidthUnits;
  const double a = s * 1.2 * p.DeviceScaleX, b = s * p.DeviceScaleX;
  CgmElement e;
  Begin(e, 5, 16);
  YYCgmInteger(e, PlotTrunc(-g.TextDirSine * a));
  YYCgmInteger(e, PlotTrunc(g.TextDirCosine * a));
  YYCgmInteger(e, PlotTrunc(g.TextDirCosine * b));
  YYCgmInteger(e, PlotTrunc(g.TextDirSineAspect * b));
  Put(e);
}

void Clip() {
  const GraphicsStateRecord& g = GraphicsState();
  // Turns the clip indicator on, then writes the clip box as two corners.
  PutInteger(3, 6, 1);
  CgmElement e;
  Begin(e, 3, 5);
  Point(e, g.ClipXMin, g.ClipYMin);
  Point(e, g.ClipXMax, g.ClipYMax);
  Put(e);
}

void Image() {
  DriverParamsRecord& p = DriverParams();
  const GraphicsStateRecord& g = GraphicsState();
  int32_t nx = p.PixelX[2], ny = p.PixelY[2];
  // A quarter-turned page swaps the pixel counts asked of the loader.
  if (g.PageRotation == 90 || g.PageRotation == 270) std::swap(nx, ny);
  std::vector<int32_t> pixels;
  // On failure YYDriverImagePixels has already set the qualifier and count.
  if (!YYDriverImagePixels(nx, ny, pixels)) return;
  p.PageOpen = 1;
  // The cell array's corners P, Q and R are (xmin, ymax), (xmax, ymin) and (xmax, ymax) of the
  // clip box.
  PutBytes(YYCgmCellArrayAt(pixels, nx, ny, g.PageRotation, Vdc(g.ClipXMin, g.ClipYMax), Vdc(g.ClipXMax, g.ClipYMin),
                            Vdc(g.ClipXMax, g.ClipYMax)));
  // A short write ends the cell array.
  if (PlotFileStatus() == -1) {
    p.OpQualifier = 2;
    p.OpCount = ErrorState().OsErrorNumber;
  }
}

void Shaded() {
  DriverParams().PageOpen = 1;
  // The shared routine maps each vertex with Vdc and writes its elements with Put.
  YYCgmShadedPolygon(Vdc, Put);
}

}  // namespace

void XXCGM(int32_t op) {
  DriverParamsRecord& p = DriverParams();
  // Shape operations are routed before the switch; codes the switch does not list are ignored.
  if (YYIsShapeOp(op)) return Shape(op);
  switch (op) {
    case kOpInit: Initialise(); break;
    case kOpLine:
    case kOpPoint:
    case kOpPolyline: Polyline(op); break;
    case kOpColour:
    case kOpColourReassert: Colour(); break;
    case kOpBegin: BeginOutput(); break;
    case kOpEnd: EndOutput(); break;
    case kOpPage:
      EndPicture();
      p.PageOpen = 0;
      break;
    case kOpFont: Font(); break;
    case kOpText: Text(); break;
    case kOpClip: Clip(); break;
    // Line type and width are written on every request, without going through the cache.
    case kOpLineStyle: PutInteger(5, 2, LineType()); break;
    case kOpLineThickness: PutInteger(5, 3, LineWidth()); break;
    case kOpTextDirection: TextDirection(); break;
    case kOpLineJoin:
      // Join and cap are written as the option plus 2, and only when the option changes.
      if (gS.cache[kLineJoin] != Opt()[OptLineJoin]) {
        gS.cache[kLineJoin] = Opt()[OptLineJoin];
        PutInteger(5, 38, Opt()[OptLineJoin] + 2);
      }
      break;
    case kOpLineCap:
      if (gS.cache[kLineCap] != Opt()[OptLineCap]) {
        gS.cache[kLineCap] = Opt()[OptLineCap];
        CgmElement e;
        Begin(e, 5, 37);
        YYCgmInteger(e, Opt()[OptLineCap] + 2);
        YYCgmInteger(e, 1);
        Put(e);
      }
      break;
    case kOpImage: Image(); break;
    case kOpShadedPolygon: Shaded(); break;
    default: break;
  }
}
