#include "engine/AllTime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/ForwardCommon.h"
#include "engine/HalfSpace.h"
#include "engine/TRANSFOR.h"

namespace {

// One per thread: a suite computes its members on several threads at once.
thread_local AllTimeSearchRecord gSearch;

// The induction number at which the early-time apparent resistivity of a
// half-space, as a function of its resistivity at a fixed time, is
// largest: u g'(u) = 2 g(u) for the impulse shape g of the closed form.
// Larger u (lower resistivity) is the early-time branch, smaller u the
// late-time one.
constexpr double kLargestEarlyRhoU = 1.6136328;

// The latest induction number of an all-time value: the sine filter's
// late step fields of a layered model drift from the value as u falls
// (100 / 10 ohm-m over 200 m at 1000 m keeps 10.02 ohm-m at u = 6.3e-5 and
// drifts to 10.06 at 4.5e-5, 10.17 at 3.2e-5 and 17 at 1.1e-5). Measured
// on the late times of 3600 layered models at 100 m to 3 km against the
// basement's resistivity: at most 1.2 % off at u = 8e-5 to 1e-4, 1.6 % at
// 7e-5 to 8e-5, 1.9 % at 6.5e-5 to 7e-5, and up to 3 % from 5e-5 to 6.5e-5
// (29890 / 2868 / 9963 ohm-m over 1.2 and 22.6 m at 245 m: -2.5 % at
// 501 s, -4.8 % at 794 s).
constexpr double kLatestAllTimeInduction = 7.0e-5;

// Below kLatestAllTimeInduction, down to kLateStepOffInduction, a value
// matched to a step-off field that its own sums hold to at least
// kLateStepOffHeld of their terms is kept where the spectrum less the
// basement's half-space does not give it: those sums carry about 1e-11 of
// their terms. 36.4 / 2.74 / 359 ohm-m over 2.53 and 1630 m at 12.5 m
// (the basement too deep for that spectrum to reach by 316 s): step-off
// 8.5e-6 to 2e-5 of its terms at 126 to 316 s, the values 86 to 145
// ohm-m, were missing. 0.8777 / 5926 / 22690 ohm-m at 11.94 m, step-off
// 5e-10 to 5e-9 of its terms from 1.6 to 126 s, stays missing: its own
// values scatter (16100 to 27100 ohm-m by turns from 50 to 126 s). Fields held even to 5e-5 of their terms drift as u
// falls further (2456 / 0.75 / 159.1 ohm-m over 293.5 and 112.7 m at
// 5.7 m: 5e-5 off at u = 8.3e-6, 9e-4 at 4.6e-6, 2.9 % at 2.3e-6; within
// 1e-6 at 2.5e-5), hence the floor.
constexpr double kLateStepOffHeld = 5.0e-6;
constexpr double kLateStepOffInduction = 2.0e-5;

// Early-time apparent resistivity of a half-space of resistivity rho at
// time t: its impulse Hz with the early-time scaling (sin phi = 1).
double HalfSpaceEarlyRho(double rho, float t, float r) {
  float hz = 0.0f;
  HZEXACT(t, 1.0f, 1.0f, r, 90.0f, static_cast<float>(rho), hz);
  const double r2 = static_cast<double>(r) * r;
  return hz * r2 * r2 * static_cast<double>(ForwardCommonRecord::TwoPiF) / 3.0;
}

// The resistivity on one branch of the half-space whose early-time
// apparent resistivity at t is target: bisection in log rho between lo
// and hi, where the early-time value rises from lo to hi when rising.
double BranchRoot(double target, float t, float r, double lo, double hi, bool rising) {
  for (int32_t it = 0; it < 200; ++it) {
    const double mid = std::sqrt(lo * hi);
    const bool below = HalfSpaceEarlyRho(mid, t, r) < target;
    if (below == rising)
      lo = mid;
    else
      hi = mid;
    if (hi / lo < 1.0 + 1.0e-9) break;
  }
  return std::sqrt(lo * hi);
}

// The half-space matched to the curve at its first time: its early-time
// apparent resistivity at t1 equals the curve's. Two half-spaces match (one
// on the early-time branch, one on the late-time branch); the one whose
// slope from t1 to t2 is nearer the curve's own is taken. With one time
// only, or when no half-space reaches the curve's value, the nearest one.
double MatchedHalfSpace(float r, std::span<const float> times, std::span<const float> curve, int32_t nt) {
  const float t1 = times[0];
  const double target = curve[0];
  const double peakRho = kMu0 * static_cast<double>(r) * r / (4.0 * t1 * kLargestEarlyRhoU * kLargestEarlyRhoU);
  if (!(target < HalfSpaceEarlyRho(peakRho, t1, r))) return peakRho;
  const double early = BranchRoot(target, t1, r, peakRho * 1.0e-12, peakRho, true);
  const double late = BranchRoot(target, t1, r, peakRho, peakRho * 1.0e12, false);
  if (nt < 2 || !(curve[1] > 0.0f)) return early;
  const float t2 = times[1];
  const double logStep = std::log(static_cast<double>(t2) / t1);
  const double slope = std::log(curve[1] / target) / logStep;
  auto slopeOf = [&](double rho) {
    return std::log(HalfSpaceEarlyRho(rho, t2, r) / HalfSpaceEarlyRho(rho, t1, r)) / logStep;
  };
  return std::fabs(slopeOf(late) - slope) < std::fabs(slopeOf(early) - slope) ? late : early;
}

// The integral from a to b of a derivative sampled as da and db, taken as
// the power law through the two samples; a sample that is no positive
// number falls back to the trapezoid.
double PowerLawIntegral(double a, double b, double da, double db) {
  if (!(da > 0.0) || !(db > 0.0) || !(b > a) || !(a > 0.0)) return 0.5 * (da + db) * (b - a);
  const double logStep = std::log(b / a);
  const double p = std::log(db / da) / logStep + 1.0;  // exponent of the integral
  if (std::fabs(p * logStep) < 1.0e-9) return da * a * logStep;
  return da * a * std::expm1(p * logStep) / p;
}

// The integrals of a derivative over each step of its time grid: the log
// of the derivative taken as the cubic in log time through the four nearest
// samples, integrated by four-point Gauss-Legendre. Where a sample is no
// positive number (or fewer than four exist) a step is a power law.
void StepIntegrals(std::span<const float> times, std::span<const double> deriv, int32_t nt, std::span<double> out) {
  constexpr double kNodes[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
  constexpr double kWeights[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};
  for (int32_t k = 0; k + 1 < nt; ++k) {
    const size_t i = static_cast<size_t>(k);
    out[i] = PowerLawIntegral(times[i], times[i + 1], deriv[i], deriv[i + 1]);
    if (nt < 4) continue;
    const int32_t lo = std::clamp(k - 1, 0, nt - 4);
    double s[4], y[4];
    bool usable = true;
    for (int32_t m = 0; m < 4; ++m) {
      const size_t j = static_cast<size_t>(lo + m);
      usable = usable && times[j] > 0.0f && deriv[j] > 0.0 && std::isfinite(deriv[j]);
      s[m] = std::log(static_cast<double>(times[j]));
      y[m] = usable ? std::log(deriv[j]) : 0.0;
    }
    if (!usable) continue;
    const double a = std::log(static_cast<double>(times[i])), b = std::log(static_cast<double>(times[i + 1]));
    double sum = 0.0;
    for (int32_t g = 0; g < 4; ++g) {
      const double x = 0.5 * (a + b) + 0.5 * (b - a) * kNodes[g];
      double v = 0.0;
      for (int32_t m = 0; m < 4; ++m) {
        double l = 1.0;
        for (int32_t q = 0; q < 4; ++q)
          if (q != m) l *= (x - s[q]) / (s[m] - s[q]);
        v += l * y[m];
      }
      sum += kWeights[g] * std::exp(v + x);
    }
    out[i] = 0.5 * (b - a) * sum;
  }
}

}  // namespace

AllTimeSearchRecord& AllTimeSearch() { return gSearch; }

void ALLTIME(CurveSpectra& spectra) {
  ForwardCommonRecord& fc = ForwardCommon();
  const int32_t nt = std::clamp(fc.NTimes, 0, kMaxTimes);
  gSearch.Offset = fc.OffsetF;
  gSearch.Moment = 10000.0f;
  if (nt < 1) return;

  // The step fields of the model itself, from the same spectrum as its
  // curve (closed forms for one layer).
  std::array<double, kMaxTimes> on{}, off{};
  const size_t n = static_cast<size_t>(nt);
  const std::span<const float> times(fc.Times.data(), n);
  std::array<double, kMaxTimes> held{}, offHeld{};
  HzStepFields(spectra.Model, times, std::span<double>(on.data(), n), std::span<double>(off.data(), n),
               std::span<double>(held.data(), n), std::span<double>(offHeld.data(), n));
  // The step-off fields as the model's own sums gave them: a field taken
  // from elsewhere below is not held to offHeld's part.
  const std::array<double, kMaxTimes> ownOff = off;
  if (spectra.Thin) {
    // A top layer thinner than the filters resolve: interpolated in its
    // thickness, as the curve is.
    std::array<double, kMaxTimes> onThick{}, offThick{};
    HzStepFields(spectra.Thickened, times, std::span<double>(onThick.data(), n), std::span<double>(offThick.data(), n));
    auto interpolate = [&](double without, double thickened) {
      const double change = thickened - without;
      return std::fabs(change) <= kThinTopChange * std::fabs(without) ? without + spectra.Part * change
                                                                       : std::numeric_limits<double>::quiet_NaN();
    };
    for (size_t k = 0; k < n; ++k) {
      on[k] = interpolate(on[k], onThick[k]);
      off[k] = interpolate(off[k], offThick[k]);
    }
    // Where the interpolation does not hold, the model's own step fields
    // may (see CurveSpectra).
    bool any = false;
    for (size_t k = 0; k < n && !any; ++k) any = !std::isfinite(on[k]) || !std::isfinite(off[k]);
    if (any && !spectra.Doubt.Value.empty()) {
      std::array<double, kMaxTimes> onDirect{}, offDirect{}, doubt{}, rateDoubt{};
      HzStepFields(spectra.Direct, times, std::span<double>(onDirect.data(), n), std::span<double>(offDirect.data(), n));
      ThinTopDoubts(spectra.Doubt, times, true, std::span<double>(doubt.data(), n));
      // The step fields' doubt is also the time integral of that of dBz/dt
      // (over mu0; before the first time as at it), which keeps its digits
      // where the sine filter's sum of a step-on field far below the
      // direct-current field does not: the smaller of the two holds.
      ThinTopDoubts(spectra.Doubt, times, false, std::span<double>(rateDoubt.data(), n));
      double integral = times[0] * rateDoubt[0] / kMu0;
      for (size_t k = 0; k < n; ++k) {
        if (k > 0) integral += 0.5 * (rateDoubt[k - 1] + rateDoubt[k]) * (times[k] - times[k - 1]) / kMu0;
        doubt[k] = std::min(doubt[k], integral);
      }
      auto held = [&](double v, size_t k) { return std::fabs(v) * kThinTopDoubt >= doubt[k]; };
      for (size_t k = 0; k < n; ++k) {
        if (!std::isfinite(on[k]) && held(onDirect[k], k)) on[k] = onDirect[k];
        if (!std::isfinite(off[k]) && held(offDirect[k], k)) off[k] = offDirect[k];
      }
    }
    // Before anything below the top counts: its own half-space.
    TopAloneStepFields(spectra.Direct, times, std::span<double>(on.data(), n), std::span<double>(off.data(), n));
  }

  // Far from the source at early times, the far-field expansion's step
  // fields where the sums leave them missing or hold them to few digits.
  if (spectra.Model.Layered || spectra.Thin)
    FarFieldStepFields(times, std::span<double>(on.data(), n), std::span<double>(off.data(), n),
                       std::span<const double>(held.data(), n), spectra.Thin);

  // At times late for the layers, the step fields from the spectrum less
  // the basement's half-space, wherever they hold.
  std::array<uint8_t, kMaxTimes> late{};
  auto takeLate = [&] {
    if (spectra.Basement.Value.empty()) return;
    size_t from = 0;
    while (from < n && times[from] < spectra.Basement.First) ++from;
    std::array<double, kMaxTimes> onLate{}, offLate{};
    const size_t m = n - from;
    LateHzStepFields(spectra.Basement, times.subspan(from), std::span<double>(onLate.data(), m),
                     std::span<double>(offLate.data(), m));
    for (size_t k = 0; k < m; ++k)
      if (std::isfinite(onLate[k]) && std::isfinite(offLate[k])) {
        on[from + k] = onLate[k];
        off[from + k] = offLate[k];
        late[from + k] = 1;
      }
  };

  // The sign of the fields is the sign of the angle's sine: magnitudes are
  // matched, against the half-space seen at an angle whose sine is positive.
  const double r = fc.OffsetF;
  const double sinPhi = fc.SinPhi;
  const double sinAbs = std::fabs(sinPhi);
  const bool layered = spectra.Model.Layered || spectra.Thin;
  std::array<float, kMaxTimes> kept{};
  kept.fill(kMissingValue);
  auto match = [&](size_t k) {
    const double t = fc.Times[k];
    fc.HzConverted[k] = static_cast<float>(on[k] * gSearch.Moment / sinPhi);
    const double fieldOn = std::fabs(on[k]), fieldOff = std::fabs(off[k]);
    // The half-space whose field equals the model's: step-off fields fall
    // and step-on fields rise with the resistivity, each monotonically. The
    // smaller of the two is matched, where its relative precision is best.
    const bool useOff = fieldOff <= fieldOn;
    const double target = useOff ? fieldOff : fieldOn;
    auto field = [&](double rho) {
      return useOff ? HalfSpaceHzStepOff(rho, r, sinAbs, t) : HalfSpaceHzStepOn(rho, r, sinAbs, t);
    };
    double lo = std::log(kAllTimeLowestRho), hi = std::log(kAllTimeHighestRho);
    const double flo = field(std::exp(lo)) - target, fhi = field(std::exp(hi)) - target;
    float rho = kMissingValue;
    // The step fields carry their own missing marks (NaN); the curve of
    // dBz/dt may be missing where they hold (its late times, where the
    // cosine filter loses them and the sine filter does not).
    const bool backed = std::isfinite(on[k]) && std::isfinite(off[k]);
    if (backed && target > 0.0 && flo * fhi < 0.0) {
      const bool risingInRho = fhi > flo;
      for (int32_t it = 0; it < 100 && hi - lo > 1.0e-9; ++it) {
        const double mid = 0.5 * (lo + hi);
        if ((field(std::exp(mid)) - target > 0.0) == risingInRho)
          hi = mid;
        else
          lo = mid;
      }
      rho = static_cast<float>(std::exp(0.5 * (lo + hi)));
      // Past this induction number of the matched half-space the step
      // fields of a layered model are no longer held (their spectrum's
      // lowest frequencies are): the value is missing. Those of a
      // half-space are its closed forms at every time.
      if (layered && !late[k] && InductionNumber(rho, r, t) < kLatestAllTimeInduction) {
        // Kept for the end, where the spectrum less the basement's
        // half-space does not give the value (see kLateStepOffHeld).
        if (useOff && !spectra.Thin && off[k] == ownOff[k] && offHeld[k] >= kLateStepOffHeld &&
            InductionNumber(rho, r, t) >= kLateStepOffInduction)
          kept[k] = rho;
        rho = kMissingValue;
      }
    }
    fc.AllTimeRho[k] = rho;
  };
  takeLate();
  for (size_t k = 0; k < n; ++k) match(k);
  // The curve sampled that spectrum only where its own dBz/dt was not held
  // (see LateHzCurve): where a value late for the layers is missing before
  // its first time, it is sampled from there now.
  if (layered) {
    const double lateFrom = LateTimesFrom();
    const bool sampled = !spectra.Basement.Value.empty();
    size_t k = 0;
    while (k < n && !(times[k] >= lateFrom && fc.AllTimeRho[k] == kMissingValue &&
                      (!sampled || times[k] < spectra.Basement.First)))
      ++k;
    if (k < n) {
      spectra.Basement = SampleSpectrum(3, times[k], times[n - 1], true, true);
      takeLate();
      for (; k < n; ++k) match(k);
    }
  }
  // Step-off fields their own sums hold well, where nothing better came.
  for (size_t k = 0; k < n; ++k)
    if (fc.AllTimeRho[k] == kMissingValue && !late[k]) fc.AllTimeRho[k] = kept[k];
}

void RHOET_TO_HZ(bool /*flag*/, float r, float a, float L, int32_t nt, std::span<const float> times,
                 std::span<const float> curve, std::span<float> field) {
  nt = std::clamp<int32_t>(nt, 0, static_cast<int32_t>(std::min({times.size(), curve.size(), field.size(),
                                                                    static_cast<size_t>(kMaxTimes)})));
  if (nt < 1) return;
  const double r2 = static_cast<double>(r) * r;
  const double s = (L * 3.0 * a / (r2 * r2 * static_cast<double>(ForwardCommonRecord::TwoPiF))) / (a * kMu0);

  // The time derivative of the step-on field.
  std::array<double, kMaxTimes> deriv{};
  for (int32_t i = 0; i < nt; ++i) deriv[static_cast<size_t>(i)] = std::fabs(s * curve[static_cast<size_t>(i)]);

  // The field at the first time is that of the half-space matched there
  // (the first time need not lie on the early-time plateau). That
  // half-space also serves as the reference of the integration: its field
  // is known in closed form, so only the difference of the two derivatives
  // is integrated, and with it only the quadrature error of that
  // difference remains.
  const float matched = static_cast<float>(MatchedHalfSpace(r, times, curve, nt));
  std::array<double, kMaxTimes> reference{};
  for (int32_t i = 0; i < nt; ++i) {
    const size_t k = static_cast<size_t>(i);
    reference[k] = std::fabs(s * HalfSpaceEarlyRho(matched, times[k], r));
  }
  std::array<double, kMaxTimes> steps{}, referenceSteps{};
  StepIntegrals(times, deriv, nt, steps);
  StepIntegrals(times, reference, nt, referenceSteps);

  // The sum is kept in double and only stored rounded, so that late fields
  // close to the direct-current field keep their difference from it.
  double difference = 0.0;
  for (int32_t i = 0; i < nt; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (i > 0) difference += steps[k - 1] - referenceSteps[k - 1];
    float hz = 0.0f, discard = 0.0f;
    HZ_LOT_HSP(false, times[k], L, r, matched, hz, discard);
    field[k] = static_cast<float>(hz + difference);
  }
}

void HZ_LOTEM2(float rho, float& f, float& df) {
  // The field curve the search matches is built from a step-on source, so
  // the half-space it is compared with is step-on as well.
  float hz = 0.0f;
  HZ_LOT_HSP(false, gSearch.Time, gSearch.Moment, gSearch.Offset, rho, hz, df);
  f = std::fabs(hz) - std::fabs(gSearch.Target);
}

float RTSAFE(RootFunction func, float x1, float& x, float x2, float xacc, bool* found) {
  if (found != nullptr) *found = false;
  float flo = 0.0f, fhi = 0.0f, dfDiscard = 0.0f;
  float lo = x, hi = 0.75f * x;
  bool bracketed = false;
  for (int32_t pass = 1; pass <= 10; ++pass) {
    lo *= 0.5f;
    hi *= 2.0f;
    if (pass == 10) {
      lo = std::min(lo, x1);
      hi = std::max(hi, x2);
    }
    func(lo, flo, dfDiscard);
    func(hi, fhi, dfDiscard);
    if (flo * fhi < 0.0f) {
      bracketed = true;
      break;
    }
  }
  if (!bracketed) {
    float fx = 0.0f;
    func(x, fx, dfDiscard);
    return x;
  }
  if (found != nullptr) *found = true;

  float xl = lo, xh = hi;
  if (!(flo < 0.0f)) std::swap(xl, xh);
  float rts = 0.5f * (lo + hi);
  x = rts;
  float dxold = std::fabs(xh - xl);
  float dx = dxold;
  float f = 0.0f, df = 0.0f;
  func(rts, f, df);
  for (int32_t it = 1; it <= 100; ++it) {
    if (((rts - xh) * df - f) * ((rts - xl) * df - f) >= 0.0f || std::fabs(2.0f * f) > std::fabs(dxold * df)) {
      dxold = dx;
      dx = 0.5f * (xh - xl);
      rts = xl + dx;
    } else {
      dxold = dx;
      dx = f / df;
      rts -= dx;
    }
    x = rts;
    if (std::fabs(dxold - dx) < xacc) return rts;
    func(rts, f, df);
    if (f < 0.0f)
      xl = rts;
    else
      xh = rts;
  }
  return rts;
}
