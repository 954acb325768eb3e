// All-time apparent resistivity: for every time of the current curve, the
// resistivity of the half-space whose Hz has the magnitude of the model's.
//
// The display's method is ALLTIME's: the model's step-on and step-off Hz
// come from the curve's own spectrum through the sine filter (the whole
// field where the top layer's half-space would cancel, the model without a
// top layer too thin for the filters and with it thickened, interpolated,
// as its curve is; where the step-on field is too small a part of the sine
// filter's terms to keep its digits, the time integral of the cosine
// filter's dBz/dt from the same spectrum), and the smaller of the two is
// matched against the half-space's closed form by bisection in log rho over
// kAllTimeLowestRho .. kAllTimeHighestRho. RHOET_TO_HZ (the step-on field integrated from an
// early-time apparent-resistivity curve), RTSAFE and HZ_LOTEM2 are the
// routines of the older method, which integrated the curve in time: built
// and tested, not used by the display.
#pragma once

#include <cstdint>
#include <span>

#include "engine/TRANSFOR.h"

// The resistivities the all-time search brackets its root with, ohm-m: a
// field no half-space in between has is missing.
inline constexpr double kAllTimeLowestRho = 1.0e-6;
inline constexpr double kAllTimeHighestRho = 1.0e10;

// A root function: value and derivative at x.
using RootFunction = void (*)(float x, float& f, float& df);

// What the root function of the search reads: the time and target field of
// the current index, the moment and the offset.
struct AllTimeSearchRecord {
  float Time = 0.0f;
  int32_t Index = 0;
  float Target = 0.0f;
  float Moment = 10000.0f;
  float Offset = 0.0f;
};

// The calling thread's (each thread computes with its own).
AllTimeSearchRecord& AllTimeSearch();

// Fills AllTimeRho(1..NTimes) of the forward state for the model of the
// forward state: at each time the resistivity of the half-space whose
// vertical field has the magnitude of the model's (its step fields from the
// curve's spectrum, HzConverted the step-on field of moment Moment); a time
// whose field matches no half-space, or whose curve value is missing, gets
// the missing value 1.0e20.
void ALLTIME(CurveSpectra& spectra);

// Turns an early-time apparent resistivity curve into the step-on field
// curve of moment L: the field at the first time is that of the half-space
// matched to the curve there, the later ones add the integral of the
// field's time derivative. The flag is not read.
void RHOET_TO_HZ(bool flag, float r, float a, float L, int32_t nt, std::span<const float> times,
                 std::span<const float> curve, std::span<float> field);

// Safeguarded Newton root search in [x1, x2] starting from x (updated);
// returns the root, or x unchanged when no bracket is found. `found`, when
// given, tells the two apart.
float RTSAFE(RootFunction func, float x1, float& x, float x2, float xacc, bool* found = nullptr);

// The root function of the search: |Hz(rho)| - |target| of the step-on
// half-space field, with the signed derivative of Hz.
void HZ_LOTEM2(float rho, float& f, float& df);
