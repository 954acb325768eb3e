// The frequency-to-time transform of the forward computation: the field of
// the current model less that of its top layer's half-space, sampled on the
// lagged frequency grid of the 601-point sine/cosine filter, turned into the
// transient at the times of a curve; the top layer's half-space is added in
// closed form.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The real part of the field less the top layer's half-space (per unit
// moment) at omega_n = b_0 e^(n delta) / TauTop, n = 0 .. NTau + 599, where
// b_0 and delta are the first abscissa and the log step of the filter. The
// filter's sum for the time tau_j = TauTop e^(-j delta) takes the values
// n = j .. j + 600: one fixed convolution for every time of the grid, whose
// times lie on one absolute lattice (e^(m delta) s). Below the band Low..High
// the value is DirectCurrent (the field has reached it), above it 0 (the top
// layer hides the rest).
struct LaggedSpectrum {
  int32_t Component = 3;  // 1 Ex, 2 Ey, 3 Hz
  double TauTop = 0.0;
  int32_t NTau = 0;
  std::vector<double> Value;
  int32_t Low = 0, High = -1;
  double DirectCurrent = 0.0;
  // False when the field did not fall off within the grid: no time of the
  // curve is then backed by the sum.
  bool Complete = true;
};

// Samples the spectrum of the model of the forward state (after CURVE's
// set-up) for times first..last. The step fields of Hz need the spectrum
// further toward direct current than its time derivative does.
LaggedSpectrum SampleSpectrum(int32_t component, float first, float last, bool stepFields);

// The transient at times: Hz as the step-off dBz/dt (T/s per unit moment),
// Ex and Ey as the signed step-on field (V/m per unit moment). A model of one
// layer takes the closed form alone; times the spectrum does not back get
// the missing value.
void TransientCurve(const LaggedSpectrum& spectrum, std::span<const float> times, std::span<float> response);

// The step-on and step-off Hz (A/m per unit moment) at times, from the same
// spectrum by the sine filter (closed forms for one layer); NaN where the
// spectrum does not back them.
void HzStepFields(const LaggedSpectrum& spectrum, std::span<const float> times, std::span<double> stepOn,
                  std::span<double> stepOff);
