// The graph frame drawn: border, ticks and numbered axes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/Strings.h"

namespace {

// How far lines and numbers reach while a frame is drawn: loaded from the
// frame by GNGRID, widened by the axis routines, written back at the end.
struct Extents {
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f;
};
Extents gExtent;

// The record the logarithmic horizontal axis hands to the pen.
GraphFrame gScratch;

// Off while a frame is only measured (MeasuredFrame): the axis routines
// then place their numbers and widen the extents, and draw nothing.
bool gDrawing = true;

void Line(float x1, float y1, float x2, float y2, GraphFrame& frame) {
  if (!gDrawing) return;
  PLOTXY(x1, y1, 3, frame);
  PLOTXY(x2, y2, 2, frame);
}

// A frame line, drawn a second time beside itself on large frames.
void FrameLine(float x1, float y1, float x2, float y2, float dx, float dy, bool single,
               GraphFrame& frame) {
  Line(x1, y1, x2, y2, frame);
  if (!single) Line(x1 + dx, y1 + dy, x2 + dx, y2 + dy, frame);
}

std::string_view View(const std::array<char, 20>& text, int32_t n) {
  return std::string_view(text.data(), static_cast<size_t>(ClampCount(n, text.size())));
}

// How the numbers of one linear axis are written, decided once per axis so
// that neighbouring ticks never read alike: as many decimals as the step
// needs, or, where those would run long (tiny steps, huge values), the
// mantissa and a power of ten that all numbers of the axis share.
struct NumberForm {
  bool geometric = false;  // v_k = vstart * step^k, each number on its own
  bool exponent = false;   // mantissa "E" power
  int32_t decimals = 0;    // fixed decimals, or the mantissa's
  int32_t power = 0;       // the shared power of ten of the exponent form
  double zero = 0.0;       // below this a value is written 0
};

// Values this long or this fine are written with a power of ten.
constexpr double kPlainLimit = 1.0e6;
constexpr int32_t kPlainDecimals = 5;

int32_t FloorLog10(double v) { return static_cast<int32_t>(std::floor(std::log10(v))); }

// Decimals a step's mantissa (1 <= m < 10) needs, up to 3: 2.5 needs 1.
int32_t MantissaDecimals(double m) {
  for (int32_t d = 0; d < 3; ++d) {
    const double scaled = m * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) <= 1.0e-3 * scaled) return d;
  }
  return 3;
}

NumberForm LinearForm(float vstart, float step, int64_t n, bool geometric) {
  NumberForm f;
  f.geometric = geometric;
  const double s = std::fabs(static_cast<double>(step));
  if (geometric || !(s > 0.0) || !std::isfinite(s)) {
    f.geometric = true;
    return f;
  }
  const double a = vstart, b = a + static_cast<double>(n) * step;
  const double big = std::max(std::fabs(a), std::fabs(b));
  const int32_t es = FloorLog10(s);
  const int32_t dm = MantissaDecimals(s / std::pow(10.0, es));
  f.decimals = std::max(0, dm - es);
  f.zero = 1.0e-3 * s;
  if (std::isfinite(big) && big < kPlainLimit && f.decimals <= kPlainDecimals) return f;
  f.exponent = true;
  f.power = big > 0.0 && std::isfinite(big) ? FloorLog10(big) : es;
  f.decimals = std::clamp(f.power - es + dm, 0, 6);
  return f;
}

// Trailing zeros and then a trailing point dropped from text[0..c).
int32_t Trim(std::array<char, 20>& text, int32_t c) {
  if (std::find(text.begin(), text.begin() + c, '.') == text.begin() + c) return c;
  while (c > 0 && text[static_cast<size_t>(c - 1)] == '0') --c;
  if (c > 0 && text[static_cast<size_t>(c - 1)] == '.') --c;
  return c;
}

int32_t Put(std::array<char, 20>& text, const char* format, double v, int32_t d) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, format, d, v);
  const int32_t c = std::clamp(n, 0, static_cast<int32_t>(text.size()));
  std::fill(text.begin(), text.end(), ' ');
  std::copy(buf, buf + c, text.begin());
  return c;
}

// A number in the shared exponent form: mantissa, "E", power ("2.5E-10").
int32_t ExponentText(double v, int32_t power, int32_t decimals, std::array<char, 20>& text) {
  int32_t c = Trim(text, Put(text, "%.*f", v / std::pow(10.0, power), decimals));
  char e[16];
  const int n = std::snprintf(e, sizeof e, "E%d", power);
  for (int i = 0; i < n && c < static_cast<int32_t>(text.size()); ++i) text[static_cast<size_t>(c++)] = e[i];
  return c;
}

// The label of tick k of a linear axis; 0 characters for a value that is
// not a finite number. Small values of a horizontal axis may be written in
// thousandths with "m".
int32_t LinearLabel(int64_t k, float vstart, float step, const NumberForm& form, bool milliAllowed,
                    std::array<char, 20>& text) {
  double v = form.geometric ? static_cast<double>(vstart) * std::pow(static_cast<double>(step), static_cast<double>(k))
                            : static_cast<double>(vstart) + static_cast<double>(k) * step;
  if (!std::isfinite(v) || !std::isfinite(static_cast<float>(v))) return 0;
  if (form.geometric) {
    const double a = std::fabs(v);
    if (a >= kPlainLimit || (a > 0.0 && a < 1.0e-4)) return ExponentText(v, FloorLog10(a), 2, text);
    int32_t d = std::max(JSIG(static_cast<float>(v)), 0);
    return Trim(text, Put(text, "%.*f", v, d));
  }
  if (std::fabs(v) < form.zero) v = 0.0;
  if (form.exponent) return v == 0.0 ? Put(text, "%.*f", 0.0, 0) : ExponentText(v, form.power, form.decimals, text);
  const bool milli = milliAllowed && v != 0.0 && std::fabs(v) < 0.01 && form.decimals >= 3;
  int32_t c = Trim(text, milli ? Put(text, "%.*f", 1000.0 * v, form.decimals - 3) : Put(text, "%.*f", v, form.decimals));
  if (milli && c < 20) text[static_cast<size_t>(c++)] = 'm';
  return c;
}

// Labels on every s-th tick, so that numbers `need` inches apart in the
// direction of the axis never overlap on ticks `len` apart.
int32_t Stride(float need, float len) {
  const float spacing = std::fabs(len);
  if (!(spacing > 0.0f) || !(need > spacing)) return 1;
  return SaturateToInt32(int64_t{TruncSaturated(std::ceil(need / spacing))});
}

bool Labelled(int64_t e, int32_t stride) { return stride <= 1 || ((e % stride) + stride) % stride == 0; }

// The one rule by which every axis numbers its ticks 0..n: those its
// stride picks; but where the stride numbers fewer than two of them
// (`numbered`) and the axis's two end numbers stand apart (`endsApart()`,
// asked only then), the two ends instead, so that an axis with room for
// two numbers shows two.
template <class Apart>
bool NumbersItsEnds(int64_t numbered, int64_t n, Apart endsApart) {
  return numbered < 2 && n >= 1 && endsApart();
}
// Whether tick k carries a number, by that rule (`picked`: the stride
// picks it).
bool Numbered(int64_t k, int64_t n, bool ends, bool picked) { return ends ? k == 0 || k == n : picked; }

// The height the digits of text of height h ink: a little over half of
// their character cell (4 h kTextHeightFactor of the 8 inch page).
constexpr float kDigitInk = 0.56f * 4.0f * kTextHeightFactor * 8.0f;

// Character width of plot text of height h, in inches.
constexpr float kCharWidth = 0.43f;

// How far a number's ink reaches along its axis (plot inches, lo <= hi).
struct Reach {
  float lo = 0.0f, hi = 0.0f;
};
// The ink of digits h high on a level line whose middle is at c, along a
// vertical axis.
Reach DigitsAbout(float c, float h) { return {c - 0.5f * kDigitInk * h, c + 0.5f * kDigitInk * h}; }

// The one rule by which an axis keeps its numbers apart where the stride
// alone does not (its two ends, and an end's number, which stands inside
// the frame's corner, beside its numbered neighbour): two numbers stand
// apart where their inks along the axis lie `clear` apart at least.
bool InkApart(const Reach& a, const Reach& b, float clear) { return a.hi + clear <= b.lo || b.hi + clear <= a.lo; }
// How far apart the inks of numbers h high stand at least, where a pixel
// of the drawable is `pixel` long along the axis (0 on paper): a tenth of
// a character, and on a window two pixels, one clear between the inks and
// one for the whole pixels the screen puts the glyphs on.
float NumbersClear(float h, float pixel) { return std::max(0.1f * kCharWidth * h, 2.0f * pixel); }
// One pixel of the drawable the graphics state draws on now, in plot inches
// of the 10 x 8 inch page: across it (x) or up it (y); 0 on paper.
float PixelInches(bool across) {
  const TextDrawable on = CurrentTextDrawable();
  const float pixels = across ? on.widthPixels : on.heightPixels;
  return pixels > 0.0f ? (across ? 10.0f : 8.0f) / pixels : 0.0f;
}
// Whether numbered tick k of 0..n is left out beside the numbered ends
// (`first`, `last`: their inks, null for an end without a number): a tick
// between them whose ink `at` comes closer than `clear` to an end's, and
// the last end where it comes so close to the first (an axis too short for
// its two ends shows its first).
bool CrowdsAnEnd(int64_t k, int64_t n, const Reach& at, const Reach* first, const Reach* last, float clear) {
  if (k <= 0) return false;
  if (first != nullptr && !InkApart(at, *first, clear)) return true;
  return k < n && last != nullptr && !InkApart(at, *last, clear);
}
// The ends' inks as CrowdsAnEnd takes them: of the ends numbered, the last
// where it does not give way to the first.
std::pair<const Reach*, const Reach*> EndsShown(int64_t n, const Reach& first, bool firstNumbered, const Reach& last,
                                                bool lastNumbered, float clear) {
  const Reach* f = firstNumbered ? &first : nullptr;
  return {f, lastNumbered && !CrowdsAnEnd(n, n, last, f, nullptr, clear) ? &last : nullptr};
}

int32_t Sign(float v) { return (v > 0.0f) - (v < 0.0f); }

}  // namespace

// The smallest height hn of a frame's numbers, in inches.
constexpr float kSmallestNumberHeight = 0.15f;

float AxisNumberHeight(const GraphFrame& f) {
  const float W = std::fabs(f.XDivLength) * static_cast<float>(std::abs(static_cast<int64_t>(f.XDivisions)));
  const float H = std::fabs(f.YDivLength) * static_cast<float>(std::abs(static_cast<int64_t>(f.YDivisions)));
  float hn = 0.035f * std::sqrt(W * H);
  if (f.LimitNumberHeight && hn > f.MaxNumberHeight) hn = f.MaxNumberHeight;
  if (f.NumberBottom || f.NumberTop) hn = std::min(hn, std::fabs(0.2f * f.XDivLength));
  hn = std::min(hn, std::fabs(0.2f * f.YDivLength));
  // Smaller numbers do not read on a screen at the window's default size.
  if (!(hn >= kSmallestNumberHeight)) hn = kSmallestNumberHeight;
  return hn;
}

namespace {
// The numbers' heights per hn: on logarithmic axes (and the powers of
// ten), and on linear ones.
constexpr float kLogNumberHeight = 1.3f;
constexpr float kLinearNumberHeight = 1.5f;
float NumberHeightFactor(const GraphFrame& f, bool xAxis) {
  return (xAxis ? f.XLog : f.YLog) ? kLogNumberHeight : kLinearNumberHeight;
}
}  // namespace

float AxisNumberLegibleHeight(const GraphFrame& f, bool xAxis, const TextDrawable& on) {
  return std::max(AxisNumberHeight(f), on.least / NumberHeightFactor(f, xAxis));
}

float AxisNumberTextHeight(const GraphFrame& f, bool xAxis, const TextDrawable& on) {
  return NumberHeightFactor(f, xAxis) * AxisNumberLegibleHeight(f, xAxis, on);
}

float AxisNumberTextHeight(const GraphFrame& f, bool xAxis) {
  return AxisNumberTextHeight(f, xAxis, CurrentTextDrawable());
}

float AxisNumberPageTextHeight(const GraphFrame& f, bool xAxis) { return AxisNumberTextHeight(f, xAxis, TextDrawable{}); }

GraphFrame MeasuredFrame(const GraphFrame& frame) {
  GraphFrame f = frame;
  f.ExtentMinX = f.ExtentMaxX = f.ExtentMinY = 0.0f;
  gDrawing = false;
  GNGRID(f);
  gDrawing = true;
  return f;
}

void GNGRID(GraphFrame& f) {
  const bool yboth = f.YDivisions < 0;
  const bool xlines = f.XDivisions > 0;
  const int32_t nx = f.XDivisions == INT32_MIN ? INT32_MAX : std::abs(f.XDivisions);
  const int32_t ny = f.YDivisions == INT32_MIN ? INT32_MAX : std::abs(f.YDivisions);
  f.XDivisions = nx;
  f.YDivisions = ny;
  const float W = std::fabs(f.XDivLength) * static_cast<float>(nx);
  const float H = std::fabs(f.YDivLength) * static_cast<float>(ny);
  if (std::isnan(W) || std::isnan(H)) return;
  const bool single = (H <= 7.0f && W <= 12.0f) || f.SingleFrameLines;
  const float x0 = f.XDivLength < 0.0f ? static_cast<float>(nx) * f.XDivLength : 0.0f;
  const float y0 = f.YDivLength < 0.0f ? static_cast<float>(ny) * f.YDivLength : 0.0f;
  if (!(W * H > 0.0f)) return;

  // The ticks are as long as the page's numbers are high; the numbers
  // themselves are drawn no smaller than reads on the screen.
  const float hn = AxisNumberHeight(f);
  const TextDrawable on = CurrentTextDrawable();
  const float hx = AxisNumberLegibleHeight(f, true, on), hy = AxisNumberLegibleHeight(f, false, on);

  gExtent = {f.ExtentMinX, f.ExtentMaxX, f.ExtentMinY};

  // Vertical lines: left border, inward ticks on the top edge, right border.
  const float dxLength = std::fabs(f.XDivLength);
  for (int64_t i = 1; i <= int64_t{nx} + 1; ++i) {
    const float X = x0 + static_cast<float>(i - 1) * dxLength;
    if (i == 1) FrameLine(X, y0, X, y0 + H, 0.01f, 0.0f, single, f);
    else if (i <= nx) FrameLine(X, y0 + H - hn, X, y0 + H, 0.01f, 0.0f, single, f);
    else FrameLine(X, y0 + H, X, y0, 0.01f, 0.0f, single, f);
    gExtent.minX = std::min(gExtent.minX, X);
    gExtent.maxX = std::max(gExtent.maxX, X);
  }
  // Horizontal lines: bottom border, inward ticks on the right edge, top border.
  if (xlines) {
    const float dyLength = std::fabs(f.YDivLength);
    for (int64_t j = 1; j <= int64_t{ny} + 1; ++j) {
      const float Y = y0 + static_cast<float>(j - 1) * dyLength;
      if (j == 1) FrameLine(x0, Y, x0 + W, Y, 0.0f, 0.01f, single, f);
      else if (j <= ny) {
        if (!yboth) FrameLine(x0 + W - hn, Y, x0 + W, Y, 0.0f, 0.01f, single, f);
      } else {
        FrameLine(x0 + W, Y, x0, Y, 0.0f, 0.01f, single, f);
      }
    }
  }

  const float xFar = static_cast<float>(nx) * f.XDivLength;
  const float yFar = static_cast<float>(ny) * f.YDivLength;
  auto horizontal = [&](float y, float T) {
    if (f.XStep == 0.0f) LGHAX(y, 0.0f, T, f.XDivLength, hx, f.XExponentOrMinor, nx);
    else LNHAX(0.0f, y, T, f.XStart, f.XStep, f.XDivLength, hx, f.XExponentOrMinor, nx, f);
  };
  auto vertical = [&](float x, float T) {
    if (f.YStep == 0.0f) LGVAX(x, 0.0f, T, f.YDivLength, hy, f.YExponentOrMinor, ny, f);
    else LNVAX(x, 0.0f, T, f.YStart, f.YStep, f.YDivLength, hy, f.YExponentOrMinor, ny, f);
  };
  if (f.NumberBottom) horizontal(y0, hn);
  if (f.NumberTop) horizontal(f.YDivLength > 0.0f ? yFar : 0.0f, -hn);
  if (f.NumberLeft) {
    vertical(f.XDivLength > 0.0f ? 0.0f : xFar, hn);
    if (yboth) vertical(f.XDivLength > 0.0f ? xFar : 0.0f, -hn);
  }
  if (f.NumberRight) vertical(f.XDivLength > 0.0f ? xFar : 0.0f, -hn);

  f.ExtentMinX = gExtent.minX;
  f.ExtentMaxX = gExtent.maxX;
  f.ExtentMinY = gExtent.minY;
}

void GNBORDER(GraphFrame& f) {
  const int64_t nx = std::llabs(int64_t{f.XDivisions}), ny = std::llabs(int64_t{f.YDivisions});
  const float W = std::fabs(f.XDivLength) * static_cast<float>(nx);
  const float H = std::fabs(f.YDivLength) * static_cast<float>(ny);
  if (!(W * H > 0.0f) || !std::isfinite(W * H)) return;
  const bool single = (H <= 7.0f && W <= 12.0f) || f.SingleFrameLines;
  const float x0 = f.XDivLength < 0.0f ? static_cast<float>(nx) * f.XDivLength : 0.0f;
  const float y0 = f.YDivLength < 0.0f ? static_cast<float>(ny) * f.YDivLength : 0.0f;
  FrameLine(x0, y0, x0, y0 + H, 0.01f, 0.0f, single, f);
  FrameLine(x0 + W, y0 + H, x0 + W, y0, 0.01f, 0.0f, single, f);
  if (f.XDivisions > 0) {
    FrameLine(x0, y0, x0 + W, y0, 0.0f, 0.01f, single, f);
    FrameLine(x0 + W, y0 + H, x0, y0 + H, 0.0f, 0.01f, single, f);
  }
}

void LNHAX(float x, float y, float T, float vstart, float step, float len, float hn, int32_t E,
           int32_t n, GraphFrame& frame) {
  gExtent.minY = 1.0e30f;
  const bool geometric = E <= 0;
  const bool many = geometric && n > 9;
  const NumberForm form = LinearForm(vstart, step, n, geometric);
  const float h = kLinearNumberHeight * hn;
  std::array<char, 20> text{};
  float wmax = 0.0f;
  int32_t stride = 1;
  bool ends = false;
  for (int pass = 1; pass <= 2; ++pass) {
    int64_t next = 1;
    bool alternate = true;
    bool stopped = false;
    for (int64_t k = 0; k <= n; ++k) {
      const float X = x + static_cast<float>(k) * len;
      Line(X, y, X, y - T, frame);
      const int32_t c = LinearLabel(k, vstart, step, form, true, text);
      const float xl = X - static_cast<float>(c) * kCharWidth * hn;
      // Below a bottom axis; above a top axis by the same rule mirrored.
      const float yl = T >= 0.0f ? y - T - 2.7f * hn : y - T + 1.5f * hn;
      gExtent.minY = std::min(gExtent.minY, yl);
      if (pass == 1) {
        wmax = std::max(wmax, static_cast<float>(c) * h);
        continue;
      }
      const int64_t i = k + 1;
      if (Numbered(k, n, ends, i == next && !stopped)) {
        if (!ends && many && !alternate) {
          stopped = true;
        } else {
          if (gDrawing) SYMBOL(xl, yl, h, View(text, c), 0.0f, c);
          next += stride;
        }
      }
      alternate = !alternate;
      if (k != n && !geometric) {
        for (int32_t j = 1; j <= E; ++j) {
          const float Xj = X + static_cast<float>(j) * len / static_cast<float>(E);
          Line(Xj, y, Xj, y - T / 2.0f, frame);
        }
      }
    }
    if (pass == 1) {
      stride = many ? 2 : 1;
      if (wmax > std::fabs(len)) {
        stride = SaturateToInt32(int64_t{TruncSaturated(wmax / std::fabs(len))} + 1);
        if (many) stride = std::max(stride, 2);
      }
      // (the ink of tick k's number: its text from its left end)
      const auto along = [&](int64_t k) {
        const int32_t c = LinearLabel(k, vstart, step, form, true, text);
        const float xl = x + static_cast<float>(k) * len - static_cast<float>(c) * kCharWidth * hn;
        return Reach{xl, xl + STRINGWIDTH(h, View(text, c), 0.0f, c)};
      };
      ends = NumbersItsEnds(n / stride + 1, n,
                            [&] { return InkApart(along(0), along(n), NumbersClear(h, PixelInches(true))); });
    }
  }
}

void LNVAX(float x, float y, float T, float vstart, float step, float len, float hn, int32_t E,
           int32_t n, GraphFrame& frame) {
  const bool geometric = E <= 0;
  const float inward = 0.9375f * hn * static_cast<float>(Sign(len));
  const NumberForm form = LinearForm(vstart, step, n, geometric);
  const float h = kLinearNumberHeight * hn;
  // Numbers 1.5 hn high: closer ticks are numbered every few.
  const float need = 1.8f * hn;
  const int32_t stride = Stride(need, len);
  // The numbers' middles: the ends' inward of their ticks.
  const auto middle = [&](int64_t k) {
    return y + static_cast<float>(k) * len + (k == 0 ? inward : 0.0f) - (k == n ? inward : 0.0f);
  };
  const float clear = NumbersClear(h, PixelInches(false));
  const Reach first = DigitsAbout(middle(0), h), last = DigitsAbout(middle(n), h);
  const bool ends = NumbersItsEnds(n / stride + 1, n, [&] { return InkApart(first, last, clear); });
  const auto [firstShown, lastShown] = EndsShown(n, first, Numbered(0, n, ends, Labelled(0, stride)), last,
                                                 Numbered(n, n, ends, Labelled(n, stride)), clear);
  std::array<char, 20> text{};
  for (int64_t k = 0; k <= n; ++k) {
    const float Y = y + static_cast<float>(k) * len;
    Line(x, Y, x - T, Y, frame);
    if (k != n && !geometric) {
      for (int32_t j = 1; j <= E; ++j) {
        const float Yj = Y + static_cast<float>(j) * len / static_cast<float>(E);
        Line(x, Yj, x - T / 2.0f, Yj, frame);
      }
    }
    if (!Numbered(k, n, ends, Labelled(k, stride)) ||
        CrowdsAnEnd(k, n, DigitsAbout(middle(k), h), firstShown, lastShown, clear))
      continue;
    const int32_t c = LinearLabel(k, vstart, step, form, false, text);
    const float yl = middle(k);
    const float w = STRINGWIDTH(h, View(text, c), 0.0f, c);
    if (T > 0.0f) {
      const float xl = x - T - 0.1f * hn;
      gExtent.minX = std::min(gExtent.minX, xl - w);
      if (gDrawing) SYMBOR(xl, yl, h, View(text, c), 0.0f, c);
    } else {
      const float xl = x - T + 0.1f * hn;
      gExtent.maxX = std::max(gExtent.maxX, xl + w);
      if (gDrawing) SYMBOL(xl, yl - 0.75f * hn, h, View(text, c), 0.0f, c);
    }
  }
}

namespace {

// The plain number of decade e (-3..3): 0.001 .. 1000; c its characters.
int32_t DecadeText(int64_t e, std::array<char, 20>& text, int32_t& c) {
  const float v = std::pow(10.0f, static_cast<float>(e));
  int32_t d = e < 0 ? static_cast<int32_t>(-e) : JSIG(v);
  MAKNUM(v, text, 20, d);
  c = d;
  return INDSTR(std::string_view(text.data(), text.size()), 20);
}

// A power of ten: the base "10" and the exponent raised beside it, both as
// high as the plain numbers (1.3 hn): a smaller exponent's strokes merge on
// a screen at the window's default size.
// (xb, yb) is the lower-left corner of the base.
constexpr float kBaseHeight = kLogNumberHeight;
constexpr float kExponentHeight = kLogNumberHeight;
// The gap between the base and the exponent.
constexpr float kExponentGap = 0.05f;
float BaseWidth(float hn) { return 2.0f * kCharWidth * kBaseHeight * hn; }
float ExponentWidth(int64_t e, float hn) {
  return static_cast<float>(e < 0 ? (e <= -10 ? 3 : 2) : (e >= 10 ? 2 : 1)) * kCharWidth * kExponentHeight * hn;
}
// The whole power's width, from the base's left to the exponent's end.
float PowerWidth(int64_t e, float hn) { return BaseWidth(hn) + kExponentGap * hn + ExponentWidth(e, hn); }
void Power(float xb, float yb, float hn, int64_t e) {
  if (!gDrawing) return;
  const float h = kExponentHeight * hn;
  float xe = xb + BaseWidth(hn) + kExponentGap * hn;
  const float ye = yb + 0.75f * hn;
  if (e < 0) {
    // The fonts' own minus is a short dash that shrinks to a dot on a
    // screen, so that 10^-4 reads as 10^4: the sign is a bar of its own,
    // most of a digit wide and as thick as a digit's stroke, at the
    // digits' middle.
    const float cell = kCharWidth * h;
    const float x1 = xe + 0.06f * cell, x2 = xe + 0.7f * cell;
    const float y1 = ye + 0.445f * h, y2 = ye + 0.545f * h;
    int32_t colour = 0;
    GETPENCOLOR(colour);
    FILLRECT(x1, y1, x2, y2, x2 - x1, colour);
    SETPENCOLOR(colour);
    xe += cell;
  }
  NUMBER(xe, ye, h, static_cast<float>(e < 0 ? -e : e), 0.0f, -1);
  NUMBER(xb, yb, kBaseHeight * hn, 10.0f, 0.0f, -1);
}

// How many decades e0..e0+n a stride numbers (those whose exponent it
// divides).
int64_t NumberedDecades(int32_t e0, int32_t n, int32_t stride) {
  const int64_t s = std::max(stride, 1), lo = e0, hi = int64_t{e0} + n;
  auto floorDiv = [s](int64_t a) { return a >= 0 ? a / s : -((-a + s - 1) / s); };
  return std::max<int64_t>(0, floorDiv(hi) - floorDiv(lo - 1));
}

}  // namespace

void LGHAX(float y, float x, float T, float len, float hn, int32_t e0, int32_t n) {
  const int64_t first = len > 0.0f ? 1 : int64_t{n} + 1;
  const int64_t last = len > 0.0f ? int64_t{n} + 1 : 1;
  const bool powers = static_cast<int64_t>(e0) + n > 4 || e0 < -3;
  const float h = kLogNumberHeight * hn;
  std::array<char, 20> text{};
  // The number of a decade (index 1..n+1): where it stands, a plain
  // number's centre (its text in `text`, L characters) or a power's left
  // end, and how far its ink reaches (lo..hi). The end numbers stand flush
  // inside the frame.
  struct Number {
    bool plain = true;
    int32_t L = 0;
    float at = 0.0f, lo = 0.0f, hi = 0.0f;
  };
  auto number = [&](int64_t index) {
    const int64_t e = e0 + index - 1;
    const float X = x + static_cast<float>(index - 1) * len;
    Number p;
    p.plain = e >= -3 && e <= 3;
    p.at = X;
    if (p.plain) {
      int32_t d = 0;
      p.L = DecadeText(e, text, d);
      if (index == first) {
        p.at = X + static_cast<float>(d) * kCharWidth * hn;
      } else if (index == last) {
        // Centred text is a little wider than STRINGWIDTH's measure: its
        // right end meets the frame's end.
        p.at = X - 0.5f * kCentredTextWidening * STRINGWIDTH(h, View(text, p.L), 0.0f, p.L);
      }
      // Centred text's cells, less the margins of its end glyphs (a glyph
      // takes 0.78 of its cell).
      const float cell = kCentredTextWidening * kCharWidth * h;
      const float ink = static_cast<float>(p.L) * cell - 0.22f * cell;
      p.lo = p.at - 0.5f * ink;
      p.hi = p.at + 0.5f * ink;
    } else {
      const float w = PowerWidth(e, hn);
      p.at = index == first ? X : index == last ? X - w : X - w / 2.0f;
      p.lo = p.at;
      p.hi = p.at + w;
    }
    return p;
  };
  const float clear = NumbersClear(h, PixelInches(true));
  auto crowded = [&](int64_t a, int64_t b) {
    const Number p = number(a), q = number(b);
    return !InkApart({p.lo, p.hi}, {q.lo, q.hi}, clear);
  };
  // The widest number with room of one number height: on crowded decades
  // only every few decades are numbered. The end numbers, flush with the
  // frame's ends, stand closer to their neighbours than the others: where
  // one would run into its neighbour, fewer decades are numbered.
  const float widest = powers ? PowerWidth(-10, hn) : 5.0f * kCharWidth * h;
  int32_t stride = Stride(widest + hn, len);
  // The first two and the last two numbered decades (indices 1..n+1).
  auto endsCrowded = [&](int32_t k) {
    const int64_t K = std::max(k, 1), top = int64_t{n} + 1;
    const int64_t i1 = 1 + ((-int64_t{e0}) % K + K) % K;
    const int64_t iN = top - ((int64_t{e0} + n) % K + K) % K;
    if (i1 + K > top) return false;
    return crowded(i1, i1 + K) || crowded(iN - K, iN);
  };
  while (stride <= n && endsCrowded(stride)) ++stride;
  const bool ends = NumbersItsEnds(NumberedDecades(e0, n, stride), n, [&] { return !crowded(1, int64_t{n} + 1); });
  for (int64_t index = 1; index <= int64_t{n} + 1; ++index) {
    const int64_t e = e0 + index - 1;
    const float X = x + static_cast<float>(index - 1) * len;
    Line(X, y, X, y - T, gScratch);
    if (index <= n) {
      for (int32_t j = 2; j <= 9; ++j) {
        const float Xj = X + std::log10(static_cast<float>(j)) * len;
        Line(Xj, y, Xj, y - T / 2.0f, gScratch);
      }
    }
    if (!Numbered(index - 1, n, ends, Labelled(e, stride))) continue;
    float yl;  // the numbers' centre line
    if (T > 0.0f) {
      const float f = powers ? 2.6f : 1.2f;
      yl = y - T / 2.0f - hn - f * hn;
      gExtent.minY = std::min(gExtent.minY, yl - 0.5f * h);
    } else {
      yl = y - T / 2.0f + 0.4f * hn;
    }
    const Number p = number(index);
    if (!gDrawing) continue;
    if (p.plain) CENTSY(p.at, yl, h, View(text, p.L), 0.0f, p.L);
    else Power(p.at, yl - 0.5f * h, hn, e);
  }
}

void LGVAX(float x, float y, float T, float len, float hn, int32_t e0, int32_t n, GraphFrame& frame) {
  const bool powers = static_cast<int64_t>(e0) + n > 3 || e0 < -3;
  const float h = kLogNumberHeight * hn;
  // A power is 2.05 hn high, a plain number 1.3 hn.
  const float need = powers ? 2.2f * hn : 1.6f * hn;
  const int32_t stride = Stride(need, len);
  const auto plain = [](int64_t e) { return e >= -3 && e <= 3; };
  // The middle of the number of a decade (index 1..n+1), of a power its
  // base's. An end's stands inward of its tick: a plain number 0.9375 hn;
  // a power raised by half its height at the bottom, lowered by 0.75 hn at
  // the top, so that its exponent stays beside the frame.
  const auto middle = [&](int64_t index) {
    const int64_t e = e0 + index - 1;
    const float Y = y + static_cast<float>(index - 1) * len;
    const bool low = index == (len > 0.0f ? 1 : int64_t{n} + 1), high = index == (len > 0.0f ? int64_t{n} + 1 : 1);
    if (plain(e)) return Y + (low ? 0.9375f * hn : 0.0f) - (high ? 0.9375f * hn : 0.0f);
    return Y + (low ? 0.5f * h : 0.0f) - (high ? 0.75f * hn : 0.0f);
  };
  // Its ink: a power's exponent stands 0.75 hn above its base.
  const auto reach = [&](int64_t index) {
    const Reach base = DigitsAbout(middle(index), h);
    return plain(e0 + index - 1) ? base : Reach{base.lo, DigitsAbout(middle(index) + 0.75f * hn, kExponentHeight * hn).hi};
  };
  const float clear = NumbersClear(h, PixelInches(false));
  const Reach first = reach(1), last = reach(int64_t{n} + 1);
  const bool ends = NumbersItsEnds(NumberedDecades(e0, n, stride), n, [&] { return InkApart(first, last, clear); });
  const auto [firstShown, lastShown] = EndsShown(n, first, Numbered(0, n, ends, Labelled(e0, stride)), last,
                                                 Numbered(n, n, ends, Labelled(int64_t{e0} + n, stride)), clear);
  std::array<char, 20> text{};
  for (int64_t index = 1; index <= int64_t{n} + 1; ++index) {
    const int64_t e = e0 + index - 1;
    const float Y = y + static_cast<float>(index - 1) * len;
    Line(x, Y, x - T, Y, frame);
    if (index <= n) {
      for (int32_t j = 2; j <= 9; ++j) {
        const float Yj = Y + std::log10(static_cast<float>(j)) * len;
        Line(x, Yj, x - T / 2.0f, Yj, frame);
      }
    }
    if (!Numbered(index - 1, n, ends, Labelled(e, stride)) ||
        CrowdsAnEnd(index - 1, n, reach(index), firstShown, lastShown, clear))
      continue;
    if (plain(e)) {
      int32_t d = 0;
      DecadeText(e, text, d);
      const float w = STRINGWIDTH(h, View(text, d), 0.0f, d);
      if (T > 0.0f) {
        const float xl = x - T - 0.1f * hn;
        gExtent.minX = std::min(gExtent.minX, xl - w);
        if (gDrawing) SYMBOR(xl, middle(index), h, View(text, d), 0.0f, d);
      } else {
        const float xl = x - T + hn;
        gExtent.maxX = std::max(gExtent.maxX, xl + w);
        if (gDrawing) SYMBOL(xl, middle(index) - 0.5f * h, h, View(text, d), 0.0f, d);
      }
    } else {
      // Right-aligned to the numbers' edge on a left axis, left-aligned on
      // a right one.
      const float w = PowerWidth(e, hn);
      const float xb = T > 0.0f ? x - T - 0.1f * hn - w : x - T + hn;
      gExtent.minX = std::min(gExtent.minX, xb);
      gExtent.maxX = std::max(gExtent.maxX, xb + w);
      Power(xb, middle(index) - 0.5f * h, hn, e);
    }
  }
}
