// The ends of what the pages accept: the earliest times, where the top
// layer alone is seen (its half-space in closed form is the value), the
// latest, where the basement alone is, the farthest offset, and what the
// record stores there, every value a number or the missing mark.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/CalcLotem.h"
#include "engine/HalfSpace.h"
#include "tests/engine/EngineFixture.h"

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

struct EdgeCase {
  int32_t component, display;
  float offset, angle, first, last;
  std::vector<float> rho, thick;
};

class RangeEdges : public EngineTest {
 protected:
  void Compute(const EdgeCase& c) {
    SoundingRecord partner;
    rec_ = SoundingRecord{};
    rec_.Data.NPoints = 1;
    rec_.Data.NCurves = 3;
    rec_.Data.NDataCols = 1;
    rec_.Model.NLayers = static_cast<int32_t>(c.rho.size());
    rec_.Model.ValuesPerLayer = 1;
    rec_.Model.NParams = static_cast<int32_t>(c.rho.size() + c.thick.size());
    ALLOCSOUND(rec_, partner);
    int32_t k = 1;
    for (float v : c.rho) rec_.Model.Value(k++) = v;
    for (float v : c.thick) rec_.Model.Value(k++) = v;
    SetArrangement(c.component, c.display, c.offset, c.angle, c.first, c.last);
    CALCLOTEM(rec_);
    ASSERT_TRUE(rec_.Computed);
  }
  static double T(int32_t i) { return ForwardCommon().Times[static_cast<size_t>(i)]; }
  static double V(int32_t i) { return ForwardCommon().Response[static_cast<size_t>(i)]; }
  // The induction number of the top layer at time t.
  static double TopInduction(const EdgeCase& c, double t) {
    return c.offset * std::sqrt(kMu0 / (4.0 * c.rho.front() * t));
  }
  // The curve value of the top layer's half-space at time t.
  static double TopHalfSpace(const EdgeCase& c, double t) {
    const double cs = std::cos(c.angle * kDegree), sn = std::sin(c.angle * kDegree), rho = c.rho.front();
    switch (c.component) {
      case 3: return HalfSpaceHzRate(rho, c.offset, sn, t);
      case 1: return std::fabs(HalfSpaceExStepOn(rho, c.offset, cs, t));
      default: return std::fabs(HalfSpaceEyStepOn(rho, c.offset, cs, sn));
    }
  }
  SoundingRecord rec_;
};

// Grids as early as the pages take them, where the top layer hides the
// rest by far (mu0 h1^2 / (rho1 t) above 40): every value is the top
// layer's half-space within 1e-5, dBz/dt (display 1), the early-time and
// the all-time apparent resistivity (display 6, the top's resistivity),
// Ex and Ey. Each drew wrong values or holes: the first 13 times missing
// and 0.11 % of scatter at 368 m; 1144 and 1112.6 ohm-m for 575 and a
// dBz/dt of the wrong sign and 1e5 times its size at 8.2 km; Ex 0.31 to
// 5.75 times its value at 1 km before 1 ns, and 0.025 to 2.2 times it
// before 1.3 us at 8.4 km.
TEST_F(RangeEdges, EarliestTimesAreTheTopLayersHalfSpace) {
  const EdgeCase cases[] = {
      {3, 1, 368.0f, 90.0f, 1.0e-16f, 1.0e-12f, {94.2f, 23.8f}, {12.3f}},
      {3, 6, 8210.0f, 30.0f, 1.0e-30f, 1.0e-16f, {575.0f, 1.14f, 5.43f}, {25.1f, 36.6f}},
      {3, 1, 8210.0f, 30.0f, 1.0e-30f, 1.0e-16f, {575.0f, 1.14f, 5.43f}, {25.1f, 36.6f}},
      {1, 3, 8400.0f, 0.0f, 1.0e-7f, 1.0e-3f, {1.6f, 25.8f, 200.0f}, {11.4f, 236.0f}},
      {1, 3, 8400.0f, 30.0f, 1.0e-7f, 1.0e-3f, {1.6f, 25.8f, 200.0f}, {11.4f, 236.0f}},
      {2, 3, 8400.0f, 45.0f, 1.0e-7f, 1.0e-3f, {1.6f, 25.8f, 200.0f}, {11.4f, 236.0f}},
      {1, 3, 1000.0f, 0.0f, 1.0e-12f, 1.0e-6f, {100.0f, 10.0f}, {50.0f}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE("component " + std::to_string(c.component) + " display " + std::to_string(c.display) + " at " +
                 std::to_string(c.offset) + " m from " + std::to_string(c.first) + " s");
    Compute(c);
    const double h = c.thick.front(), rho = c.rho.front();
    int32_t compared = 0;
    for (int32_t i = 0; i < ForwardCommon().NTimes; ++i) {
      const double t = T(i);
      if (kMu0 * h * h / (rho * t) < 40.0) continue;
      ++compared;
      if (c.display == 6) {
        EXPECT_NEAR(rec_.Synthetics(i + 1, 1) / rho, 1.0, 1.0e-5) << "early-time at t " << t;
        EXPECT_NEAR(rec_.Synthetics(i + 1, 3) / rho, 1.0, 1.0e-5) << "all-time at t " << t;
      } else {
        EXPECT_NEAR(V(i) / TopHalfSpace(c, t), 1.0, 1.0e-5) << "t " << t << " value " << V(i);
      }
    }
    EXPECT_GE(compared, c.component == 3 ? 40 : 15);
  }
  // The values the issue gave, at 368 m (all 41 times) and 8210 m (2e-18 s).
  Compute(cases[0]);
  for (int32_t i = 0; i < ForwardCommon().NTimes; ++i) EXPECT_NEAR(V(i) / 2.4525e-09, 1.0, 2.0e-5) << "t " << T(i);
  Compute(cases[2]);
  EXPECT_NEAR(T(123) / 2.0e-18, 1.0, 3.0e-3);
  EXPECT_NEAR(V(123) / 3.0214e-14, 1.0, 2.0e-5);
}

// Ex and Ey long before the field's own frequencies (the top layer's
// induction number above 1e3), where the filter's sums must cancel the
// departure of the model's direct-current field from the top layer's: the
// top layer's half-space within 1e-3, never missing, wherever what the
// layers below add is below that (of order e^(-mu0 h1^2 / (rho1 t)), the
// exponent 10 or more). At 8.4 km the curve wandered by 10 % to 11 us.
TEST_F(RangeEdges, ElectricFieldBeforeItsFrequenciesIsTheTopLayersHalfSpace) {
  const EdgeCase cases[] = {
      {1, 3, 8400.0f, 0.0f, 1.0e-7f, 1.0e-3f, {1.6f, 25.8f, 200.0f}, {11.4f, 236.0f}},
      {1, 3, 8400.0f, 30.0f, 1.0e-7f, 1.0e-3f, {1.6f, 25.8f, 200.0f}, {11.4f, 236.0f}},
      {2, 3, 8400.0f, 45.0f, 1.0e-7f, 1.0e-3f, {1.6f, 25.8f, 200.0f}, {11.4f, 236.0f}},
      {1, 3, 1000.0f, 0.0f, 1.0e-12f, 1.0e-6f, {100.0f, 10.0f}, {50.0f}},
      {1, 3, 5000.0f, 60.0f, 1.0e-9f, 1.0e-4f, {30.0f, 3000.0f, 1.0f}, {10.0f, 500.0f}},
      {1, 3, 5000.0f, 20.0f, 1.0e-9f, 1.0e-4f, {3.0f, 0.3f, 100.0f}, {5.0f, 200.0f}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE("component " + std::to_string(c.component) + " at " + std::to_string(c.offset) + " m, " +
                 std::to_string(c.angle) + " degrees");
    Compute(c);
    int32_t compared = 0;
    for (int32_t i = 0; i < ForwardCommon().NTimes; ++i) {
      const double t = T(i);
      const double h = c.thick.front();
      if (TopInduction(c, t) < 1.0e3 || kMu0 * h * h / (c.rho.front() * t) < 10.0) continue;
      ++compared;
      ASSERT_NE(V(i), kMissingValue) << "t " << t;
      EXPECT_NEAR(V(i) / TopHalfSpace(c, t), 1.0, 1.0e-3) << "t " << t;
    }
    EXPECT_GE(compared, 10);
  }
}

// The latest times the pages accept, long after the layers above the
// basement stopped counting: the curve is the basement's half-space. Its
// dBz/dt per unit moment falls below the range of the curve's 32-bit reals
// there (1e-38 from about 1e8 s on); what is shown is made from its value
// in double precision: the late-time apparent resistivity is the
// basement's resistivity at every time, as the all-time value is, and the
// early-time value and the received voltage (display 1) are the
// half-space's wherever a 32-bit real holds them, missing where none does.
// The late-time value of 97.3 / 14.8 / 2580 / 5.09 ohm-m at 5640 m was
// missing from 1e15 s on, with every dBz/dt per unit moment too small for
// the curve, and so were the early-time values a real holds (to 3.2e15 s);
// its all-time value was missing from 1e9 s on (and read 1.146e-6 ohm-m at
// 1.58e15 s before that), those of the others from 1e8 and 1e9 s on.
TEST_F(RangeEdges, LatestTimesAreTheBasements) {
  const EdgeCase cases[] = {
      {3, 6, 5640.0f, 210.0f, 1.0e16f, 1.0e30f, {97.3f, 14.8f, 2580.0f, 5.09f}, {8.11f, 3.63f, 3.84f}},
      {3, 6, 5640.0f, 210.0f, 1.0e4f, 1.0e16f, {97.3f, 14.8f, 2580.0f, 5.09f}, {8.11f, 3.63f, 3.84f}},
      {3, 6, 300.0f, 60.0f, 1.0e10f, 1.0e24f, {100.0f, 10000.0f}, {10.0f}},
      {3, 6, 2000.0f, -45.0f, 1.0e9f, 1.0e22f, {0.5f, 300.0f, 20.0f}, {30.0f, 200.0f}},
      {3, 1, 2000.0f, -45.0f, 1.0e9f, 1.0e22f, {0.5f, 300.0f, 20.0f}, {30.0f, 200.0f}},
      {3, 6, 1000.0f, 90.0f, 1.0e15f, 1.0e29f, {100.0f}, {}},
  };
  const double smallest = std::numeric_limits<float>::min();
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE("display " + std::to_string(c.display) + " at " + std::to_string(c.offset) + " m from " +
                 std::to_string(c.first) + " s");
    Compute(c);
    const double basement = c.rho.back(), sn = std::sin(c.angle * kDegree);
    // From dBz/dt per unit moment to the first column: the received
    // voltage (unit moments) or the early-time apparent resistivity.
    const double first = c.display == 1 ? 1.65e9
                                         : std::pow(static_cast<double>(c.offset), 4) * 2.0 * 3.141592653589793 / 3.0 /
                                               std::sin(static_cast<double>(c.angle * kDegree));
    int32_t lates = 0, rates = 0, shown = 0, tiny = 0;
    for (int32_t i = 0; i < ForwardCommon().NTimes; ++i) {
      const double t = T(i);
      const double rate = HalfSpaceHzRate(basement, c.offset, sn, t);
      if (V(i) != kMissingValue) {
        EXPECT_NEAR(V(i) / rate, 1.0, 1.0e-3) << "t " << t;
        ++rates;
      } else {
        EXPECT_LT(std::fabs(rate), smallest) << "t " << t;
        ++tiny;
      }
      const double want = first * rate;
      const float got = rec_.Synthetics(i + 1, 1);
      if (std::fabs(want) >= 1.001 * smallest) {
        ASSERT_NE(got, kMissingValue) << "column 1 at t " << t << ", want " << want;
        EXPECT_NEAR(got / want, 1.0, 1.0e-3) << "column 1 at t " << t;
        ++shown;
      } else if (std::fabs(want) < 0.999 * smallest) {
        EXPECT_EQ(got, kMissingValue) << "column 1 at t " << t << ", want " << want;
      }
      if (c.display == 6) {
        // The late-time value departs from the basement's by a part of
        // order the induction number squared (1.2e-3 at 1000 s at 5640 m).
        for (int32_t col : {2, 3}) {
          const float rho = rec_.Synthetics(i + 1, col);
          ASSERT_NE(rho, kMissingValue) << "column " << col << " at t " << t;
          EXPECT_NEAR(rho / basement, 1.0, col == 2 ? 3.0e-3 : 1.0e-3) << "column " << col << " at t " << t;
        }
        ++lates;
      }
    }
    EXPECT_EQ(lates, c.display == 6 ? ForwardCommon().NTimes : 0);
    EXPECT_GE(rates, c.first < 1.0e5f ? 40 : 0);
    EXPECT_GE(tiny, c.first > 1.0e9f ? 100 : 0);
    EXPECT_GE(shown, c.first < 1.0e5f || c.display == 1 ? 40 : 0);
  }
}

// The farthest offset taken, 1000 km (farther ones are refused with the
// range that holds): a half-space of 10 ohm-m given as two layers has the
// all-time value 10 ohm-m at every time (it read 13.17 at 0.1 ms), and
// 10 over 100 ohm-m (50 m) the top's 10 at its first times.
TEST_F(RangeEdges, FarthestOffsetIsRightOrRefused) {
  Compute({3, 6, 1.0e6f, 90.0f, 1.0e-4f, 1.0f, {10.0f, 10.0f}, {50.0f}});
  for (int32_t i = 0; i < ForwardCommon().NTimes; ++i)
    EXPECT_NEAR(rec_.Synthetics(i + 1, 3) / 10.0f, 1.0f, 1.0e-4f) << "t " << T(i);
  Compute({3, 6, 1.0e6f, 90.0f, 1.0e-5f, 1.0f, {10.0f, 100.0f}, {50.0f}});
  for (int32_t i = 0; i < 10; ++i) EXPECT_NEAR(rec_.Synthetics(i + 1, 3) / 10.0f, 1.0f, 0.02f) << "t " << T(i);
  SetArrangement(3, 6, 1.0e6f * 1.0000001f, 90.0f);
  CALCLOTEM(rec_);
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_EQ(ShownMessages()[0], "Offset must lie between 0 and 1000000 m, where the computation holds: 1000000.1 m");
}

// Every value the record stores is a number within the range of its reals,
// or the missing mark: the late-time apparent resistivity at 1e-30 s is
// beyond that range (it was stored as inf), as is the abscissa normalised
// by a top layer of thickness 0.
TEST_F(RangeEdges, NothingStoredIsInfiniteOrNaN) {
  const EdgeCase cases[] = {
      {3, 6, 1000.0f, 90.0f, 1.0e-30f, 1.0e-16f, {100.0f, 10.0f}, {50.0f}},
      {3, 4, 1000.0f, 90.0f, 1.0e-30f, 1.0e-16f, {100.0f, 10.0f}, {50.0f}},
      {3, 1, 1000.0f, 90.0f, 1.0e15f, 1.0e29f, {100.0f, 10.0f}, {50.0f}},
      {3, 6, 5640.0f, 210.0f, 1.0e16f, 1.0e30f, {97.3f, 14.8f, 2580.0f, 5.09f}, {8.11f, 3.63f, 3.84f}},
      {1, 3, 1000.0f, 0.0f, 1.0e-30f, 1.0e-16f, {100.0f, 10.0f}, {0.0f}},
  };
  for (const EdgeCase& c : cases) {
    for (int32_t abscissa : {1, 2}) {
      SCOPED_TRACE("display " + std::to_string(c.display) + " from " + std::to_string(c.first) + " s, abscissa " +
                   std::to_string(abscissa));
      SuiteSettings().IAbscissa = abscissa;
      Compute(c);
      const RealArray& syn = rec_.Synthetics;
      const RealArray& data = rec_.Arrays->DataMatrix;
      for (int32_t i = 1; i <= rec_.Data.NPoints; ++i) {
        for (int32_t col = 1; col <= syn.Dim2; ++col) {
          const float v = syn(i, col);
          EXPECT_TRUE(std::isfinite(v)) << "curve " << col << " point " << i << ": " << v;
        }
        EXPECT_TRUE(std::isfinite(data(i, 1))) << "abscissa at point " << i << ": " << data(i, 1);
      }
    }
  }
  // The late-time value at 1e-30 s is missing, the early-time one the top's.
  Compute(cases[0]);
  EXPECT_EQ(rec_.Synthetics(1, 2), kMissingValue);
  EXPECT_NEAR(rec_.Synthetics(1, 1) / 100.0f, 1.0f, 1.0e-5f);
}

}  // namespace
