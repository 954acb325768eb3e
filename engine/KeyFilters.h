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

// The 601-point sine/cosine filter (2009), used lagged: on the closed-form
// dBz/dt of 1000 ohm-m at 250 m it holds 5e-7 at 1 s, 1.5e-5 at 10 s and
// 4.8e-4 at 100 s (induction number 4.4e-4), 1.5e-2 at 1000 s; the shorter
// published ones lose such late times (the 201-point one of 2012: 0.9 % at
// 1 s, 21 % at 10 s).
extern const SineCosineFilter KeySinCos601;
// The 201-point J0/J1 Hankel filter (2012): its abscissae reach down to
// lambda r = 4.1e-6, where the late-time field of a resistive basement at
// short offsets lies (lambda r about twice the induction number).
extern const HankelFilter KeyHankel201;
// The 101-point J0/J1 Hankel filter (2012): the electric field's, wherever
// it resolves the top layer.
extern const HankelFilter KeyHankel101;
