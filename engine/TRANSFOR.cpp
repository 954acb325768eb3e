#include "engine/TRANSFOR.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/FIELDS.h"
#include "engine/ForwardCommon.h"
#include "engine/HalfSpace.h"
#include "engine/KeyFilters.h"
#include "VOZUVar/NumericHelpers.h"

namespace {

constexpr int32_t kLastWeight = kFourierPoints - 1;

// The filter's log step: its abscissae grow by e^delta from point to point.
const double kDelta = (std::log(KeyFourierBase[kLastWeight]) - std::log(KeyFourierBase[0])) / kLastWeight;

// The sine weights divided by their abscissae (the step fields take the
// field over omega), and the sums of each kind of weight below every point:
// the part of a sum over which the field is at its direct-current value.
// The sine weights over their abscissae sum to pi/2 (1 + 1.25e-3), not
// pi/2: the filter is made for fields that vanish at direct current, and the
// excess sits on its lowest abscissae (below omega t = 1e-8), where the
// field is at its direct-current value; it is taken out with that value.
struct Weights {
  std::array<double, kFourierPoints> sineOverBase{};
  std::array<double, kFourierPoints + 1> sineBelow{}, cosineBelow{};
  double sineExcess = 0.0;
};
const Weights& FilterWeights() {
  static const Weights w = [] {
    Weights v;
    for (size_t k = 0; k < kFourierPoints; ++k) {
      v.sineOverBase[k] = KeyFourierSine[k] / KeyFourierBase[k];
      v.sineBelow[k + 1] = v.sineBelow[k] + v.sineOverBase[k];
      v.cosineBelow[k + 1] = v.cosineBelow[k] + KeyFourierCosine[k];
    }
    v.sineExcess = v.sineBelow[kFourierPoints] - std::numbers::pi / 2.0;
    return v;
  }();
  return w;
}

// The band of the spectrum ends where three values in a row lie below this
// part of its largest (above it) or of their distance from the
// direct-current value (below it).
constexpr double kBandTol = 1.0e-13;
// Toward direct current the band goes at least down to omega tau = this for
// the time derivative, and this squared for the step fields: the field's
// departure from its direct-current value below it adds less than about
// (omega tau)^(5/2) of the value of the latest time to dBz/dt and
// (omega tau) of the departure to a step field.
constexpr double kLowestOmegaTau = 1.0e-3;

// Points of the interpolation between the lagged times.
constexpr int32_t kInterp = 6;

double FrequencyAt(const LaggedSpectrum& s, int32_t n) { return KeyFourierBase[0] * std::exp(n * kDelta) / s.TauTop; }

// The filter's sum for lagged time j with the given weights: the band
// itself, and the direct-current value times the weights below it.
double LaggedSum(const LaggedSpectrum& s, int32_t j, bool sine) {
  const Weights& w = FilterWeights();
  const int32_t from = std::max(s.Low, j), to = std::min(s.High, j + kLastWeight);
  double sum = 0.0;
  for (int32_t n = from; n <= to; ++n) {
    const size_t k = static_cast<size_t>(n - j);
    sum += (sine ? w.sineOverBase[k] : KeyFourierCosine[k]) * s.Value[static_cast<size_t>(n)];
  }
  if (s.DirectCurrent != 0.0) {
    const size_t below = static_cast<size_t>(std::clamp(s.Low - j, 0, kFourierPoints));
    sum += s.DirectCurrent * (sine ? w.sineBelow[below] - w.sineExcess : w.cosineBelow[below]);
  }
  return sum;
}

// The filter's sum at each time of times (sine: the step field over omega;
// otherwise the cosine transform of the field), interpolated between the
// lagged times around it; times outside the lagged grid are NaN.
void FilterSums(const LaggedSpectrum& s, std::span<const float> times, bool sine, std::span<double> out) {
  std::vector<double> lagged(static_cast<size_t>(s.NTau), 0.0);
  std::vector<bool> done(static_cast<size_t>(s.NTau), false);
  for (size_t i = 0; i < times.size() && i < out.size(); ++i) {
    // A time that is no positive number, or a spectrum that was never
    // sampled, has no place on the lagged grid.
    const double x = std::log(s.TauTop / times[i]) / kDelta;
    const int64_t from =
        std::isfinite(x) && times[i] > 0.0f ? int64_t{TruncSaturated(std::floor(x))} - (kInterp / 2 - 1) : -1;
    if (from < 0 || from > s.NTau - kInterp) {
      out[i] = std::numeric_limits<double>::quiet_NaN();
      continue;
    }
    double v = 0.0;
    for (int32_t a = 0; a < kInterp; ++a) {
      const size_t j = static_cast<size_t>(from + a);
      if (!done[j]) {
        const double tau = s.TauTop * std::exp(-static_cast<double>(j) * kDelta);
        lagged[j] = LaggedSum(s, static_cast<int32_t>(j), sine) / (sine ? 1.0 : tau);
        done[j] = true;
      }
      double l = 1.0;
      for (int32_t c = 0; c < kInterp; ++c)
        if (c != a) l *= (x - (from + c)) / static_cast<double>(a - c);
      v += l * lagged[j];
    }
    out[i] = v;
  }
}

}  // namespace

LaggedSpectrum SampleSpectrum(int32_t component, float first, float last, bool stepFields) {
  LaggedSpectrum s;
  s.Component = component;
  // Times that are no positive numbers have no lagged grid: nothing is backed.
  if (!(first > 0.0f) || !(last >= first) || !std::isfinite(last)) {
    s.Complete = false;
    return s;
  }
  // The lagged times run on the lattice e^(m delta) s from three steps
  // beyond the last time to three before the first.
  const int32_t top = static_cast<int32_t>(std::ceil(std::log(static_cast<double>(last)) / kDelta)) + 3;
  const int32_t bottom = static_cast<int32_t>(std::floor(std::log(static_cast<double>(first)) / kDelta)) - 3;
  s.TauTop = std::exp(top * kDelta);
  s.NTau = top - bottom + 1;
  const int32_t count = s.NTau + kLastWeight;
  s.Value.assign(static_cast<size_t>(count), 0.0);
  if (FieldsState().InvRho.size() < 2) return s;  // one layer: the closed form alone

  auto field = [&](double omega) { return FieldLessTopHalfSpace(component, omega).real(); };
  // The direct-current Hz of every layered earth is that of a half-space.
  s.DirectCurrent = component == 3 ? 0.0 : field(0.0);

  // From the frequency of the middle time outward: down to direct current
  // first, then up until the top layer hides the rest.
  const double middle = std::sqrt(static_cast<double>(first) * last);
  const int32_t start = std::clamp(static_cast<int32_t>(std::lround(std::log(s.TauTop / (middle * KeyFourierBase[0])) / kDelta)), 0,
                                   count - 1);
  const double lowest = stepFields || component != 3 ? kLowestOmegaTau * kLowestOmegaTau : kLowestOmegaTau;
  double largest = 0.0;
  int32_t n = start, quiet = 0;
  for (; n >= 0; --n) {
    const double v = field(FrequencyAt(s, n));
    s.Value[static_cast<size_t>(n)] = v;
    const double away = std::fabs(v - s.DirectCurrent);
    largest = std::max({largest, std::fabs(v), away});
    quiet = away <= kBandTol * largest ? quiet + 1 : 0;
    if (quiet >= 3 || FrequencyAt(s, n) * s.TauTop <= lowest) break;
  }
  s.Low = std::max(n, 0);
  quiet = 0;
  for (n = start + 1; n < count && quiet < 3; ++n) {
    const double v = field(FrequencyAt(s, n));
    s.Value[static_cast<size_t>(n)] = v;
    largest = std::max(largest, std::fabs(v));
    quiet = std::fabs(v) <= kBandTol * largest ? quiet + 1 : 0;
  }
  s.High = n - 1;
  s.Complete = quiet >= 3;
  return s;
}

void TransientCurve(const LaggedSpectrum& spectrum, std::span<const float> times, std::span<float> response) {
  const ForwardCommonRecord& fc = ForwardCommon();
  const size_t nt = std::min(times.size(), response.size());
  const double rho = FieldsState().TopRho, r = fc.R;
  const bool hz = spectrum.Component == 3;
  std::vector<double> sums(nt, 0.0);
  FilterSums(spectrum, times.first(nt), !hz, sums);
  for (size_t i = 0; i < nt; ++i) {
    const double t = times[i];
    double v;
    if (hz)
      v = HalfSpaceHzRate(rho, r, fc.SinPhi, t) + kMu0 * 2.0 / std::numbers::pi * sums[i];
    else
      v = (spectrum.Component == 1 ? HalfSpaceExStepOn(rho, r, fc.CosPhi, t)
                                   : HalfSpaceEyStepOn(rho, r, fc.CosPhi, fc.SinPhi)) +
          2.0 / std::numbers::pi * sums[i];
    response[i] = spectrum.Complete && std::isfinite(v) ? static_cast<float>(v) : kMissingValue;
  }
}

void HzStepFields(const LaggedSpectrum& spectrum, std::span<const float> times, std::span<double> stepOn,
                  std::span<double> stepOff) {
  const ForwardCommonRecord& fc = ForwardCommon();
  const size_t nt = std::min({times.size(), stepOn.size(), stepOff.size()});
  const double rho = FieldsState().TopRho, r = fc.R;
  std::vector<double> sums(nt, 0.0);
  FilterSums(spectrum, times.first(nt), true, sums);
  for (size_t i = 0; i < nt; ++i) {
    const double t = times[i];
    // The step-on field is (2 / pi) integral of Re(Hz) sin(omega t) / omega d omega.
    const double x = spectrum.Complete ? 2.0 / std::numbers::pi * sums[i] : std::numeric_limits<double>::quiet_NaN();
    stepOn[i] = HalfSpaceHzStepOn(rho, r, fc.SinPhi, t) + x;
    stepOff[i] = HalfSpaceHzStepOff(rho, r, fc.SinPhi, t) - x;
  }
}
