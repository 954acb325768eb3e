/*
 * Keeps one forward-computation record per thread and the helpers its routines share: an angle
 * read as its typed decimal, the kernel's cosine and sine rule, and the curve's time grid.
 */
#include "engine/ForwardCommon.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace {
// One per thread: a suite computes its members on several threads at once,
// each computation wholly on one thread.
thread_local ForwardCommonRecord gForwardCommon;
}

ForwardCommonRecord& ForwardCommon() { return gForwardCommon; }
void ResetForwardCommon() { gForwardCommon = ForwardCommonRecord{}; }

double AngleRadians(float degrees) {
  double typed = degrees;
  if (std::isfinite(degrees)) {
    char text[64];
    // Shortest decimal that reads back as the float (35.264f prints as "35.264"), parsed into
    // double; on failure the widened float stands.
    const std::to_chars_result shortest = std::to_chars(text, text + sizeof text, degrees);
    if (shortest.ec == std::errc{}) std::from_chars(text, shortest.ptr, typed);
  }
  return typed * (std::numbers::pi / 180.0);
}

void KernelCosSin(double angleRad, double& cosPhi, double& sinPhi) {
  // Beyond 2^63 radians the fixed result replaces cos and sin.
  if (std::fabs(angleRad) >= 9.2233720368547758e18) {
    cosPhi = 1.0;
    sinPhi = 0.0;
    return;
  }
  cosPhi = std::cos(angleRad);
  sinPhi = std::sin(angleRad);
  if (std::fabs(cosPhi) < 1.0e-6) cosPhi = 0.0;
  if (std::fabs(sinPhi) < 1.0e-6) sinPhi = 0.0;
}

void KernelCosSin(float angleRad, float& cosPhi, float& sinPhi) {
  double c = 0.0, s = 0.0;
  KernelCosSin(static_cast<double>(angleRad), c, s);
  cosPhi = static_cast<float>(c);
  sinPhi = static_cast<float>(s);
}

// The ratio is raised in double, then multiplied by t0 and rounded once to float.
float CurveTime(float t0, int32_t i) { return static_cast<float>(std::pow(static_cast<double>(1.2589254f), i) * t0); }
