// The published filters of the forward computation (source and licence in
// KeyFilters.cpp). For t > 0 and a function f of angular frequency,
//   integral from 0 to infinity of f(omega) sin(omega t) d omega
//     = (1 / t) sum over k of KeyFourierSine[k] f(KeyFourierBase[k] / t),
// and the same with cos and KeyFourierCosine; for r > 0 and a kernel g of
// wavenumber,
//   integral from 0 to infinity of g(lambda) J_n(lambda r) d lambda
//     = (1 / r) sum over k of KeyHankelJn[k] g(KeyHankelBase[k] / r).
// Both abscissae grow by one fixed factor from point to point.
#pragma once

#include <array>

inline constexpr int kFourierPoints = 601;
inline constexpr int kHankelFilterPoints = 201;

extern const std::array<double, kFourierPoints> KeyFourierBase;
extern const std::array<double, kFourierPoints> KeyFourierSine;
extern const std::array<double, kFourierPoints> KeyFourierCosine;
extern const std::array<double, kHankelFilterPoints> KeyHankelBase;
extern const std::array<double, kHankelFilterPoints> KeyHankelJ0;
extern const std::array<double, kHankelFilterPoints> KeyHankelJ1;
