// Frequency-domain response of the layered earth to a grounded-wire source of
// unit moment: Hz, Ex or Ey at one angular frequency, as a wavenumber integral
// evaluated by a digital-filter Hankel transform. The quasi-static wavenumber
// of layer j is u_j = sqrt(lambda^2 + i omega mu0 / rho_j).
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/KeyFilters.h"

using Complex = std::complex<double>;

struct FieldsRecord {
  double OmegaMu = 0.0;  // omega * mu0 of the frequency being computed
  // The electric field takes the small-wavenumber expansion from this r |k|
  // on (0: kFarFieldKr; a second spectrum for the check of kElectricAgree,
  // TRANSFOR.cpp, from kFarFieldCheckKr), and counts the frequencies it took
  // it at.
  double FarFieldKr = 0.0;
  int64_t ElectricFarFields = 0;
  // The estimate of the error of the real part of the last Hz that
  // FieldLessTopHalfSpace gave (0 where it is the expansion's or the
  // windowed quadrature's).
  double SumError = 0.0;

  // The last surface admittances (kept in double: Y - lambda cancels).
  Complex AdmitY{};
  Complex AdmitZ{};

  // The layers the kernel works on, top first: the model's layers less those
  // of thickness 0 (which are not there for any field), the last one the
  // half-space beneath. Per layer 1 / rho_j, rho_j / rho_(j+1) and h_j.
  std::vector<double> InvRho;
  std::vector<double> RhoRatio;
  std::vector<double> Thick;
  double TopRho = 0.0;  // the resistivity of the top kernel layer
  double LargestInvRho = 0.0;  // 1 / the least resistivity of the kernel layers
  const HankelFilter* Hankel = &KeyHankel201;  // the filter of the wavenumber sums
  // Work space of the recursion, which takes two wavenumbers at once: per
  // layer u (real parts, imaginary parts), tanh(u h) and 1 - tanh(u h)
  // (the same).
  std::vector<std::array<double, 12>> LayerWork;
};

// The calling thread's (each thread computes with its own).
FieldsRecord& FieldsState();
void ResetFieldsState();

// A top layer is resolved by a Hankel filter that reaches lambda h1 = this,
// for Hz and for the electric field (whose kernel grows with lambda below
// 1 / h1 where the top is resistive): measured on thin tops against
// quadrature and their own scaling, 1 cm of 0.001 over 100 ohm-m (Hz at
// 1000 m, lambda h1 = 2.4) within 0.07 %, 10 and 20 cm of 10000 over 0.1
// ohm-m (Ex at 10 km, 2.4 and 4.8) within 0.6 and 0.16 %.
inline constexpr double kResolvedTopHz = 2.4;
inline constexpr double kResolvedTopElectric = 5.0;

// The Hankel filter of a component's wavenumber sums at offset r over a top
// layer of the given thickness.
const HankelFilter& HankelFilterFor(int32_t component, double r, double topThickness);

// Takes the layers of the forward state into the kernel; done once per
// curve, before any frequency.
void PrepareKernelLayers();
// The Hankel filter the kernel's layers did not get: the same sums at other
// wavenumbers, over another reach.
const HankelFilter& OtherHankelFilter();
// Takes the given layers into the kernel instead: resistivities top first,
// thicknesses of all but the last (a layer of thickness 0 is not there for
// any field).
void SetKernelLayers(std::span<const double> rho, std::span<const double> thick);
// The field of the selected component (3 Hz in A/m, 1 Ex or 2 Ey in V/m, per
// unit source moment) at angular frequency omega (0: direct current) and
// the offset and angle of the forward state, less that of the half-space of
// the top kernel layer, whose field is known in closed form. The Hankel sums
// run over the component's filter from the wavenumber where the top layer
// hides the rest downward, until their terms are negligible; far from the
// source against the depths the field reaches, the expansion of its
// integrals at small wavenumbers takes their place.
Complex FieldLessTopHalfSpace(int32_t component, double omega);
// Hz less the top layer's half-space by the windowed quadrature of its
// kernel (lambda r to 225) in place of the filter: about six times the
// kernels, for the frequencies where the filter's sums do not hold it.
Complex HzLessTopHalfSpaceWindowed(double omega);
// Hz less that of the half-space of the basement (the last kernel layer):
// at late times a departure from it that the layers above leave, whose
// kernel keeps its digits through the recursion (Y - u of the basement
// carried without cancellation). The Hankel sums run over the whole
// filter: the kernel does not vanish where the top hides the rest, it is
// the top's half-space's less the basement's there.
Complex HzLessBasementHalfSpace(double omega);
// Ex less the basement's half-space, without the two half-spaces'
// difference at direct current (the top's rho1 lambda less the basement's
// rho_N lambda in the transverse-magnetic kernel, which grows with the
// wavenumber and does not change with the frequency): where the layers
// below a resistive top are what the field sees, the field less the top's
// half-space is nearly that half-space's negative, and its filter sums
// carry their error at the top's size into a far smaller field. With both
// half-spaces' kernels taken at the same wavenumbers, the error of the
// filter on the part they share cancels. The Hankel sums run over the whole
// filter (beyond where the top hides the rest the kernel is the two
// half-spaces' difference); no far-field expansion. Ey has no such part:
// its kernel is the transverse-electric less the transverse-magnetic one,
// in which the two half-spaces' difference cancels.
Complex ExLessBasementHalfSpace(double omega);
// Whether FieldLessTopHalfSpace takes Hz at omega from the small-wavenumber
// expansion (far from the source against the depths the field reaches),
// which holds for layers of any thickness, and not from the Hankel filter.
bool HzFromFarField(double omega);
// The field of the selected component (Hz, Ex or Ey) less that of the top
// kernel layer's half-space at the Laplace frequency s (s = i omega on the
// frequency axis) by the small-wavenumber expansion to its sixth term, at
// the offset and angle of the forward state, with the size of what it
// leaves out (its last term's, and that of the terms of order e^(-r Re k)
// that no expansion in the wavenumber has); false where its terms do not
// fall.
bool FarFieldLaplace(int32_t component, Complex s, Complex& field, double& leftOut);
// The part of that size of the terms of order e^(-r Re k), without the
// expansion's own terms: what it leaves out is at least this.
double FarFieldLeak(int32_t component, Complex s);
// Sets the angular frequency the kernel works at (OmegaMu = omega mu0), as
// every Hankel sum does before its kernels.
void SetKernelFrequency(double omega);
// Surface admittances Y (and, with the electric flag, Z) by recursion from
// the bottom half-space up, at the kernel's frequency.
void ADMITT(float lambda, Complex& Y, Complex& Z, bool electric);
// tanh z in three regimes (series near 0, exponential ratio, 1 - 2 e^-2z).
void CTANH(Complex& result, Complex z);
