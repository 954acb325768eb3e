#include "engine/FIELDS.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/ForwardCommon.h"
#include "engine/HalfSpace.h"
#include "engine/KeyFilters.h"

namespace {

// One per thread: a suite computes its members on several threads at once.
thread_local FieldsRecord gFields;

// Beyond Re z = 20.8, 2 e^(-2z) is below 1e-18 and 1 - 2 e^(-2z) rounds to 1:
// tanh z is 1 without evaluating the exponentials.
constexpr double kTanhIsOne = 20.8;

// The kernel evaluates two wavenumbers at once, one in each lane of a vector
// of two doubles (one SSE2 register). Each lane does exactly the arithmetic
// the one-value formulas do, operation for operation, so a value does not
// depend on its partner. Regimes are chosen per lane by masks.
using V2 = double __attribute__((vector_size(16)));
using Mask2 = int64_t __attribute__((vector_size(16)));  // per lane: all ones or 0

[[gnu::always_inline]] inline bool Any(Mask2 m) { return (m[0] | m[1]) != 0; }
[[gnu::always_inline]] inline V2 Abs(V2 x) { return reinterpret_cast<V2>(reinterpret_cast<Mask2>(x) & INT64_MAX); }
#if defined(__clang__)
[[gnu::always_inline]] inline V2 Swapped(V2 x) { return __builtin_shufflevector(x, x, 1, 0); }
#else
[[gnu::always_inline]] inline V2 Swapped(V2 x) { return __builtin_shuffle(x, Mask2{1, 0}); }
#endif

// Two complex numbers, real and imaginary parts apart.
struct C2 {
  V2 re, im;
};

[[gnu::always_inline]] inline C2 Select(Mask2 m, C2 a, C2 b) { return {m ? a.re : b.re, m ? a.im : b.im}; }
[[gnu::always_inline]] inline C2 operator+(C2 a, C2 b) { return {a.re + b.re, a.im + b.im}; }
[[gnu::always_inline]] inline C2 operator*(V2 s, C2 a) { return {s * a.re, s * a.im}; }
[[gnu::always_inline]] inline C2 operator*(double s, C2 a) { return {s * a.re, s * a.im}; }
// 1 - a and 1 + a
[[gnu::always_inline]] inline C2 OneMinus(C2 a) { return {1.0 - a.re, -a.im}; }
[[gnu::always_inline]] inline C2 OnePlus(C2 a) { return {1.0 + a.re, a.im}; }

// Without the library's inf/NaN recovery paths, which would dominate the
// kernel's cost; every operand here is finite.
[[gnu::always_inline]] inline C2 Mul(C2 a, C2 b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
[[gnu::always_inline]] inline C2 Div(C2 a, C2 b) {
  const V2 inv = 1.0 / (b.re * b.re + b.im * b.im);
  return {(a.re * b.re + a.im * b.im) * inv, (a.im * b.re - a.re * b.im) * inv};
}

// Principal square root of re + i im for re >= 0.
[[gnu::always_inline]] inline C2 Sqrt(V2 re, V2 im) {
  const V2 n = re * re + im * im;
  const V2 m = {std::sqrt(n[0]), std::sqrt(n[1])};
  const V2 h = 0.5 * (m + re);
  const V2 x = {std::sqrt(h[0]), std::sqrt(h[1])};
  const C2 root{x, im / (2.0 * x)};
  return Select(m == 0.0, C2{V2{}, V2{}}, root);
}

// The exponential and circular functions of the tanh regimes, inlined in
// two lanes: the library's one-value calls cost more than the arithmetic
// around them. Both reduce the argument by Cody-Waite steps and sum the
// Taylor series, to within about two ulps; lanes outside their range go to
// the library (in the kernel, |Re 2z| and |Im 2z| stay below 41.6).

// x + 1.5 * 2^52 holds the integer nearest x (|x| < 2^51) in its low bits.
constexpr double kRoundShift = 6755399441055744.0;

// 1/n! for n = 0..18.
constexpr std::array<double, 19> kInvFactorial = [] {
  std::array<double, 19> c{};
  long double f = 1.0L;
  for (size_t n = 0; n < c.size(); ++n) {
    if (n > 0) f *= static_cast<long double>(n);
    c[n] = static_cast<double>(1.0L / f);
  }
  return c;
}();

// sum c[k] x^k, k = 0..N-1, by Estrin's scheme: pairs, then pairs of pairs,
// so the chain of dependent operations grows with log2 N rather than N.
template <size_t N>
[[gnu::always_inline]] inline V2 Polynomial(const std::array<V2, N>& c, V2 x) {
  std::array<V2, (N + 1) / 2> pairs;
#pragma GCC unroll 8
  for (size_t k = 0; k < N / 2; ++k) pairs[k] = c[2 * k] + c[2 * k + 1] * x;
  if constexpr (N % 2 == 1) pairs[N / 2] = c[N - 1];
  if constexpr (N <= 2) {
    return pairs[0];
  } else {
    return Polynomial(pairs, x * x);
  }
}

// Taylor coefficients (in both lanes) of e^x to x^13, and of sin(r) / r and
// cos r in s = -r^2 to r^16 and r^18.
template <size_t N>
constexpr std::array<V2, N> Series(size_t first, size_t step) {
  std::array<V2, N> c{};
  for (size_t n = 0; n < N; ++n) c[n] = V2{kInvFactorial[first + step * n], kInvFactorial[first + step * n]};
  return c;
}
constexpr std::array<V2, 14> kExpSeries = Series<14>(0, 1);
constexpr std::array<V2, 9> kSinSeries = Series<9>(1, 2);
constexpr std::array<V2, 10> kCosSeries = Series<10>(0, 2);

// A constant split into a 24-bit head, whose products with small integers
// are exact, and the double nearest the rest.
struct SplitConstant {
  double head, tail;
};
constexpr SplitConstant Split(long double c) {
  const double head = static_cast<float>(c);
  return {head, static_cast<double>(c - head)};
}
constexpr SplitConstant kLn2 = Split(std::numbers::ln2_v<long double>);
constexpr SplitConstant kHalfPi = Split(std::numbers::pi_v<long double> / 2.0L);

// e^v: v = k ln 2 + r with |r| <= ln2 / 2, where the series to r^13 is exact
// to below 1e-17; 2^k is built from its exponent bits.
[[gnu::always_inline]] inline V2 Exp(V2 v) {
  const V2 shifted = v * std::numbers::log2e + kRoundShift;
  const V2 k = shifted - kRoundShift;
  const V2 r = (v - k * kLn2.head) - k * kLn2.tail;
  const Mask2 twoToK = (reinterpret_cast<Mask2>(shifted) - reinterpret_cast<Mask2>(V2{} + kRoundShift) + 1023) << 52;
  V2 e = Polynomial(kExpSeries, r) * reinterpret_cast<V2>(twoToK);
  const Mask2 outside = !(Abs(v) <= 700.0);
  if (Any(outside)) [[unlikely]]
    for (int l = 0; l < 2; ++l)
      if (outside[l]) e[l] = std::exp(v[l]);
  return e;
}

// sin a and cos a: a = k pi/2 + r with |r| <= pi/4, where the series are
// exact to below 1e-19; k mod 4 swaps and negates them.
[[gnu::always_inline]] inline void SinCos(V2 a, V2& sinA, V2& cosA) {
  const V2 shifted = a * (2.0 / std::numbers::pi) + kRoundShift;
  const V2 k = shifted - kRoundShift;
  const V2 r = (a - k * kHalfPi.head) - k * kHalfPi.tail;
  const V2 s = -(r * r);
  const V2 sr = Polynomial(kSinSeries, s) * r, cr = Polynomial(kCosSeries, s);
  // Quadrant q = k mod 4, without branches: odd q swaps sine and cosine,
  // q = 2, 3 negate the sine, q = 1, 2 the cosine.
  const Mask2 q = reinterpret_cast<Mask2>(shifted) - reinterpret_cast<Mask2>(V2{} + kRoundShift);
  const Mask2 swap = 0 - (q & 1);
  const Mask2 sBits = reinterpret_cast<Mask2>(sr), cBits = reinterpret_cast<Mask2>(cr);
  sinA = reinterpret_cast<V2>(((sBits & ~swap) | (cBits & swap)) ^ ((q & 2) << 62));
  cosA = reinterpret_cast<V2>(((cBits & ~swap) | (sBits & swap)) ^ (((q + 1) & 2) << 62));
  const Mask2 outside = !(Abs(a) <= 1.0e5);
  if (Any(outside)) [[unlikely]]
    for (int l = 0; l < 2; ++l)
      if (outside[l]) {
        sinA[l] = std::sin(a[l]);
        cosA[l] = std::cos(a[l]);
      }
}

// Keeps a fraction's numerator and denominator within the double range; each
// layer multiplies both by about |u|.
[[gnu::always_inline]] inline void KeepInRange(C2& num, C2& den, C2* other = nullptr, C2* another = nullptr) {
  const V2 size = Abs(den.re) + Abs(den.im);
  const Mask2 outside = (size > 1.0e100) | (size < 1.0e-100);
  if (Any(outside)) [[unlikely]] {
    const V2 scale = outside ? 1.0 / size : V2{} + 1.0;
    num = scale * num;
    den = scale * den;
    if (other != nullptr) *other = scale * *other;
    if (another != nullptr) *another = scale * *another;
  }
}

// tanh z in three regimes: the series to z^9 for |z| below 0.1, 1 where
// Re z is beyond kTanhIsOne, and the ratio (1 - w) / (1 + w) with
// w = e^(-2z) between. (The ratio is kept beyond |z| = 4 too: 1 - 2w is off
// by 2 w^2 there, which a strong contrast below the layer multiplies by
// up to the ratio of the resistivities.) With rest, 1 - tanh z as well,
// 2w / (1 + w) = w (1 + tanh z) between, without the cancellation of 1
// less the ratio.
[[gnu::always_inline]] inline C2 Tanh(C2 z, C2* rest = nullptr) {
  // |z| compared through its square: the same regimes without a root.
  const V2 size2 = z.re * z.re + z.im * z.im;
  const Mask2 small = size2 < 0.01;
  const Mask2 one = (size2 > 16.0) & (z.re > kTanhIsOne);

  C2 t{};
  if (Any(~small & ~one)) {
    const V2 e = Exp(one ? V2{} : -2.0 * z.re);
    V2 sin2y, cos2y;
    SinCos(2.0 * z.im, sin2y, cos2y);
    const C2 w{e * cos2y, -e * sin2y};
    t = Div(OneMinus(w), OnePlus(w));
    if (rest != nullptr) *rest = Mul(w, OnePlus(t));  // 2w / (1 + w) = w (1 + T)
  }
  if (Any(small)) {
    const C2 w2 = Mul(z, z);
    // z (1 - z^2/3 (1 - 2z^2/5 (1 - 17z^2/42 (1 - 62z^2/153)))), to z^9
    const C2 inner = OneMinus((62.0 / 153.0) * w2);
    const C2 series =
        Mul(z, OneMinus((1.0 / 3.0) * Mul(w2, OneMinus(0.4 * Mul(w2, OneMinus((17.0 / 42.0) * Mul(w2, inner)))))));
    t = Select(small, series, t);
    if (rest != nullptr) *rest = Select(small, OneMinus(series), *rest);
  }
  if (Any(one)) {
    t = Select(one, C2{V2{} + 1.0, V2{}}, t);
    if (rest != nullptr) *rest = Select(one, C2{V2{}, V2{}}, *rest);
  }
  return t;
}

// The surface admittances Y and (electric only) Z at two wavenumbers, by
// recursion from the bottom half-space up:
//   Y' = (Y + u T) / (1 + Y T / u),  Z' = (Z + q u T) / (q + Z T / u)
// with T = tanh(u h) and q = rho_j / rho_(j+1). With Precise, also
// lessTop = Y - u of the top layer, without the cancellation of the two
// (see below); with Basement, lessBasement = Y - u of the basement instead.
template <bool Precise, bool Basement = false>
void Admittances(V2 lambda, bool electric, C2& Y, C2& Z, C2* lessTop, C2* lessBasement = nullptr) {
  static_assert(Precise || !Basement);
  const V2 lam2 = lambda * lambda;
  const double omegaMu = gFields.OmegaMu;
  const int32_t nl = static_cast<int32_t>(gFields.InvRho.size());
  const double* invRho = gFields.InvRho.data();
  const double* rhoRatio = gFields.RhoRatio.data();
  const double* thick = gFields.Thick.data();
  std::array<double, 12>* work = gFields.LayerWork.data();
  const auto u = [&](int32_t j) { return C2{V2{work[j][0], work[j][1]}, V2{work[j][2], work[j][3]}}; };
  const auto t = [&](int32_t j) { return C2{V2{work[j][4], work[j][5]}, V2{work[j][6], work[j][7]}}; };
  const auto rest = [&](int32_t j) { return C2{V2{work[j][8], work[j][9]}, V2{work[j][10], work[j][11]}}; };

  // Top down to the first layer whose tanh is 1 to double precision: both
  // admittances there equal its wavenumber, (Y + u) / (1 + Y / u) = u,
  // whatever lies below, so the layers below it need not be evaluated. Each
  // lane has its own starting layer.
  std::array<int32_t, 2> start{nl - 1, nl - 1};
  std::array<bool, 2> found{false, false};
  for (int32_t j = 0; j < nl; ++j) {
    const C2 uj = Sqrt(lam2, V2{} + omegaMu * invRho[j]);
    work[j][0] = uj.re[0], work[j][1] = uj.re[1], work[j][2] = uj.im[0], work[j][3] = uj.im[1];
    if (j == nl - 1) break;
    const Mask2 hidden = uj.re * thick[j] > kTanhIsOne;
    for (int l = 0; l < 2; ++l)
      if (!found[l] && hidden[l]) {
        start[l] = j;
        found[l] = true;
      }
    if (found[0] && found[1]) break;
  }

  // The tanh values do not depend on each other: all of them are taken
  // before the recursion, which then runs without branches. A lane whose
  // recursion starts higher up borrows its partner's argument.
  const int32_t first = std::min(start[0], start[1]), last = std::max(start[0], start[1]);
  const Mask2 laneLater = start[0] > start[1] ? Mask2{-1, 0} : Mask2{0, -1};
  for (int32_t j = 0; j < last; ++j) {
    const C2 uj = u(j);
    C2 z = thick[j] * C2{uj.re, uj.im};
    if (j >= first) z = Select(laneLater, z, C2{Swapped(z.re), Swapped(z.im)});
    C2 rj{};
    const C2 tj = Tanh(z, Precise ? &rj : nullptr);
    work[j][4] = tj.re[0], work[j][5] = tj.re[1], work[j][6] = tj.im[0], work[j][7] = tj.im[1];
    if constexpr (Precise) work[j][8] = rj.re[0], work[j][9] = rj.re[1], work[j][10] = rj.im[0], work[j][11] = rj.im[1];
  }

  // The recursion on numerator and denominator, Y = yNum / yDen and
  // Z = zNum / zDen, runs on multiplications alone; one division ends it.
  //   Y' = u (Y + u T) / (u + Y T)      = u (yNum + u T yDen) / (u yDen + T yNum)
  //   Z' = u (Z + q u T) / (q u + Z T)  = u (zNum + q u T zDen) / (q u zDen + T zNum)
  const C2 u0 = u(start[0]), u1 = u(start[1]);
  C2 yNum{V2{u0.re[0], u1.re[1]}, V2{u0.im[0], u1.im[1]}}, yDen{V2{} + 1.0, V2{}};
  C2 zNum = yNum, zDen = yDen;
  // Y - u of the layer above, where both are nearly lambda (low
  // frequencies, small wavenumbers), is a small difference of large
  // numbers: its real part, second order in omega, kept no digit there
  // (the late field of a resistive basement at a short offset is in that
  // part). It is carried through the recursion as yNum - u yDen instead:
  //   yNum' - u yDen' = u (1 - T) (yNum - u yDen)
  //                   = u (1 - T) ((yNum - u_below yDen) + (u_below - u) yDen),
  // with 1 - T = 2 e^(-2uh) / (1 + e^(-2uh)) and
  // u_below - u = i omega mu0 (1 / rho_below - 1 / rho) / (u_below + u).
  C2 away{V2{}, V2{}};
  // Y - u of the basement likewise, as yNum - uN yDen:
  //   yNum' - uN yDen' = (u - uN T) (yNum - uN yDen) + T yDen (u^2 - uN^2)
  // with u - uN T = (u - uN) + uN (1 - T) and u^2 - uN^2 = i omega mu0
  // (1 / rho - 1 / rho_N), each without cancellation. A lane that starts
  // at a layer above the basement (which hides it) starts from u - uN of
  // that layer.
  const int32_t nb = nl - 1;
  C2 uN{V2{}, V2{}}, below{V2{}, V2{}};
  // u_j - uN = i omega mu0 (1 / rho_j - 1 / rho_N) / (u_j + uN)
  const auto lessN = [&](int32_t j) {
    const C2 sum = u(j) + uN;
    const V2 step = (omegaMu * (invRho[j] - invRho[nb])) / (sum.re * sum.re + sum.im * sum.im);
    return C2{sum.im * step, sum.re * step};
  };
  if constexpr (Basement) {
    uN = Sqrt(lam2, V2{} + omegaMu * invRho[nb]);
    work[nb][0] = uN.re[0], work[nb][1] = uN.re[1], work[nb][2] = uN.im[0], work[nb][3] = uN.im[1];
    const C2 a = lessN(start[0]), b = lessN(start[1]);
    below = C2{V2{a.re[0], b.re[1]}, V2{a.im[0], b.im[1]}};
  }
  for (int32_t j = last - 1; j >= 0; --j) {
    const C2 uj = u(j), tj = t(j);
    const C2 ut = Mul(uj, tj);
    C2 yNumNext = Mul(uj, yNum + Mul(ut, yDen));
    C2 yDenNext = Mul(uj, yDen) + Mul(tj, yNum);
    C2 awayNext = away;
    if constexpr (Precise && !Basement) {
      const C2 below = u(j + 1);
      const C2 sum = below + uj;
      const V2 step = (omegaMu * (invRho[j + 1] - invRho[j])) / (sum.re * sum.re + sum.im * sum.im);
      const C2 belowLess{sum.im * step, sum.re * step};
      awayNext = Mul(Mul(uj, rest(j)), away + Mul(belowLess, yDen));
    }
    C2 belowNext = below;
    if constexpr (Basement) {
      const V2 dk = V2{} + omegaMu * (invRho[j] - invRho[nb]);
      const C2 factor = lessN(j) + Mul(uN, rest(j));
      const C2 ty = Mul(tj, yDen);
      belowNext = Mul(factor, below) + C2{-ty.im * dk, ty.re * dk};
    }
    C2 zNumNext = zNum, zDenNext = zDen;
    if (electric) {
      const double q = rhoRatio[j];
      zNumNext = Mul(uj, zNum + q * Mul(ut, zDen));
      zDenNext = q * Mul(uj, zDen) + Mul(tj, zNum);
    }
    if (j >= first) {
      // only the lane that starts further down has reached its layers
      yNumNext = Select(laneLater, yNumNext, yNum);
      yDenNext = Select(laneLater, yDenNext, yDen);
      if constexpr (Precise && !Basement) awayNext = Select(laneLater, awayNext, away);
      if constexpr (Basement) belowNext = Select(laneLater, belowNext, below);
      zNumNext = Select(laneLater, zNumNext, zNum);
      zDenNext = Select(laneLater, zDenNext, zDen);
    }
    yNum = yNumNext, yDen = yDenNext, zNum = zNumNext, zDen = zDenNext, away = awayNext, below = belowNext;
    KeepInRange(yNum, yDen, Precise && !Basement ? &away : nullptr, Basement ? &below : nullptr);
    KeepInRange(zNum, zDen);
  }
  Y = Div(yNum, yDen);
  Z = Div(zNum, zDen);
  if constexpr (Precise && !Basement) *lessTop = Div(away, yDen);
  if constexpr (Basement) *lessBasement = Div(below, yDen);
}

// Far from the source against the depths the field reaches (r |k_j| large
// for every layer it sees, k_j^2 = i omega mu0 / rho_j), each component is
// the expansion of its wavenumber integrals at small wavenumbers: with
// Y = Y0 + Y2 lambda^2 + ... the surface admittance, only odd powers of
// lambda contribute to the kernel lambda^2 / (lambda + Y(lambda)) of Hz and
// to the TE kernel i omega mu0 / (lambda + Y) of the electric field (its TM
// kernel is even in lambda; its constant term, the plane-wave impedance,
// is that of the TE kernel and cancels it), and with
// C3 = 2 Y2 / Y0^3 - 1 / Y0^4
//   Hz = sin(phi) / (2 pi) [3 / (Y0^2 r^4) + 45 C3 / r^6 + ...],
//   Ex = i omega mu0 / (2 pi r^3) [(3 cos^2 - 2) / Y0^2 + (15 cos^2 - 12) C3 / r^2 + ...],
//   Ey = i omega mu0 cos(phi) sin(phi) / (2 pi r^3) [3 / Y0^2 + 15 C3 / r^2 + ...],
// each term (r |k|)^-2 of the one before (a half-space's second term is 0,
// and the rest of its closed form falls as e^(-k r)). There the Hankel
// filter's sum is a small remainder of terms far larger (its error grows
// as r |k|): 1 m of 0.3 over 0.1 ohm-m at 10 km, Hz, wandered by 3 % before
// 0.1 ms, where the expansion holds to 1e-7; the electric field less the
// top layer's half-space of 1.6 / 25.8 / 200 ohm-m (11.4 and 236 m) at
// 8.4 km meets the expansion within 3e-7 at r |k| = 37 to 211 and strays
// from it by 8.6e-5, 2.5e-3 and 17 % at 374, 666 and 1180.
constexpr double kFarFieldKr = 60.0;
// The second term may be at most this part of the first: the third, left
// out, is then below about 1e-5 of the field.
constexpr double kFarFieldSecond = 1.0e-3;

// The surface admittance of the kernel's layers at one wavenumber, by the
// plain recursion; the layers below the first whose tanh is 1 do not count.
Complex PlaneAdmittance(double lambda, int32_t seen) {
  const FieldsRecord& f = gFields;
  const auto u = [&](int32_t j) { return std::sqrt(Complex(lambda * lambda, f.OmegaMu * f.InvRho[static_cast<size_t>(j)])); };
  Complex y = u(seen);
  for (int32_t j = seen - 1; j >= 0; --j) {
    const Complex uj = u(j), z = uj * f.Thick[static_cast<size_t>(j)];
    const Complex w = std::exp(-2.0 * z);
    const Complex t = (1.0 - w) / (1.0 + w);
    y = uj * (y + uj * t) / (uj + y * t);
  }
  return y;
}

// The field of a component less the top layer's half-space by the
// expansion, where it holds.
bool FarField(int32_t component, double r, double cosPhi, double sinPhi, Complex& out) {
  const FieldsRecord& f = gFields;
  const int32_t nl = static_cast<int32_t>(f.InvRho.size());
  int32_t seen = nl - 1;
  for (int32_t j = 0; j < nl; ++j) {
    const Complex k = std::sqrt(Complex(0.0, f.OmegaMu * f.InvRho[static_cast<size_t>(j)]));
    if (!(r * std::abs(k) >= (component == 3 || !(f.FarFieldKr > 0.0) ? kFarFieldKr : f.FarFieldKr))) return false;
    if (j + 1 < nl && k.real() * f.Thick[static_cast<size_t>(j)] > kTanhIsOne) {
      seen = j;
      break;
    }
  }
  // The top layer alone is seen: the field is its half-space's, and the
  // difference is 0, not the rounding of the terms below.
  if (seen == 0) {
    if (component != 3) ++gFields.ElectricFarFields;
    out = 0.0;
    return true;
  }
  const Complex y0 = PlaneAdmittance(0.0, seen);
  const double step = 1.0e-3 * std::abs(y0);
  const Complex y2 = (PlaneAdmittance(step, seen) - y0) / (step * step);
  const double r2 = r * r, r4 = r2 * r2;
  const Complex c3 = 2.0 * y2 / (y0 * y0 * y0) - 1.0 / (y0 * y0 * y0 * y0);
  // The terms of Hz, whose ratio is that of every component's.
  const Complex first = 3.0 / (y0 * y0 * r4);
  const Complex second = 45.0 * c3 / (r4 * r2);
  if (!(std::abs(second) <= kFarFieldSecond * std::abs(first))) return false;
  const Complex k1sq(0.0, f.OmegaMu * f.InvRho[0]);
  if (component == 3) {
    out = sinPhi / (2.0 * std::numbers::pi) * (first + second - 3.0 / (k1sq * r4));
    return true;
  }
  ++gFields.ElectricFarFields;
  const Complex front = Complex(0.0, f.OmegaMu) / (2.0 * std::numbers::pi * r2 * r);
  const Complex reduced = 1.0 / (y0 * y0) - 1.0 / k1sq;
  if (component == 1) {
    // sin^2 as 1 - cos^2, as the Hankel sums and the closed form have it.
    const double c2 = cosPhi * cosPhi;
    out = front * ((3.0 * c2 - 2.0) * reduced + (15.0 * c2 - 12.0) * c3 / r2);
  } else {
    out = front * cosPhi * sinPhi * (3.0 * reduced + 15.0 * c3 / r2);
  }
  return true;
}

// Below omega mu0 r^2 / rho = this for the least resistivity of the
// layers, Hz is in its quasi-static range: the real part of its kernel is
// a small second-order remainder of the imaginary part there, and the
// difference Y - u1 is taken without cancellation. Above it, the plain
// difference keeps that part to about 1e-16 (lambda^2 / (omega mu0 /
// rho))^2, 1e-12 at lambda = 1 / r.
constexpr double kQuasiStatic = 1.0e-2;

// A filter's sums cancel a kernel only to some part of their terms. Where
// Hz's kernel is large at wavenumbers far beyond 1 / r, its sum is a small
// remainder of them: below the top layer's |k1| the kernel is nearly even
// in lambda (its admittances are functions of lambda^2), and the even
// powers' transforms vanish. A thin conductive top over resistive layers
// far from the source gives a field 3e-7 of the terms' largest at 1e4
// rad/s, and the 201-point filter's sum is off by 9e-9 of it (1.4 %; the
// wrong sign from 5e4 rad/s at 4820 m). The error grows with the top
// layer's thickness in skin depths, as about (|k1| h1)^5 beyond 1: on nine
// models from 1 to 1e7 rad/s (1.9 cm to 300 m tops, 30 m to 14 km) the real
// part's error over its largest term and over max(1, (|k1| h1)^5) was
// 4e-15 to 2.3e-8 at 135 frequencies, 2.3e-10 the median and 1.6e-9 the
// ninth decile (the largest at 1 to 10 rad/s, where the real part is a
// small second-order part of the field). The sums' estimate of their
// error is this part of the largest term of the real part, times that
// power; where it counts in a time's value, that frequency takes the
// windowed quadrature (TRANSFOR.cpp, kSamplesPart).
constexpr double kFilterPart = 1.0e-9;

// The windowed quadrature: the kernel times erfc((lambda r - C) / (C / 6)) / 2
// integrated by Gauss-Legendre, 12 nodes per panel, on 20 panels of lambda r
// growing by a fixed factor from 1e-6 to pi, then on panels of pi (a half
// period of J1) to C + 9 C / 6 (1092 kernels; the filter takes up to 201).
// What the window leaves out is the transform of a function that vanishes
// below C / (2 r), is smooth on the scale C / (6 r) and analytic near the
// real axis beyond (the kernel's branch points lie on the imaginary axis):
// it falls faster than any power of C. At C = 90 it met a quadrature to
// 1e-12 (extrapolated over half periods) within 4.3e-6 of the field from 1
// to 1e7 rad/s on the eight models where that converged, within 1e-8
// mostly, where the filter's sums were up to 7e4 times off. A filter's
// sum of the windowed kernel does not hold it (the window is no function
// the filter's design covers: 2 to 7e4 times off). The rule is fixed in
// lambda r, as a filter's:
//   integral of g(lambda) J1(lambda r) d lambda = (1 / r) sum of J1[k] g(Base[k] / r).
constexpr double kWindowedLowest = 1.0e-2;
struct WindowedRule {
  std::vector<double> Base, J1;
};

const WindowedRule& WindowedJ1() {
  static const WindowedRule rule = [] {
    constexpr int kNodes = 12;
    constexpr double kCentre = 90.0, kWidth = kCentre / 6.0;
    // Gauss-Legendre nodes and weights on [-1, 1] by Newton's method.
    std::array<double, kNodes> x{}, w{};
    for (int i = 0; i < kNodes; ++i) {
      double z = std::cos(std::numbers::pi * (i + 0.75) / (kNodes + 0.5)), dp = 1.0;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1.0, p1 = z;
        for (int n = 2; n <= kNodes; ++n) {
          const double p2 = ((2.0 * n - 1.0) * z * p1 - (n - 1.0) * p0) / n;
          p0 = p1;
          p1 = p2;
        }
        dp = kNodes * (z * p1 - p0) / (z * z - 1.0);
        const double step = p1 / dp;
        z -= step;
        if (std::abs(step) < 1.0e-16) break;
      }
      // The guesses start at the largest root: stored ascending.
      x[static_cast<size_t>(kNodes - 1 - i)] = z;
      w[static_cast<size_t>(kNodes - 1 - i)] = 2.0 / ((1.0 - z * z) * dp * dp);
    }
    std::vector<double> edges;
    constexpr int kLowPanels = 20;
    for (int i = 0; i <= kLowPanels; ++i) edges.push_back(1.0e-6 * std::pow(std::numbers::pi / 1.0e-6, double(i) / kLowPanels));
    edges.back() = std::numbers::pi;
    while (edges.back() < kCentre + 9.0 * kWidth) edges.push_back(edges.back() + std::numbers::pi);
    // Ascending, as the filters' abscissae: the panels in order, the nodes
    // in order within each.
    WindowedRule r;
    for (size_t p = 0; p + 1 < edges.size(); ++p) {
      const double mid = 0.5 * (edges[p] + edges[p + 1]), half = 0.5 * (edges[p + 1] - edges[p]);
      for (int i = 0; i < kNodes; ++i) {
        const double b = mid + half * x[static_cast<size_t>(i)];
        r.Base.push_back(b);
        r.J1.push_back(half * w[static_cast<size_t>(i)] * std::cyl_bessel_j(1.0, b) * 0.5 *
                       std::erfc((b - kCentre) / kWidth));
      }
    }
    return r;
  }();
  return rule;
}

// The Hankel sums of one frequency: the kernels of the field less that of
// the top layer's half-space at the filter's wavenumbers b_k / r, walked
// from the largest downward two at a time; with a windowed rule, its
// nodes in place of the filter's abscissae (Hz only).
Complex HankelSums(int32_t component, double omega, bool lessBasement = false, const WindowedRule* windowed = nullptr) {
  const ForwardCommonRecord& fc = ForwardCommon();
  FieldsRecord& f = gFields;
  SetKernelFrequency(omega);
  const double r = fc.R, c = fc.CosPhi, s = fc.SinPhi;
  const double rhoTop = f.TopRho;
  const double iOmegaMu = f.OmegaMu;  // times i
  // Beyond lambda h1 = 18 the top layer hides the rest to below e^-36 of
  // the field: the kernels are 0 there.
  const HankelFilter filter = windowed != nullptr ? HankelFilter{windowed->Base, {}, windowed->J1} : *f.Hankel;
  const std::span<const double> base = filter.Base, j0 = filter.J0, j1 = filter.J1;
  const double h1 = f.Thick[0];
  const double hiddenFrom = 18.0 / h1;
  int32_t top = static_cast<int32_t>(base.size()) - 1;
  while (!lessBasement && top > 0 && base[static_cast<size_t>(top)] / r > hiddenFrom) --top;
  const double invBasement = f.InvRho.back();
  // Terms are negligible once three pairs in a row are below this part of
  // the largest, past the wavenumbers where the top layer hides the rest.
  constexpr double kQuiet = 1.0e-12;
  const double settledBelow = 0.5 / h1;
  // Hz in the quasi-static range takes Y - u1 without cancellation (see
  // Admittances).
  const bool precise = component == 3 && f.OmegaMu * r * r * f.LargestInvRho < kQuasiStatic;

  C2 sum0{V2{}, V2{}}, sum1{V2{}, V2{}};
  double largest = 0.0, largestReal = 0.0;
  int32_t quiet = 0;
  for (int32_t i = top; i >= 0 && quiet < 3; i -= 2) {
    const int32_t j = std::max(i - 1, 0);
    const size_t i0 = static_cast<size_t>(i), i1 = static_cast<size_t>(j);
    const V2 lam{base[i0] / r, base[i1] / r};
    // The lower lane of a last single point repeats it with no weight.
    const V2 w0 = j0.empty() ? V2{} : V2{j0[i0], j == i ? 0.0 : j0[i1]};
    const V2 w1{j1[i0], j == i ? 0.0 : j1[i1]};
    C2 y, z, lessTop;
    if (precise)
      Admittances<true>(lam, false, y, z, &lessTop);
    else
      Admittances<false>(lam, component != 3, y, z, nullptr);
    const std::array<double, 12>& w = f.LayerWork[0];
    const C2 u1{V2{w[0], w[1]}, V2{w[2], w[3]}};
    // 1 / (lambda + Y) - 1 / (lambda + u1) = (u1 - Y) / ((lambda + Y) (lambda + u1))
    const C2 ly{lam + y.re, y.im}, lu{lam + u1.re, u1.im};
    const C2 less = precise ? C2{-lessTop.re, -lessTop.im} : C2{u1.re - y.re, u1.im - y.im};
    const C2 dInv = Div(less, Mul(ly, lu));
    C2 t0{V2{}, V2{}}, t1{V2{}, V2{}};
    if (component == 3) {
      t1 = (w1 * lam * lam) * dInv;
    } else {
      C2 dA{-iOmegaMu * dInv.im, iOmegaMu * dInv.re};
      C2 dZ{rhoTop * (z.re - u1.re), rhoTop * (z.im - u1.im)};
      if (lessBasement) {
        // The top's half-space less the basement's, the same in both
        // kernels: 1 / (lambda + u1) - 1 / (lambda + uN) times i omega mu0
        // (transverse-electric), and rho1 u1 - rhoN uN less its value at
        // direct current (transverse-magnetic), with
        // uN - u1 = i omega mu0 (1 / rhoN - 1 / rho1) / (u1 + uN).
        const C2 uN = Sqrt(lam * lam, V2{} + iOmegaMu * invBasement);
        const C2 sum = u1 + uN;
        const V2 step = (iOmegaMu * (invBasement - f.InvRho[0])) / (sum.re * sum.re + sum.im * sum.im);
        const C2 apart = Div(C2{sum.im * step, sum.re * step}, Mul(lu, C2{lam + uN.re, uN.im}));
        const C2 halfSpaces{-iOmegaMu * apart.im, iOmegaMu * apart.re};
        dA = dA + halfSpaces;
        dZ = dZ + halfSpaces;
      }
      if (component == 1) {
        // sin^2 as 1 - cos^2, as the half-space's closed form has it: with
        // a strong contrast the field is a small part of either, and the
        // two must see one angle.
        const double c2 = c * c, s2 = 1.0 - c2;
        t0 = (w0 * lam) * (c2 * dZ + s2 * dA);
        t1 = (w1 * ((c2 - s2) / r)) * C2{dA.re - dZ.re, dA.im - dZ.im};
      } else {
        const C2 d{dZ.re - dA.re, dZ.im - dA.im};
        t0 = (-w0 * lam) * d;
        t1 = (w1 * (2.0 / r)) * d;
      }
    }
    sum0 = sum0 + t0;
    sum1 = sum1 + t1;
    const V2 size = Abs(t0.re) + Abs(t0.im) + Abs(t1.re) + Abs(t1.im);
    const double pairSize = std::max(size[0], size[1]);
    largest = std::max(largest, pairSize);
    const V2 real = Abs(t1.re);
    largestReal = std::max({largestReal, real[0], real[1]});
    if (lam[1] < settledBelow) quiet = pairSize <= kQuiet * largest ? quiet + 1 : 0;
  }
  const Complex s0{sum0.re[0] + sum0.re[1], sum0.im[0] + sum0.im[1]};
  const Complex s1{sum1.re[0] + sum1.re[1], sum1.im[0] + sum1.im[1]};
  const double twoPiR = 2.0 * std::numbers::pi * r;
  if (component == 3 && !lessBasement) {
    const double k1h1 = std::sqrt(f.OmegaMu * f.InvRho[0]) * h1;
    const double grown = std::max(1.0, k1h1 * k1h1 * k1h1 * k1h1 * k1h1);
    f.SumError = windowed != nullptr ? 0.0 : kFilterPart * grown * largestReal * std::fabs(s) / twoPiR;
  }
  switch (component) {
    case 3: return s * s1 / twoPiR;
    case 1: return -(s0 + s1) / twoPiR;
    default: return c * s * (s0 + s1) / twoPiR;
  }
}

}  // namespace

FieldsRecord& FieldsState() { return gFields; }

const HankelFilter& HankelFilterFor(int32_t component, double r, double topThickness) {
  // The electric field takes the shorter filter wherever it resolves the top
  // layer; Hz needs the longer one's low end for the late field of a
  // resistive basement at short offsets.
  if (component != 3 && kResolvedTopElectric * r / KeyHankel101.Base.back() <= topThickness) return KeyHankel101;
  return KeyHankel201;
}
void ResetFieldsState() { gFields = FieldsRecord{}; }

void SetKernelFrequency(double omega) { gFields.OmegaMu = omega * kMu0; }

Complex FieldLessTopHalfSpace(int32_t component, double omega) {
  gFields.SumError = 0.0;
  if (gFields.InvRho.size() < 2) return {};
  if (omega > 0.0) {
    SetKernelFrequency(omega);
    Complex far;
    const ForwardCommonRecord& fc = ForwardCommon();
    if (FarField(component, fc.R, fc.CosPhi, fc.SinPhi, far)) return far;
  }
  return HankelSums(component, omega);
}

Complex HzLessTopHalfSpaceWindowed(double omega) {
  gFields.SumError = 0.0;
  const FieldsRecord& f = gFields;
  if (f.InvRho.size() < 2) return {};
  // The rule's panels start at lambda r = 1e-6: the kernel must not change
  // below kWindowedLowest, nor a layer's wavenumber lie there.
  const double leastInvRho = *std::min_element(f.InvRho.begin(), f.InvRho.end());
  if (!(ForwardCommon().R * std::sqrt(omega * kMu0 * leastInvRho) >= kWindowedLowest))
    return FieldLessTopHalfSpace(3, omega);
  return HankelSums(3, omega, false, &WindowedJ1());
}

Complex ExLessBasementHalfSpace(double omega) {
  if (gFields.InvRho.size() < 2) return {};
  return HankelSums(1, omega, true);
}

namespace {
// 1 / z without the library's guards for infinite parts (none arise here).
Complex Inverse(Complex z) {
  const double n = std::norm(z);
  return {z.real() / n, -z.imag() / n};
}

// A power series truncated after N terms, and what the expansion below
// does with them.
template <size_t N>
using PowerSeries = std::array<Complex, N>;

template <size_t N>
PowerSeries<N> Times(const PowerSeries<N>& a, const PowerSeries<N>& b) {
  PowerSeries<N> c{};
  for (size_t n = 0; n < N; ++n)
    for (size_t i = 0; i <= n; ++i) c[n] += a[i] * b[n - i];
  return c;
}

template <size_t N>
PowerSeries<N> Reciprocal(const PowerSeries<N>& a) {
  PowerSeries<N> b{};
  b[0] = Inverse(a[0]);
  for (size_t n = 1; n < N; ++n) {
    Complex acc = 0.0;
    for (size_t i = 1; i <= n; ++i) acc += a[i] * b[n - i];
    b[n] = -acc * b[0];
  }
  return b;
}

template <size_t N>
PowerSeries<N> Exponential(const PowerSeries<N>& a) {
  PowerSeries<N> c{};
  c[0] = std::exp(a[0]);
  for (size_t n = 1; n < N; ++n) {
    Complex acc = 0.0;
    for (size_t j = 1; j <= n; ++j) acc += static_cast<double>(j) * a[j] * c[n - j];
    c[n] = acc / static_cast<double>(n);
  }
  return c;
}

template <size_t N>
PowerSeries<N> Plus(Complex a, const PowerSeries<N>& b, double sign) {
  PowerSeries<N> c{};
  for (size_t n = 0; n < N; ++n) c[n] = sign * b[n];
  c[0] += a;
  return c;
}

template <size_t N>
PowerSeries<N> Combined(const PowerSeries<N>& a, const PowerSeries<N>& b, double sign) {
  PowerSeries<N> c{};
  for (size_t n = 0; n < N; ++n) c[n] = a[n] + sign * b[n];
  return c;
}

// The integral of lambda^mu J_nu(lambda r) over lambda, as the expansion
// takes it (its value by analytic continuation in mu), is
// 2^mu Gamma((nu + mu + 1) / 2) / (r^(mu + 1) Gamma((nu - mu + 1) / 2)):
// the factors of r^-(mu + 1) for mu = 2, 4, ... 12 and nu = 0 and 2.
// For Hz, nu = 1 and mu = 3, 5, ... 13: -3, 45, -1575, ...
struct MomentFactors {
  std::array<double, 6> j0{}, j2{}, j1{};
  MomentFactors() {
    for (size_t q = 0; q < j0.size(); ++q) {
      const double mu = 2.0 * static_cast<double>(q + 1);
      j0[q] = std::pow(2.0, mu) * std::tgamma(0.5 * (mu + 1.0)) / std::tgamma(0.5 * (1.0 - mu));
      j2[q] = std::pow(2.0, mu) * std::tgamma(0.5 * (mu + 3.0)) / std::tgamma(0.5 * (3.0 - mu));
      j1[q] = std::pow(2.0, mu + 1.0) * std::tgamma(0.5 * (mu + 3.0)) / std::tgamma(0.5 * (1.0 - mu));
    }
  }
};

// The surface admittance as a series in x = lambda^2 to x^5, and 1 / (lambda + Y)
// as one in lambda to lambda^11.
constexpr size_t kX = 6;
constexpr size_t kL = 2 * kX;

// The kernel layers seen at the Laplace frequency s (sMu = s mu0): those
// below one whose tanh is 1 are not; the index of the last one seen.
size_t LayersSeen(Complex sMu) {
  const FieldsRecord& f = gFields;
  const size_t nl = f.InvRho.size();
  for (size_t j = 0; j + 1 < nl; ++j)
    if (std::sqrt(sMu * f.InvRho[j]).real() * f.Thick[j] > kTanhIsOne) return j;
  return nl - 1;
}

// 1 / (lambda + Y) as a series in lambda, less the top layer's half-space's
// (whose series has only lambda^1 beyond its constant, -1 / k1^2): Y from
// u_j = k_j (1 + x / k_j^2)^(1/2) by the recursion
//   Y = u (1 - R e) / (1 + R e), R = (u - Y_below) / (u + Y_below), e = e^(-2 u h).
// Its odd powers lambda^p give the terms of the expansion.
PowerSeries<kL> KernelSeries(Complex sMu, size_t seen) {
  const FieldsRecord& f = gFields;
  const auto uSeries = [&](size_t j) {
    constexpr std::array<double, kX> kHalfBinomial{1.0, 0.5, -0.125, 0.0625, -0.0390625, 0.02734375};
    const Complex k2 = sMu * f.InvRho[j], k = std::sqrt(k2), down = Inverse(k2);
    PowerSeries<kX> u{};
    Complex power = k;
    for (size_t i = 0; i < kX; ++i, power *= down) u[i] = kHalfBinomial[i] * power;
    return u;
  };
  PowerSeries<kX> y = uSeries(seen);
  for (size_t j = seen; j-- > 0;) {
    const PowerSeries<kX> u = uSeries(j);
    PowerSeries<kX> twice{};
    for (size_t i = 0; i < kX; ++i) twice[i] = -2.0 * f.Thick[j] * u[i];
    const PowerSeries<kX> reflected =
        Times(Times(Combined(u, y, -1.0), Reciprocal(Combined(u, y, 1.0))), Exponential(twice));
    y = Times(u, Times(Plus(1.0, reflected, -1.0), Reciprocal(Plus(1.0, reflected, 1.0))));
  }
  PowerSeries<kL> d{};
  for (size_t i = 0; i < kX; ++i) d[2 * i] = y[i];
  d[1] += 1.0;
  PowerSeries<kL> inv = Reciprocal(d);
  inv[1] += Inverse(sMu * f.InvRho[0]);
  return inv;
}

}  // namespace

double FarFieldLeak(int32_t component, Complex s) {
  const FieldsRecord& f = gFields;
  const ForwardCommonRecord& fc = ForwardCommon();
  const size_t nl = f.InvRho.size();
  if (nl < 2) return 0.0;
  const Complex sMu = s * kMu0;
  const double r = fc.R;
  const size_t seen = LayersSeen(sMu);
  // The expansion leaves out terms of order (1 + |k r|) e^(-r Re k) of each
  // layer seen, weakened by the layers above it (e^(-2 Re k h) each), at the
  // size of the field at direct current in the largest resistivity seen
  // (Hz: at that of its direct current, which no resistivity changes).
  double leak = 0.0, weakened = 1.0, largestRho = 0.0;
  for (size_t j = 0; j <= seen; ++j) {
    const Complex k = std::sqrt(sMu * f.InvRho[j]);
    leak = std::max(leak, weakened * std::abs(1.0 + k * r) * std::exp(-r * k.real()));
    if (j < seen) weakened *= std::exp(-2.0 * k.real() * f.Thick[j]);
    largestRho = std::max(largestRho, 1.0 / f.InvRho[j]);
  }
  return (component == 3 ? std::fabs(fc.SinPhi) / (2.0 * std::numbers::pi * r * r)
                         : largestRho / (2.0 * std::numbers::pi * r * r * r)) *
         leak;
}

bool FarFieldLaplace(int32_t component, Complex s, Complex& field, double& leftOut) {
  const FieldsRecord& f = gFields;
  const ForwardCommonRecord& fc = ForwardCommon();
  field = 0.0;
  leftOut = 0.0;
  const size_t nl = f.InvRho.size();
  if (nl < 2) return true;
  const Complex sMu = s * kMu0;
  const double r = fc.R;
  const size_t seen = LayersSeen(sMu);
  if (seen == 0) return true;
  // The odd powers lambda^p of 1 / (lambda + Y) give the terms of the
  // transverse-electric kernel lambda i omega mu0 / (lambda + Y) with
  // lambda^(p + 1), whose integrals against J0 and J2 are nonzero (the even
  // powers' vanish, but for lambda^1 against J2, where the
  // transverse-magnetic kernel's plane-wave impedance cancels it).
  const PowerSeries<kL> inv = KernelSeries(sMu, seen);
  const double c2 = fc.CosPhi * fc.CosPhi;
  const double cos2 = 2.0 * c2 - 1.0, sin2 = 2.0 * fc.CosPhi * fc.SinPhi;
  static const MomentFactors moments;
  double lastSize = 0.0, beforeLast = 0.0, largest = 0.0, rPower = r;
  for (int32_t p = 1; p < static_cast<int32_t>(kL); p += 2) {
    // r^-(p + 2) of the moments of lambda^(p + 1)
    rPower *= r * r;
    const size_t q = static_cast<size_t>(p / 2);
    beforeLast = lastSize;
    if (component == 3) {
      // Hz: the kernel lambda^2 / (lambda + Y) against J1, the moments of
      // lambda^(p + 2), r^-(p + 3)
      const Complex term =
          fc.SinPhi / (2.0 * std::numbers::pi) * inv[static_cast<size_t>(p)] * (moments.j1[q] / (rPower * r));
      field += term;
      lastSize = std::abs(term);
    } else {
      const double w0 = moments.j0[q] / rPower, w2 = moments.j2[q] / rPower;
      const Complex a = -sMu * inv[static_cast<size_t>(p)] / (4.0 * std::numbers::pi);
      field += component == 1 ? a * (w0 + cos2 * w2) : sin2 * a * w2;
      // the term's size whatever the angle
      lastSize = std::abs(a) * (std::fabs(w0) + std::fabs(w2));
    }
    largest = std::max(largest, lastSize);
  }
  // The terms must fall, but for those at the rounding of the largest,
  // which are noise.
  if (!(lastSize < beforeLast || lastSize <= 1.0e-13 * largest)) return false;
  leftOut = lastSize + FarFieldLeak(component, s);
  return std::isfinite(field.real()) && std::isfinite(leftOut);
}

bool HzFromFarField(double omega) {
  if (gFields.InvRho.size() < 2 || !(omega > 0.0)) return false;
  SetKernelFrequency(omega);
  Complex far;
  const ForwardCommonRecord& fc = ForwardCommon();
  return FarField(3, fc.R, fc.CosPhi, fc.SinPhi, far);
}

Complex HzLessBasementHalfSpace(double omega) {
  const ForwardCommonRecord& fc = ForwardCommon();
  FieldsRecord& f = gFields;
  if (f.InvRho.size() < 2) return {};
  SetKernelFrequency(omega);
  const double r = fc.R, s = fc.SinPhi;
  const HankelFilter& filter = *f.Hankel;
  const std::span<const double> base = filter.Base, j1 = filter.J1;
  // Beyond lambda h1 = 18 the top layer hides the rest (to e^-36): the
  // kernel is that of its half-space less the basement's there,
  //   1 / (lambda + u1) - 1 / (lambda + uN) = (uN - u1) / ((lambda + u1) (lambda + uN)),
  // uN - u1 = i omega mu0 (1 / rho_N - 1 / rho_1) / (u1 + uN).
  const double hiddenFrom = 18.0 / f.Thick[0];
  const double invTop = f.InvRho.front(), invBasement = f.InvRho.back();
  // Where the top layer's own wavenumber hides the rest (Re k1 h1 = 18: Re
  // u1 is at least that at every lambda), every kernel is the two
  // half-spaces' difference and the sum is that of their closed forms,
  // whose real part vanishes as e^(-k r); the filter's sum of it is a
  // remainder of 1e-10 of its terms, rounding that would keep the band
  // from ending (its walk went on to 1e12 rad/s).
  if (0.5 * f.OmegaMu * invTop * f.Thick[0] * f.Thick[0] > 18.0 * 18.0)
    return HalfSpaceHzSpectrum(1.0 / invTop, r, s, omega) - HalfSpaceHzSpectrum(1.0 / invBasement, r, s, omega);
  const int32_t top = static_cast<int32_t>(base.size()) - 1;
  C2 sum1{V2{}, V2{}};
  for (int32_t i = top; i >= 0; i -= 2) {
    const int32_t j = std::max(i - 1, 0);
    const size_t i0 = static_cast<size_t>(i), i1 = static_cast<size_t>(j);
    const V2 lam{base[i0] / r, base[i1] / r};
    const V2 w1{j1[i0], j == i ? 0.0 : j1[i1]};
    C2 dInv;
    if (lam[1] > hiddenFrom) {
      const V2 lam2 = lam * lam;
      const C2 u1 = Sqrt(lam2, V2{} + f.OmegaMu * invTop), uN = Sqrt(lam2, V2{} + f.OmegaMu * invBasement);
      const C2 sum = u1 + uN;
      const V2 step = (f.OmegaMu * (invBasement - invTop)) / (sum.re * sum.re + sum.im * sum.im);
      const C2 less{sum.im * step, sum.re * step};
      dInv = Div(less, Mul(C2{lam + u1.re, u1.im}, C2{lam + uN.re, uN.im}));
    } else {
      C2 y, z, lessN;
      Admittances<true, true>(lam, false, y, z, nullptr, &lessN);
      const std::array<double, 12>& w = f.LayerWork[f.LayerWork.size() - 1];
      const C2 uN{V2{w[0], w[1]}, V2{w[2], w[3]}};
      dInv = Div(C2{-lessN.re, -lessN.im}, Mul(C2{lam + y.re, y.im}, C2{lam + uN.re, uN.im}));
    }
    sum1 = sum1 + (w1 * lam * lam) * dInv;
  }
  const Complex s1{sum1.re[0] + sum1.re[1], sum1.im[0] + sum1.im[1]};
  return s * s1 / (2.0 * std::numbers::pi * r);
}

void PrepareKernelLayers() {
  const ForwardCommonRecord& fc = ForwardCommon();
  const size_t nl = static_cast<size_t>(std::clamp<int32_t>(fc.KernelLayers, 0, static_cast<int32_t>(fc.RhoF.size())));
  std::vector<double> rho, thick;
  for (size_t j = 0; j < nl; ++j) {
    rho.push_back(fc.RhoF[j]);
    thick.push_back(j + 1 == nl || j >= fc.ThickF.size() ? 0.0 : fc.ThickF[j]);
  }
  SetKernelLayers(rho, thick);
}

const HankelFilter& OtherHankelFilter() { return gFields.Hankel == &KeyHankel101 ? KeyHankel201 : KeyHankel101; }

void SetKernelLayers(std::span<const double> rhoIn, std::span<const double> thickIn) {
  const ForwardCommonRecord& fc = ForwardCommon();
  FieldsRecord& f = gFields;
  std::vector<double> rho, thick;
  const size_t nl = std::min(rhoIn.size(), thickIn.size());
  for (size_t j = 0; j < nl; ++j) {
    const bool last = j + 1 == nl;
    const double h = last ? 0.0 : thickIn[j];
    if (!last && !(h > 0.0)) continue;  // no field sees a layer of thickness 0
    rho.push_back(rhoIn[j]);
    thick.push_back(h);
  }
  const size_t n = rho.size();
  f.InvRho.assign(n, 0.0);
  f.RhoRatio.assign(n, 0.0);
  f.Thick = thick;
  f.LayerWork.assign(n, {});
  f.TopRho = n > 0 ? rho[0] : 0.0;
  f.LargestInvRho = 0.0;
  for (size_t j = 0; j < n; ++j) f.LargestInvRho = std::max(f.LargestInvRho, 1.0 / rho[j]);
  f.Hankel = &HankelFilterFor(fc.ComponentF, fc.R, n > 1 ? thick[0] : 0.0);
  for (size_t j = 0; j < n; ++j) {
    f.InvRho[j] = 1.0 / rho[j];
    if (j + 1 < n) f.RhoRatio[j] = rho[j] / rho[j + 1];
  }
}

void ADMITT(float lambda, Complex& Y, Complex& Z, bool electric) {
  C2 y, z;
  Admittances<false>(V2{lambda, lambda}, electric, y, z, nullptr);
  Y = {y.re[0], y.im[0]};
  if (electric) Z = {z.re[0], z.im[0]};
}

void CTANH(Complex& result, Complex z) {
  const C2 t = Tanh(C2{V2{z.real(), z.real()}, V2{z.imag(), z.imag()}});
  result = {t.re[0], t.im[0]};
}
