// Hz at offsets of a metre and less: the Hankel filter's lowest abscissa
// over r lies above the wavenumbers of the late field there, and a value
// the model's own sums cannot reach must come from another method or be
// missing, never be drawn as the top layer's closed form.
#include <cmath>
#include <vector>

#include "engine/CalcLotem.h"
#include "engine/HalfSpace.h"
#include "tests/engine/EngineFixture.h"

namespace {

constexpr double kMu0 = 4.0e-7 * 3.14159265358979323846;

struct ShortCase {
  const char* what;
  std::vector<float> rho, thick;
  float offset, angle, first, last;
};

// The layers' diffusion time: their thickness at the least resistivity, and
// their conductance in the basement; from 1e5 times it on the field is the
// basement's half-space's to a few parts in 1e3.
double LayersTime(const ShortCase& c) {
  double depth = 0.0, conductance = 0.0, least = c.rho.back();
  for (size_t j = 0; j < c.thick.size(); ++j) {
    depth += c.thick[j];
    conductance += c.thick[j] / c.rho[j];
    least = std::min<double>(least, c.rho[j]);
  }
  return kMu0 * std::max(depth * depth / least, c.rho.back() * conductance * conductance);
}

class ShortOffsets : public EngineTest {};

// Late for the layers, dBz/dt is the basement's half-space's in closed
// form and the late apparent resistivity the basement's; before, these
// read the top layer's half-space (up to 2.4 times the basement's).
TEST_F(ShortOffsets, LateValuesAreTheBasementsOrMissing) {
  const std::vector<ShortCase> cases = {
      {"resistive top over a resistive basement", {12230.0f, 5337.0f}, {176.8f}, 0.4939f, 90.0f, 1.0e-5f, 1000.0f},
      {"conductive middle layer", {4280.0f, 114.7f, 1497.0f}, {112.2f, 1.49f}, 1.049f, 64.98f, 1.0e-5f, 1000.0f},
      {"resistive middle layer, conductive basement", {4.348f, 13470.0f, 1.681f}, {230.6f, 33.65f}, 1.009f, 137.5f,
       1.0e4f, 1.0e8f},
  };
  for (const ShortCase& c : cases) {
    SoundingRecord rec;
    SetModel(rec, c.rho, c.thick);
    SetArrangement(3, 6, c.offset, c.angle, c.first, c.last);
    CALCLOTEM(rec);
    ASSERT_TRUE(rec.Computed) << c.what;
    const ForwardCommonRecord& fc = ForwardCommon();
    const double from = 1.0e5 * LayersTime(c), sinPhi = std::sin(c.angle * 3.14159265358979323846 / 180.0);
    int32_t checked = 0;
    for (int32_t i = 0; i < fc.NTimes; ++i) {
      const double t = fc.Times[static_cast<size_t>(i)];
      if (t < from || t > c.last) continue;
      ++checked;
      const float rate = fc.Response[static_cast<size_t>(i)], late = rec.Synthetics(i + 1, 2);
      ASSERT_NE(rate, kMissingValue) << c.what << " at " << t << " s";
      EXPECT_NEAR(rate / HalfSpaceHzRate(c.rho.back(), c.offset, sinPhi, t), 1.0, 1.0e-2) << c.what << " at " << t;
      ASSERT_NE(late, kMissingValue) << c.what << " at " << t << " s";
      EXPECT_NEAR(late / c.rho.back(), 1.0, 1.0e-2) << c.what << " at " << t << " s";
    }
    EXPECT_GT(checked, 10) << c.what;
  }
}

// The rule that hides what the sums cannot reach, from both sides, before
// the layers' late times (no other method holds these values): where the
// top's and the model's late fields lie within the filter's reach, or the
// top's closed form is a small part of the value, the value is drawn; where
// neither holds it is missing (these read 20 times and a third off). dBz/dt
// per unit moment by tools/enginecheck (wavenumber quadrature, estimates
// below 3e-5 where drawn, 5e-3 to 9e-3 where missing).
TEST_F(ShortOffsets, ValuesTheSumsCannotReachAreMissingAndOnlyThose) {
  struct Case {
    const char* what;
    std::vector<float> rho, thick;
    float offset, angle;
    bool mustDraw;  // false: it must be missing, or right
    double tolerance;
    std::vector<Expected> values;
    int32_t component = 3, display = 6;
    float first = 1.0e-5f, last = 1000.0f;
    int32_t column = 0;  // dBz/dt per unit moment
  };
  const std::vector<Case> cases = {
      {"conductive top over a resistive basement", {0.1417f, 0.3841f, 3.929f, 13240.0f}, {17.22f, 88.6f, 0.1446f},
       0.2607f, -151.8f, true, 1.0e-4, {{5.01187e-01f, -4.68515885e-18}, {1.0f, -3.40589658e-19}}},
      {"top's late field within reach", {74.09f, 0.383f, 0.2017f, 19940.0f}, {19.13f, 55.95f, 174.1f}, 0.3295f,
       30.35f, true, 1.0e-4, {{1.995265e+01f, 7.556695e-23}}},
      {"a resistive top's closed form a small part of the value", {1143.0f, 0.3957f, 15620.0f}, {37.56f, 102.5f},
       0.2302f, 37.96f, true, 1.0e-4, {{3.981076e+00f, 6.985712e-22}, {5.011878e+00f, 2.808174e-22}}},
      {"a resistive top's closed form too large a part", {1143.0f, 0.3957f, 15620.0f}, {37.56f, 102.5f}, 0.2302f,
       37.96f, false, 2.0e-2, {{5.011879e+01f, 2.972222e-26}, {7.943294e+01f, 4.769294e-27}}},
      {"neither late field within reach", {865.9f, 4.005f, 0.1033f, 8878.0f}, {219.7f, 0.4776f, 1.895f}, 0.2257f,
       -129.3f, false, 2.0e-2, {{1.000001e+02f, -2.649310e-29}, {1.584895e+02f, -7.569598e-30}}},
  };
  for (const Case& c : cases) ExpectRowValues(c, c.what);
}

}  // namespace
