// The frequency-to-time transform of the forward computation: the field of
// the current model less that of its top layer's half-space, sampled on the
// lagged frequency grid of a published sine/cosine filter, turned into the
// transient at the times of a curve; the top layer's half-space is added in
// closed form.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/KeyFilters.h"

// The real part of the field less the top layer's half-space (per unit
// moment) at omega_n = b_0 e^(n delta) / TauTop, n = 0 .. NTau + N - 2, where
// b_0, delta and N are the first abscissa, the log step and the number of
// points of the filter. The filter's sum for the time tau_j = TauTop
// e^(-j delta) takes the values n = j .. j + N - 1: one fixed convolution for
// every time of the grid, whose times lie on one absolute lattice
// (e^(m delta) s). Below the band Low..High the value is DirectCurrent (the
// field has reached it), above it Above (0 where the top layer hides the
// rest).
struct LaggedSpectrum {
  int32_t Component = 3;  // 1 Ex, 2 Ey, 3 Hz
  const SineCosineFilter* Filter = &KeySinCos601;
  double Delta = 0.0;  // the filter's log step
  double TauTop = 0.0;
  int32_t NTau = 0;
  std::vector<double> Value;
  // Hz of the model's own spectrum: per point, the estimate of its Hankel
  // sums' error (0 where it is known better; empty for other spectra).
  std::vector<double> Error;
  int32_t Low = 0, High = -1;
  double DirectCurrent = 0.0;
  double Above = 0.0;  // the value above the band
  // Ex less the basement's half-space (see ExLessBasementHalfSpace): the
  // two half-spaces' difference at direct current, which its spectrum
  // leaves out, added to the closed form; the sizes of its filter's terms
  // count what the field does, not these known constants (nor Above and
  // DirectCurrent, which the whole filter's weights carry at once).
  double ClosedShift = 0.0;
  bool SizesOfDepartures = false;
  // The electric field: whether the small-wavenumber expansion took the
  // place of the Hankel sums at some frequency.
  bool FromFarField = false;
  // An electric spectrum that did not settle within its lattice still
  // gives its values (see TransientCurve); set for the model's own
  // spectra, not for the thickened ones of a thin top.
  bool UnsettledHeld = false;
  // False when the field did not fall off within the grid: no time of the
  // curve is then backed by the sum.
  bool Complete = true;
  // The model it was sampled from: its top layer's resistivity, and
  // whether it has more layers than that one.
  double TopRho = 0.0;
  bool Layered = false;
  // Up to this time nothing below the top layer has reached the receiver
  // (see TopAloneUntil): the field is the top layer's half-space's in
  // closed form, and the spectrum is sampled for the later times only.
  double TopAlone = 0.0;
  // The times it was sampled for, and whether for the step fields as well.
  float First = 0.0f, Last = 0.0f;
  bool StepFields = false;
  // Hz: the whole field less its direct-current value on the same lattice,
  // made when a time needs it (where the top layer's half-space is far
  // larger than the field).
  std::unique_ptr<LaggedSpectrum> Whole;
};

// The spectra a curve was computed from. A top layer thinner than the
// filters resolve (the Hankel filter does not reach the wavenumbers where it
// hides what lies below, or the frequency grid the frequencies) is computed
// from two models whose top is thick enough for them: a layer that thin
// acts in proportion to its thickness, so the curve is carried linearly in
// its thickness from those two, where they differ by little enough for that
// to hold. A top more resistive than the layer below: the model without it
// (Model) and with it thickened (Thickened, Part = thickness over the
// thickened one). A more conductive top, which acts by its conductance:
// the top thickened at that conductance to hStar (Model) and to twice
// hStar (Thickened), Part = (thickness - hStar) / hStar.
//
// Hz of such a model is also taken from its own spectrum (Direct) where
// the interpolation does not hold. At the frequencies of the
// small-wavenumber expansion the model's own spectrum sees a top of any
// thickness exactly: far from the source at early times the top is seen
// by its resistance or conductance in the plane-wave admittance, and the
// thickened top changes the field there by more than the interpolation
// carries. At the other frequencies (the Hankel filter's) Doubt holds the
// model's own spectrum less the interpolated one (0 at the expansion's
// frequencies). A direct value is held where Doubt, through the time
// filter, is within kThinTopDoubt of it: there the model's own sums and
// the carry in thickness, each a check on the other, agree.
struct CurveSpectra {
  LaggedSpectrum Model;      // the model's, or the first of the two above
  LaggedSpectrum Thickened;  // the second
  double Part = 0.0;         // value = Model + Part (Thickened - Model)
  bool Thin = false;         // false: Model alone
  LaggedSpectrum Direct;     // Hz with Thin: the model's own spectrum
  LaggedSpectrum Doubt;      // Hz with Thin: see above (no values: none held)
  // Hz: the model's spectrum less its basement's half-space, over the
  // curve's late times (no values: none late), see LateHzCurve.
  LaggedSpectrum Basement;
};

// The largest part of a direct Hz value (dBz/dt or a step field) that the
// doubt of its spectrum may reach through the time filter. On 6300 random
// layered models at 2 to 10 km, 10 us to 1 s, this held 579 dBz/dt values
// and 1433 all-time values of thin tops that the interpolation left
// missing, every one within 1 % (all-time 2 %) of the far-field expansion.
inline constexpr double kThinTopDoubt = 2.0e-3;

// The largest change of a value by the thickened top layer (part of the
// value without it) over which the interpolation in its thickness holds.
inline constexpr double kThinTopChange = 0.02;
inline constexpr double kThinTopBend = 1.0e-3;
// A carried value is kept where, at each neighbouring time, the thickened
// top changes the value by at most this part or the bend check holds.
inline constexpr double kThinTopNear = 0.1;
// The electric field of a thin top where the carry above is not taken on
// trust: the model's own value, where a second computation (the other
// Hankel filter's sums, or the carry unchecked) meets it within this part
// at its time and the neighbouring ones.
inline constexpr double kThinTopAgree = 2.0e-3;
// A carried value departing from the model's own by more than this part
// gives way to it where the other Hankel filter meets it so.
inline constexpr double kThinTopDeparts = 1.0e-2;
// A thin top's electric field where the carries above leave it missing:
// the line through the curves of the top thickened at its resistance (a
// resistive top) or its conductance (a conductive one) to hStar and 2 hStar,
// carried back to its thickness, where the line through 2 hStar and 4 hStar
// meets it within this part (CURVE). 8.1 mm of 3676 ohm-m over 0.5513 /
// 14230 / 0.1424 / 49.23 ohm-m at 4950 m: 0.55 to 0.75 % high from 0.8 to
// 2.5 us, where the lines are 3e-3 apart; at 2e-2 the values of 1.5 mm of
// 6570 ohm-m at 2703 m are 2.3 to 3.2 % high.
inline constexpr double kThinTopLinesAgree = 5.0e-3;

// The latest time (s) up to which the top layer of the kernel's layers
// hides everything below it from the receiver (0 for a single layer). What
// lies below reaches the surface through the top only as e^(-2 u1 h1), and
// in time as e^(-x), x = mu0 h1^2 / (rho1 t) (the diffusion time across the
// top and back): on 1800 random models of 2 to 4 layers at 100 m to 10 km
// (Ex, Ey, Hz) the curve departs from the top layer's half-space by at most
// 20 e^(-x) where the transform resolves it (x up to 11). Where x is
// kTopAlone or more that is below 3e-10.
inline constexpr double kTopAlone = 25.0;
double TopAloneUntil();

// The sine/cosine filter that turns the spectrum of a component into time.
const SineCosineFilter& TimeFilterFor(int32_t component);

// Samples the spectrum of the model of the forward state (after CURVE's
// set-up) for times first..last. The step fields of Hz need the spectrum
// further toward direct current than its time derivative does.
// With lessBasement (Hz or Ex of a layered model), the field less the
// half-space of the basement instead, whose resistivity TopRho then holds.
LaggedSpectrum SampleSpectrum(int32_t component, float first, float last, bool stepFields, bool lessBasement = false);
// The same with the kernel's Hankel filter and far-field onset
// (FieldsRecord::FarFieldKr) as given, for this spectrum alone: the
// kernel's own are back after it, whatever happens.
LaggedSpectrum SampleSpectrumWith(const HankelFilter& hankel, double farFieldKr, int32_t component, float first,
                                  float last, bool stepFields);

// The transient at times: Hz as the step-off dBz/dt (T/s per unit moment),
// Ex and Ey as the signed step-on field (V/m per unit moment). A model of one
// layer takes the closed form alone; times the spectrum does not back get
// the missing value. outside, where given, gets the values the curve's
// 32-bit reals cannot hold (see ForwardCommonRecord::OutOfRange);
// termSizes, where given, the sizes of the filter's terms each value was
// summed from (in the curve's units).
void TransientCurve(LaggedSpectrum& spectrum, std::span<const float> times, std::span<float> response,
                    std::span<double> outside = {}, std::span<double> termSizes = {});

// The curve's value at time t (the electric step-on field, V/m per unit
// moment; dBz/dt, T/s) from the small-wavenumber expansion alone, taken back from the
// Laplace domain on a fixed Talbot contour, whose every frequency is
// several times 1 / t: true with the value where the expansion holds at
// every node and what it leaves out, with the rounding of the nodes'
// terms, is at most kFarFieldStepHeld of the value. Far from the source
// it sees a top of any thickness exactly, with no Hankel filter.
// With near, a value expected near it (0: none): the sums stop as soon as
// what they leave out exceeds twice kFarFieldStepHeld of it. With stepOn,
// Hz's step-on field (A/m per unit moment) in place of dBz/dt.
bool FarFieldCurveValue(int32_t component, double t, double& value, double near = 0.0, bool stepOn = false);

// Hz's step fields (A/m per unit moment) that FarFieldCurveValue holds,
// where they are missing, where they are a thin top's, or where the
// step-on field is below kFarFieldTried of the sizes it was summed from
// (held, as HzStepFields gives it): the step-on field its value there,
// the step-off field the direct-current field less it.
void FarFieldStepFields(std::span<const float> times, std::span<double> stepOn, std::span<double> stepOff,
                        std::span<const double> held, bool thin);

// Values of the forward state's curve that FarFieldCurveValue holds,
// where they are missing, where the curve is a thin top's (carried or
// rescued), or where they are below kFarFieldTried of the sizes of their
// filter's terms (termSizes, as TransientCurve's): its values there
// (outside as TransientCurve's).
void FarFieldValues(std::span<const float> times, std::span<float> response, std::span<double> outside,
                    std::span<const double> termSizes, bool thin);

// The electric field of a layered model (spectrum, and the curve and term
// sizes TransientCurve made from it): a value that is a small remainder of the
// filter's terms (below kElectricRemainder of their sizes) is taken from
// the longer Hankel filter's spectrum where the shorter one made it; where
// that spectrum took the small-wavenumber expansion at some frequencies,
// the curve is computed again from one that takes it from a larger r |k|
// only, and a value the two do not give alike (within kElectricAgree) is
// missing.
void CheckElectricRemainders(const LaggedSpectrum& spectrum, std::span<const float> times,
                             std::span<const double> termSizes, std::span<float> response,
                             std::span<double> outside = {});

// Ex of a layered model (spectrum, and the curve and term sizes
// TransientCurve made from it): where the top layer's half-space is far
// larger than the value (kElectricCancelled), the value is a small
// remainder of filter sums that carry their error at the top's size. There
// the curve less the basement's half-space is computed too, and a value
// that does not hold kElectricHeld of its term sizes, and that the second
// curve does not meet, is taken from it where it holds kLessBasementHeld of
// its own, or is missing where the two are kLessBasementApart apart; only
// where the two curves meet at some pair of neighbouring times (where they
// never do, the second one's filter does not hold the model's top), and
// before the first such pair only where the two are that far apart.
void ElectricLessBasement(const LaggedSpectrum& spectrum, std::span<const float> times,
                          std::span<const double> termSizes, std::span<float> response,
                          std::span<double> outside = {});

// The top layer's half-space in closed form at the times up to own's
// TopAlone (own: the spectrum of the model itself, whose curve or step
// fields came from other models, as a thin top's do); the rest are left.
void TopAloneValues(const LaggedSpectrum& own, std::span<const float> times, std::span<float> response,
                    std::span<double> outside = {});
void TopAloneStepFields(const LaggedSpectrum& own, std::span<const float> times, std::span<double> stepOn,
                        std::span<double> stepOff);

// The step-on and step-off Hz (A/m per unit moment) at times, from the same
// spectrum by the sine filter (closed forms for one layer; a step-on field
// too small a part of the sine filter's terms from the time integral of
// dBz/dt where that holds it); NaN where the spectrum does not back them.
// With held, per time the step-on field's part of the sizes it was summed
// from (the top layer's closed form and the sine filter's terms); with
// offHeld, the step-off field's part of the sizes it was summed from.
void HzStepFields(LaggedSpectrum& spectrum, std::span<const float> times, std::span<double> stepOn,
                  std::span<double> stepOff, std::span<double> held = {}, std::span<double> offHeld = {});

// Late Hz of a layered model from its spectrum less the basement's
// half-space (SampleSpectrum with lessBasement): dBz/dt (T/s per unit
// moment), and the step-on and step-off fields (A/m per unit moment), at
// times; NaN where the departure from the basement's half-space is too
// large a part of the value for the sum to hold it.
void LateHzRates(const LaggedSpectrum& basement, std::span<const float> times, std::span<double> rate);
// The first time late for the layers above the basement of the kernel's
// model (infinity for a half-space): from there the spectrum less the
// basement's half-space may take the place of the model's own.
double LateTimesFrom();
// Hz of a layered model (the kernel at its own layers): where the curve
// reaches times late for its layers and its values there are missing or
// not held by their own sums (termSizes: the sizes of the filter's terms
// each value was summed from, as TransientCurve gives them; none given,
// no value is held so), samples basement over them and takes dBz/dt from
// it wherever LateHzRates holds it; a value whose own sums cannot reach
// the late field (short offsets, late times) and that it does not hold is
// missing.
void LateHzCurve(LaggedSpectrum& basement, std::span<const float> times, bool stepFields, std::span<float> response,
                 std::span<double> outside = {}, std::span<const double> termSizes = {});
void LateHzStepFields(const LaggedSpectrum& basement, std::span<const float> times, std::span<double> stepOn,
                      std::span<double> stepOff);

// A value of a curve whose top layer is thinner than the filters resolve:
// first + part (second - first) from the values of the two models above, or
// missing where they differ by more than kThinTopChange of the first.
float ThinTopValue(float without, float thickened, double part);
// That interpolation unchecked (NaN where either value is missing), and
// whether the two values differ by at most the given part of the first
// (false where either is missing).
double ThinTopLine(float without, float thickened, double part);
bool ThinTopChangeWithin(float without, float thickened, double part);

// A value of a curve whose top layer is thinner than the filters resolve
// and more resistive than the layer below, where the thickened top changes
// it by more than kThinTopChange: the same interpolation from the model
// without the top and with it thickened, held where the value with the top
// twice as thick bends it by little enough (the quadratic through the
// three puts the interpolation within kThinTopBend of the value), missing
// elsewhere.
float ThinTopCarried(float without, float thickened, float twice, double part);

// Hz of a thin top (spectra.Model, Thickened, Part and Direct set, the
// kernel at the model's own layers): fills spectra.Doubt.
void ThinTopDoubt(CurveSpectra& spectra);

// The magnitude of a thin top's Doubt at times, through the
// cosine filter as dBz/dt (T/s per unit moment) or through the sine filter
// as the step fields (A/m per unit moment); infinite where none is held.
void ThinTopDoubts(const LaggedSpectrum& spectrum, std::span<const float> times, bool stepFields, std::span<double> out);
