// The suite page's y axis: it spans the members' first curves, a decade
// up for the displays that draw late curves above them, but never so far
// that none of the first curves is shown.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/suite/SuiteFixture.h"

namespace suitetest {
namespace {

// Hz at early times over a thin resistive top: each member's early
// apparent resistivity (the first curve) lies within 0.01-0.1, a single
// decade, which the axis keeps; a suite whose first curves span more has
// its axis moved a decade up from where they put it.
TEST_F(SuiteTest, TheAxisShowsFirstCurvesThatSpanASingleDecade) {
  SetBase({800.0f, 0.04371f, 0.1637f}, {0.01264f, 41.2f});
  Define(3, 6, 1, 1, {800.0f, 1183.0f, 2000.0f});
  SuiteSettingsRecord& s = SuiteSettings();
  s.Offset = 1449.0f;
  s.TxRxAngle = 64.77f;
  s.AbStart = 1.0e-8f;
  s.AbEnd = 1.0e-5f;
  ASSERT_EQ(ComputeSuite(), kSuiteComputed);
  const GraphFrame& f = CurveGraphFrame()[0];
  ASSERT_TRUE(f.YLog);
  const double bottom = std::pow(10.0, f.YExponentOrMinor), top = std::pow(10.0, f.YExponentOrMinor + f.YDivisions);
  int32_t shown = 0;
  for (int32_t k = 1; k <= 3; ++k)
    for (int32_t i = 1; i <= R().SuiteNT; ++i) {
      const float v = Curve(i, 1, k);
      if (!(v < 1.0e10f)) continue;  // missing
      EXPECT_GE(v, bottom) << "member " << k << " point " << i;
      EXPECT_LE(v, top) << "member " << k << " point " << i;
      ++shown;
    }
  EXPECT_GT(shown, 0);
  EXPECT_EQ(f.YExponentOrMinor, -2);
  EXPECT_EQ(f.YDivisions, 1);

  // First curves over more than a decade: display 2 draws them alone,
  // display 6 a decade higher.
  SetBase({10.0f, 1000.0f}, {300.0f});
  s.AbStart = 0.001f;
  s.AbEnd = 10.0f;
  Define(3, 2, 2, 1, {100.0f, 500.0f});
  ASSERT_EQ(ComputeSuite(), kSuiteComputed);
  const GraphFrame alone = CurveGraphFrame()[0];
  ASSERT_GT(alone.YDivisions, 1);
  Define(3, 6, 2, 1, {100.0f, 500.0f});
  ASSERT_EQ(ComputeSuite(), kSuiteComputed);
  EXPECT_EQ(CurveGraphFrame()[0].YExponentOrMinor, alone.YExponentOrMinor + 1);
  EXPECT_EQ(CurveGraphFrame()[0].YDivisions, alone.YDivisions);
}

}  // namespace
}  // namespace suitetest
