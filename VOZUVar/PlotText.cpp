#include "VOZUVar/PlotText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/RecordFormatter.h"
#include "VOZUVar/Strings.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/ScreenDriver.h"
#include "toolkit/graphics/StrokeFont.h"
#include "toolkit/graphics/TextOutput.h"

namespace {
void Draw(int32_t justify, float y, float x, std::string_view text, int32_t n) {
  IGrTextAttributes(justify);
  const size_t count = std::min(text.size(), static_cast<size_t>(std::max(n, 0)));
  IGrTextOut(x, y, text.substr(0, count));
}

constexpr float kWidthFactor = kTextWidthFactor;
constexpr float kCentredWidthFactor = kCentredTextWidthFactor;
constexpr float kHeightFactor = kTextHeightFactor;
// The least character cell, in pixels, whose glyphs read on the screen:
// the screen draws plot text in the bold stroke font, two pixels a stroke,
// so a narrower cell runs the two sides of a 0 or an 8 into one bar and a
// lower one drops the middle strokes (100 reads "LPP", 7 reads T).
constexpr float kLeastCellWidthPixels = 7.0f;
constexpr float kLeastCellHeightPixels = 18.0f;
// Degrees to radians as the plot text has always turned them.
constexpr float kDegreesPerRadian = 57.293f;

struct Placement {
  float X, Y;   // graphics units
  float cw, ch; // character width and height, fractions of the area
};

Placement Place(float x, float y, float h, float widthFactor) {
  PenPlotStateRecord& s = PenPlotState();
  if (s.PixelScaleX <= 0.0f || s.PixelScaleY <= 0.0f) s.PixelScaleOn = false;
  Placement p{x + s.OriginX, y + s.OriginY, 4.0f * h * widthFactor, 4.0f * h * kHeightFactor};
  if (s.PixelScaleOn) {
    p.X *= s.PixelScaleX;
    p.Y *= s.PixelScaleY;
    const float k = std::sqrt(s.PixelScaleX * s.PixelScaleY);
    p.cw *= k;
    p.ch *= k;
  }
  return p;
}

void SetFont(const Placement& p, int32_t justify, float angle) {
  WGrTextFont(std::nullopt, std::nullopt, p.cw, p.ch, std::nullopt, 2);
  IGrTextAttributes(justify, angle);
}

// The least cell height, in pixels, in which the window's font draws a
// character inside its label box, in a narrow cell (kLeastCellAcrossPixels
// up to kWideCellAcrossPixels across) and in a wider one. Thin strokes and
// dots ask the most: a decimal point, a comma or a colon is never drawn in
// a narrow cell. Characters not listed ask what the most demanding listed
// ones do.
struct LeastCellHeights {
  std::string_view characters;
  float narrow, wide;
};
constexpr float kNever = std::numeric_limits<float>::infinity();
constexpr LeastCellHeights kLeastCellHeights[] = {
    {"xz%", 3.0f, 2.0f},
    {"024568BDFMNPSWXZabcdegmopqsw)", 3.0f, 3.0f},
    {"y(", 4.0f, 2.0f},
    {"3Ufjtuv", 4.0f, 3.0f},
    {"179JTVY", 4.0f, 4.0f},
    {"ACEGHIKLOQRhkln/", 5.0f, 3.0f},
    {"+", 5.0f, 5.0f},
    {"ir", 7.0f, 3.0f},
    {"-=", 7.0f, 7.0f},
    {",.", kNever, 5.0f},
    {":", kNever, 4.0f},
};
constexpr LeastCellHeights kUnlistedCellHeights{"", kNever, 7.0f};

const LeastCellHeights& CellHeightsOf(char c) {
  for (const LeastCellHeights& k : kLeastCellHeights)
    if (k.characters.find(c) != std::string_view::npos) return k;
  return kUnlistedCellHeights;
}

// Whether the ten digits read apart in the font: asked for each label at
// every redraw and pointer move, and the same all run long (the fonts are
// the program's own files), so the answer is kept for the fonts last asked
// about, each in the one place its size gives it; a font that finds
// another there draws its digits again (as the first time) and takes the
// place. A cell's font is at most the digits' bound's (CellReadsText), so
// no answer costs more than that font's ten glyphs.
//
// A font's place is its width plus its height: the bound's font for plot
// text is 12 pixels wide and 197 high, so the sums need no wrapping. On one
// window a label's cell grows both ways with its text, and its font with
// it: of two fonts asked there, one is at least as wide and as high as the
// other, and their sums differ unless they are the same font. So the labels
// of a page never push one another's answers out, whatever sizes the fit
// draws them at (a window asks at most 12 + 197 - 1 fonts, fewer than the
// places). Two fonts share a place only where one is wider and the other
// lower, as windows of other proportions make them: a window that changes
// shape takes over the places of the one before.
struct KnownDigits {
  int width = -1, height = -1;
  int32_t family = 0, style = 0;
  bool apart = false;
};
std::array<KnownDigits, kDigitsReadingsKept> gKnownDigits;
int64_t gDigitsDrawings = 0;

bool DigitsReadIn(const ScreenFont& font) {
  const auto slot = (static_cast<size_t>(font.width) + static_cast<size_t>(font.height)) % gKnownDigits.size();
  KnownDigits& k = gKnownDigits[slot];
  if (k.width == font.width && k.height == font.height && k.family == font.family && k.style == font.style)
    return k.apart;
  std::array<ScreenGlyph, 10> digits;
  for (size_t d = 0; d < digits.size(); ++d) digits[d] = ScreenGlyphOf(font, static_cast<char>('0' + d));
  ++gDigitsDrawings;
  k = {font.width, font.height, font.family, font.style, DigitsReadApart(digits)};
  return k.apart;
}

// Whether the drawable the graphics state draws on now draws the text in
// the placement's cell, or, `reading`, draws it so that it reads (paper and
// other drawables draw every size).
bool DrawnIn(const Placement& p, std::string_view text, bool reading = false) {
  const TextDrawable on = CurrentTextDrawable();
  if (!(on.heightPixels > 0.0f)) return true;
  const float across = p.cw * on.widthPixels, high = p.ch * on.heightPixels;
  return reading ? CellReadsText(across, high, text) : CellDrawsText(across, high, text);
}

void Output(const Placement& p, int32_t justify, float angle, std::string_view text, int32_t n) {
  if (n <= 0) return;
  const std::string_view shown = text.substr(0, static_cast<size_t>(ClampCount(n, text.size())));
  if (!DrawnIn(p, shown)) return;
  SetFont(p, justify, angle);
  IGrTextOut(p.X, p.Y, shown);
}

std::array<char, 20> gNumberText;
std::array<char, 20> gCentredNumberText;
}  // namespace

void CENTSTRING(float y, float x, std::string_view text, int32_t n) { Draw(1, y, x, text, n); }
void RIGHTSTRING(float y, float x, std::string_view text, int32_t n) { Draw(2, y, x, text, n); }
void LEFTSTRING(float y, float x, std::string_view text, int32_t n) { Draw(0, y, x, text, n); }

void SYMBOL(float x, float y, float h, std::string_view text, float angle, int32_t n) {
  Placement p = Place(x, y, h, kWidthFactor);
  // The point is the lower-left corner: move up by half the given height
  // along the text's own up direction.
  const float a = angle / kDegreesPerRadian;
  p.X += 0.5f * h * std::sin(a);
  p.Y += 0.5f * h * std::cos(a);
  Output(p, 0, angle, text, n);
}

void CENTSY(float x, float y, float h, std::string_view text, float angle, int32_t n) {
  Output(Place(x, y, h, kCentredWidthFactor), 1, angle, text, n);
}

void SYMBOR(float x, float y, float h, std::string_view text, float angle, int32_t n) {
  Output(Place(x, y, h, kWidthFactor), 2, angle, text, n);
}

void CENTSYNARROWED(float x, float y, float h, float narrowing, std::string_view text, float angle, int32_t n) {
  Output(Place(x, y, h, narrowing * kCentredWidthFactor), 1, angle, text, n);
}

void CENTSYLIMIT(float x, float y, float h, std::string_view text, float angle, int32_t n,
                 float wmax) {
  const float w = static_cast<float>(n) * 0.5f * h;
  const float height = w > wmax ? h * wmax / w : h;
  CENTSY(x, y, height, text, angle, std::max(n, 0));
}

bool CellDrawsText(float across, float high, std::string_view text) {
  if (!(across >= kLeastCellAcrossPixels)) return false;
  const bool wide = across >= kWideCellAcrossPixels;
  return std::all_of(text.begin(), text.end(), [&](char c) {
    if (c == ' ') return true;
    const LeastCellHeights& k = CellHeightsOf(c);
    return high >= (wide ? k.wide : k.narrow);
  });
}

bool DigitsReadApart(std::span<const ScreenGlyph> digits) {
  for (size_t d = 0; d < digits.size(); ++d) {
    if (static_cast<float>(digits[d].height) < kLeastDigitInkPixels) return false;
    for (size_t e = 0; e < d; ++e)
      if (digits[d] == digits[e]) return false;
  }
  return true;
}

ScreenFont PlotTextScreenFont(float across, float high) {
  return ScreenFontForCell(across, high, kPlotTextFont.spacingMode, kPlotTextFont.family, kPlotTextFont.style);
}

bool CellReadsText(float across, float high, std::string_view text) {
  if (!CellDrawsText(across, high, text)) return false;
  if (text.find_first_of("0123456789") == std::string_view::npos) return true;
  return DigitsReadIn(PlotTextScreenFont(std::min(across, kDigitsDecidedAcrossPixels),
                                         std::min(high, kDigitsDecidedHighPixels)));
}

void ResetDigitsReadings() {
  gKnownDigits.fill(KnownDigits{});
  gDigitsDrawings = 0;
}

size_t DigitsReadingsHeld() {
  return static_cast<size_t>(
      std::count_if(gKnownDigits.begin(), gKnownDigits.end(), [](const KnownDigits& k) { return k.width >= 0; }));
}

int64_t DigitsDrawings() { return gDigitsDrawings; }

bool TextReads(float h, float widthFactor, std::string_view text) {
  return DrawnIn(Place(0.0f, 0.0f, h, widthFactor), text, true);
}

TextDrawable CurrentTextDrawable() {
  const GraphicsStateRecord& g = GraphicsState();
  if (g.HardcopyActive >= 1 || g.ScreenOutput == 0 || g.DrawableKind != kDrawableWindow) return {};
  const float w = g.AreaWidthUnits, h = g.AreaHeightUnits;
  if (!(w > 0.0f) || !(h > 0.0f) || !std::isfinite(w) || !std::isfinite(h)) return {};
  // A cell is 4 h kWidthFactor of the area wide and 4 h kHeightFactor high.
  return {std::max(kLeastCellWidthPixels / (4.0f * kWidthFactor * w), kLeastCellHeightPixels / (4.0f * kHeightFactor * h)),
          w, h};
}

float LeastNarrowing(float h, const TextDrawable& on) {
  if (!(on.widthPixels > 0.0f) || !(h > 0.0f)) return 1.0f;
  return std::min(1.0f, kLeastCellWidthPixels / (4.0f * h * kCentredWidthFactor * on.widthPixels));
}

float ScreenTextFloor() { return CurrentTextDrawable().least; }

float LegibleTextHeight(float h, const TextDrawable& on) { return std::max(h, on.least); }
float LegibleTextHeight(float h) { return LegibleTextHeight(h, CurrentTextDrawable()); }

float CaptionOnPage(float centre, float h, float edge) {
  // Half a character cell (4 h kHeightFactor of the 8 inch page), and a
  // little more: text is drawn only where its cells lie wholly inside.
  constexpr float kHalfCell = 0.66f;
  static_assert(kHalfCell > 0.5f * 4.0f * kHeightFactor * 8.0f);
  return std::max(centre, edge + kHalfCell * std::fabs(h));
}

namespace {
// The drawable's height per width in pixels, against the page's 8 per 10.
float Stretch(const TextDrawable& on) {
  if (!(on.widthPixels > 0.0f) || !(on.heightPixels > 0.0f)) return 1.0f;
  return (on.heightPixels / on.widthPixels) / (8.0f / 10.0f);
}
}  // namespace

float TextAcross(float h, bool turned, const TextDrawable& on) {
  // A cell is 4 h kHeightFactor of the area high: of the 8 inch page's
  // height, or turned, as many pixels of its 10 inch width.
  const float cell = 4.0f * h * kHeightFactor * 8.0f;
  return turned ? cell * Stretch(on) : cell;
}

float TextAlong(float h, int32_t n, bool turned, const TextDrawable& on) {
  const float cells = static_cast<float>(std::max(n, 0)) * 4.0f * h * kCentredWidthFactor * 10.0f;
  return turned ? cells / Stretch(on) : cells;
}

float STRINGWIDTH(float h, std::string_view text, float angle, int32_t n) {
  const Placement p = Place(0.0f, 0.0f, h, kWidthFactor);
  if (n <= 0) return 0.0f;
  SetFont(p, 0, angle);
  const float length =
      WGrTextLengthUnits(text.substr(0, static_cast<size_t>(ClampCount(n, text.size()))));
  return 0.43f * length * h;
}

void MAKNUM(float v, std::span<char> text, int32_t nmax, int32_t& ndec) {
  if (ndec > 9) ndec = 9;
  const int32_t d = ndec > 0 ? ndec : 0;
  // Two blanks, then the value in F48.d: its first word is the number.
  std::string work(50, ' ');
  std::string format = "(2H  ,F48.0)";
  format[10] = static_cast<char>('0' + d);
  RecordWrite(std::span<char>(work), format, {v});
  nmax = ClampCount(nmax, text.size());
  int32_t p = 1;
  NXTWRD(work, 50, p, text, nmax);
  const bool wholeNumber = ndec < 0;
  ndec = INDSTR(std::string_view(text.data(), text.size()), nmax) - (wholeNumber ? 1 : 0);
}

void NUMBER(float x, float y, float h, float v, float angle, int32_t ndec) {
  int32_t d = ndec;
  MAKNUM(v, gNumberText, 20, d);
  SYMBOL(x, y, h, std::string_view(gNumberText.data(), gNumberText.size()), angle, d);
}

void CENTNM(float x, float y, float h, float v, float angle, int32_t ndec) {
  int32_t d = ndec;
  MAKNUM(v, gCentredNumberText, 20, d);
  CENTSY(x, y, h, std::string_view(gCentredNumberText.data(), gCentredNumberText.size()), angle,
         d);
}
