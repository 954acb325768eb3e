// The latest times of a curve, where its grid ends, and the first ones where a
// grid starts late. A time's value must not depend on where the typed range
// ends or starts: what is left out toward direct
// current and the lagged sums a value is judged and smoothed by lie past the
// last time, and a grid ending there must see them as a longer one does.
// The models are thin, very conductive tops over resistive layers, whose
// late Hz is a small remainder of the top's: 2.2 m of 0.015 ohm-m drew its
// last two times 3 % and 1.4 % low where the grid ended, right where it
// went on. Expected values by tools/enginecheck (its Fourier integrals at
// these late times) and, at 126 s of the first model, an independent
// layered-earth code. A grid starting a decade before its last time is
// checked against one starting eight decades earlier (4 cm of 636 ohm-m at
// 621 m was missing from 10 to 32 s there, drawn on the longer grid).
#include <cmath>
#include <string>
#include <vector>

#include "engine/CalcLotem.h"
#include "tests/engine/EngineFixture.h"

namespace {

struct LastTimesCase {
  const char* what;
  std::vector<float> rho, thick;
  int32_t display;
  float offset, angle;
  float first, last;          // the grid that ends (or starts) at the times below
  float longFirst, longLast;  // one that goes on past them
  int32_t column;             // 0: dBz/dt per unit moment; else the stored column
  std::vector<Expected> values;  // value 0: the two grids' agreement alone
};

class LastTimes : public EngineTest {
 protected:
  // The curve's value at time t (dBz/dt or a stored column), the missing
  // mark where none is drawn.
  static float ValueAt(const LastTimesCase& c, const SoundingRecord& rec, float t) {
    const int32_t at = CurveTimeIndex(t, 1.0e-5);
    if (at < 0) return kMissingValue;
    return c.column == 0 ? ForwardCommon().Response[static_cast<size_t>(at)] : rec.Synthetics(at + 1, c.column);
  }
  static void Compute(SoundingRecord& rec, const LastTimesCase& c, float first, float last) {
    SetModel(rec, c.rho, c.thick);
    SetArrangement(3, c.display, c.offset, c.angle, first, last);
    CALCLOTEM(rec);
    ASSERT_TRUE(rec.Computed) << c.what;
  }
};

TEST_F(LastTimes, GridsEndingApartDrawTheSameRightValues) {
  const std::vector<LastTimesCase> cases = {
      {"2.2 m of 0.015 ohm-m, dBz/dt", {0.015f, 6560.0f, 904.0f}, {2.2f, 59.3f}, 1, 972.0f, -104.0f, 1.0e-3f, 100.0f,
       1.0e-5f, 1000.0f, 0,
       {{7.94329e+01f, -1.93720e-23}, {1.0e+02f, -9.3052e-24}, {1.25893e+02f, -4.5819e-24}}},
      {"2.2 m of 0.015 ohm-m, early value", {0.015f, 6560.0f, 904.0f}, {2.2f, 59.3f}, 4, 972.0f, -104.0f, 1.0e-3f,
       100.0f, 1.0e-5f, 1000.0f, 1, {{1.0e+02f, 0.0}, {1.25893e+02f, 0.0}}},
      {"2.2 m of 0.015 ohm-m, late value", {0.015f, 6560.0f, 904.0f}, {2.2f, 59.3f}, 4, 972.0f, -104.0f, 1.0e-3f,
       100.0f, 1.0e-5f, 1000.0f, 2, {{1.0e+02f, 0.0}, {1.25893e+02f, 0.0}}},
      {"0.563 m of 0.048 ohm-m, dBz/dt", {0.048f, 1490.0f}, {0.563f}, 1, 1800.0f, 26.9f, 1.0e-3f, 100.0f, 1.0e-3f,
       1000.0f, 0, {{1.0e+02f, 1.26171e-24}, {1.25893e+02f, 7.00570e-25}}},
      {"4 cm of 636 ohm-m, dBz/dt from 10 s", {635.7f, 13.2f, 0.1727f, 2.786e4f}, {0.04033f, 0.01397f, 0.2381f}, 6,
       620.8f, 87.29f, 1.0e2f, 1000.0f, 1.0e-5f, 1000.0f, 0,
       {{1.0e+01f, 0.0}, {1.58489e+01f, 0.0}, {2.51189e+01f, 0.0}, {3.16228e+01f, 0.0}}},
  };
  for (const LastTimesCase& c : cases) {
    std::vector<float> ending;
    {
      SoundingRecord rec;
      ASSERT_NO_FATAL_FAILURE(Compute(rec, c, c.first, c.last));
      for (const Expected& e : c.values) {
        const float v = ValueAt(c, rec, e.time);
        ending.push_back(v);
        ASSERT_NE(v, kMissingValue) << c.what << ": missing at " << e.time << " s on the shorter grid";
        if (e.value != 0.0) {
          EXPECT_NEAR(v / e.value, 1.0, 0.01) << c.what << " at " << e.time << " s";
        }
      }
    }
    SoundingRecord rec;
    ASSERT_NO_FATAL_FAILURE(Compute(rec, c, c.longFirst, c.longLast));
    for (size_t k = 0; k < c.values.size(); ++k) {
      const float t = c.values[k].time, v = ValueAt(c, rec, t);
      ASSERT_NE(v, kMissingValue) << c.what << ": missing at " << t << " s on the longer grid";
      EXPECT_NEAR(ending[k] / v, 1.0, 1.0e-4) << c.what << " at " << t << " s: the grid ending there against "
                                               << c.longLast << " s";
    }
  }
}

}  // namespace
