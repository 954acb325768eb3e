// Closed-form half-space responses: the error function, the Hz impulse
// response on both sides of its series switch, the step-off/step-on field
// with its derivative, and the refusals of the curve routine.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "engine/ForwardCommon.h"
#include "engine/HalfSpace.h"

namespace {


// The time at which a half-space of rho gives induction number u at offset r.
float TimeForU(double u, double rho, double r) { return static_cast<float>(kMu0 * r * r / (4.0 * rho * u * u)); }

double ExactHz(double t, double r, double phiDeg, double rho) {
  const double u = r * std::sqrt(kMu0 / (4.0 * rho * t));
  return 3.0 * rho * std::sin(phiDeg * std::numbers::pi / 180.0) / (2.0 * std::numbers::pi * std::pow(r, 4)) *
         (std::erf(u) - 2.0 / std::sqrt(std::numbers::pi) * u * (1.0 + 2.0 * u * u / 3.0) * std::exp(-u * u));
}

TEST(HalfSpace, ErfIsTheFiveTermApproximation) {
  EXPECT_NEAR(ERF(0.0), 1.0 - (0.254829592 - 0.284496736 + 1.421413741 - 1.453152027 + 1.061405429), 1e-15);
  EXPECT_NE(ERF(0.0), 0.0);
  for (double x = 0.0; x < 5.0; x += 0.05) EXPECT_NEAR(ERF(x), std::erf(x), 1.5e-7) << x;
}

TEST(HalfSpace, HzExactOnBothSidesOfTheSeriesSwitch) {
  const double rho = 100.0, r = 1000.0;
  // Far from the switch both forms are accurate.
  for (double u : {3.0, 1.0, 0.5, 0.1, 0.03}) {
    const float t = TimeForU(u, rho, r);
    float v = 0.0f;
    HZEXACT(t, 1.0f, 1.0f, r, 90.0f, rho, v);
    EXPECT_NEAR(v / ExactHz(t, r, 90.0, rho), 1.0, 2.0e-4) << "u " << u;
  }
  // Across u = 0.2 the series and the closed form (limited by the error
  // function's 1.5e-7) meet; moment and gain scale the result.
  float below = 0.0f, above = 0.0f;
  HZEXACT(TimeForU(0.1999, rho, r), 2.0f, 3.0f, r, 30.0f, rho, below);
  HZEXACT(TimeForU(0.2001, rho, r), 2.0f, 3.0f, r, 30.0f, rho, above);
  EXPECT_NEAR(below / (6.0 * ExactHz(TimeForU(0.1999, rho, r), r, 30.0, rho)), 1.0, 1.0e-4);
  EXPECT_NEAR(above / below, std::pow(0.2001 / 0.1999, 5), 3.0e-3);
}

TEST(HalfSpace, StepFieldsAndTheirDerivative) {
  const float r = 1000.0f, L = 10000.0f;
  const double h0 = L / (r * r * 4.0 * std::numbers::pi);
  struct {
    double u;
    double stepOff;  // step-off Hz / H0
  } const limits[] = {{30.0, 1.0}, {0.005, 0.0}};
  for (const auto& lim : limits) {
    const float t = TimeForU(lim.u, 100.0, r);
    float off = 0.0f, on = 0.0f, d = 0.0f;
    HZ_LOT_HSP(true, t, L, r, 100.0f, off, d);
    HZ_LOT_HSP(false, t, L, r, 100.0f, on, d);
    EXPECT_NEAR(off / h0, lim.stepOff, 2.0e-3) << lim.u;
    EXPECT_NEAR(on / h0, 1.0 - lim.stepOff, 2.0e-3) << lim.u;
  }
  // The derivative with respect to rho against a central difference, on
  // both sides of the series switch at u = 0.25; step-on negates it; the
  // sign of rho is ignored.
  for (double u : {2.0, 0.6, 0.2, 0.05}) {
    const float t = TimeForU(u, 100.0, r);
    float h = 0.0f, d = 0.0f, hp = 0.0f, hm = 0.0f, dOn = 0.0f, neg = 0.0f, ignored = 0.0f;
    HZ_LOT_HSP(true, t, L, r, 100.0f, h, d);
    HZ_LOT_HSP(true, t, L, r, 101.0f, hp, ignored);
    HZ_LOT_HSP(true, t, L, r, 99.0f, hm, ignored);
    HZ_LOT_HSP(false, t, L, r, 100.0f, ignored, dOn);
    HZ_LOT_HSP(true, t, L, r, -100.0f, neg, ignored);
    EXPECT_NEAR(d / ((hp - hm) / 2.0), 1.0, 2.0e-3) << u;
    EXPECT_EQ(dOn, -d);
    EXPECT_EQ(neg, h);
  }
}

TEST(HalfSpace, CurveOfHalfSpaceAndItsRefusals) {
  std::array<float, 3> times{}, resp{};
  ASSERT_TRUE(CALC_HALF(1.0e-3f, 3, times, resp, 100.0f, 1000.0f, 90.0f));
  EXPECT_FLOAT_EQ(times[1], 1.2589254e-3f);
  float expected = 0.0f;
  HZEXACT(times[2], 1.0f, 1.0f, 1000.0f, 90.0f, 100.0f, expected);
  EXPECT_EQ(resp[2], expected);

  struct {
    float t0, rho, r, phi;
  } const refused[] = {{1e-3f, 0.0f, 1000.0f, 90.0f},
                       {1e-3f, 100.0f, -1.0f, 90.0f},
                       {0.0f, 100.0f, 1000.0f, 90.0f},
                       {1e-3f, 100.0f, 1000.0f, 0.0f},
                       {1e-3f, 100.0f, 1000.0f, -1.0e-6f}};
  for (const auto& c : refused) {
    std::array<float, 3> t = {7.0f, 7.0f, 7.0f}, v = {8.0f, 8.0f, 8.0f};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CALC_HALF(c.t0, 3, t, v, c.rho, c.r, c.phi));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " CALC_HALF:Error on entry.\n");
    EXPECT_EQ(t[0], 7.0f);
    EXPECT_EQ(v[2], 8.0f);
  }
}

}  // namespace
