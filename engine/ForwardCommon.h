// The one state record through which the routines of the forward computation
// exchange the model, the arrangement, the time grid and the computed curve.
// One computation at a time on each thread: every thread has its own record
// (as it has its own kernel and all-time search state), which every routine
// of the computation on that thread reaches directly.
#pragma once

#include <array>
#include <cstdint>
#include <numbers>
#include <vector>

// Capacity of the curve vectors (times per curve).
inline constexpr int32_t kMaxTimes = 300;

// The magnetic constant, H/m.
inline constexpr double kMu0 = 4.0e-7 * std::numbers::pi;
// The missing value of a curve: no physics backs a number there.
inline constexpr float kMissingValue = 1.0e20f;

// The i-th time (from 0) of a curve whose grid starts at t0: ten per decade,
// t0 * 1.2589254^i in the 32-bit step the curves have always had.
float CurveTime(float t0, int32_t i);

struct ForwardCommonRecord {
  // Model and arrangement, written by CALCLOTEM before each curve.
  int32_t NLayersF = 4;
  std::vector<float> RhoF;     // layer resistivities, ohm-m, top layer first (index 0 = layer 1)
  std::vector<float> ThickF;   // thicknesses of layers 1..NL-1, m; the last element is unused
  std::vector<float> ParamsF;  // the model's parameter vector as stored, 2NL-1 entries used
  // Tx-offset angle. In double precision: near the angles where the
  // electric field's parts cancel (3 cos^2 - 2 = 0 at 35.264 degrees) the
  // field is the small remainder of them, and a 32-bit cosine moved it by
  // 0.6 % at 185 m (the angle typed, 35.264 degrees, against 35.26439).
  double AngleRad = 1.5708f;
  float OffsetF = 3000.0f;
  float SourceLengthF = 50.0f; // the source length; CURVE sets it to 1.0 (point source)
  float ReceiverAreaF = 1.0f;
  float ScaleCopy = 1.0f;
  int32_t ComponentF = 1;      // 1 Ex, 2 Ey, 3 Hz
  float AbStartF = 0.0f;
  float AbEndF = 0.0f;
  static constexpr float TwoPiF = 6.2831855f;
  static constexpr float PiF = 3.1415927f;

  // The curve.
  int32_t NTimes = 0;
  std::array<float, kMaxTimes> Times{};
  std::array<float, kMaxTimes> Response{};     // per unit source moment
  // A value of the curve that Response cannot hold, beyond the range of its
  // 32-bit reals (dBz/dt per unit moment at the latest times falls to 1e-50
  // and below), in double precision, where Response has the missing value
  // for that reason alone; NaN elsewhere.
  std::array<double, kMaxTimes> OutOfRange{};
  std::array<float, kMaxTimes> HzConverted{};  // field curve of the all-time transform
  std::array<float, kMaxTimes> AllTimeRho{};

  // Kernel state, set by CURVE at the start of every curve.
  float R = 0.0f;
  double CosPhi = 0.0;
  double SinPhi = 0.0;
  int32_t KernelLayers = 0;
};

// The calling thread's record.
ForwardCommonRecord& ForwardCommon();
void ResetForwardCommon();  // back to the start values (tests)

// An angle held as a 32-bit real, in radians, as it was typed: the shortest
// decimal that reads back as the held value, taken in double precision.
// The 32-bit rounding of a typed angle moves it by up to 2e-6 degrees near
// 35 degrees, and the electric field where 3 cos^2 - 2 nearly vanishes is a
// small remainder of terms in that factor: 718.1 m, 35.26 degrees, Ex read
// 2.1 % above the field at the typed angle where the curve passes through
// zero (the field at the rounded angle to 1.5e-4).
double AngleRadians(float degrees);
// Cosine and sine of an angle by the kernel's rule: a magnitude below 1.0e-6
// counts as 0.0; an angle of magnitude 2^63 radians or more has sine 0.0 and
// cosine 1.0.
void KernelCosSin(double angleRad, double& cosPhi, double& sinPhi);
// The same, rounded to 32-bit reals.
void KernelCosSin(float angleRad, float& cosPhi, float& sinPhi);
