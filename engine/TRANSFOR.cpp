#include "engine/TRANSFOR.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>

#include "engine/FIELDS.h"
#include "engine/ForwardCommon.h"
#include "engine/HalfSpace.h"
#include "engine/KeyFilters.h"
#include "VOZUVar/NumericHelpers.h"

namespace {

// The filter's log step: its abscissae grow by e^delta from point to point.
double LogStep(const SineCosineFilter& f) {
  return (std::log(f.Base.back()) - std::log(f.Base.front())) / static_cast<double>(f.Base.size() - 1);
}

// The cosine weights of dBz/dt are taken through a taper above omega t =
// kTaperFrom: the factor erfc(ln(omega t / kTaperFrom) / kTaperWidth) / 2.
// The field is analytic off the imaginary frequency axis, so the part of
// its spectrum the taper takes away (none below omega t = kTaperFrom / 20)
// has a cosine transform of about e^(-20) of its size and less; the filter's
// weights up there, which alternate from point to point, only carry the
// filter's error on it. That error was all there was of the late dBz/dt at
// short offsets, where the field falls from its direct-current value around
// omega = rho / (mu0 r^2), decades above the frequencies of the time
// (its step is then a millionth and less of the sizes of the terms):
// measured on the closed-form half-space, the untapered weights lose the
// late dBz/dt by 1.5e-3 at the induction number u = 3e-4, 4 % at 1e-4 and
// 150 % at 3e-5; the tapered ones keep it to 2e-10, 4e-10 and 3e-8 (down
// to u = 1e-6), and to 3e-11 at early times (u = 0.1 to 100, where the
// untapered hold 2e-10). The sizes of the terms stay those of the
// untapered weights: the guards below were measured on them.
constexpr double kTaperFrom = 1.0e3;
constexpr double kTaperWidth = 0.5;

// The sine weights divided by their abscissae (the step fields and the
// electric field take the field over omega), and the sums of each kind of
// weight below every point: the part of a sum over which the field is at
// its direct-current value.
//
// The filter's sine weights over their abscissae are large and of
// alternating sign at its lowest abscissae b (their partial sums reach
// 2.6e5 at b = 3e-12 and are still 0.5 at 1e-4, where those of sin(b) / b
// are 3e-12 and 1e-4), and they sum to pi/2 (1 + 1.25e-3): they hold
// fields that vanish toward direct current, not a spectrum that departs
// from its direct-current value far below the frequencies of a time (the
// electric field and the step fields at early times far from the source:
// 0.32 m of 4099 over 7808 ohm-m at 2.9 km, Ex 0.56 to 1.44 times its
// value at 1 to 4 ps). Below b = kLowAbscissa the integral of
// f(b) sin(b) / b db, which is f(b) sin(b) d(ln b), is taken by the
// trapezoid rule on the filter's own abscissae (equal steps in ln b),
// joined to the filter's weights by a window smooth in ln b (erfc of width
// kLowWindow). On the step-on field of e^(-sqrt(i omega)), erfc(1 / (2
// sqrt(t))), the filter's weights hold 1e-8, these 1e-15; they sum to pi/2
// within 4e-13.
constexpr double kLowAbscissa = 1.0e-2;
constexpr double kLowWindow = 1.0;
struct Weights {
  std::vector<double> sineOverBase, sineBelow, cosineBelow;
  std::vector<double> tapered, taperedBelow;  // the cosine weights tapered
  double sineExcess = 0.0;  // their sum less pi/2
};
Weights MakeWeights(const SineCosineFilter& f) {
  Weights v;
  const size_t n = f.Base.size();
  const double step = LogStep(f);
  v.sineOverBase.assign(n, 0.0);
  v.sineBelow.assign(n + 1, 0.0);
  v.cosineBelow.assign(n + 1, 0.0);
  v.tapered.assign(n, 0.0);
  v.taperedBelow.assign(n + 1, 0.0);
  for (size_t k = 0; k < n; ++k) {
    const double low = 0.5 * std::erfc(std::log(f.Base[k] / kLowAbscissa) / kLowWindow);
    v.sineOverBase[k] = (1.0 - low) * f.Sine[k] / f.Base[k] + low * std::sin(f.Base[k]) * step;
    v.sineBelow[k + 1] = v.sineBelow[k] + v.sineOverBase[k];
    v.cosineBelow[k + 1] = v.cosineBelow[k] + f.Cosine[k];
    v.tapered[k] = f.Cosine[k] * 0.5 * std::erfc(std::log(f.Base[k] / kTaperFrom) / kTaperWidth);
    v.taperedBelow[k + 1] = v.taperedBelow[k] + v.tapered[k];
  }
  v.sineExcess = v.sineBelow[n] - std::numbers::pi / 2.0;
  return v;
}
// The weights of the time filter, made once and never changed after. Only
// the filter the transform uses (TimeFilterFor) has them: a spectrum
// sampled on another one gets none (its sums, and so its values, are
// missing) rather than the sums of weights not its own.
const Weights* FilterWeights(const SineCosineFilter& filter) {
  static const Weights weights = MakeWeights(KeySinCos601);
  const bool same = filter.Base.data() == KeySinCos601.Base.data() && filter.Sine.data() == KeySinCos601.Sine.data() &&
                    filter.Cosine.data() == KeySinCos601.Cosine.data();
  return same ? &weights : nullptr;
}

// The band of the spectrum ends where three values in a row lie below this
// part of its largest (above it) or of their distance from the
// direct-current value (below it).
constexpr double kBandTol = 1.0e-13;
// Toward direct current the spectrum of dBz/dt goes down to omega tau =
// this of the latest time, that of the electric field to this squared (the
// field's departure from its direct-current value below is left out).
// Measured: taking dBz/dt's a decade further moves it by at most 7e-5 on
// the reference and hard curves, 2.4e-3 at the last time (1259 s) of
// 0.1 / 10000 / 668 ohm-m at 399 m.
constexpr double kLowestOmegaTau = 1.0e-3;

// Below omega tau = kStrideFrom of the latest time for the electric field
// (kLowestOmegaTau^2 for the step fields of Hz) the spectrum is computed at
// every kStride-th lattice point and interpolated between, in the
// logarithm of its departure from the direct-current value (measured
// against every point computed: the electric curves of the reference, the
// hard curves and twelve more layered models, each on the grids 1e-4 to 1 s
// and 1e-3 to 10 s, move by at most 1.2e-5).
constexpr int32_t kStride = 4;
constexpr double kStrideFrom = 1.0e-1;
// Every point is computed until the departure from the direct-current
// value is also this part of its largest: below, it falls as a power of the
// frequency, which the interpolation holds. Where a curve's times all lie
// before the field's own frequencies (far from the source), those
// frequencies, where the departure turns and changes sign, lie below
// omega tau = kStrideFrom of the latest time, and a cubic through every
// kStride-th point does not follow them: 1 m of 0.3 over 0.1 ohm-m at 10 km,
// Hz, wandered by 1.9 % before 0.1 ms; the step-on Ex of 0.5802 / 14.81 /
// 3.546 ohm-m (43.99 and 219.3 m) at 5312 m, 35.29 degrees, whose spectrum
// turns at omega = 0.05 (omega tau = 8e-4 of the latest time) and was
// interpolated 4.6 % off there, read 1.6 to 4.9 % off by turns from 2.5 to
// 12.6 ms, and is within 0.1 % of the far-field expansion with every point
// computed down to where this holds.
constexpr double kStridePart = 1.0e-3;
// The electric field's departure is followed further, to this part: at
// 1e-3 the step-on Ex of 772.8 / 1.592 ohm-m (277.9 m) at 6465 m, 35.264
// degrees, read 1.3 % above and below the field by turns from 20 to 63 ms
// (1.9 % at 40 ms); from 1e-4 on it is within 3e-4 of the checker. On 300
// electric curves (make_cases.py --family electric --count 300 --seed
// 58017) 21 right values moved by more than 1e-3, the worst of them from
// 1.3 % off to 0.13 %, one wrong value became right and none became wrong
// or missing; at 1e-5 no right value moves by more than 2.6e-5.
constexpr double kElectricStridePart = 1.0e-4;
// The departure is that small at so many points in a row: where it turns
// it passes through 0, and a single point there is small too. Stopped at
// such a point, 59.89 m of 6029 over 1.383 ohm-m at 1341 m, 35.26 degrees,
// read 2 % high to 2.1 % low by turns from 0.79 to 1.26 ms (3.3 % high to
// 5.3 % low at a part of 1e-5, stopped at another); now within 3e-5.
constexpr int32_t kSmallPoints = 2 * kStride;
// The spectrum toward direct current ends, past its least frequency, where
// its departure from the direct-current value is this part of its largest.
constexpr double kTailPart = 1.0e-6;

// Points of the interpolation between the lagged times.
constexpr int32_t kInterp = 6;

double FrequencyAt(const LaggedSpectrum& s, int32_t n) { return s.Filter->Base[0] * std::exp(n * s.Delta) / s.TauTop; }

// The filter's sum for lagged time j with the given weights: the band
// itself, the value above it times the weights above, and the
// direct-current value below; size gets the sum of the magnitudes of its
// terms and, with kCarried, carried gets the error the band's values carry
// into the sum (their Error through the magnitudes of the weights).
template <bool kCarried = false>
double LaggedSum(const LaggedSpectrum& s, int32_t j, bool sine, double& size, double* carried = nullptr) {
  const Weights* weights = FilterWeights(*s.Filter);
  if (weights == nullptr) {
    size = std::numeric_limits<double>::infinity();
    if constexpr (kCarried) *carried = 0.0;
    return std::numeric_limits<double>::quiet_NaN();
  }
  const Weights& w = *weights;
  const int32_t last = static_cast<int32_t>(s.Filter->Base.size()) - 1;
  const int32_t from = std::max(s.Low, j), to = std::min(s.High, j + last);
  const std::span<const double> cosine = s.Filter->Cosine, tapered = w.tapered;
  // Summed as departures from the direct-current value, which the weights
  // of the whole filter carry at once (the sine weights over their
  // abscissae to pi/2, less their excess; the cosine weights to 0): the
  // sizes of the terms are then those of what the field does.
  const size_t points = w.sineOverBase.size();
  double sum = 0.0, magnitude = 0.0, error = 0.0;
  for (int32_t n = from; n <= to; ++n) {
    const size_t k = static_cast<size_t>(n - j);
    const double away = s.Value[static_cast<size_t>(n)] - s.DirectCurrent;
    const double term = (sine ? w.sineOverBase[k] : cosine[k]) * away;
    sum += sine ? term : tapered[k] * away;
    magnitude += std::fabs(term);
    if constexpr (kCarried) error += std::fabs(sine ? w.sineOverBase[k] : tapered[k]) * s.Error[static_cast<size_t>(n)];
  }
  if constexpr (kCarried) *carried = error;
  if (s.Above != s.DirectCurrent) {
    const size_t above = static_cast<size_t>(std::clamp(s.High + 1 - j, 0, last + 1));
    const double term = (s.Above - s.DirectCurrent) *
                        (sine ? w.sineBelow[points] - w.sineBelow[above] : w.cosineBelow[points] - w.cosineBelow[above]);
    sum += sine ? term : (s.Above - s.DirectCurrent) * (w.taperedBelow[points] - w.taperedBelow[above]);
    if (!s.SizesOfDepartures) magnitude += std::fabs(term);
  }
  if (s.DirectCurrent != 0.0) {
    const double term = s.DirectCurrent * (sine ? w.sineBelow[points] - w.sineExcess : w.cosineBelow[points]);
    sum += sine ? term : s.DirectCurrent * w.taperedBelow[points];
    if (!s.SizesOfDepartures) magnitude += std::fabs(term);
  }
  size = magnitude;
  return sum;
}

// The filter's sums at the times of a curve (sine: the step field over
// omega; otherwise the cosine transform of the field), interpolated between
// the lagged times around each, with the sizes of their terms; times
// outside the lagged grid are NaN.
struct FilterSums {
  std::vector<double> value, size;
  // The lagged sums (those computed), and per time the first of the
  // kInterp lagged times its value is interpolated from (-1: none).
  std::vector<double> lagged;
  std::vector<int64_t> start;
  FilterSums(const LaggedSpectrum& s, std::span<const float> times, bool sine)
      : value(times.size(), 0.0), size(times.size(), 0.0) {
    lagged.assign(static_cast<size_t>(std::max(s.NTau, 0)), 0.0);
    std::vector<double> laggedSize(lagged.size(), 0.0);
    std::vector<bool> done(lagged.size(), false);
    start.assign(times.size(), -1);
    for (size_t i = 0; i < times.size(); ++i) {
      // A time that is no positive number, or a spectrum that was never
      // sampled, has no place on the lagged grid.
      const double x = std::log(s.TauTop / times[i]) / s.Delta;
      const int64_t from =
          std::isfinite(x) && times[i] > 0.0f ? int64_t{TruncSaturated(std::floor(x))} - (kInterp / 2 - 1) : -1;
      start[i] = from;
      if (from < 0 || from > s.NTau - kInterp) {
        value[i] = size[i] = std::numeric_limits<double>::quiet_NaN();
        continue;
      }
      double v = 0.0, m = 0.0;
      for (int32_t a = 0; a < kInterp; ++a) {
        const size_t j = static_cast<size_t>(from + a);
        if (!done[j]) {
          const double tau = s.TauTop * std::exp(-static_cast<double>(j) * s.Delta);
          lagged[j] = LaggedSum(s, static_cast<int32_t>(j), sine, laggedSize[j]) / (sine ? 1.0 : tau);
          laggedSize[j] /= sine ? 1.0 : tau;
          done[j] = true;
        }
        double l = 1.0;
        for (int32_t c = 0; c < kInterp; ++c)
          if (c != a) l *= (x - static_cast<double>(from + c)) / static_cast<double>(a - c);
        v += l * lagged[j];
        m += std::fabs(l) * laggedSize[j];
      }
      value[i] = v;
      size[i] = m;
    }
  }
};

// The coefficients c0, c1, c2 of the quadratic c0 + c1 d + c2 d^2 fitted to
// the points (d[a], y[a]) by least squares (normal equations, eliminated in
// place).
std::array<double, 3> QuadraticFit(std::span<const double> d, std::span<const double> y) {
  double m[3][4] = {};
  for (size_t a = 0; a < d.size(); ++a) {
    const double p[3] = {1.0, d[a], d[a] * d[a]};
    for (int r = 0; r < 3; ++r) {
      for (int q = 0; q < 3; ++q) m[r][q] += p[r] * p[q];
      m[r][3] += p[r] * y[a];
    }
  }
  for (int r = 0; r < 3; ++r)
    for (int q = r + 1; q < 3; ++q) {
      const double k = m[q][r] / m[r][r];
      for (int w = r; w < 4; ++w) m[q][w] -= k * m[r][w];
    }
  std::array<double, 3> c{};
  for (int r = 2; r >= 0; --r) {
    double acc = m[r][3];
    for (int q = r + 1; q < 3; ++q) acc -= m[r][q] * c[static_cast<size_t>(q)];
    c[static_cast<size_t>(r)] = acc / m[r][r];
  }
  return c;
}

// How far the lagged sums around a time stray from a smooth curve: the
// largest residual of the quadratic in the lattice index fitted to the
// logarithm of the whole value (closed form plus sum) at the kInterp lagged
// times that the time's value is interpolated from.
template <typename ClosedForm>
double Roughness(const LaggedSpectrum& s, const FilterSums& sums, size_t i, double front, const ClosedForm& closed) {
  const int64_t f = sums.start[i];
  if (f < 0) return 0.0;
  double y[kInterp];
  for (int32_t a = 0; a < kInterp; ++a) {
    const size_t j = static_cast<size_t>(f + a);
    const double tau = s.TauTop * std::exp(-static_cast<double>(j) * s.Delta);
    const double v = closed(tau) + front * sums.lagged[j];
    if (!(v != 0.0)) return 1.0;
    y[a] = std::log(std::fabs(v));
  }
  // The quadratic by least squares over a = 0 .. kInterp - 1.
  double d[kInterp];
  for (int32_t a = 0; a < kInterp; ++a) d[a] = static_cast<double>(a);
  const std::array<double, 3> c = QuadraticFit(d, y);
  double worst = 0.0;
  for (int32_t a = 0; a < kInterp; ++a) worst = std::max(worst, std::fabs(y[a] - (c[0] + c[1] * a + c[2] * a * a)));
  return worst;
}

// The value at lattice point m between the computed points at[a] and
// at[a + 1] (descending): the cubic through the four computed points
// around it, in the logarithm of the departure from the direct-current
// value where those four share a sign (a power of the frequency is then
// exact), else in the departure itself.
double Interpolated(const LaggedSpectrum& s, const std::vector<int32_t>& at, size_t a, int32_t m) {
  const size_t first = std::min(a > 0 ? a - 1 : 0, at.size() >= 4 ? at.size() - 4 : 0);
  const size_t count = std::min<size_t>(4, at.size() - first);
  double x[4] = {}, y[4] = {};
  bool logs = true;
  for (size_t q = 0; q < count; ++q) {
    x[q] = at[first + q];
    y[q] = s.Value[static_cast<size_t>(at[first + q])] - s.DirectCurrent;
    logs = logs && y[q] * y[0] > 0.0;
  }
  const double sign = y[0] < 0.0 ? -1.0 : 1.0;
  if (logs)
    for (size_t q = 0; q < count; ++q) y[q] = std::log(std::fabs(y[q]));
  double v = 0.0;
  for (size_t q = 0; q < count; ++q) {
    double l = 1.0;
    for (size_t c = 0; c < count; ++c)
      if (c != q) l *= (m - x[c]) / (x[q] - x[c]);
    v += l * y[q];
  }
  return s.DirectCurrent + (logs ? sign * std::exp(v) : v);
}

// Samples the spectrum of field on the lattice of s (filter, TauTop, NTau
// set): from the frequency of the middle time outward, down to direct
// current first, then up until it falls off.
void SampleBand(LaggedSpectrum& s, const auto& field, double upTo = std::numeric_limits<double>::infinity(),
                double fullFrom = 0.0, bool errors = false) {
  const int32_t lastWeight = static_cast<int32_t>(s.Filter->Base.size()) - 1;
  const int32_t count = s.NTau + lastWeight;
  s.Value.assign(static_cast<size_t>(count), 0.0);
  s.Error.assign(errors ? static_cast<size_t>(count) : 0, 0.0);
  auto sample = [&](int32_t n) {
    const double v = field(FrequencyAt(s, n));
    s.Value[static_cast<size_t>(n)] = v;
    if (errors) s.Error[static_cast<size_t>(n)] = FieldsState().SumError;
    return v;
  };
  // The walk starts at the middle of the times that are not the top
  // layer's alone (at the latest time if none is): at earlier ones the
  // field less the top layer's half-space is 0.
  const double middle = std::sqrt(std::clamp<double>(s.TopAlone, s.First, s.Last) * s.Last);
  const int32_t start = std::clamp(static_cast<int32_t>(std::lround(std::log(s.TauTop / (middle * s.Filter->Base[0])) / s.Delta)), 0,
                                   count - 1);
  // Toward direct current every point is computed down to omega tau =
  // fullTo of the latest time and on while the departure from the
  // direct-current value is more than kStridePart (the electric field's
  // kElectricStridePart) of its largest (the spectrum turns there, see
  // kStridePart), then every kStride-th one (the
  // rest interpolated) down to stridedTo; fullFrom, where given, in place
  // of fullTo. dBz/dt takes every point down to kLowestOmegaTau: where the
  // top layer's half-space is far larger than the field, the whole field is
  // that spectrum plus the half-space's, and an interpolated one moved the
  // last times by up to 8 %. The electric field is interpolated from
  // kStrideFrom down, once its departure is that small. The step
  // fields of Hz take their large sine weights at the filter's lowest
  // abscissae far below the frequencies of the latest time, so theirs is
  // computed fully further down and goes on to the lattice's start.
  const bool electric = s.Component != 3;
  const double fullTo = fullFrom > 0.0 ? fullFrom
                        : s.StepFields ? kLowestOmegaTau * kLowestOmegaTau : electric ? kStrideFrom : kLowestOmegaTau;
  const double stridedTo = s.StepFields ? 0.0 : electric ? kLowestOmegaTau * kLowestOmegaTau : kLowestOmegaTau;
  const double stridePart = electric ? kElectricStridePart : kStridePart;
  double largest = 0.0;
  int32_t n = start, quiet = 0, small = 0;
  for (; n >= 0; --n) {
    const double v = sample(n);
    const double away = std::fabs(v - s.DirectCurrent);
    largest = std::max({largest, std::fabs(v), away});
    quiet = largest > 0.0 && away <= kBandTol * largest ? quiet + 1 : 0;
    small = away <= stridePart * largest ? small + 1 : 0;
    if (quiet >= 3 || (FrequencyAt(s, n) * s.TauTop <= fullTo && small >= kSmallPoints)) break;
  }
  // Below that every kStride-th point down to stridedTo, and on until the
  // field's departure from its direct-current value is a small part of its
  // largest: a curve whose times all lie before the field's own
  // frequencies (its early plateau at long offsets) takes all of them.
  auto done = [&](int32_t m) {
    const double away = std::fabs(s.Value[static_cast<size_t>(m)] - s.DirectCurrent);
    return FrequencyAt(s, m) * s.TauTop <= stridedTo && away <= kTailPart * largest;
  };
  if (quiet < 3 && n > 0 && !done(n)) {
    std::vector<int32_t> at{n};
    int32_t m = n;
    while (m > 0) {
      m = std::max(m - kStride, 0);
      const double v = sample(m);
      at.push_back(m);
      const double away = std::fabs(v - s.DirectCurrent);
      largest = std::max({largest, std::fabs(v), away});
      quiet = away <= kBandTol * largest ? quiet + 1 : 0;
      if (quiet >= 3 || done(m)) break;
    }
    for (size_t a = 0; a + 1 < at.size(); ++a)
      for (int32_t k = at[a] - 1; k > at[a + 1]; --k) s.Value[static_cast<size_t>(k)] = Interpolated(s, at, a, k);
    n = m;
  }
  s.Low = std::max(n, 0);
  // Upward until the field stays where it is: at 0 where the top layer
  // hides the rest, or at the value it keeps until frequencies beyond any
  // time of the curve (a thin resistive top hides the rest only there).
  quiet = 0;
  double previous = s.Value[static_cast<size_t>(start)];
  bool above = false;
  for (n = start + 1; n < count && quiet < 3; ++n) {
    if (FrequencyAt(s, n) > upTo) {
      above = true;
      break;
    }
    const double v = sample(n);
    largest = std::max(largest, std::fabs(v));
    quiet = std::fabs(v - previous) <= kBandTol * largest ? quiet + 1 : 0;
    previous = v;
  }
  s.High = n - 1;
  s.Above = previous;
  s.Complete = quiet >= 3 || above;
}

// An Hz spectrum on the lattice of `from` (filter, step, times, top layer),
// its values all 0 over the whole lattice, to be filled.
void HzOnLatticeOf(LaggedSpectrum& to, const LaggedSpectrum& from) {
  to.Component = 3;
  to.Filter = from.Filter;
  to.Delta = from.Delta;
  to.TauTop = from.TauTop;
  to.NTau = from.NTau;
  to.First = from.First;
  to.Last = from.Last;
  to.TopRho = from.TopRho;
  to.Value.assign(from.Value.size(), 0.0);
  to.Low = 0;
  to.High = static_cast<int32_t>(to.Value.size()) - 1;
}

// The whole Hz field less its direct-current value at lattice point n of a
// reduced spectrum: the reduced value (below and above the band the values
// it tends to) plus the top layer's half-space in closed form.
double WholeHzAt(const LaggedSpectrum& s, int32_t n) {
  const ForwardCommonRecord& fc = ForwardCommon();
  const double v = n < s.Low ? s.DirectCurrent : n > s.High ? s.Above : s.Value[static_cast<size_t>(n)];
  return v + HalfSpaceHzSpectrum(s.TopRho, fc.R, fc.SinPhi, FrequencyAt(s, n)).real();
}

// The whole Hz field's spectrum less its direct-current value, on the
// lattice of the reduced one: the reduced values plus the top layer's
// half-space in closed form, summed before they are filtered, so that what
// cancels cancels exactly. Made once, when a time first needs it.
const LaggedSpectrum& WholeHz(LaggedSpectrum& reduced) {
  if (reduced.Whole == nullptr) {
    const ForwardCommonRecord& fc = ForwardCommon();
    const double r = fc.R;
    auto whole = std::make_unique<LaggedSpectrum>();
    LaggedSpectrum& w = *whole;
    HzOnLatticeOf(w, reduced);
    w.StepFields = reduced.StepFields;
    w.Complete = reduced.Complete;
    w.Layered = reduced.Layered;
    for (int32_t n = 0; n <= w.High; ++n) w.Value[static_cast<size_t>(n)] = WholeHzAt(reduced, n);
    // Hz vanishes at high frequencies: less its direct-current value it
    // tends to minus that value.
    w.Above = -HalfSpaceHzDirect(r, fc.SinPhi);
    reduced.Whole = std::move(whole);
  }
  return *reduced.Whole;
}

// Where the top layer's closed form exceeds the value by more than this,
// the value comes from the whole field instead of the reduced one.
constexpr double kCancellation = 100.0;

// The cosine filter's sums of dBz/dt at the lagged times around a time
// lie on a smooth curve where they hold it; where they stray from it by
// more than this (in the logarithm) the value is missing. Measured on the
// late times of 900 layered models at 100 m to 3 km against the basement's
// half-space, where the rest of the model no longer counts: every value
// whose sums strayed by less than 4e-3 was within 0.55 %; resistive tops at
// short offsets went 1 to 14 % off at the basement's induction numbers
// 2e-5 to 1.5e-4 where they strayed by 0.01 to 0.3 (10540 / 2975 / 10.33 /
// 3515 ohm-m over 84, 0.11 and 2.3 m at 112 m: -14 % at 1259 s, 0.36),
// and 10000 over 5000 ohm-m (100 m top) at 100 m, right to 0.5 % at 1000 s,
// strays by 1e-2 there.
constexpr double kRoughest = 1.0e-2;

// A value its sums hold to this part of the sizes of their terms (which
// carry an error of about 1e-11 of those sizes, see kRateHeld) is known to
// 1e-5 and better: where its lagged neighbours do not lie on a smooth
// curve, that is the curve's own shape (a knee where it falls 40 times in
// half a decade strays from the quadratic by 0.01 to 0.02), not scatter,
// and neither kRoughest nor the smoothing applies. 1070 / 0.168 / 83.3 /
// 170 ohm-m at 4000 m (1 to 1.6 ms) and 2740 over 1.1 ohm-m at 2690 m
// (0.25 and 0.32 ms), 2e-2 to 6e-2 of their sizes, were missing where they
// are right to 1e-5.
constexpr double kShapeHeld = 1.0e-6;

// Where the lagged sums around a time scatter by more than this (their
// Roughness), the value is taken from the least-squares quadratic in the
// logarithm over kSmoothedPoints lagged times around it (half a decade)
// instead of the kInterp-point interpolation through them, which passes
// their scatter on (at late times that of the wavenumber sums, about 1e-11
// of the sizes of their terms). Measured on the late times of 6000 layered
// models against the basement's half-space: dBz/dt beyond 1 % 21 -> 8
// (0.8878 over 5989 ohm-m, 3.1 cm top, at 526 m: +1.4 % at 126 s, now
// -0.14 %; 10000 over 5000 ohm-m at 100 m: worst 0.52 % from 1 to 1000 s,
// now 0.17 %); the random models against quadrature, the early times at
// long offsets and the hard curves stay as they were.
constexpr double kScattered = 3.0e-3;
constexpr int32_t kSmoothedPoints = 12;

// The value at time t from the least-squares quadratic in the lattice
// index fitted to the logarithm of the whole value (closed form plus sum)
// at the kSmoothedPoints lagged times around t, or fallback where they do
// not all lie on the lagged grid, do not share a sign, or stray from the
// quadratic by more than kRoughest in the root mean square (the curve bends
// within them).
template <typename ClosedForm>
double Smoothed(const LaggedSpectrum& s, double t, double front, const ClosedForm& closed, double fallback) {
  const double x = std::log(s.TauTop / t) / s.Delta;
  if (!std::isfinite(x)) return fallback;
  const int64_t lo = std::llround(x - 0.5 * (kSmoothedPoints - 1));
  if (lo < 0 || lo + kSmoothedPoints > int64_t{s.NTau}) return fallback;
  double y[kSmoothedPoints];
  double sign = 0.0;
  for (int32_t a = 0; a < kSmoothedPoints; ++a) {
    const int32_t j = static_cast<int32_t>(lo + a);
    const double tau = s.TauTop * std::exp(-static_cast<double>(j) * s.Delta);
    double size = 0.0;
    const double v = closed(tau) + front * LaggedSum(s, j, false, size) / tau;
    if (!(v != 0.0) || !std::isfinite(v)) return fallback;
    if (a == 0) sign = v < 0.0 ? -1.0 : 1.0;
    if (v * sign < 0.0) return fallback;
    y[a] = std::log(std::fabs(v));
  }
  // The quadratic in d = j - x by least squares.
  double dj[kSmoothedPoints];
  for (int32_t a = 0; a < kSmoothedPoints; ++a) dj[a] = static_cast<double>(lo + a) - x;
  const std::array<double, 3> c = QuadraticFit(dj, y);
  double squares = 0.0;
  for (int32_t a = 0; a < kSmoothedPoints; ++a) {
    const double d = dj[a];
    const double e = y[a] - (c[0] + c[1] * d + c[2] * d * d);
    squares += e * e;
  }
  if (!(std::sqrt(squares / (kSmoothedPoints - 3)) <= kRoughest)) return fallback;
  return sign * std::exp(c[0]);
}

// dBz/dt carries the error of the wavenumber sums of the field less the
// top layer's half-space (its closed forms are exact). Measured on the late
// times of 3600 layered models at 100 m to 3 km against the basement's
// half-space: the values off by more than 1 % were off by 3e-12 to 1.5e-11
// (one 4.7e-11) of the sizes of the cosine filter's terms of that field,
// and lay below 1.2e-9 of them (one 4.4e-9). A value below this part of
// those sizes is missing: resistive tops at short offsets at their latest
// times (24110 over 8038 ohm-m, 0.33 m top, at 106 m: -9.9 % at 1259 s),
// conductive tops whose whole field is transformed (0.1005 over 2395
// ohm-m, 1.29 cm top, at 1283 m: +-1.5 % from 126 s to 251 s). It is not
// set higher: 0.317 over 4290 ohm-m (45.1 m top) at 1750 m, whose sums
// hold 2.5e-12 of their sizes, is within 0.45 % of independent values at
// 5.1e-10 of them (1259 s).
constexpr double kRateHeld = 5.0e-10;

// The induction number of the half-space whose late-time dBz/dt (step-off,
// T/s per unit moment) is v at time t: there dBz/dt = C rho u^5 with
// C = 3 |sin phi| / (2 pi r^4) 8 / (15 sqrt(pi)) and rho = mu0 r^2 / (4 t u^2).
double LateInductionNumber(double v, double r, double sinPhi, double t) {
  const double c = 3.0 * std::fabs(sinPhi) / (2.0 * std::numbers::pi * r * r * r * r) * 8.0 /
                   (15.0 * std::sqrt(std::numbers::pi));
  return std::cbrt(4.0 * t * std::fabs(v) / (c * r * r * kMu0));
}
// Below this induction number the whole field's sums do not hold its late
// dBz/dt. Set where the 601-point cosine filter lost the late dBz/dt of a
// half-space (2.7e-3 at u = 2.5e-4, 0.24 at 5.6e-5), which its tapered
// weights now keep (below); what it still hides are the Hankel sums' losses
// at the wavenumbers of the late field (lambda r about twice u, near the
// filter's lowest). Measured against the same curves at 30 times the offset
// (the late field is linear in it there) on 600 random layered models at 5 m
// to 3 km, with the late times taken from the basement's half-space (see
// kBasementDeparture): lifted, 551 values more are drawn, 28 of them 1 to 3 %
// off (5.09 over 14660 ohm-m, 9.45 m top, at 13 m: -3.0 % at 2.5 s); at
// 1e-4, 49 more, 6 of them off.
constexpr double kLatestInduction = 2.0e-4;

// The late Hz of a layered model is that of its basement's half-space
// plus a departure that falls as the square root of time. The sums of the
// spectrum less the top layer's half-space must cancel that half-space's
// late field against the basement's there, at wavenumbers near and below
// the Hankel filter's lowest (lambda r about twice the induction number):
// at short offsets they lost it (1294 over 19490 ohm-m, 1.7 cm top, at
// 6.1 m: 9 % at 501 s, induction number 1e-6), and the guards hid 1426
// dBz/dt and 1934 all-time values of the 10599 late times (t at least 1e6
// times the layers' diffusion time) of 600 random models at 5 m to 3 km,
// most of them right. Taken from the spectrum less the basement's
// half-space instead (LateHzRates, LateHzStepFields), a value is its closed
// form plus the filters' sum of the departure alone, held where that sum
// is at most kBasementDeparture of the closed form. Where the basement's
// induction number u is below kResolvedLate, the departure's wavenumbers
// reach below the Hankel filter's lowest and its sum loses a part of it
// (against the same curves at 30 times the offset: 1e-5 of the value at
// u = 1e-5 to 1e-4, 2e-3 at 1e-6 where the departure is 5 %, 5e-3 at
// 8.5e-7 where it is 3.9 %): the part allowed falls with u there, to
// kLateDeparture, which keeps the error a small part of the departure
// whatever the filters lose of it. Measured (tools/enginecheck/latesweep.py):
// every one of those late values within 0.22 % of the basement's closed
// form (sweep); at 1e2 to 1e6 times the layers' diffusion time, 235 of 240
// values drawn at random within 9.5e-4 of the checker, where its estimate
// is within 5e-3 (check), and 30 of those that this draws first, with
// departures up to 9.7 %, within 1.4e-3; against the same curves at 30
// times the offset, none beyond tolerance (scale).
constexpr double kBasementDeparture = 0.1;
constexpr double kResolvedLate = 1.0e-5;
constexpr double kLateDeparture = 5.0e-3;
double BasementDepartureHeld(double rho, double r, double t) {
  const double u = InductionNumber(rho, r, t);
  return std::max(kLateDeparture, kBasementDeparture * std::min(1.0, u / kResolvedLate));
}
// That spectrum is sampled from this many times the diffusion time of the
// layers above the basement on (from the diffusion time on, no value more
// of the 600 curves is held), and only from a time where the basement's
// induction number is below kLateInduction or the curve is missing: above
// it the other spectrum holds the late values (none of the 600 curves' is
// wrong or missing there). Curves of layers tens of metres thick at 1 km
// up to 10 s never reach it.
constexpr double kLateFrom = 1.0e2;
constexpr double kLateInduction = 1.0e-2;
// Below kLateReach the departure's wavenumbers lie wholly below the Hankel
// filter's lowest (lambda r about twice the basement's induction number
// against 4.1e-6) and its sum carries next to nothing of it, so that the
// test above passes whatever the departure is (37.13 / 13.62 / 11650 ohm-m
// at 0.1237 m: the basement's half-space alone, 20 % low at 25 s, 100
// times the layers' diffusion time). There a value is held only where the
// departure itself, of order sqrt(tau / t) (up to twice that measured),
// is at most kLateDeparture; elsewhere it is missing, and the curve at a
// longer offset may serve it (FillFromLongerOffsets). Where the induction
// number reaches 1e-6 the sums lose a few per cent of the departure (2e-3
// of the value where it is 5 %). On 2600 late curves at 0.1 m to 3 km
// (engine/README.md, section 6), against the same curves at 30 times the
// offset: 1108 dBz/dt values beyond 1 % and 620 all-time values beyond 2 %
// at 1e2 to 1e6 tau (up to 20 and 12 %) before, none after.
constexpr double kLateReach = 1.0e-6;
bool BasementDepartureReached(double rho, double r, double t) {
  if (InductionNumber(rho, r, t) >= kLateReach) return true;
  const double tau = LateTimesFrom() / kLateFrom;
  return 2.0 * std::sqrt(tau / t) <= kLateDeparture;
}
// There the model's own dBz/dt stays where it is at least this part of the
// sizes of its sums' terms (they hold about 1e-10 of them): against the
// values from the spectrum less the basement's half-space on 3700 models at
// 5 m to 20 km (latesweep.py cases and the late lists), 16 208 values from
// 1e-6 to 1e-5 of their terms differed by at most 3.2e-4, 14 189 from 1e-7
// to 1e-6 by up to 1.1e-3, 10 048 from 1e-8 to 1e-7 by up to 6.4e-3 and
// 5920 from 1e-9 to 1e-8 by up to 6.8 %. The suite of suite_bench (1 km,
// 100 / 1..1000 / 1000 ohm-m) holds its late values at 1e-6 to 1e-4 of
// their terms and samples no second spectrum for them.
constexpr double kLateHeld = 1.0e-6;
// The model's own sums take its spectrum less the top layer's half-space:
// they must carry the top's late field, and the model's, both at lambda r
// about twice their induction numbers (the model's that of the half-space
// whose late dBz/dt is the value). The Hankel filter's lowest abscissa is
// lambda r = 4.1e-6: below kOwnReach the sums carry little of a late field,
// whatever the size of their terms, and the value is the top's closed form
// plus what they do carry (0.4939 m, 12230 over 5337 ohm-m: 71 % below the
// basement's at 63 s; 0.2257 m, 865.9 / 4.005 / 0.1033 / 8878 ohm-m: 20
// times the value at 100 s). It is held where the model's induction number
// reaches and the top's is below kOwnReach only where the top's closed form
// is at most kOwnTopPart of the value, which bounds what the sums lose of
// it: 1143 over 0.3957 ohm-m at 0.2302 m, the top's induction number 1.9e-6
// and 1.7e-6 and its closed form 1.3e-3 and 1.8e-3 of the value at 4 and
// 5 s, are right to 2e-5; at 50 s, 5.5e-2 of it, 4 % off (0.73 of it lost).
// Elsewhere the value comes from the spectrum less the basement's
// half-space where that holds, else is missing. At 1e-5 and 1e-3 instead,
// of 30 values so hidden that were drawn before, 11 were right to 2e-3 by
// the checker. As set, on 2000 random models at 0.1 to 100 m
// (tools/enginecheck/latesweep.py, --family short) no value from 1e6 times
// the layers' diffusion time on is wrong (252 were, in 26 models, up to
// 190 % off) and none there goes missing; before those times 50 values
// drawn before are hidden, 10 of them right by the checker.
constexpr double kOwnReach = 2.0e-6;
constexpr double kOwnTopPart = 5.0e-3;
bool OwnSumsReach(double v, double t) {
  const FieldsRecord& f = FieldsState();
  if (f.InvRho.size() < 2 || !(t > TopAloneUntil())) return true;
  const ForwardCommonRecord& fc = ForwardCommon();
  // On the wire's axis Hz vanishes at every wavenumber.
  if (fc.SinPhi == 0.0) return true;
  if (!(LateInductionNumber(v, fc.R, fc.SinPhi, t) >= kOwnReach)) return false;
  const double rho1 = 1.0 / f.InvRho.front();
  return InductionNumber(rho1, fc.R, t) >= kOwnReach ||
         std::fabs(HalfSpaceHzRate(rho1, fc.R, fc.SinPhi, t)) <= kOwnTopPart * std::fabs(v);
}

// A value as the curve keeps it (a 32-bit real): missing where it is none,
// or where a field that is there would be stored as 0 or beyond the range.
float CurveValue(double v) {
  const double size = std::fabs(v);
  if (!std::isfinite(v) || (size != 0.0 && !(size >= std::numeric_limits<float>::min() &&
                                              size <= std::numeric_limits<float>::max())))
    return kMissingValue;
  return static_cast<float>(v);
}

// Puts v at i of a curve as CurveValue keeps it and, where outside is
// given, v itself there where the curve cannot hold a value that is there
// (NaN otherwise).
void PutValue(std::span<float> response, std::span<double> outside, size_t i, double v) {
  response[i] = CurveValue(v);
  if (i < outside.size())
    outside[i] = response[i] == kMissingValue && std::isfinite(v) && v != 0.0 ? v
                                                                              : std::numeric_limits<double>::quiet_NaN();
}

// The sine filter's sum of the step fields is held to about 3e-10 to 7e-10
// of the sizes of its terms (measured on the early step-on fields at long
// offsets, where the field is a small remainder of a spectrum that is near
// its direct-current value below the field's own frequencies): a step-on
// field below this part of them is not held to the 2 % of the all-time
// value matched to it. Measured with tools/enginecheck on 3000 layered
// models at 1 to 15 km, first times 1 ns to 1 ms (display 6): without the
// test 67 all-time values are 2 to 14 % off, at 4e-10 four (2.3 to 2.8 %),
// at 4e-9 none; 4e-8 left 619 more values missing that are right (826 on
// 11000 curves of all kinds, none wrong). Where the sine sum keeps fewer
// digits than kStepOnSure the time integral of dBz/dt takes its place
// first (StepOnByIntegral).
constexpr double kStepOnHeld = 4.0e-9;
double StepOnHeld(double v, double size) {
  return std::fabs(v) >= kStepOnHeld * size ? v : std::numeric_limits<double>::quiet_NaN();
}

// The late step-off field comes from the same wavenumber sums as dBz/dt,
// whose error (about 1e-11 of the sizes of the sine filter's terms of the
// field less the top layer's half-space) it carries; below this part of
// those sizes it is not held to the 3 % that keep the all-time value
// within 2 %. 0.116 / 663.8 / 8988 ohm-m over 1.1 cm and 0.36 m at 361.5 m,
// step-off 1.5e-10 to 3e-10 of them from 30 s on, read the basement's 8988
// ohm-m 2 to 3.9 % high and low by turns from 200 s to 1000 s.
constexpr double kStepOffHeld = 5.0e-10;
double StepOffHeld(double v, double size) {
  return std::fabs(v) >= kStepOffHeld * size ? v : std::numeric_limits<double>::quiet_NaN();
}

// The step-on field's sine sum is sure where it is at least this part of
// the sizes of its terms; below, the step-on field is taken from the time
// integral of dBz/dt where that holds it (StepOnByIntegral).
constexpr double kStepOnSure = 1.0e-6;

// A step-on field below this part of its sine sum's terms is checked
// against the time integral of dBz/dt (StepOnByIntegral): held where the
// two meet within kStepOnAgree of it; where they part, the integral is
// taken where it is at least kIntegralSure of the sizes it is summed from,
// and the value is missing where it is not. Hz of 0.15 m of 0.01029 over
// 79.03 ohm-m at 3891 m, 135.6 degrees: its step-on field 1e-4 to 3e-5 of
// those terms from 0.13 to 2 us, where the sums hold about 2e-6 of them,
// drew the all-time value up to 2.6 % off the checker, scattered from
// time to time; the integral, 0.75 to 1 of its sizes, within 1.2e-5.
// Measured (tools/enginecheck, 20 lists, the checker's values cached): at
// 1e-2 only those values move (6 of them, wrong or near it); at 2e-3 33
// all-time values of far-offset curves move, every one toward the
// checker, the worst from 6.1e-3 to 7.9e-5 off; at 5e-4 two move away
// from it (to 5.9e-4).
constexpr double kStepOnRemainder = 1.0e-3;
constexpr double kStepOnAgree = 2.0e-3;
// An integral that is at least this part of those sizes holds about 1e-4
// of itself (see kIntegralHeld).
constexpr double kIntegralSure = 1.0e-2;

// The step-on Hz (A/m per unit moment) at times, where need says so, as the
// time integral of its derivative from t = 0: the top layer's half-space in
// closed form, plus the value the rest of the spectrum keeps above its band
// (the field it adds at once), plus the integral of the cosine filter's
// lagged sums of the rest over the logarithm of time, from lagged times
// early enough that they have vanished (the top layer hides the rest
// there) up to each time. Where the step-on field is a small remainder of
// its spectrum, its sine sum keeps few digits; dBz/dt keeps them, and
// its integral with it. Kept as it was (the sine sum's value, or missing)
// where the integral is a smaller part than kIntegralHeld of the sizes it
// is summed from: its lagged sums and their integration hold about 1e-6 of
// those (measured at long offsets at early times: 6384 / 0.176 / 5473 /
// 2285 / 0.1222 ohm-m at 4892 m, where the step-on field is 1.3e-5 to
// 2.4e-5 of them, took the all-time value 2 to 9 % off).
constexpr double kIntegralHeld = 1.0e-4;
void StepOnByIntegral(const LaggedSpectrum& s, std::span<const float> times, std::span<const uint8_t> need,
                      std::span<double> stepOn, std::span<double> part = {}) {
  const ForwardCommonRecord& fc = ForwardCommon();
  // The latest lagged time needed (its index the smallest), one more for
  // the integration's stencil.
  int64_t first = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < times.size(); ++i) {
    if (!need[i]) continue;
    const double x = std::log(s.TauTop / times[i]) / s.Delta;
    if (!std::isfinite(x) || !(times[i] > 0.0f)) continue;
    first = std::min<int64_t>(first, int64_t{TruncSaturated(std::floor(x))} - (kInterp / 2 - 1));
  }
  if (first == std::numeric_limits<int64_t>::max() || first < 1 || s.High < 0) return;
  const int32_t from = static_cast<int32_t>(first) - 1;
  // Lagged sums from there toward t = 0 until they have vanished: beyond
  // the band's upper end, or a long run far below their largest.
  std::vector<double> c;
  double largest = 0.0;
  int32_t quiet = 0;
  for (int32_t j = from; j <= s.High + 2; ++j) {
    double size = 0.0;
    const double v = LaggedSum(s, j, false, size);
    c.push_back(v);
    largest = std::max(largest, std::fabs(v));
    quiet = std::fabs(v) <= 1.0e-12 * largest ? quiet + 1 : 0;
    if (quiet >= 8 && static_cast<int32_t>(c.size()) >= 3 * kInterp) break;
  }
  const size_t m = c.size();
  if (m < static_cast<size_t>(kInterp + 3)) return;
  // Cumulative integral from the earliest lagged time to each one, each
  // step by the cubic through four lagged sums (the end steps by the
  // trapezoid), in units of the log step.
  std::vector<double> integral(m, 0.0), magnitude(m, 0.0);
  for (size_t k = m - 1; k-- > 0;) {
    const double step = k >= 1 && k + 2 < m ? (13.0 * (c[k] + c[k + 1]) - c[k - 1] - c[k + 2]) / 24.0
                                            : 0.5 * (c[k] + c[k + 1]);
    integral[k] = integral[k + 1] + step;
    magnitude[k] = magnitude[k + 1] + std::fabs(step);
  }
  const double front = 2.0 / std::numbers::pi * s.Delta;
  for (size_t i = 0; i < times.size(); ++i) {
    if (!need[i]) continue;
    const double x = std::log(s.TauTop / times[i]) / s.Delta;
    if (!std::isfinite(x) || !(times[i] > 0.0f)) continue;
    const int64_t lo = int64_t{TruncSaturated(std::floor(x))} - (kInterp / 2 - 1);
    if (lo < from || lo - from + kInterp > static_cast<int64_t>(m)) continue;
    double v = 0.0, size = 0.0;
    for (int32_t a = 0; a < kInterp; ++a) {
      const size_t k = static_cast<size_t>(lo - from + a);
      double l = 1.0;
      for (int32_t q = 0; q < kInterp; ++q)
        if (q != a) l *= (x - static_cast<double>(lo + q)) / static_cast<double>(a - q);
      v += l * integral[k];
      size += std::fabs(l) * magnitude[k];
    }
    const double closed = HalfSpaceHzStepOn(s.TopRho, fc.R, fc.SinPhi, times[i]);
    const double on = closed + s.Above + front * v;
    const double held = std::fabs(closed) + std::fabs(s.Above) + front * size;
    if (std::fabs(on) >= kIntegralHeld * held) stepOn[i] = on;
    if (i < part.size()) part[i] = held > 0.0 ? std::fabs(on) / held : 0.0;
  }
}

}  // namespace

const SineCosineFilter& TimeFilterFor(int32_t /*component*/) {
  // Every shorter published filter loses the late dBz/dt of resistive
  // earths at short offsets (the 201-point one of 2012: 0.9 % at 1 s and
  // 21 % at 10 s on 1000 ohm-m at 250 m, where this one keeps 5e-7 and
  // 1.5e-5), or leaves the spectrum of a thin resistive top incomplete
  // within its shorter band.
  return KeySinCos601;
}

double TopAloneUntil() {
  const FieldsRecord& f = FieldsState();
  if (f.InvRho.size() < 2) return 0.0;
  const double h = f.Thick[0];
  return kMu0 * h * h * f.InvRho[0] / kTopAlone;
}

// Hz's Hankel sums carry an estimate of their error (FieldsRecord::SumError);
// through the cosine filter's weights a lagged time's value carries their
// sum. Where that is more than kSamplesPart of the value (or of
// kRateHeld of its terms, below which it is not held anyway), the
// frequencies that count most in it take the windowed quadrature until
// what the others can move is half that. The filter's sums then hold
// every frequency of a thin conductive top over resistive layers far from
// the source but those that count (4820 m: 0.006623 / 3060 / 2706 /
// 0.8442 / 16800 ohm-m over 0.7861 / 159.5 / 0.1733 / 0.0636 m drew
// dBz/dt 1.1 to 1.9 % off from 40 to 160 us, now within 6e-7 of the
// checker's quadrature).
constexpr double kSamplesPart = 1.0e-4;
// The same for the step fields' sine sums (displays 5 and 6), whose weights
// over their abscissae take a lagged time's low frequencies more than the
// cosine weights do: where the step-on field is the smaller of the two (it
// is matched to the all-time value there), the error they carry is held to
// this part of it, or of kStepOnRemainder of its terms: a step-on field
// below that is checked against the time integral of dBz/dt
// (StepOnByIntegral), which the rule above holds. 15 cm of 0.03691 ohm-m
// over 2.8 cm of 279.7 / 0.02767 ohm-m at 1065 m, its step-on field 4 % of
// its terms: the all-time value zigzagged 1.3 % low at 40 ns, 2.8 % low at
// 50 ns, 2.1 % high at 79 ns (where the top layer alone gives the field)
// and up to 1 % off to 0.3 us; now within 1e-7 of the checker. There the
// sums' estimate was 1e-3 to 3e-3 of the field, its error 1 to 3 %: at
// 3e-3 the values zigzag still. Where the step-off field is the smaller
// (late times), the same rule moved no value of the case lists by 1e-4
// and took 13 % more instructions on the class list (its curves at 1e12 s
// and later); it is not made there.
constexpr double kStepSamplesPart = 1.0e-4;
constexpr double kStepFront = 2.0 / std::numbers::pi;
void RedoUnheldSamples(LaggedSpectrum& s) {
  const Weights* weights = FilterWeights(*s.Filter);
  if (weights == nullptr || s.Error.empty() || s.High < s.Low) return;
  const ForwardCommonRecord& fc = ForwardCommon();
  const double front = kMu0 * 2.0 / std::numbers::pi;
  const int32_t last = static_cast<int32_t>(s.Filter->Base.size()) - 1;
  const std::span<const double> tapered = weights->tapered, sine = weights->sineOverBase;
  std::vector<uint8_t> redo(s.Value.size(), 0);
  std::vector<std::pair<double, int32_t>> parts;
  bool any = false;
  // Marks the frequencies that count most in that sum until what the
  // others carry is half of allowed.
  auto mark = [&](std::span<const double> w, int32_t j, double error, double allowed) {
    if (!(error > allowed)) return;
    parts.clear();
    for (int32_t n = std::max(s.Low, j); n <= std::min(s.High, j + last); ++n)
      parts.emplace_back(std::fabs(w[static_cast<size_t>(n - j)]) * s.Error[static_cast<size_t>(n)], n);
    std::sort(parts.begin(), parts.end(), std::greater<>());
    for (const auto& [part, n] : parts) {
      if (error <= 0.5 * allowed) break;
      error -= part;
      redo[static_cast<size_t>(n)] = 1;
      any = true;
    }
  };
  for (int32_t j = 0; j < s.NTau; ++j) {
    const double tau = s.TauTop * std::exp(-static_cast<double>(j) * s.Delta);
    if (tau <= s.TopAlone) continue;
    double size = 0.0, error = 0.0;
    const double sum = LaggedSum<true>(s, j, false, size, &error);
    if (error != 0.0) {
      const double v = HalfSpaceHzRate(s.TopRho, fc.R, fc.SinPhi, tau) + front * sum / tau;
      mark(tapered, j, error, kSamplesPart * std::max(std::fabs(v), kRateHeld * front * size / tau) * tau / front);
    }
    if (!s.StepFields) continue;
    // The step fields (displays 5 and 6): the sine sum is the step-on field
    // less the top's (and the step-off field less the top's, with the other
    // sign); the all-time value is matched to the smaller of the two.
    const double change = LaggedSum<true>(s, j, true, size, &error);
    if (error == 0.0) continue;
    const double on = std::fabs(HalfSpaceHzStepOn(s.TopRho, fc.R, fc.SinPhi, tau) + kStepFront * change);
    const double off = std::fabs(HalfSpaceHzStepOff(s.TopRho, fc.R, fc.SinPhi, tau) - kStepFront * change);
    if (on > off) continue;
    mark(sine, j, error, kStepSamplesPart * std::max(on, kStepOnRemainder * kStepFront * size) / kStepFront);
  }
  if (!any) return;
  for (size_t n = 0; n < redo.size(); ++n)
    if (redo[n] != 0) {
      s.Value[n] = HzLessTopHalfSpaceWindowed(FrequencyAt(s, static_cast<int32_t>(n))).real();
      s.Error[n] = FieldsState().SumError;
    }
}

// The spectrum of dBz/dt below the band's lowest point is taken as its
// direct-current value, and what its departure would add to the latest
// lagged time's sum, a constant over the curve's times, is left out. Below
// omega tau = kLowestOmegaTau of the latest time that is a small part of
// the spectrum's largest departure, but not of a weak late field: a thin,
// very conductive top over a resistive layer leaves a departure there that
// its late field is a small remainder of, and a curve drew its latest
// times up to 3 % off the same times of a grid going a decade further
// (2.2 m of 0.015 over 6560 / 904 ohm-m at 972 m, typed 1e-3 to 100 s:
// -4.446e-24 at 126 s, where typed to 1000 s it gives -4.581e-24).
// The band is taken further toward direct current, every kStride-th point
// computed, until what the rest can add to the latest lagged sum is at
// most this part of its value (or of kRateHeld of its terms, below which
// it is not held anyway): the departure there, falling no faster than
// the frequency, times the magnitudes of the weights below. A time's value
// then no longer depends on where the grid ends.
constexpr double kTailHeld = 1.0e-5;
void ReachLatestTail(LaggedSpectrum& s, const auto& field, bool errors) {
  const Weights* weights = FilterWeights(*s.Filter);
  if (weights == nullptr || s.Low <= 0 || s.High < s.Low) return;
  const ForwardCommonRecord& fc = ForwardCommon();
  const double front = kMu0 * 2.0 / std::numbers::pi;
  double size = 0.0;
  const double sum = LaggedSum(s, 0, false, size);
  const double latest = HalfSpaceHzRate(s.TopRho, fc.R, fc.SinPhi, s.TauTop) + front * sum / s.TauTop;
  const double allowed = kTailHeld * std::max(std::fabs(latest), kRateHeld * front * size / s.TauTop) * s.TauTop / front;
  if (!(allowed > 0.0)) return;
  // below[m]: the weights' magnitudes below point m, each times the factor
  // by which a departure growing as the frequency is smaller there. The
  // latest lagged time weighs only the filter's length of points from the
  // lattice's start; a point above them adds nothing to its sum (the band
  // can end above them on a grid far wider than the pages take).
  const size_t low = static_cast<size_t>(s.Low), weighed = std::min(low, weights->tapered.size());
  std::vector<double> below(low + 1, 0.0);
  const double step = std::exp(-s.Delta);
  for (size_t n = 0; n < low; ++n)
    below[n + 1] = (below[n] + (n < weighed ? std::fabs(weights->tapered[n]) : 0.0)) * step;
  auto held = [&](int32_t m) {
    return std::fabs(s.Value[static_cast<size_t>(m)] - s.DirectCurrent) * below[static_cast<size_t>(m)] <= allowed;
  };
  if (held(s.Low)) return;
  std::vector<int32_t> at{s.Low};
  int32_t m = s.Low;
  while (m > 0) {
    m = std::max(m - kStride, 0);
    s.Value[static_cast<size_t>(m)] = field(FrequencyAt(s, m));
    if (errors) s.Error[static_cast<size_t>(m)] = FieldsState().SumError;
    at.push_back(m);
    if (held(m)) break;
  }
  for (size_t a = 0; a + 1 < at.size(); ++a)
    for (int32_t k = at[a] - 1; k > at[a + 1]; --k) s.Value[static_cast<size_t>(k)] = Interpolated(s, at, a, k);
  s.Low = m;
}

// How many decades before the last time Hz's own lattice reaches at least.
// Five: a grid of five decades or more (forward_bench's 1e-5 to 1 s) keeps
// its lattice; six took 30 % more instructions on the far curve's display 6.
constexpr double kLatticeDecades = 5.0;

LaggedSpectrum SampleSpectrum(int32_t component, float first, float last, bool stepFields, bool lessBasement) {
  LaggedSpectrum s;
  s.Component = component;
  // Times that are no positive numbers have no lagged grid: nothing is backed.
  if (!(first > 0.0f) || !(last >= first) || !std::isfinite(last)) {
    s.Complete = false;
    return s;
  }
  s.Filter = &TimeFilterFor(component);
  s.Delta = LogStep(*s.Filter);
  const FieldsRecord& f = FieldsState();
  s.Layered = f.InvRho.size() >= 2;
  lessBasement = lessBasement && s.Layered && component != 2;
  const bool hzLessBasement = lessBasement && component == 3;
  s.TopRho = lessBasement ? 1.0 / f.InvRho.back() : f.TopRho;
  s.StepFields = stepFields;
  // The times before anything below the top layer counts take its closed
  // form (the filter's sums there would have to cancel the spectrum's low
  // frequencies to more digits than they hold); the spectrum is sampled
  // from the frequencies of the later ones (see SampleBand).
  s.TopAlone = lessBasement ? 0.0 : TopAloneUntil();
  s.First = first;
  s.Last = last;
  // The lagged times run on the lattice e^(m delta) s from three steps
  // beyond the last time (the interpolation's kInterp points around it) to
  // three before the first. Those of the model's own Hz run on to
  // kSmoothedPoints / 2 beyond it: the smoothing takes its quadratic over
  // that many lagged times around a time, and without them past the last
  // time it fell back to the plain interpolation there, so that a curve's
  // last time was drawn other than the same time of a curve going on
  // (-4.568e-24 at 126 s where the grid ends, -4.582e-24 on a longer one,
  // under 2.2 m of 0.015 over 6560 / 904 ohm-m at 972 m).
  const int32_t beyond = component == 3 && !lessBasement ? kSmoothedPoints / 2 : 3;
  const int32_t top = static_cast<int32_t>(std::ceil(std::log(static_cast<double>(last)) / s.Delta)) + beyond;
  // Hz's own lattice reaches kLatticeDecades before the last time however
  // late the grid starts: whether its spectrum settles at high frequencies
  // (Complete) and which of its points are computed or interpolated were
  // judged on a lattice cut at the grid's first time, so that a later start
  // drew the same times otherwise or left them missing (a curve from 10 s to
  // 1 ks under 4 cm of 636 ohm-m at 621 m missing from 10 to 32 s, drawn
  // alike on grids from 1 ms and 10 us).
  const double reach = static_cast<double>(last) * std::pow(10.0, -kLatticeDecades);
  const double from = component == 3 && !lessBasement ? std::min(static_cast<double>(first), reach) : first;
  const int32_t bottom = static_cast<int32_t>(std::floor(std::log(from) / s.Delta)) - 3;
  s.TauTop = std::exp(top * s.Delta);
  s.NTau = top - bottom + 1;
  s.Value.assign(static_cast<size_t>(s.NTau) + s.Filter->Base.size() - 1, 0.0);
  if (!s.Layered) return s;  // one layer: the closed form alone

  auto field = [&](double omega) {
    if (!lessBasement) return FieldLessTopHalfSpace(component, omega).real();
    return (hzLessBasement ? HzLessBasementHalfSpace(omega) : ExLessBasementHalfSpace(omega)).real();
  };
  // The direct-current Hz of every layered earth is that of a half-space.
  s.DirectCurrent = component == 3 ? 0.0 : field(0.0);
  if (lessBasement && !hzLessBasement) {
    // Ex: the late times of a top far larger than the field. Its Hankel
    // sums hold to the frequencies where the far-field expansion would take
    // their place; the sine weights of the earliest lagged time are taken
    // up to omega t = 1e5 as dBz/dt's below, the value above as it is.
    const ForwardCommonRecord& fc = ForwardCommon();
    s.ClosedShift = HalfSpaceExDirect(f.TopRho, fc.R, fc.CosPhi) - HalfSpaceExDirect(s.TopRho, fc.R, fc.CosPhi);
    s.SizesOfDepartures = true;
    const double earliest = s.TauTop * std::exp(-static_cast<double>(s.NTau - 1) * s.Delta);
    SampleBand(s, field, 1.0e5 / earliest);
  } else if (lessBasement) {
    // dBz/dt takes this spectrum up to omega t = 1e5 of the earliest
    // lagged time alone: the cosine weights, tapered, vanish above (below
    // e^-80); above, it is taken as the 0 it tends to (the Hz of both
    // vanishes at high frequencies). The late step-off field, a part of
    // 1e-18 of the direct-current field and less, takes the sine filter's
    // sums over the whole lattice. Below omega tau = kStrideFrom of the
    // latest time, once it is kStridePart of its largest, the departure
    // falls as a power of the frequency and every kStride-th point is
    // computed (every point down to 1e-6 of it before: of 947 curves of the
    // late-time and class lists, and 143 of 100 / 1..1000 / 1000 ohm-m at
    // 1 km, no stored value moved; the suite's late sums took 28 % fewer
    // instructions).
    const double earliest = s.TauTop * std::exp(-static_cast<double>(s.NTau - 1) * s.Delta);
    SampleBand(s, field, stepFields ? std::numeric_limits<double>::infinity() : 1.0e5 / earliest, kStrideFrom);
    if (!stepFields) s.Above = 0.0;
    s.Complete = true;
  } else {
    const int64_t farFields = f.ElectricFarFields;
    SampleBand(s, field, std::numeric_limits<double>::infinity(), 0.0, component == 3);
    if (component == 3) ReachLatestTail(s, field, true);
    if (component == 3) RedoUnheldSamples(s);
    s.FromFarField = component != 3 && FieldsState().ElectricFarFields != farFields;
  }
  return s;
}

LaggedSpectrum SampleSpectrumWith(const HankelFilter& hankel, double farFieldKr, int32_t component, float first,
                                  float last, bool stepFields) {
  struct Kernel {
    FieldsRecord& f;
    const HankelFilter* hankel;
    double farFieldKr;
    ~Kernel() {
      f.Hankel = hankel;
      f.FarFieldKr = farFieldKr;
    }
  } kernel{FieldsState(), FieldsState().Hankel, FieldsState().FarFieldKr};
  kernel.f.Hankel = &hankel;
  kernel.f.FarFieldKr = farFieldKr;
  return SampleSpectrum(component, first, last, stepFields);
}

namespace {
// The curve's value of a half-space of resistivity rho at time t: dBz/dt of
// Hz, the step-on Ex and Ey, at the forward state's offset and angle.
double HalfSpaceValue(int32_t component, double rho, double t) {
  const ForwardCommonRecord& fc = ForwardCommon();
  switch (component) {
    case 3: return HalfSpaceHzRate(rho, fc.R, fc.SinPhi, t);
    case 1: return HalfSpaceExStepOn(rho, fc.R, fc.CosPhi, t);
    default: return HalfSpaceEyStepOn(rho, fc.R, fc.CosPhi, fc.SinPhi);
  }
}

// The curve's value of the top layer's half-space of a spectrum at time t.
double TopHalfSpaceValue(const LaggedSpectrum& s, double t) {
  const double v = HalfSpaceValue(s.Component, s.TopRho, t);
  return s.Component == 1 ? v + s.ClosedShift : v;
}
}  // namespace

void TopAloneValues(const LaggedSpectrum& own, std::span<const float> times, std::span<float> response,
                    std::span<double> outside) {
  for (size_t i = 0; i < std::min(times.size(), response.size()); ++i)
    if (times[i] <= own.TopAlone) PutValue(response, outside, i, TopHalfSpaceValue(own, times[i]));
}

void TopAloneStepFields(const LaggedSpectrum& own, std::span<const float> times, std::span<double> stepOn,
                        std::span<double> stepOff) {
  const ForwardCommonRecord& fc = ForwardCommon();
  for (size_t i = 0; i < std::min({times.size(), stepOn.size(), stepOff.size()}); ++i)
    if (times[i] <= own.TopAlone) {
      stepOn[i] = HalfSpaceHzStepOn(own.TopRho, fc.R, fc.SinPhi, times[i]);
      stepOff[i] = HalfSpaceHzStepOff(own.TopRho, fc.R, fc.SinPhi, times[i]);
    }
}

void TransientCurve(LaggedSpectrum& spectrum, std::span<const float> times, std::span<float> response,
                    std::span<double> outside, std::span<double> termSizes) {
  const ForwardCommonRecord& fc = ForwardCommon();
  const size_t nt = std::min(times.size(), response.size());
  const double rho = spectrum.TopRho, r = fc.R;
  const bool hz = spectrum.Component == 3;
  const double front = (hz ? kMu0 : 1.0) * 2.0 / std::numbers::pi;
  const FilterSums sums(spectrum, times.first(nt), !hz);
  for (size_t i = 0; i < std::min(nt, termSizes.size()); ++i) termSizes[i] = front * sums.size[i];
  const bool layered = spectrum.Layered;
  std::vector<size_t> cancelled;
  for (size_t i = 0; i < nt; ++i) {
    const double t = times[i];
    const double closed = TopHalfSpaceValue(spectrum, t);
    if (t <= spectrum.TopAlone) {
      PutValue(response, outside, i, closed);
      continue;
    }
    double v = closed + front * sums.value[i];
    // dBz/dt of a layered model less its top layer's half-space: not held
    // where the lagged sums it is interpolated from are not smooth, or
    // where it is below kRateHeld of the sizes of its terms; the whole
    // field is then transformed instead (below), under the same tests.
    if (hz && layered && std::isfinite(v) && v != 0.0) {
      auto closedAt = [&](double tau) { return HalfSpaceHzRate(rho, r, fc.SinPhi, tau); };
      const double rough = Roughness(spectrum, sums, i, front, closedAt);
      if (std::fabs(v) >= kShapeHeld * front * sums.size[i]) {
        // held by its sums: a rough neighbourhood is the curve's own shape
      } else if (!(rough <= kRoughest && std::fabs(v) >= kRateHeld * front * sums.size[i]))
        v = std::numeric_limits<double>::quiet_NaN();
      else if (rough > kScattered)
        v = Smoothed(spectrum, t, front, closedAt, v);
    }
    if (hz && layered && !(std::fabs(closed) <= kCancellation * std::fabs(v))) cancelled.push_back(i);
    // An electric spectrum that did not settle within its lattice still
    // holds its values: every lagged sum is taken whole from sampled values,
    // and what it leaves out beyond the filter's last abscissa was below
    // 1e-8 of every such value measured (18658 of them; 441.2 / 1434 /
    // 0.3943 / 2191 / 19460 ohm-m over thin layers at 233.9 m, whose own
    // spectrum never settles, within 4.4e-5 of tools/enginecheck at 0.1 s).
    const bool settled =
        spectrum.Complete || (spectrum.UnsettledHeld && !hz && std::isfinite(v) && v != 0.0);
    PutValue(response, outside, i, settled ? v : std::numeric_limits<double>::quiet_NaN());
  }
  if (cancelled.empty()) return;
  // The top layer's half-space is far larger than the field: the whole
  // field is transformed instead, with nothing to cancel.
  const LaggedSpectrum& whole = WholeHz(spectrum);
  std::vector<float> at(cancelled.size());
  for (size_t k = 0; k < cancelled.size(); ++k) at[k] = times[cancelled[k]];
  const FilterSums wholeSums(whole, at, false);
  for (size_t k = 0; k < cancelled.size(); ++k) {
    double v = front * wholeSums.value[k];
    const double rough = Roughness(whole, wholeSums, k, front, [](double) { return 0.0; });
    // The cosine filter does not hold the late dBz/dt of a whole field
    // whose induction number is below kLatestInduction (that of the
    // half-space whose late dBz/dt it is), nor where its lagged sums are
    // not smooth, nor below kRateHeld of the sizes of the terms of the
    // field less the top layer's half-space, whose error it carries.
    const bool shape = std::fabs(v) >= kShapeHeld * front * sums.size[cancelled[k]];
    const bool late = LateInductionNumber(v, fc.R, fc.SinPhi, at[k]) < kLatestInduction ||
                      !(shape || rough <= kRoughest) || !(std::fabs(v) >= kRateHeld * front * sums.size[cancelled[k]]);
    if (!late && !shape && rough > kScattered) v = Smoothed(whole, at[k], front, [](double) { return 0.0; }, v);
    PutValue(response, outside, cancelled[k], whole.Complete && !late ? v : std::numeric_limits<double>::quiet_NaN());
  }
}

// The fixed Talbot contour: with M nodes its error falls as about
// 10^(-0.6 M), and its terms are up to e^(0.4 M) of the value (their
// rounding counts in the estimate). The value is taken with the larger M,
// and its difference from the smaller one's is part of its estimate.
constexpr std::array<int32_t, 2> kTalbotNodes{24, 18};
// What the expansion and the contour leave out may be at most this part of
// the value.
constexpr double kFarFieldStepHeld = 1.0e-4;

bool FarFieldCurveValue(int32_t component, double t, double& value, double near, bool stepOn) {
  const FieldsRecord& f = FieldsState();
  if (!(t > 0.0) || f.InvRho.empty()) return false;
  const ForwardCommonRecord& fc = ForwardCommon();
  const bool rate = component == 3 && !stepOn;
  const double closed =
      component == 3 && stepOn ? HalfSpaceHzStepOn(f.TopRho, fc.R, fc.SinPhi, t) : HalfSpaceValue(component, f.TopRho, t);
  double sums[2] = {}, left = 0.0, sizes = 0.0;
  for (size_t n = 0; n < kTalbotNodes.size(); ++n) {
    // s(theta) = c theta (cot theta + i), c = 2 M / (5 t): the function is
    // real on the real axis, so the upper half of the contour serves.
    const int32_t m = kTalbotNodes[n];
    const double c = 2.0 * m / (5.0 * t);
    double sum = 0.0;
    for (int32_t k = 0; k < m; ++k) {
      Complex s(c, 0.0), weight(0.5, 0.0);
      if (k > 0) {
        const double theta = k * std::numbers::pi / m;
        const double cot = std::cos(theta) / std::sin(theta);
        s = Complex(c * theta * cot, c * theta);
        weight = Complex(1.0, theta + (theta * cot - 1.0) * cot);
      }
      // dBz/dt is mu0 times the transform of Hz, the step-on field that of
      // the field over s.
      const Complex front = weight * std::exp(s * t) * (rate ? kMu0 : 1.0 / s) * (c / m);
      // what is left out only grows: a value near the one given cannot hold
      // where the first node's leak alone exceeds twice kFarFieldStepHeld of it
      if (n == 0 && k == 0 && near > 0.0 && std::abs(front) * FarFieldLeak(component, s) > 2.0 * kFarFieldStepHeld * near)
        return false;
      Complex field;
      double leftOut = 0.0;
      if (!FarFieldLaplace(component, s, field, leftOut)) return false;
      const Complex term = front * field;
      sum += term.real();
      if (n == 0) {
        left += std::abs(front) * leftOut;
        sizes += std::abs(term);
        // what is left out only grows: a value near the one given cannot
        // hold any more
        if (near > 0.0 && left > 2.0 * kFarFieldStepHeld * near) return false;
      }
    }
    sums[n] = sum;
    // The second contour only where the first holds.
    if (n == 0 && !(left + 1.0e-15 * sizes <= kFarFieldStepHeld * std::fabs(closed + sum))) return false;
  }
  value = closed + sums[0];
  const double error = std::fabs(sums[0] - sums[1]) + left + 1.0e-15 * sizes;
  return std::isfinite(value) && error <= kFarFieldStepHeld * std::fabs(value);
}

// A value below this part of the sizes of its filter's terms is a small
// remainder of them whose digits the sums may not hold to 1e-4 (near the
// angle where 3 cos^2 - 2 = 0 and far from the source; 6294 over 0.02401
// ohm-m at 2159 m, 35.26 degrees, read 0.94 % off at 5 us, 2.8e-9 of its
// terms; the largest part among the values more than 2e-4 off that the
// expansion gives within it was 1.4e-3): where the expansion holds, its
// value takes the place of theirs. The same for Hz's step-on field and the
// sizes it is summed from (4133 m, 1 to 4 ns: the all-time value scattered
// by up to 6e-4, now within 8e-8 of the checker).
constexpr double kFarFieldTried = 1.0e-2;

void FarFieldStepFields(std::span<const float> times, std::span<double> stepOn, std::span<double> stepOff,
                        std::span<const double> held, bool thin) {
  const ForwardCommonRecord& fc = ForwardCommon();
  // The step-off field is the direct-current field less the step-on field.
  const double dc = HalfSpaceHzDirect(fc.R, fc.SinPhi);
  for (size_t k = 0; k < std::min({times.size(), stepOn.size(), stepOff.size()}); ++k) {
    const bool missing = !std::isfinite(stepOn[k]) || !std::isfinite(stepOff[k]);
    if (!missing && !thin && !(k < held.size() && held[k] < kFarFieldTried)) continue;
    double v = 0.0;
    if (FarFieldCurveValue(3, times[k], v, missing ? 0.0 : std::fabs(stepOn[k]), true)) {
      stepOn[k] = v;
      stepOff[k] = dc - v;
    }
  }
}

void FarFieldValues(std::span<const float> times, std::span<float> response, std::span<double> outside,
                    std::span<const double> termSizes, bool thin) {
  const int32_t component = ForwardCommon().ComponentF;
  for (size_t i = 0; i < std::min(times.size(), response.size()); ++i) {
    const bool missing = response[i] == kMissingValue;
    const double near = missing ? 0.0 : std::fabs(response[i]);
    if (!missing && !thin && !(i < termSizes.size() && near < kFarFieldTried * termSizes[i])) continue;
    double v = 0.0;
    if (FarFieldCurveValue(component, times[i], v, near)) PutValue(response, outside, i, v);
  }
}

// An electric value below this part of the sizes of its filter's terms is
// a small remainder of them (the field near the angle where 3 cos^2 - 2 = 0,
// or where the curve passes through 0). The shorter Hankel filter's sums
// (KeyHankel101, taken where it resolves the top) hold about 1e-8 of those
// sizes: 19.75 / 504.3 / 0.1991 / 121.2 ohm-m at 365.1 m, 35.264 degrees,
// 1.7e-6 to 3.2e-6 of them from 3.2 to 5 us, read +1.5 to -1.4 % off, and
// within 1.4e-4 from the longer one's (KeyHankel201), which takes their
// place there. 0.8316 / 41.34 / 31.21 / 0.0338 ohm-m at 185.1 m, 80 ns to
// 0.8 us, 2e-8 to 1.2e-7 of them, were 2 to 18 % off, and are right from
// the longer filter's. Such a value is then checked against a second
// spectrum where the expansion took the Hankel sums' place.
constexpr double kElectricRemainder = 1.0e-5;
// The second spectrum takes the expansion from this r |k| on (the Hankel
// sums meet it within 3e-7 up to r |k| = 211, see kFarFieldKr in FIELDS.cpp):
// the filter's error at the frequency where the spectrum turns from the one
// to the other moves with it.
constexpr double kFarFieldCheckKr = 150.0;
// The two curves must agree to this part of the value. 10250 / 3.219 /
// 13.15 / 0.0633 ohm-m at 3632 m, 35.264 degrees: from the longer filter
// the values 1 to 2.5 us, up to 2.5 times off, differ by 5.4e-3 to 1.1e-2,
// the right ones from 0.4 to 20 us by 3.9e-3 and less; 0.1107 / 4821 /
// 143.5 ohm-m at 1832 m agree within 8.4e-4.
constexpr double kElectricAgree = 5.0e-3;

void CheckElectricRemainders(const LaggedSpectrum& spectrum, std::span<const float> times,
                             std::span<const double> termSizes, std::span<float> response, std::span<double> outside) {
  const size_t nt = std::min({times.size(), response.size(), termSizes.size()});
  if (spectrum.Component == 3 || !spectrum.Layered || !spectrum.Complete || nt == 0) return;
  std::vector<size_t> doubt;
  for (size_t i = 0; i < nt; ++i)
    if (times[i] > spectrum.TopAlone && response[i] != kMissingValue &&
        !(std::fabs(response[i]) >= kElectricRemainder * termSizes[i]))
      doubt.push_back(i);
  if (doubt.empty()) return;
  // These spectra take the longer Hankel filter.
  const LaggedSpectrum* held = &spectrum;
  LaggedSpectrum longer;
  if (FieldsState().Hankel != &KeyHankel201) {
    // The shorter filter's sums hold fewer digits of such a remainder: the
    // longer one's values take their place.
    longer = SampleSpectrumWith(KeyHankel201, FieldsState().FarFieldKr, spectrum.Component, spectrum.First,
                                spectrum.Last, spectrum.StepFields);
    std::vector<float> better(nt);
    std::vector<double> beyond(nt, std::numeric_limits<double>::quiet_NaN());
    TransientCurve(longer, times.first(nt), better, beyond);
    for (size_t i : doubt) {
      response[i] = better[i];
      if (i < outside.size()) outside[i] = beyond[i];
    }
    held = &longer;
  }
  if (!held->FromFarField) return;
  LaggedSpectrum other = SampleSpectrumWith(KeyHankel201, kFarFieldCheckKr, spectrum.Component, spectrum.First,
                                            spectrum.Last, spectrum.StepFields);
  std::vector<float> again(nt);
  TransientCurve(other, times.first(nt), again);
  for (size_t i : doubt) {
    const double v = response[i];
    if (v != kMissingValue && again[i] != kMissingValue && std::fabs(again[i] - v) <= kElectricAgree * std::fabs(v))
      continue;
    response[i] = kMissingValue;
    if (i < outside.size()) outside[i] = std::numeric_limits<double>::quiet_NaN();
  }
}

// Where the top layer's half-space exceeds an Ex value by more than this,
// the value is also computed less the basement's half-space (as Hz takes
// the whole field past kCancellation).
constexpr double kElectricCancelled = 100.0;
// A value at least this part of the sizes of its terms is kept as it is:
// 467.4 / 0.2604 / 0.1515 ohm-m at 13.48 m, 1e-6 of them at 0.5 and 0.63 ns,
// within 9e-5 of the checker, would move to 3.7e-3 and 3.3e-3 of it at 1e-5;
// at 1e-10 the 31.6 us value of the model under kLessBasementHeld, 5.9e-10
// of them, would stay 4.9 % low.
constexpr double kElectricHeld = 1.0e-7;
// The sums hold about 1e-8 of the sizes of their terms: a value below
// this part of them may be off by 1 % and more, and is held only where it
// does not zigzag about the quadratic through its neighbours by more than
// kHeldScatter. 15.12 cm of 6631 over 4.972 ohm-m at 10.65 m, 144.74
// degrees, 3.5e-7 to 5e-7 of them from 0.5 to 5 ns, read 3.8 % high to
// 3.8 % low by turns (the curve less the basement's half-space, holding
// 0.1 to 0.28 of its own, is within 7.7e-3 there); 9.8 cm of 467.4 / 0.2604
// / 0.1515 ohm-m at 13.48 m, 1e-7 of them from 16 ns to 0.4 us, zigzagged
// by up to 14 %. A sharp turn strays one way at every time around it:
// 3809 / 1.034 / 16.32 / 254.2 / 14.53 ohm-m at 3406 m, 50 ms, 0.29 off its
// quadratic and right to 1e-5, is kept.
constexpr double kElectricWellHeld = 1.0e-6;
constexpr double kHeldScatter = 3.0e-3;
// The two curves meet within this part.
constexpr double kLessBasementAgree = 2.0e-3;
// The curve less the basement's half-space is taken where its value is at
// least this part of the sizes of its terms (what the field does, see
// LaggedSpectrum::SizesOfDepartures). 160 over 0.03015 ohm-m (4.29 cm) at
// 809.5 m, 35.264 degrees: 0.15 to 2 of them from 1 us to 0.5 s, within
// 2e-3 of the checker where it is sure (31.6 to 126 us), where the curve
// less the top's half-space wanders between 1.8e-17 and 3.2e-15 about
// 1.8e-16 from 79 us to 6 ms; 4032 / 25.92 / 0.735 / 4297 / 48.75 ohm-m at
// 403 m, 144.74 degrees, 1.6e-6 to 3e-6 of them, reads 1 to 33 % off.
constexpr double kLessBasementHeld = 1.0e-3;
// A value neither held by its sums nor met by the second curve is missing
// where it strays by more than this part of itself from the quadratic (in
// the logarithm of time) through its four nearest neighbours, or where both
// its neighbours do: 6294 over 0.02401 ohm-m (6.65 m) at 2159 m, 35.26
// degrees, wandered by factors up to 100 from 13 us to 2 ms and changed
// sign; 425.8 / 0.1169 / 1.071 / 0.02936 / 820.2 ohm-m at 4388 m from 5e-19
// to 6e-17 from 0.6 to 50 ms. At 0.01 two right values of the first model
// (5 and 6.3 us, 1e-2 off their quadratic) would go missing.
constexpr double kElectricScatter = 0.1;
// Where neither curve holds, a value the two give this far apart is
// missing; closer, the two are alike to within what either misses by:
// 22.65 / 0.03025 / 11.93 / 21.51 / 33.97 ohm-m at 239.9 m, 25 us, 2.7e-3
// apart, 7e-4 from the checker. From 40 us to 1.3 ms both wander by 5 to
// 37 % about the flat curve there (missing now).
constexpr double kLessBasementApart = 1.0e-2;
// Where the two curves do not meet among the curve's times, a value the two
// give apart is missing where the second curve holds at least this part of
// its term sizes. 160 over 0.03015 ohm-m (4.29 cm) at 809.5 m, typed 1e-6
// to 1e-2 s, meets only past the grid: at 31.6 us the second curve holds
// 1.9 of them and is right, the first is 4.8 % low. At 1e-2 the first
// curve's 6.3 us value under 6.65 m of 6294 ohm-m (2159 m, 1 % off the
// checker; the second curve, 54 % high, holds 6.8e-2 of its sizes) would
// go missing; at 1e-3 also four values within 1e-5 to 6.5e-3 of the
// checker's (unsure) ones: 19310 / 0.02673 / 25.81 / 784.5 ohm-m at
// 716.6 m, 0.63 and 0.79 s; 10250 / 3.219 / 13.15 / 0.0633 ohm-m at 3632 m,
// 12.6 and 15.8 us.
constexpr double kUnmetHeld = 1.0e-1;

namespace {

// How far a value strays from the quadratic in the logarithm of time
// fitted to the values at the four times nearest it (two on each side where
// the curve has them), as a signed part of the value; 0 where one of those
// is missing or the curve has fewer.
double Stray(std::span<const float> times, std::span<const float> values, size_t i) {
  if (values.size() < 5) return 0.0;
  const size_t first = std::min(i >= 2 ? i - 2 : 0, values.size() - 5);
  std::array<double, 4> d{}, y{};
  size_t n = 0;
  for (size_t j = first; j < first + 5; ++j) {
    if (j == i) continue;
    if (values[j] == kMissingValue) return 0.0;
    d[n] = std::log(static_cast<double>(times[j]) / times[i]);
    y[n++] = values[j];
  }
  const std::array<double, 3> c = QuadraticFit(d, y);
  return (values[i] - c[0]) / std::fabs(values[i]);
}

double Scatter(std::span<const float> times, std::span<const float> values, size_t i) {
  return std::fabs(Stray(times, values, i));
}

}  // namespace

void ElectricLessBasement(const LaggedSpectrum& spectrum, std::span<const float> times,
                          std::span<const double> termSizes, std::span<float> response, std::span<double> outside) {
  const size_t nt = std::min({times.size(), response.size(), termSizes.size()});
  if (spectrum.Component != 1 || !spectrum.Layered || !spectrum.Complete || nt == 0) return;
  const ForwardCommonRecord& fc = ForwardCommon();
  auto cancelled = [&](size_t i, double v) {
    return std::fabs(HalfSpaceExStepOn(spectrum.TopRho, fc.R, fc.CosPhi, times[i])) > kElectricCancelled * std::fabs(v);
  };
  size_t from = 0;
  while (from < nt && !(times[from] > spectrum.TopAlone)) ++from;
  // A value its sums hold to less than kElectricWellHeld of their terms is
  // held only where it does not zigzag: where it strays from the curve
  // through its neighbours by kHeldScatter one way and a neighbour does the
  // other way, or where both its neighbours zigzag so, it is not. (A sharp
  // turn strays one way at every time around it.)
  const std::span<const float> curve = response.first(nt);
  std::vector<double> stray(nt);
  std::vector<uint8_t> weak(nt), zigzag(nt), shaky(nt);
  for (size_t i = from; i < nt; ++i) {
    weak[i] = curve[i] != kMissingValue && std::fabs(curve[i]) >= kElectricHeld * termSizes[i] &&
              std::fabs(curve[i]) < kElectricWellHeld * termSizes[i];
    // At the curve's first and last two times the quadratic is carried
    // beyond its points, and strays by more than the value does.
    stray[i] = i >= 2 && i + 2 < nt ? Stray(times.first(nt), curve, i) : 0.0;
  }
  auto opposed = [&](size_t i, size_t j) {
    return std::fabs(stray[j]) > kHeldScatter && stray[i] * stray[j] < 0.0;
  };
  for (size_t i = from; i < nt; ++i)
    zigzag[i] = std::fabs(stray[i]) > kHeldScatter && ((i > from && opposed(i, i - 1)) || (i + 1 < nt && opposed(i, i + 1)));
  for (size_t i = from; i < nt; ++i)
    shaky[i] = weak[i] && (zigzag[i] || (i > from && i + 1 < nt && zigzag[i - 1] && zigzag[i + 1]));
  auto held = [&](size_t i, double v) { return std::fabs(v) >= kElectricHeld * termSizes[i] && !shaky[i]; };
  // Only a curve with a value its sums do not hold takes the second
  // spectrum; its missing values then take part too.
  size_t last = nt;
  bool doubtful = false;
  for (size_t i = from; i < nt; ++i)
    if (response[i] == kMissingValue || cancelled(i, response[i])) {
      last = i;
      doubtful = doubtful || (response[i] != kMissingValue && !held(i, response[i]));
    }
  if (!doubtful) return;
  LaggedSpectrum less = SampleSpectrum(1, times[from], times[last], false, true);
  std::vector<float> other(nt, kMissingValue);
  std::vector<double> beyond(nt), sizes(nt);
  if (less.Complete) TransientCurve(less, times.first(nt), other, beyond, sizes);
  auto meet = [&](size_t j) {
    return response[j] != kMissingValue && other[j] != kMissingValue &&
           std::fabs(static_cast<double>(other[j]) - response[j]) <= kLessBasementAgree * std::fabs(response[j]);
  };
  auto drop = [&](size_t i) {
    response[i] = kMissingValue;
    if (i < outside.size()) outside[i] = std::numeric_limits<double>::quiet_NaN();
  };
  // The values neither held by their sums nor met by the second curve, as
  // the first curve gave them.
  const std::vector<float> own(response.begin(), response.begin() + static_cast<std::ptrdiff_t>(nt));
  std::vector<uint8_t> unsure(nt);
  for (size_t i = from; i <= last; ++i)
    unsure[i] = own[i] != kMissingValue && cancelled(i, own[i]) && !held(i, own[i]) && !meet(i);
  // Where the two never meet, the basement's filter sums do not hold the
  // layers above it. Before the first pair of times where they meet, the
  // second curve takes the place of a value only where the two are
  // kLessBasementApart apart (the top's half-space, larger there, is a
  // better part to take away while its values are close).
  size_t met = from;
  while (met + 1 < nt && !(meet(met) && meet(met + 1))) ++met;
  for (size_t i = from; met + 1 < nt && i <= last; ++i) {
    const double v = response[i], w = other[i];
    if (w == kMissingValue) continue;
    if (v != kMissingValue && (!cancelled(i, v) || held(i, v) || meet(i))) continue;
    if (v == kMissingValue && !cancelled(i, w)) continue;
    const bool apart = v == kMissingValue || std::fabs(w - v) > kLessBasementApart * std::fabs(v);
    if (i < met && !apart && !shaky[i]) continue;
    if (std::fabs(w) >= kLessBasementHeld * sizes[i]) {
      response[i] = other[i];
      if (i < outside.size()) outside[i] = beyond[i];
    } else if (v != kMissingValue && apart) {
      drop(i);
    }
  }
  // Where the two do not meet among these times, which of them is right is
  // not known: they may meet past the last time (the grid ends where the
  // times typed do). A value the two give kLessBasementApart apart, where
  // the second curve holds kUnmetHeld of its own term sizes, is missing.
  if (met + 1 >= nt)
    for (size_t i = from; i <= last; ++i)
      if (unsure[i] && other[i] != kMissingValue && std::fabs(other[i]) >= kUnmetHeld * sizes[i] &&
          std::fabs(other[i] - own[i]) > kLessBasementApart * std::fabs(own[i]))
        drop(i);
  // What is left of them is missing where it strays from its neighbours,
  // or where both its neighbours stray from theirs (it may lie on a curve
  // through two of them by chance).
  std::vector<uint8_t> strays(nt);
  for (size_t i = from; i <= last; ++i)
    strays[i] = unsure[i] && (shaky[i] || !(Scatter(times.first(nt), own, i) <= kElectricScatter));
  for (size_t i = from; i <= last; ++i)
    if (unsure[i] && response[i] == own[i] &&
        (strays[i] || ((i == 0 || strays[i - 1]) && (i + 1 == nt || strays[i + 1]))))
      drop(i);
}

void LateHzRates(const LaggedSpectrum& basement, std::span<const float> times, std::span<double> rate) {
  const ForwardCommonRecord& fc = ForwardCommon();
  const size_t nt = std::min(times.size(), rate.size());
  const double front = kMu0 * 2.0 / std::numbers::pi;
  const FilterSums sums(basement, times.first(nt), false);
  for (size_t i = 0; i < nt; ++i) {
    const double closed = HalfSpaceHzRate(basement.TopRho, fc.R, fc.SinPhi, times[i]);
    const double rest = front * sums.value[i];
    rate[i] = basement.Complete && BasementDepartureReached(basement.TopRho, fc.R, times[i]) &&
                      std::fabs(rest) <= BasementDepartureHeld(basement.TopRho, fc.R, times[i]) * std::fabs(closed)
                  ? closed + rest
                  : std::numeric_limits<double>::quiet_NaN();
  }
}

double LateTimesFrom() {
  const FieldsRecord& f = FieldsState();
  const size_t nl = f.InvRho.size();
  if (nl < 2) return std::numeric_limits<double>::infinity();
  // The time the layers above the basement take to fade from the field:
  // the diffusion time of their thickness at the least resistivity, and
  // that of their conductance in the basement.
  double depth = 0.0, conductance = 0.0, least = 1.0 / f.InvRho.back();
  for (size_t j = 0; j + 1 < nl; ++j) {
    depth += f.Thick[j];
    conductance += f.Thick[j] * f.InvRho[j];
    least = std::min(least, 1.0 / f.InvRho[j]);
  }
  return kLateFrom * kMu0 * std::max(depth * depth / least, conductance * conductance / f.InvRho.back());
}

void LateHzCurve(LaggedSpectrum& basement, std::span<const float> times, bool stepFields, std::span<float> response,
                 std::span<double> outside, std::span<const double> termSizes) {
  const FieldsRecord& f = FieldsState();
  const size_t nt = std::min(times.size(), response.size());
  basement = LaggedSpectrum{};
  if (f.InvRho.size() < 2 || nt == 0) return;
  // From the first time late for the layers where the curve is missing,
  // where the model's own sums cannot reach the late field (kOwnReach), or
  // where the basement's induction number is below kLateInduction and the
  // value is not held by its own sums (see kLateHeld).
  const double lateFrom = LateTimesFrom();
  const ForwardCommonRecord& fc = ForwardCommon();
  const double basementRho = 1.0 / f.InvRho.back();
  std::vector<uint8_t> unreached(nt);
  for (size_t i = 0; i < nt; ++i) unreached[i] = response[i] != kMissingValue && !OwnSumsReach(response[i], times[i]);
  auto doubtful = [&](size_t i) {
    if (response[i] == kMissingValue || unreached[i]) return true;
    if (!(InductionNumber(basementRho, fc.R, times[i]) <= kLateInduction)) return false;
    return !(i < termSizes.size() && std::fabs(response[i]) >= kLateHeld * termSizes[i]);
  };
  size_t from = 0;
  while (from < nt && !(times[from] >= lateFrom && doubtful(from))) ++from;
  if (from < nt) {
    const std::span<const float> late = times.subspan(from, nt - from);
    basement = SampleSpectrum(3, late.front(), late.back(), stepFields, true);
    std::vector<double> rate(late.size());
    LateHzRates(basement, late, rate);
    for (size_t k = 0; k < late.size(); ++k)
      if (std::isfinite(rate[k])) {
        PutValue(response, outside, from + k, rate[k]);
        unreached[from + k] = 0;
      }
  }
  // What neither holds is missing.
  for (size_t i = 0; i < nt; ++i)
    if (unreached[i]) PutValue(response, outside, i, std::numeric_limits<double>::quiet_NaN());
}

void LateHzStepFields(const LaggedSpectrum& basement, std::span<const float> times, std::span<double> stepOn,
                      std::span<double> stepOff) {
  const ForwardCommonRecord& fc = ForwardCommon();
  const size_t nt = std::min({times.size(), stepOn.size(), stepOff.size()});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const FilterSums sums(basement, times.first(nt), true);
  for (size_t i = 0; i < nt; ++i) {
    const double t = times[i];
    const double on = HalfSpaceHzStepOn(basement.TopRho, fc.R, fc.SinPhi, t);
    const double off = HalfSpaceHzStepOff(basement.TopRho, fc.R, fc.SinPhi, t);
    const double rest = 2.0 / std::numbers::pi * sums.value[i];
    const bool held = basement.Complete && BasementDepartureReached(basement.TopRho, fc.R, t) &&
                      std::fabs(rest) <= BasementDepartureHeld(basement.TopRho, fc.R, t) * std::min(std::fabs(on), std::fabs(off));
    stepOn[i] = held ? on + rest : nan;
    stepOff[i] = held ? off - rest : nan;
  }
}

void HzStepFields(LaggedSpectrum& spectrum, std::span<const float> times, std::span<double> stepOn,
                  std::span<double> stepOff, std::span<double> held, std::span<double> offHeld) {
  const ForwardCommonRecord& fc = ForwardCommon();
  const size_t nt = std::min({times.size(), stepOn.size(), stepOff.size()});
  const double rho = spectrum.TopRho, r = fc.R;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double front = 2.0 / std::numbers::pi;
  const FilterSums sums(spectrum, times.first(nt), true);
  const bool layered = spectrum.Layered;
  std::vector<size_t> cancelled, remainders;
  std::vector<uint8_t> sure(nt, 1);
  for (size_t i = 0; i < nt; ++i) {
    const double t = times[i];
    // The step-on field is (2 / pi) integral of Re(Hz) sin(omega t) / omega d omega.
    const double x = front * sums.value[i], size = front * sums.size[i];
    const double on = HalfSpaceHzStepOn(rho, r, fc.SinPhi, t), off = HalfSpaceHzStepOff(rho, r, fc.SinPhi, t);
    if (t <= spectrum.TopAlone) {
      stepOn[i] = on;
      stepOff[i] = off;
      continue;
    }
    stepOn[i] = spectrum.Complete ? StepOnHeld(on + x, size) : nan;
    stepOff[i] = spectrum.Complete ? StepOffHeld(off - x, layered ? size : 0.0) : nan;
    if (i < held.size()) held[i] = std::fabs(on + x) / (std::fabs(on) + size);
    if (i < offHeld.size()) offHeld[i] = std::fabs(off - x) / (std::fabs(off) + size);
    sure[i] = !spectrum.Complete || !layered || std::fabs(stepOn[i]) >= kStepOnSure * (std::fabs(on) + size);
    if (layered && !(std::fabs(on) <= kCancellation * std::fabs(stepOn[i]) &&
                     std::fabs(off) <= kCancellation * std::fabs(stepOff[i])))
      cancelled.push_back(i);
    else if (sure[i] && layered && std::isfinite(stepOn[i]) &&
             std::fabs(stepOn[i]) < kStepOnRemainder * (std::fabs(on) + size))
      remainders.push_back(i);
  }
  if (!cancelled.empty()) {
    const LaggedSpectrum& whole = WholeHz(spectrum);
    std::vector<float> at(cancelled.size());
    for (size_t k = 0; k < cancelled.size(); ++k) at[k] = times[cancelled[k]];
    const FilterSums wholeSums(whole, at, true);
    const double dc = HalfSpaceHzDirect(r, fc.SinPhi);
    for (size_t k = 0; k < cancelled.size(); ++k) {
      // Step-on: the direct-current value plus (2 / pi) integral of
      // Re(Hz - Hz(0)) sin(omega t) / omega; step-off: the direct-current value less that.
      const double x = front * wholeSums.value[k], size = front * wholeSums.size[k];
      const size_t i = cancelled[k];
      stepOn[i] = whole.Complete ? StepOnHeld(dc + x, size) : nan;
      stepOff[i] = whole.Complete ? StepOffHeld(-x, front * sums.size[i]) : nan;
      if (i < held.size()) held[i] = std::fabs(dc + x) / (std::fabs(dc) + size);
      if (i < offHeld.size()) offHeld[i] = std::fabs(x) / (front * sums.size[i] + size);
      sure[i] = !whole.Complete || std::fabs(stepOn[i]) >= kStepOnSure * size;
    }
  }
  // Where the sine sum of the step-on field keeps too few digits, the time
  // integral of dBz/dt takes its place.
  std::vector<uint8_t> need(nt, 0);
  bool any = false;
  for (size_t i = 0; i < nt; ++i) any = (need[i] = sure[i] == 0) || any;
  if (any) StepOnByIntegral(spectrum, times.first(nt), need, stepOn.first(nt));
  // A sine sum that holds the step-on field as a smaller remainder than
  // kStepOnRemainder of its terms is held where that integral, where it
  // holds, meets it within kStepOnAgree; where they part, the integral is
  // taken where it is at least kIntegralSure of the sizes it is summed
  // from, and the value is missing where it is not.
  if (remainders.empty()) return;
  std::vector<double> integral(stepOn.begin(), stepOn.begin() + static_cast<std::ptrdiff_t>(nt));
  std::fill(need.begin(), need.end(), 0);
  for (size_t i : remainders) {
    need[i] = 1;
    integral[i] = nan;
  }
  std::vector<double> part(nt, 0.0);
  StepOnByIntegral(spectrum, times.first(nt), need, integral, part);
  for (size_t i : remainders)
    if (std::isfinite(integral[i]) && !(std::fabs(integral[i] - stepOn[i]) <= kStepOnAgree * std::fabs(stepOn[i])))
      stepOn[i] = part[i] >= kIntegralSure ? integral[i] : nan;
}

double ThinTopLine(float without, float thickened, double part) {
  if (without == kMissingValue || thickened == kMissingValue) return std::numeric_limits<double>::quiet_NaN();
  return without + part * (static_cast<double>(thickened) - without);
}

bool ThinTopChangeWithin(float without, float thickened, double part) {
  return without != kMissingValue && thickened != kMissingValue &&
         std::fabs(static_cast<double>(thickened) - without) <= part * std::fabs(without);
}

float ThinTopValue(float without, float thickened, double part) {
  if (!ThinTopChangeWithin(without, thickened, kThinTopChange)) return kMissingValue;
  return static_cast<float>(ThinTopLine(without, thickened, part));
}

float ThinTopCarried(float without, float thickened, float twice, double part) {
  if (without == kMissingValue || thickened == kMissingValue || twice == kMissingValue) return kMissingValue;
  // f(h) = f(0) + a h + b h^2 through h = 0, hStar and 2 hStar: the
  // interpolation at part hStar is off by b hStar^2 part (1 - part), with
  // the second difference 2 b hStar^2.
  const double change = static_cast<double>(thickened) - without;
  const double bend = static_cast<double>(twice) - 2.0 * static_cast<double>(thickened) + without;
  const double value = ThinTopLine(without, thickened, part);
  const double off = 0.5 * std::fabs(bend) * part * std::fabs(1.0 - part);
  if (!(std::fabs(bend) <= std::fabs(change)) || !(off <= kThinTopBend * std::fabs(value))) return kMissingValue;
  return static_cast<float>(value);
}

void ThinTopDoubt(CurveSpectra& spectra) {
  const LaggedSpectrum& direct = spectra.Direct;
  const LaggedSpectrum& a = spectra.Model;
  const LaggedSpectrum& b = spectra.Thickened;
  LaggedSpectrum& d = spectra.Doubt;
  d = LaggedSpectrum{};
  const size_t count = direct.Value.size();
  if (!direct.Complete || !a.Complete || !b.Complete || direct.Component != 3 || a.Value.size() != count ||
      b.Value.size() != count || count == 0)
    return;
  HzOnLatticeOf(d, direct);
  d.Layered = true;
  // The expansion holds from some frequency upward: from the top of the
  // lattice down to the first frequency where it does not.
  int32_t far = static_cast<int32_t>(count);
  while (far > 0 && HzFromFarField(FrequencyAt(direct, far - 1))) --far;
  // The whole fields are compared: the three models' top layers differ.
  for (int32_t n = 0; n < far; ++n) {
    const double x = WholeHzAt(direct, n), u = WholeHzAt(a, n), v = WholeHzAt(b, n);
    d.Value[static_cast<size_t>(n)] = x - (u + spectra.Part * (v - u));
  }
}

void ThinTopDoubts(const LaggedSpectrum& spectrum, std::span<const float> times, bool stepFields, std::span<double> out) {
  const size_t nt = std::min(times.size(), out.size());
  if (spectrum.Value.empty()) {
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(nt), std::numeric_limits<double>::infinity());
    return;
  }
  const double front = (stepFields ? 1.0 : kMu0) * 2.0 / std::numbers::pi;
  const FilterSums sums(spectrum, times.first(nt), stepFields);
  for (size_t i = 0; i < nt; ++i)
    out[i] = std::isfinite(sums.value[i]) ? std::fabs(front * sums.value[i]) : std::numeric_limits<double>::infinity();
}
