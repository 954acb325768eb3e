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

// The rule that hides what the sums cannot reach, from the other side:
// where the top's closed form is a small part of the value (a resistive
// top over conductive layers) or the top's and the model's late fields lie
// within the filter's reach (a conductive top over a resistive basement,
// before the basement counts), the values are drawn. Expected values by
// tools/enginecheck (wavenumber quadrature, estimates below 1e-5).
TEST_F(ShortOffsets, ValuesTheSumsReachAreDrawn) {
  struct Expected {
    float time;
    double value;  // the stored early column (2 pi r^4 / (3 sin phi) dBz/dt)
  };
  struct Case {
    const char* what;
    std::vector<float> rho, thick;
    float offset, angle;
    std::vector<Expected> values;
  };
  const std::vector<Case> cases = {
      {"conductive top over a resistive basement", {0.1417f, 0.3841f, 3.929f, 13240.0f}, {17.22f, 88.6f, 0.1446f},
       0.2607f, -151.8f, {{5.01187e-01f, 9.59176416e-20}, {6.30958e-01f, 4.03973664e-20},
                          {7.94329e-01f, 1.68522676e-20}, {1.0f, 6.97277485e-21}}},
  };
  for (const Case& c : cases) {
    SoundingRecord rec;
    SetModel(rec, c.rho, c.thick);
    SetArrangement(3, 6, c.offset, c.angle, 0.01f, 1.0f);
    CALCLOTEM(rec);
    ASSERT_TRUE(rec.Computed) << c.what;
    for (const Expected& e : c.values) {
      const int32_t at = CurveTimeIndex(e.time, 1.0e-5);
      ASSERT_GE(at, 0) << c.what << " " << e.time;
      const float v = rec.Synthetics(at + 1, 1);
      ASSERT_NE(v, kMissingValue) << c.what << ": missing at " << e.time << " s";
      EXPECT_NEAR(v / e.value, 1.0, 1.0e-4) << c.what << " at " << e.time << " s";
    }
  }
}

}  // namespace
