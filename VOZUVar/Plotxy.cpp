#include "VOZUVar/Plotxy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "VOZUVar/NumericHelpers.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/graphics/Colour.h"
#include "toolkit/graphics/GraphicsArea.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/Lines.h"
#include "toolkit/graphics/Shapes.h"
#include "toolkit/graphics/StrokeFont.h"
#include "toolkit/hardcopy/DriverCommon.h"
#include "toolkit/hardcopy/HardcopyManager.h"
#include "toolkit/hardcopy/HardcopyOptions.h"

namespace {

PenPlotStateRecord gPen;

// The 16 plot colours as (entry, hue, lightness, saturation), hue 0 blue,
// 120 red, 240 green. Entry 14 keeps the engine's own colour.
struct PlotColour {
  int32_t entry, hue, lightness, saturation;
};
constexpr std::array<PlotColour, 15> kPlotColours = {{
    {0, 0, 0, 100},      // Black
    {1, 300, 50, 100},   // Light Cyan
    {2, 60, 25, 100},    // Magenta
    {3, 60, 50, 100},    // Light Magenta
    {4, 0, 50, 100},     // Light Blue
    {5, 300, 25, 100},   // Cyan
    {6, 0, 25, 100},     // Dark Blue
    {7, 240, 25, 100},   // Green
    {8, 240, 50, 100},   // Light Green
    {9, 180, 50, 100},   // Yellow
    {10, 180, 25, 100},  // Brown
    {11, 120, 50, 100},  // Light Red
    {12, 120, 25, 100},  // Red
    {13, 0, 33, 0},      // Gray
    {15, 0, 100, 0},     // White
}};

// Suite members in a plot colour too light for white paper draw in entry
// kMemberEntries + colour, defined once the plot colours are.
constexpr int32_t kMemberEntries = 16;
// The least contrast a member's curve and label keep against white paper,
// and how far (CIE76) a darker entry keeps from every plot colour.
constexpr double kLeastContrast = 3.0;
constexpr double kLeastApart = 10.0;

// sRGB component (0..255) to linear light.
double Linear(int32_t c) {
  const double v = static_cast<double>(c) / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
// Relative luminance (WCAG) of a palette colour 0x00BBGGRR.
double Luminance(int32_t rgb) {
  return 0.2126 * Linear(rgb & 0xFF) + 0.7152 * Linear((rgb >> 8) & 0xFF) + 0.0722 * Linear((rgb >> 16) & 0xFF);
}
double ContrastOnWhite(int32_t rgb) { return 1.05 / (Luminance(rgb) + 0.05); }
// CIELAB (D65) of a palette colour, to tell how far apart two look.
std::array<double, 3> Lab(int32_t rgb) {
  const double r = Linear(rgb & 0xFF), g = Linear((rgb >> 8) & 0xFF), b = Linear((rgb >> 16) & 0xFF);
  const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                         (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
  double f[3];
  for (int k = 0; k < 3; ++k) f[k] = xyz[k] > 0.008856 ? std::cbrt(xyz[k]) : 7.787 * xyz[k] + 16.0 / 116.0;
  return {116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])};
}
double Apart(int32_t a, int32_t b) {
  const std::array<double, 3> p = Lab(a), q = Lab(b);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}
// A colour with each component scaled by k/255: darker, its hue kept.
int32_t Darker(int32_t rgb, int32_t k) {
  auto c = [k](int32_t v) { return (v * k + 127) / 255; };
  return c(rgb & 0xFF) | (c((rgb >> 8) & 0xFF) << 8) | (c((rgb >> 16) & 0xFF) << 16);
}

// The darker entries of the plot colours that do not read on white, the
// least light first, each as light as the contrast allows while it keeps
// apart from the other colours as members draw them.
void DefineMemberPens() {
  std::array<int32_t, kMemberEntries> drawn{};
  std::vector<int32_t> light;
  for (int32_t p = 0; p < kMemberEntries; ++p) {
    drawn[static_cast<size_t>(p)] = Palette().Rgb[static_cast<size_t>(p)];
    gPen.MemberDarker[static_cast<size_t>(p)] = ContrastOnWhite(drawn[static_cast<size_t>(p)]) < kLeastContrast;
    if (gPen.MemberDarker[static_cast<size_t>(p)]) light.push_back(p);
  }
  std::sort(light.begin(), light.end(), [&drawn](int32_t a, int32_t b) {
    return Luminance(drawn[static_cast<size_t>(a)]) < Luminance(drawn[static_cast<size_t>(b)]);
  });
  for (const int32_t p : light) {
    const int32_t own = drawn[static_cast<size_t>(p)];
    int32_t rgb = own;
    for (int32_t k = 255; k >= 0; --k) {
      rgb = Darker(own, k);
      bool apart = true;
      for (int32_t q = 0; q < kMemberEntries && apart; ++q) apart = q == p || Apart(rgb, drawn[static_cast<size_t>(q)]) >= kLeastApart;
      if (apart && ContrastOnWhite(rgb) >= kLeastContrast) break;
    }
    drawn[static_cast<size_t>(p)] = rgb;
    YYPaletteEntryDefine(kMemberEntries + p, rgb, 0);
  }
  // Plotters and drawings take them as the program's colours, by value.
  YYProgramColourEntries(2 * kMemberEntries);
}

// Erasing draws in the paper's white: entry 15 of the plot colours (entry 0
// is black once they are defined).
constexpr int32_t kEraseColour = 15;

float ToX(float x) { return (x + gPen.OriginX) * gPen.FactorX; }
float ToY(float y) { return (y + gPen.OriginY) * gPen.FactorY; }

void Move(float x, float y) {
  const float X = ToX(x), Y = ToY(y);
  IGrMoveToPoint(X, Y);
  gPen.LastX = X;
  gPen.LastY = Y;
}

void Draw(float x, float y) {
  const float X = ToX(x), Y = ToY(y);
  if (gPen.Erase) {
    IGrColourN(kEraseColour);
  } else {
    IGrColourN(gPen.Colour);
    if (gPen.Xor) IGrLineToPoint(gPen.LastX, gPen.LastY);
  }
  IGrLineToPoint(X, Y);
  gPen.LastX = X;
  gPen.LastY = Y;
}

// A hardcopy's page is laid out on a drawable of the paper's proportions,
// ten pixels to the point, not on the window it was started from: every
// place the page computes (its numbers, captions, turned text, curves) then
// reaches the device through the same sums, so the printed page is the same
// whatever size the window has. Drawn for the hardcopy alone, nothing of it
// goes to the window; the next state reset selects the window at its size.
void PaperDrawable() {
  const GraphicsStateRecord& g = GraphicsState();
  const HardcopyOptionsRecord& o = HardcopyOptions();
  constexpr int64_t kPixelsPerPoint = 10;
  const int64_t w = int64_t{o.Opt[OptPageWidth]} * kPixelsPerPoint, h = int64_t{o.Opt[OptPageHeight]} * kPixelsPerPoint;
  // (a driver without a page size keeps the window's)
  if (g.ScreenOutput != 0 || w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return;
  YYWindowRescale(g.DrawableKind, g.DrawableNumber, static_cast<int32_t>(w), static_cast<int32_t>(h));
}

void SelectPlotTextFont() {
  // (WGrTextFont's font 100 + n selects device family n, and its spacing 2
  // the spacing table: spacing mode 1)
  constexpr int32_t kDeviceFamilyFont = 100, kSpacedByTable = 2;
  static_assert(kPlotTextFont.spacingMode == 1);
  WGrTextFont(kDeviceFamilyFont + kPlotTextFont.family, kPlotTextFont.style, 0.012f, 0.032f, std::nullopt,
              kSpacedByTable);
}

void PageStart(float x, float y) {
  if (y > 0.0f) {
    YYGrStateInit("HP");
    PaperDrawable();
    YYHardcopyStartStop(" ");
  }
  if (x > 0.0f) {
    if (!gPen.PaletteDefined) {
      for (const PlotColour& c : kPlotColours) IGrColourHLS(c.entry, c.hue, c.lightness, c.saturation);
      DefineMemberPens();
      gPen.PaletteDefined = true;
    }
    WindowFillArea(std::nullopt, std::nullopt, std::nullopt, std::nullopt, -1);
  }
  IGrUnits(0.0f, 0.0f, 10.0f, 8.0f);
  SelectPlotTextFont();
  gPen.FactorX = gPen.FactorY = 1.0f;
  gPen.OriginX = gPen.OriginY = 0.0f;
}

// Window units to page inches.
float PageX(int32_t wx) { return 10.0f * static_cast<float>(wx) / 10000.0f; }
float PageY(int32_t wy) { return 8.0f * static_cast<float>(10000 - static_cast<int64_t>(wy)) / 10000.0f; }

void Rubber(std::span<const int32_t> w) {
  SAVEXOR();
  XORON();
  IGrMoveToPoint(PageX(w[0]), PageY(w[1]));
  for (size_t i = 2; i + 1 < w.size(); i += 2) IGrLineToPoint(PageX(w[i]), PageY(w[i + 1]));
  RESTOREXOR();
}

}  // namespace

PenPlotStateRecord& PenPlotState() { return gPen; }
void ResetPenPlotState() { gPen = PenPlotStateRecord{}; }

void PlotTextFont() {
  const GraphicsStateRecord& g = GraphicsState();
  if (g.FontKind == 0 && g.DeviceFamily == kPlotTextFont.family && g.TextStyle == kPlotTextFont.style &&
      g.SpacingMode == kPlotTextFont.spacingMode)
    return;
  SelectPlotTextFont();
}

void PLOTXY(float x, float y, int32_t ipen, GraphFrame& originOut) {
  if (ipen < 0) {
    gPen.OriginX = x;
    gPen.OriginY = y;
    originOut.OriginX = x;
    originOut.OriginY = y;
    if (ipen == -2) Draw(0.0f, 0.0f);
    else if (ipen == -3) Move(0.0f, 0.0f);
    return;
  }
  switch (ipen) {
    case 1:
    case 16: PageStart(x, y); break;
    case 2: Draw(x, y); break;
    case 3: Move(x, y); break;
    default: break;
  }
}

void PLOTNOOP1() {}
void PLOTNOOP2() {}

void SETPLOTFACTORS(float fx, float fy) {
  gPen.FactorX = fx;
  gPen.FactorY = fy;
}

void GETPENCOLOR(int32_t& icol) { icol = gPen.Colour; }

void SETPENCOLOR(int32_t icol) {
  const bool memberEntry = icol >= kMemberEntries && icol < 2 * kMemberEntries && gPen.PaletteDefined &&
                           gPen.MemberDarker[static_cast<size_t>(icol - kMemberEntries)];
  if ((icol < 0 || icol > 15) && !memberEntry) return;
  gPen.Colour = icol;
  IGrColourN(icol);
}

int32_t MemberPen(int32_t icol) {
  if (icol < 0 || icol >= kMemberEntries || !gPen.PaletteDefined) return icol;
  return gPen.MemberDarker[static_cast<size_t>(icol)] ? kMemberEntries + icol : icol;
}

void FILLRECT(float x1, float y1, float x2, float y2, float w, int32_t icol) {
  IGrColourN(icol);
  float X1 = ToX(x1), Y1 = ToY(y1), X2 = ToX(x2), Y2 = ToY(y2);
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  IGrFillStyle(4, 1, 1);
  IGrTrapezium(X1, Y1, X2, Y2, std::fabs(gPen.FactorX * w), 2);
}

void FILLPOLYGON(std::span<float> x, std::span<float> y, int32_t n, int32_t icol) {
  IGrColourN(icol);
  n = std::min(ClampCount(n, x.size()), ClampCount(n, y.size()));
  for (int32_t i = 0; i < n; ++i) {
    x[static_cast<size_t>(i)] = ToX(x[static_cast<size_t>(i)]);
    y[static_cast<size_t>(i)] = ToY(y[static_cast<size_t>(i)]);
  }
  IGrPolygonByTriangles(x, y, n);
}

void FILLTRIANGLE(float x1, float y1, float x2, float y2, float x3, float y3, int32_t icol) {
  IGrColourN(icol);
  IGrTriangle(ToX(x1), ToY(y1), ToX(x2), ToY(y2), ToX(x3), ToY(y3));
}

void CLEARRECT(float x1, float y1, float x2, float y2, float w) {
  IGrColourN(15);
  IGrTrapezium(x1 + gPen.OriginX, y1 + gPen.OriginY, x2 + gPen.OriginX, y2 + gPen.OriginY, w, 2);
}

void ERASEON() {
  gPen.Erase = true;
  IGrColour("WHITE");
  IGrColourN(15);
  IGrRasterMode("N");
}

void ERASEOFF() {
  gPen.Erase = false;
  IGrColourN(gPen.Colour);
  IGrRasterMode(gPen.Xor ? "E" : "N");
}

void XORON() {
  gPen.Xor = true;
  IGrColourN(gPen.Colour);
  IGrRasterMode("E");
}

void XOROFF() {
  gPen.Xor = false;
  if (gPen.Erase) {
    IGrColour("WHITE");
    IGrColourN(15);
  } else {
    IGrColourN(gPen.Colour);
  }
  IGrRasterMode("N");
}

void SAVEXOR() { gPen.SavedXor = gPen.Xor; }

void RESTOREXOR() {
  gPen.Xor = gPen.SavedXor;
  IGrRasterMode(gPen.Xor ? "E" : "N");
}

bool L_XOR() { return gPen.Xor; }
bool L_ERASE() { return gPen.Erase; }
void SET_BOX(float v) { gPen.MarkerSize = v; }
float GET_BOX() { return gPen.MarkerSize; }

void SET_SCL(float sx, float sy) {
  if (sx > 0.0f && sy > 0.0f) {
    gPen.PixelScaleX = sx;
    gPen.PixelScaleY = sy;
    gPen.PixelScaleOn = true;
  } else {
    gPen.PixelScaleOn = false;
  }
}

void WHERE(float& x, float& y, float& f) {
  x = gPen.LastX - gPen.OriginX;
  y = gPen.LastY - gPen.OriginY;
  f = 1.0f;
}

bool LRASTR(int32_t) { return false; }
bool LKESTRAVEN(int32_t) { return false; }
float PENWTH(int32_t) { return 0.0f; }

// ---- pixels and rubber bands ----------------------------------------------

void IPIXXY(float x, float y, int32_t& jx, int32_t& jy) {
  float u = x, v = y;
  if (gPen.PixelScaleOn) {
    u = gPen.PixelScaleX * x;
    v = gPen.PixelScaleY * y;
  }
  IGrUnitsToPixels(ToX(u), ToY(v), jx, jy);
}

void XYIPIX(float& x, float& y, int32_t jx, int32_t jy) {
  float U = 0.0f, V = 0.0f;
  IGrPixelsToUnits(jx, jy, U, V);
  if (gPen.PixelScaleX <= 0.0f || gPen.PixelScaleY <= 0.0f) gPen.PixelScaleOn = false;
  x = U / gPen.FactorX - gPen.OriginX;
  y = V / gPen.FactorY - gPen.OriginY;
  if (gPen.PixelScaleOn) {
    x /= gPen.PixelScaleX;
    y /= gPen.PixelScaleY;
  }
}

void IPIXXY2(float x, float y, int32_t& jx, int32_t& jy) {
  IGrUnitsToPixels(gPen.FactorX * x + gPen.OriginX, gPen.FactorY * y + gPen.OriginY, jx, jy);
}

void RUBBERBOX(int32_t wx1, int32_t wy1, int32_t wx2, int32_t wy2) {
  const std::array<int32_t, 10> w = {wx1, wy1, wx1, wy2, wx2, wy2, wx2, wy1, wx1, wy1};
  Rubber(w);
}

void RUBBERLINE(int32_t wx1, int32_t wy1, int32_t wx2, int32_t wy2) {
  const std::array<int32_t, 4> w = {wx1, wy1, wx2, wy2};
  Rubber(w);
}

void RUBBERPOLY(int32_t wx1, int32_t wy1, int32_t wx2, int32_t wy2, int32_t wx3, int32_t wy3) {
  const std::array<int32_t, 6> w = {wx1, wy1, wx2, wy2, wx3, wy3};
  Rubber(w);
}

void FILSCR(int32_t jx1, int32_t jy1, int32_t jx2, int32_t jy2, int32_t icol, bool lxor) {
  IGrRasterMode(lxor ? "E" : "N");
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  XYIPIX(x1, y1, jx1, jy2);
  XYIPIX(x2, y2, jx2, jy1);
  IGrFillStyle(4, 1, 1);
  FILLRECT(x1, y1, x2, y2, std::fabs(x2 - x1), icol);
  IGrRasterMode("N");
}
