/*
 * Evaluates the field of a point electric dipole source over a uniform half-space in closed form.
 * The float routines serve the older callers: CALC_HALF fills a time series from HZEXACT, and
 * HZ_LOT_HSP also returns the derivative with respect to resistivity. The double routines serve
 * the transform and search code. The time-dependent forms see t, rho and r only through
 * InductionNumber. Each switches at a threshold of u to a power series, because its closed form
 * subtracts nearly equal terms as u goes to zero; OddSeries sums those series for the double
 * routines, and HalfSpaceHzSpectrum has its own series in z.
 */
#include "engine/HalfSpace.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <numbers>

#include "engine/ForwardCommon.h"

using Complex = std::complex<double>;

namespace {

constexpr double kSqrtPi = 1.772453851;


}  // namespace

// Example with mu0 = 4 pi 1e-7: rho 10 ohm-m, r 100 m and t 1 ms give 0.5 / sqrt(0.01 / 0.012566)
// = 0.56. Since u grows as t or rho falls, early times are large u.
double InductionNumber(double rho, double r, double t) { return 0.5 / std::sqrt(rho * t / (kMu0 * r * r)); }

double ERF(double x) {
  constexpr double p = 0.3275911;
  constexpr double a1 = 0.254829592, a2 = -0.284496736, a3 = 1.421413741, a4 = -1.453152027,
                   a5 = 1.061405429;
  const double t = 1.0 / (1.0 + p * x);
  // The polynomial in t = 1 / (1 + p x), times e^(-x^2), approximates erfc(x). At x = 0, t = 1 and
  // the five coefficients sum to 1, so the result is 0.
  const double poly = ((((a5 * t + a4) * t + a3) * t + a2) * t + a1) * t;
  return 1.0 - poly * std::exp(-x * x);
}

void HZEXACT(float t, float m, float g, float r, float phiDeg, float rho, float& result) {
  // A phi of 0 or 180 degrees makes every result 0.
  const double sinPhi = std::sin(static_cast<double>(phiDeg) * 3.141592654 / 180.0);
  const double r2 = static_cast<double>(r) * r;
  const double r4 = r2 * r2;
  const double u = InductionNumber(rho, r, t);
  if (u > 0.2) {
    const double front = m * 1.5 * rho * sinPhi / static_cast<double>(3.1415927f) / r4;
    // The exact error function: the bracket is a small difference at the
    // smaller u, where the five-term approximation's 1.5e-7 would be 0.2 %.
    const double bracket =
        std::erf(u) - (2.0 / kSqrtPi) * (u + static_cast<double>(0.6666667f) * u * u * u) * std::exp(-u * u);
    result = static_cast<float>(front * bracket * g);
  } else {
    // Below the threshold the bracket is (2/sqrt(pi)) (4u^5/15 - 4u^7/21 + 2u^9/27 - ...), whose
    // first three terms the series sums. The front carries the 2/sqrt(pi), hence 3 rather than 1.5
    // and the division by sqrt(pi).
    const double front =
        m * 3.0 * rho * sinPhi / static_cast<double>(3.1415927f) / static_cast<double>(1.7724539f) / r4;
    const double u2 = u * u, u5 = u2 * u2 * u;
    const double series = static_cast<double>(0.2666667f) * u5 - static_cast<double>(0.1904762f) * u5 * u2 +
                          static_cast<double>(0.0740741f) * u5 * u2 * u2;
    result = static_cast<float>(front * series * g);
  }
}

bool CALC_HALF(float t0, int32_t nt, std::span<float> times, std::span<float> response, float rho, float r,
               float phiDeg) {
  // Written as !(x > 0) so that a NaN is refused as well.
  if (!(rho > 0.0f) || !(r > 0.0f) || !(t0 > 0.0f) || !(std::fabs(phiDeg) > 1.0e-5f)) {
    std::puts(" CALC_HALF:Error on entry.");
    return false;
  }
  // nt is clamped to between 0 and the shorter span's size, so a negative nt writes nothing and
  // still returns true.
  const int32_t n = std::min<int64_t>(std::max(nt, 0), static_cast<int64_t>(std::min(times.size(), response.size())));
  for (int32_t i = 1; i <= n; ++i) {
    const float t = CurveTime(t0, i - 1);
    times[static_cast<size_t>(i - 1)] = t;
    // Unit moment and unit gain, written straight into the caller's span.
    HZEXACT(t, 1.0f, 1.0f, r, phiDeg, rho, response[static_cast<size_t>(i - 1)]);
  }
  return true;
}

void HZ_LOT_HSP(bool stepOff, float t, float L, float r, float rho, float& hz, float& dhz) {
  const double r2 = static_cast<double>(r) * r;
  // h0 = L / (4 pi r^2), the direct-current field that the step-on response reaches as u goes to
  // 0.
  const double h0 = L / (r2 * 12.566370616);
  const double c = t / (r2 * kMu0);
  const double u = InductionNumber(std::fabs(static_cast<double>(rho)), r, t);
  // Here u = 0.5 (c rho)^(-1/2), so du/drho = -0.25 c (c rho)^(-3/2) = -2 c u^3, using (c
  // rho)^(-1/2) = 2u.
  const double du = -2.0 * c * u * u * u;  // du/drho
  const double e = std::exp(-u * u);
  const double erfu = ERF(u);
  double h, dh;
  if (u > 0.25) {
    const double u2 = u * u;
    // dh is h's u-derivative times du. Negated, the same expression serves step-on, because the
    // two fields sum to h0, which does not depend on rho.
    dh = h0 * du * (3.0 * erfu / (u2 * u) - (6.0 / u2 + 4.0) * e / kSqrtPi);
    if (stepOff) {
      h = h0 * ((1.0 - 3.0 / (2.0 * u2)) * erfu + 3.0 * e / (kSqrtPi * u));
    } else {
      // The step-on field of early times is a small part of h0: taken as
      // h0 less the step-off field, it would cancel to nothing.
      h = h0 * ((1.0 - erfu) + 3.0 * erfu / (2.0 * u2) - 3.0 * e / (kSqrtPi * u));
      dh = -dh;
    }
  } else {
    const double k = 8.0 * h0 / kSqrtPi;
    const double u2 = u * u, u3 = u2 * u;
    // 8/(15 sqrt(pi)) u^3 is the leading term OddSeries produces for HalfSpaceHzStepOff. Each dh
    // term is the u-derivative of the h term above it.
    h = k * (u3 / 15.0 - u3 * u2 / 35.0 + u3 * u2 * u2 / 126.0);
    dh = du * k * (3.0 * u2 / 15.0 - 5.0 * u2 * u2 / 35.0 + 7.0 * u2 * u2 * u2 / 126.0);
    if (!stepOff) {
      // At small u the step-off field is small, so taking it from h0 loses nothing to
      // cancellation.
      h = h0 - h;
      dh = -dh;
    }
  }
  hz = static_cast<float>(h);
  dhz = static_cast<float>(dh);
}

namespace {

// sum over n >= first of c(n) u^(2n+1), with c(n) = (-1)^n coefficient(n) / n!
template <class Coefficient>
double OddSeries(double u, int32_t first, Coefficient coefficient) {
  const double u2 = u * u;
  // tgamma(first + 1) is first!, so the series starts at u^(2 first + 1) / first!, and each later
  // term multiplies in u^2 and n.
  double power = std::pow(u, 2 * first + 1), factorial = std::tgamma(first + 1.0), sum = 0.0;
  // The series runs at most 40 terms and ends early once a term falls below 1e-18 of the running
  // sum; callers pass u < 1, where the terms shrink fast.
  for (int32_t n = first; n < first + 40; ++n) {
    if (n > first) {
      power *= u2;
      factorial *= n;
    }
    const double term = ((n % 2 == 0) ? 1.0 : -1.0) * coefficient(n) * power / factorial;
    sum += term;
    if (std::fabs(term) < 1.0e-18 * std::fabs(sum)) break;
  }
  return sum;
}

}  // namespace

double HalfSpaceHzRate(double rho, double r, double sinPhi, double t) {
  const double u = InductionNumber(rho, r, t);
  // erf(u) - (2 / sqrt(pi)) (u + 2 u^3 / 3) e^(-u^2)
  double shape;
  // The coefficient 4n(n-1)/(3(2n+1)) is 0 for n = 0 and 1, the orders at which erf(u) and the
  // exponential term cancel exactly. The series therefore starts at n = 2 with (8/15) u^5 / 2!.
  if (u < 1.0)
    shape = 2.0 / std::sqrt(std::numbers::pi) *
            OddSeries(u, 2, [](int32_t n) { return 4.0 * n * (n - 1) / (3.0 * (2 * n + 1)); });
  else
    shape = std::erf(u) - 2.0 / std::sqrt(std::numbers::pi) * (u + 2.0 * u * u * u / 3.0) * std::exp(-u * u);
  const double r2 = r * r;
  return 3.0 * rho * sinPhi / (2.0 * std::numbers::pi * r2 * r2) * shape;
}

double HalfSpaceHzStepOff(double rho, double r, double sinPhi, double t) {
  const double u = InductionNumber(rho, r, t);
  // (1 - 3 / (2 u^2)) erf(u) + 3 e^(-u^2) / (sqrt(pi) u)
  double shape;
  if (u < 1.0)
    shape = 2.0 / std::sqrt(std::numbers::pi) * OddSeries(u, 1, [](int32_t m) {
              return ((m + 1.0) / (2 * m + 1) + 1.5 / (2 * m + 3) - 1.5) / (m + 1);
            });
  else
    shape = (1.0 - 1.5 / (u * u)) * std::erf(u) + 3.0 * std::exp(-u * u) / (std::sqrt(std::numbers::pi) * u);
  return HalfSpaceHzDirect(r, sinPhi) * shape;
}

double HalfSpaceHzStepOn(double rho, double r, double sinPhi, double t) {
  const double u = InductionNumber(rho, r, t);
  // Below u = 1 the step-off field lies well under the direct one, so this subtraction keeps its
  // precision.
  if (u < 1.0) return HalfSpaceHzDirect(r, sinPhi) - HalfSpaceHzStepOff(rho, r, sinPhi, t);
  // 1 less the step-off shape, without the cancellation at early times
  const double shape =
      std::erfc(u) + 1.5 * std::erf(u) / (u * u) - 3.0 * std::exp(-u * u) / (std::sqrt(std::numbers::pi) * u);
  return HalfSpaceHzDirect(r, sinPhi) * shape;
}

double HalfSpaceExStepOn(double rho, double r, double cosPhi, double t) {
  const double u = InductionNumber(rho, r, t);
  // From 3 cos^2 - 2 at the first instant to the direct-current 3 cos^2 - 1.
  const double rise = std::erfc(u) + 2.0 / std::sqrt(std::numbers::pi) * u * std::exp(-u * u);
  return rho / (2.0 * std::numbers::pi * r * r * r) * (3.0 * cosPhi * cosPhi - 2.0 + rise);
}

double HalfSpaceHzDirect(double r, double sinPhi) { return sinPhi / (4.0 * std::numbers::pi * r * r); }

double HalfSpaceExDirect(double rho, double r, double cosPhi) {
  return rho / (2.0 * std::numbers::pi * r * r * r) * (3.0 * cosPhi * cosPhi - 1.0);
}

double HalfSpaceEyStepOn(double rho, double r, double cosPhi, double sinPhi) {
  return 3.0 * rho * cosPhi * sinPhi / (2.0 * std::numbers::pi * r * r * r);
}

Complex HalfSpaceHzSpectrum(double rho, double r, double sinPhi, double omega) {
  // z = i k r = r sqrt(i omega mu0 / rho); Hz = sin(phi) / (2 pi r^2) B(z) / z^2
  // with B(z) = 3 - (3 + 3z + z^2) e^(-z), whose direct-current value is z^2 / 2.
  const Complex z = r * std::sqrt(Complex(0.0, omega * kMu0 / rho));
  const double front = sinPhi / (2.0 * std::numbers::pi * r * r);
  Complex shape;
  // Below |z| = 1 the closed form takes 1/2 from a value near 1/2.
  if (std::abs(z) < 1.0) {
    // B(z) / z^2 - 1/2 = -sum over n >= 4 of (-1)^n (n - 1)(n - 3) z^(n-2) / n!
    Complex power = z * z, sum{};
    // 24 is 4! and power starts at z^2, the z^(n-2) of n = 4. The first term is 3 z^2 / 24, so
    // shape begins at -z^2 / 8.
    double factorial = 24.0;
    for (int32_t n = 4; n < 40; ++n) {
      if (n > 4) {
        power *= z;
        factorial *= n;
      }
      const Complex term = ((n % 2 == 0) ? 1.0 : -1.0) * (n - 1.0) * (n - 3.0) / factorial * power;
      sum -= term;
      if (std::abs(term) < 1.0e-18 * std::abs(sum)) break;
    }
    shape = sum;
  } else {
    shape = (3.0 - (3.0 + 3.0 * z + z * z) * std::exp(-z)) / (z * z) - 0.5;
  }
  return front * shape;
}
