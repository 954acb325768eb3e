// The published filters of the forward computation (source and licence in
// KeyFilters.cpp). For t > 0 and a function f of angular frequency,
//   integral from 0 to infinity of f(omega) sin(omega t) d omega
//     = (1 / t) sum over k of Sine[k] f(Base[k] / t),
// and the same with cos and Cosine; for r > 0 and a kernel g of wavenumber,
//   integral from 0 to infinity of g(lambda) J_n(lambda r) d lambda
//     = (1 / r) sum over k of Jn[k] g(Base[k] / r).
// The abscissae of each grow by one fixed factor from point to point.
#pragma once

#include <array>
#include <span>

struct SineCosineFilter {
  std::span<const double> Base, Sine, Cosine;
};
struct HankelFilter {
  std::span<const double> Base, J0, J1;
};

// The 601-point sine/cosine filter (2009): holds the late-time dBz/dt of
// resistive earths at short offsets, which every shorter one loses.
extern const SineCosineFilter KeySinCos601;
// The 201-point sine/cosine filter (2012).
extern const SineCosineFilter KeySinCos201;
// The 201-point J0/J1 Hankel filter (2012): its abscissae reach down to
// lambda r = 4.1e-6, where the late-time field of a resistive basement at
// short offsets lies (lambda r about twice the induction number).
extern const HankelFilter KeyHankel201;
// The 101-point J0/J1 Hankel filter (2012).
extern const HankelFilter KeyHankel101;
