/*
 * Draws the curve graph: the computed curves of a record plotted against the times of its data,
 * with its axes scaled from the time range and from the suite's value range. Column reads one
 * column of a column-major matrix and bounds the count by what that matrix holds. PLOT_RHO draws
 * the grid and captions and then PLOTRHOCURVES. SCALE_X and SCALESUITEY set the axes first, and
 * SCALESUITEY also places the graph on the page.
 */
#include "app/plotRho.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/MessageBoxes.h"
#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/Strings.h"
#include "app/DisplaySettings.h"
#include "app/PageLayout.h"
#include "engine/SuiteResults.h"
#include "engine/SuiteSettings.h"
#include "toolkit/graphics/Lines.h"

namespace {

// The first n values of column c of a matrix (n bounded by the matrix).
std::span<const float> Column(const RealArray& m, int32_t c, int32_t& n) {
  // Columns are 1-based. An unallocated matrix or an out-of-range column gives an empty span and
  // sets n to 0.
  if (!m.Allocated || c < 1 || c > m.Dim2 || m.Dim1 < 1) {
    n = 0;
    return {};
  }
  n = std::clamp(n, 0, m.Dim1);
  // Column-major storage: column c starts at (c-1)*Dim1, so with Dim1 50, column 2 starts at
  // offset 50.
  return std::span<const float>(m.Data.data() + static_cast<size_t>(c - 1) * static_cast<size_t>(m.Dim1),
                                static_cast<size_t>(n));
}

int32_t Decades(int32_t lo, int32_t hi) { return std::max(hi - lo, 1); }

// The largest height of the curve graph's numbers, in inches.
constexpr float kCurveNumberHeight = 0.16f;

}  // namespace

// Display code 6 gives 3 columns, 4 gives 2, and any other code gives 1.
int32_t CurveColumnsOf(int32_t display) { return display == 6 ? 3 : display == 4 ? 2 : 1; }

void PLOT_RHO(GraphFrame& frame, SoundingRecord& record, SoundingRecord& partner) {
  DisplaySettingsRecord& d = DisplaySettings();
  // This call is made even for a record without points, before the early return.
  PLOTXY(1.0f, 0.0f, 1, frame);
  if (record.Data.NPoints < 1) return;
  IGrLineThickness(d.LineWidth, 5 * d.LineWidth);
  // The flag is cleared on every drawing that has points.
  d.LVOLTPLOT = false;
  frame.LimitNumberHeight = true;
  frame.MaxNumberHeight = kCurveNumberHeight;
  frame.ExtentMinX = frame.ExtentMaxX = frame.ExtentMinY = 0.0f;
  PLOTXY(frame.OriginX, frame.OriginY, -3, frame);
  SETPENCOLOR(d.KGRID);
  GNGRID(frame);
  FINDAS(frame);

  const CurveGraphCaptions captions = PlanCurveGraphCaptions(frame, record.Data.Title, CurrentTextDrawable());
  DrawCaption(captions.title);
  DrawCaption(captions.value);
  DrawCaption(captions.time);
  PLOTRHOCURVES(frame, record, partner, true);
}

void PLOTRHOCURVES(GraphFrame& frame, SoundingRecord& record, SoundingRecord& /*partner*/, bool setColour) {
  PLOTXY(frame.OriginX, frame.OriginY, -3, frame);
  if (setColour) SETPENCOLOR(DisplaySettings().KBEST);
  frame.MarkerStyle = 0;
  if (!record.Computed) return;
  int32_t nt = record.Data.NPoints;
  // The times are the first column of the data matrix, bounded by NPoints.
  const std::span<const float> times = Column(record.Arrays->DataMatrix, 1, nt);
  const int32_t columns = CurveColumnsOf(DisplayedCode());
  for (int32_t col = 1; col <= columns; ++col) {
    int32_t n = nt;
    // Each column's count starts from the bounded time count, so times.first(n) never reaches past
    // the times.
    const std::span<const float> values = Column(record.Synthetics, col, n);
    if (n > 0) GNPLOT(times.first(static_cast<size_t>(n)), values, n, false, frame);
  }
}

void SCALE_Y_MINMAX(const SoundingRecord& record, float& ymin, float& ymax, int32_t first, int32_t last,
                    int32_t step, bool log, int32_t status) {
  if (status != 0 || step == 0) return;
  // Every pass scans the same first column, so one pass gives the range.
  if ((last - first + step) / step < 1 || !record.Computed) return;
  int32_t n = record.Data.NPoints;
  const std::span<const float> values = Column(record.Synthetics, 1, n);
  if (log) GETNX(values, n, ymin, ymax);
  else FINDNX(values, n, ymin, ymax);
}

void SCALE_X(GraphFrame& frame, const SoundingRecord& record, const SoundingRecord& /*again*/) {
  // Sentinel values that any real time replaces.
  float tmin = 9.0e29f, tmax = -1.1e30f;
  int32_t n = record.Data.NPoints;
  const std::span<const float> times = Column(record.Arrays->DataMatrix, 1, n);
  GETNX(times, n, tmin, tmax);
  int32_t lo = 0, hi = 0;
  LOGNX(tmin, tmax, lo, hi);
  frame.XExponentOrMinor = lo;
  frame.XDivisions = Decades(lo, hi);
  frame.XStep = 0.0f;
  frame.XLog = true;
}

bool SuiteHasValues() {
  const SuiteResultsRecord& r = SuiteResults();
  // The 1e20/-1e20 markers of a missing range fail the 1e15 bound, as do non-finite or inverted
  // values.
  return std::isfinite(r.SuiteYMin) && std::isfinite(r.SuiteYMax) && r.SuiteYMin <= r.SuiteYMax &&
         std::fabs(r.SuiteYMin) < 1.0e15f && std::fabs(r.SuiteYMax) < 1.0e15f;
}

void SCALESUITEY(int32_t set) {
  std::array<GraphFrame, 2>& frames = CurveGraphFrame();
  // set is clamped to 1..2, so any value picks one of the two frames.
  GraphFrame& f = frames[static_cast<size_t>(std::clamp(set, 1, 2) - 1)];
  const SuiteResultsRecord& r = SuiteResults();
  // A suite without one usable value keeps its range empty (the missing
  // value 1e20 and -1e20): its axis is one plain decade, or 0 to 1, and the
  // page says that nothing could be drawn.
  const bool empty = !SuiteHasValues();
  // An empty range becomes 1..1 on a logarithmic axis (one decade through Decades) or 1..0 on a
  // linear one. The min/max below reorders the latter to 0..1.
  const float ymin = empty ? 1.0f : r.SuiteYMin, ymax = empty ? (SuiteSettings().LogData ? 1.0f : 0.0f) : r.SuiteYMax;
  if (SuiteSettings().LogData) {
    int32_t lo = 0, hi = 0;
    LOGNX(ymin, ymax, lo, hi);
    f.YExponentOrMinor = lo;
    f.YDivisions = Decades(lo, hi);
    f.YStep = 0.0f;
    f.YLog = true;
  } else {
    LINNX(std::min(ymin, ymax), std::max(ymin, ymax), f.YStart, f.YStep, f.YDivisions, f.YExponentOrMinor);
    f.YLog = false;
  }
  f.XDivLength = f.YDivLength = 1.0f;
  PlaceFrame(f, kCurveGraphPlace);
  f.NumberBottom = f.NumberLeft = true;
  f.NumberRight = f.NumberTop = false;
  // The numbers' height as the page draws them (the labels are sized from
  // it before the first drawing).
  f.LimitNumberHeight = true;
  f.MaxNumberHeight = kCurveNumberHeight;
  // The graphs where the page will draw them, for the labels placed before.
  if (set == 1) FitSuitePage();
}

// ---------------------------------------------------------------- not called

void SCALE_X_MINMAX(const SoundingRecord& record, float& minimum, float& maximum) {
  int32_t n = record.Data.NPoints;
  const std::span<const float> times = Column(record.Arrays->DataMatrix, 1, n);
  FINDNX(times, n, minimum, maximum);
}

bool SCALE_Y(GraphFrame& frame, const SoundingRecord& record, bool log) {
  std::vector<float> work;
  const int32_t columns = record.Computed ? std::max(record.Data.NCurves, 1) : 0;
  try {
    // Room for NPoints values for each column, reserved up front so an allocation failure is
    // reported rather than thrown.
    work.reserve(static_cast<size_t>(std::max(record.Data.NPoints, 0)) * static_cast<size_t>(columns));
  } catch (const std::bad_alloc&) {
    WINMSG("ALLOCATION ERROR IN SCALE_Y");
    return false;
  }
  float lo = 1.0e20f, hi = -1.0e20f;
  for (int32_t c = 1; c <= columns; ++c) {
    int32_t n = record.Data.NPoints;
    const std::span<const float> values = Column(record.Synthetics, c, n);
    // All columns are concatenated, so the scale covers every curve.
    work.insert(work.end(), values.begin(), values.end());
  }
  const int32_t n = static_cast<int32_t>(work.size());
  if (log) {
    GETNX(work, n, lo, hi);
    int32_t elo = 0, ehi = 0;
    LOGNX(lo, hi, elo, ehi);
    frame.YExponentOrMinor = elo;
    frame.YDivisions = Decades(elo, ehi);
    frame.YStep = 0.0f;
    frame.YLog = true;
  } else {
    FINDNX(work, n, lo, hi);
    LINNX(lo, hi, frame.YStart, frame.YStep, frame.YDivisions, frame.YExponentOrMinor);
    frame.YLog = false;
  }
  return true;
}

float EFFDEPTH(float a, float b, std::string_view kind) {
  const double A = a, B = b;
  // A kind starting with 'V' selects the first expression; any other kind, including an empty one,
  // selects the second. Both are evaluated in double and subtract b.
  if (!kind.empty() && kind.front() == 'V') {
    return static_cast<float>(A * std::sqrt((4.0 * (B / A) * (B / A) + 1.0 - 0.135335) / 0.5413398) - B);
  }
  const double s = (std::sqrt(4.0 * (B / A) * (B / A) + 1.0) - 2.0 * B / A) * 0.367879;
  return static_cast<float>((1.0 - s * s) * A / (4.0 * s) - B);
}

void PLOTPREP(std::span<float> vector, const RealArray& matrix, int32_t n, int32_t column,
              const SoundingRecord& record) {
  if (!record.Computed) return;
  // n is bounded by the vector's size and then by the matrix column. Entries of vector beyond n
  // keep their values.
  n = ClampCount(n, vector.size());
  const std::span<const float> values = Column(matrix, column, n);
  std::copy(values.begin(), values.end(), vector.begin());
}
