// Each of the transform's guards held from both sides: per guard a value
// that moving it one way would draw wrong (it must stay missing or right),
// and a right value that moving it the other way would hide or move off
// (it must be drawn, within what the engine holds it to). Expected values
// by tools/enginecheck (its error estimate well below the tolerance); the
// comment of each row says how far it moved and which way it was moved.
#include <cmath>
#include <vector>

#include "engine/CalcLotem.h"
#include "engine/TRANSFOR.h"
#include "tests/engine/EngineFixture.h"

namespace {

struct Expected {
  float time;
  double value;
};

struct GuardCase {
  const char* guard;
  const char* holds;  // the direction of a move this row catches
  std::vector<float> rho, thick;
  int32_t component, display;
  float offset, angle, first, last;
  int32_t column;    // 0: dBz/dt or E per unit moment; else the stored column
  double tolerance;  // relative
  bool mustDraw;     // false: missing is right too
  std::vector<Expected> values;
};

class Guards : public EngineTest {};

TEST_F(Guards, EachGuardHoldsItsCasesFromBothSides) {
  const std::vector<GuardCase> cases = {
      // kShapeHeld, 1e-6 of the sizes of the terms: a steep knee of a
      // resistive top's curve, right to 3e-6 here, went missing at 1e-3 ...
      {"kShapeHeld", "from above", {14390.0f, 5821.0f, 245.0f, 12370.0f, 0.01046f}, {0.1235f, 5.157f, 344.8f, 156.2f},
       3, 1, 526.9f, 291.87f, 1.0e-7f, 1.0f, 0, 1.0e-3, true, {{1.58489e-03f, -8.30815570e-13}}},
      // ... as did far from the source the early apparent resistivity.
      {"kShapeHeld", "from above", {8829.0f, 538.4f, 0.05981f, 7.921f, 31.31f}, {0.02966f, 48.29f, 79.8f, 25.55f}, 3,
       6, 1835.0f, 41.45f, 1.0e-5f, 1.0f, 1, 1.0e-3, true, {{1.58489e-05f, 1.02750043e+01}}},
      // kFarFieldStepHeld, 1e-4 of the value left out by the far-field
      // expansion: at 1e-2 it takes the place of sums that hold Ex to 1e-7,
      // and reads 4.2e-3 low ...
      {"kFarFieldStepHeld", "from above", {374.3f, 2.378f}, {0.3187f}, 1, 3, 132.4f, 484.51f, 1.0e-7f, 1.0e-3f, 0,
       1.0e-3, true, {{1.25893e-06f, 2.08218204e-07}}},
      // ... and at 1e-5 it is not taken where its value is right to 1e-9:
      // the sums read 3.9e-3 low, and an all-time value goes missing.
      {"kFarFieldStepHeld", "from below", {421.6f, 0.01339f, 2907.0f}, {2.273f, 0.1696f}, 1, 3, 472.6f, 139.21f,
       1.0e-8f, 1.0e-5f, 0, 1.0e-3, true, {{1.58489e-06f, 1.59521094e-10}}},
      {"kFarFieldStepHeld", "from below", {0.05922f, 5890.0f, 0.03353f, 17730.0f}, {0.05282f, 0.5726f, 0.5041f}, 3, 6,
       6373.0f, 377.89f, 1.0e-7f, 1.0f, 3, 1.0e-3, true, {{2.51189e-05f, 1.50358371e-01}}},
      // kWindowedLowest, 1e-2 of r |k| of the most resistive layer: at 1e-1
      // the windowed quadrature stops short of the frequencies that count
      // here (2.4 mm of 0.08024 over 14520 ohm-m at 49.26 m), and this
      // value, right to 4e-5, went missing; so it did with kRateHeld, 5e-10
      // of the sizes of the terms, at 5e-9.
      {"kWindowedLowest and kRateHeld", "from above", {0.08024f, 14520.0f}, {0.002393f}, 3, 1, 49.26f, 144.9f,
       1.0e-6f, 1.0f, 0, 1.0e-2, true, {{1.99526e-03f, 8.888996549e-16}}},
      // kRateHeld at 5e-11: the all-time values of 840.4 over 1.404 ohm-m at
      // 11.23 m, right to 1e-4, went missing at late times.
      {"kRateHeld", "from below", {840.4f, 1.404f, 9087.0f}, {2.072f, 0.9999f}, 3, 6, 11.23f, 572.89f, 1.0e-5f, 1000.0f,
       3, 2.0e-3, true, {{1.0f, 8.332538413e+03}, {1.25893f, 8.413132953e+03}}},
      // kThinTopBend, 1e-3 of the value: at 5e-3 the carry in the thickness
      // of 4.4 cm of 7.257 over 1.739 ohm-m at 12650 m takes the place of
      // a value right to 3e-7, and reads 4.4e-4 high.
      {"kThinTopBend", "from above", {7.257f, 1.739f, 7489.0f}, {0.04409f, 0.06119f}, 3, 6, 12650.0f, 59.6f, 1.0e-6f,
       1.0e-4f, 1, 1.0e-4, true, {{3.98107e-04f, 6.062968492e+03}}},
      // ... and at 5e-2 the carry of 7.7 mm of 0.4734 over 0.309 ohm-m at
      // 14920 m, missing here, read 2.9 % high.
      {"kThinTopBend", "from above", {0.4734f, 0.309f, 21590.0f}, {0.007706f, 0.03412f}, 3, 1, 14920.0f, 22.4f,
       1.0e-3f, 1.0f, 0, 1.0e-2, false, {{1.0e-02f, 1.76846764e-15}, {1.25893e-02f, 1.00004834e-15}}},
      // kCancellation, 100 times the value for the top layer's closed form:
      // at 1000 the model's own step fields, which do not hold these
      // all-time values (right to 5e-7 from the whole field's), left them
      // missing.
      {"kCancellation", "from above", {2499.0f, 1459.0f, 0.1176f, 14810.0f}, {0.4928f, 9.002f, 1.771f}, 3, 6, 4631.0f,
       118.8f, 1.0e-7f, 0.01f, 3, 1.0e-3, true, {{3.98107e-04f, 2.508356053e+00}, {5.01188e-04f, 2.733469596e+00}}},
      // kStepOnHeld, 4e-9 of the sine filter's terms for the step-on
      // field: at 4e-8 this all-time value far from the source, right to
      // 1e-6, went missing.
      {"kStepOnHeld", "from above", {8145.0f, 0.02738f, 0.4398f, 2.439f, 3.077f}, {0.04476f, 4.972f, 255.3f, 115.4f}, 3,
       6, 10800.0f, 123.0f, 1.0e-6f, 0.1f, 3, 2.0e-3, true, {{1.25893e-04f, 2.90700549e-02}}},
      // kStepOffHeld, 5e-10 for the step-off field: at 5e-9 the late
      // all-time values of 1.4 m of 0.02819 over 4525 ohm-m at 1013 m, right
      // to 5e-4, went missing.
      {"kStepOffHeld", "from above", {0.02819f, 4525.0f}, {1.4f}, 3, 6, 1013.0f, 115.5f, 1.0e-3f, 100.0f, 3, 2.0e-3,
       true, {{3.16228e+01f, 1.92469383e+03}, {5.01188e+01f, 2.31772555e+03}}},
      // ... and at 5e-11 the late all-time value of 0.57 mm of 0.005974
      // ohm-m over thin layers at 8951 m, missing here, read 6.8 % low.
      {"kStepOffHeld", "from below", {0.005974f, 0.005384f, 12270.0f, 0.1336f, 18340.0f},
       {0.0005675f, 0.3859f, 11.48f, 38.83f}, 3, 6, 8951.0f, 18.63f, 0.01f, 1.0e4f, 3, 2.0e-2, false,
       {{5.01188e+03f, 6.72078895e+03}}},
      // kFilterPart, 1e-9 of the largest term for the Hankel sums' error:
      // at 1e-10 fewer frequencies take the windowed quadrature, and the early
      // value of 15.4 cm of 0.03691 over 279.7 ohm-m at 1065 m moves from
      // 1.1e-4 to 1.25e-3 off.
      {"kFilterPart", "from below", {0.03691f, 279.7f, 0.02767f}, {0.1538f, 0.0282f}, 3, 6, 1065.0f, 30.92f, 1.0e-8f,
       1.0e-4f, 1, 5.0e-4, true, {{3.16228e-05f, 3.016231918e-02}}},
      // kIntegralHeld, 1e-4 of the sizes the integral of dBz/dt is summed
      // from: at 1e-5 it takes the place of the step-on field here (47 cm
      // of 7326 over 23.13 ohm-m at 2380 m), and the all-time values read 3
      // and 9.6 % off.
      {"kIntegralHeld", "from below", {7326.0f, 23.13f, 0.1343f}, {0.4739f, 0.01616f}, 3, 6, 2380.0f, 321.61f, 1.0e-8f,
       1.0e-4f, 3, 2.0e-3, true, {{1.0e-05f, 3.081105021e-01}, {3.98107e-05f, 2.138690399e-01}}},
      // kLatestInduction, 2e-4: at 2e-3 the whole field's late dBz/dt of
      // 8.97 m of 127.2 over 12640 ohm-m at 16.75 m, right to 1e-5, went
      // missing.
      {"kLatestInduction", "from above", {127.2f, 12640.0f}, {8.971f}, 3, 1, 16.75f, 58.959f, 1.0e-5f, 1000.0f, 0,
       2.0e-3, true, {{2.51189e-03f, 3.827311470e-16}}},
      // kElectricRemainder, 1e-5 of the filter's terms: at 1e-6 the
      // shorter Hankel filter's Ex of 6.26 m of 14160 over 0.1811 ohm-m at
      // 450.4 m stays, and moves from 5e-5 to 1.5e-3 off.
      {"kElectricRemainder", "from below", {14160.0f, 0.1811f, 5.264f, 492.0f, 0.09593f},
       {6.263f, 433.3f, 29.17f, 0.02792f}, 1, 3, 450.4f, 679.46f, 1.0e-7f, 1.0e-4f, 0, 7.0e-4, true,
       {{1.25893e-03f, 1.276497789e-10}}},
      // kFarFieldKr, r |k| = 60 for every layer seen before the far-field
      // expansion replaces the Hankel sums: at 6 it is taken where it does
      // not hold, and this all-time value (2.1 cm of 12460 ohm-m over thin
      // layers at 2354 m, 5 us), right to 1e-6, read 2800 times too large.
      {"kFarFieldKr", "from below", {12460.0f, 302.2f, 3821.0f, 0.1337f}, {0.02132f, 0.009682f, 0.0164f}, 3, 6, 2354.0f,
       60.39f, 1.0e-8f, 1.0e-3f, 3, 2.0e-2, true, {{5.01188e-06f, 1.538473217e-01}}},
      // kStepOnAgree, 2e-3 of the step-on field: at 2e-4 a sine sum right
      // to 2e-6 parts from the integral of dBz/dt, which holds too few of
      // its sizes, and these all-time values went missing.
      {"kStepOnAgree", "from below", {9.22f, 0.0702f, 0.1101f, 1.822f, 208.3f}, {0.02751f, 0.08014f, 472.1f, 0.02142f},
       3, 6, 109.4f, 156.21f, 1.0e-7f, 1.0e-4f, 3, 1.0e-3, true,
       {{6.30958e-05f, 1.08391000e-01}, {7.94329e-05f, 1.08556057e-01}}},
      {"kStepOnAgree", "from below", {8829.0f, 538.4f, 0.05981f, 7.921f, 31.31f}, {0.02966f, 48.29f, 79.8f, 25.55f}, 3,
       6, 1835.0f, 41.45f, 1.0e-5f, 1.0f, 3, 1.0e-3, true, {{2.51189e-05f, 1.21365465e+02}}},
      // The electric guards: kFarFieldCheckKr, kLessBasementApart/-Agree/-Held, kElectricStridePart/-Held/-Scatter.
      // kFarFieldCheckKr, r |k| = 150 from which the second spectrum takes
      // the far-field expansion: at 15 it takes it where it does not hold,
      // the two curves part, and this early Ex of 467.4 / 0.2604 / 0.1515
      // ohm-m at 13.48 m, right to 3e-4, went missing.
      {"kFarFieldCheckKr", "from below", {467.4f, 0.2604f, 0.1515f}, {0.09799f, 45.57f}, 1, 3, 13.48f, 35.26f, 1.0e-10f,
       1.0e-6f, 0, 2.0e-3, true, {{3.98107e-09f, 2.65946763e-08}}},
      // kLessBasementApart, 1e-2: at 1e-3 the two curves of 22.65 / 0.03025
      // / 11.93 / 21.51 / 33.97 ohm-m at 239.9 m, 2.7e-3 apart at 25 us where
      // neither holds its value, count as apart, and this value, right to
      // 7e-4, went missing.
      {"kLessBasementApart", "from below", {22.65f, 0.03025f, 11.93f, 21.51f, 33.97f},
       {0.01671f, 136.7f, 0.02041f, 1.409f}, 1, 3, 239.9f, 35.26f, 1.0e-7f, 1.0f, 0, 2.0e-3, true,
       {{2.51189e-05f, 7.75750390e-14}}},
      // kElectricStridePart, 1e-4 of the departure's largest for the
      // electric spectrum toward direct current: at 1e-3 the step-on Ex of
      // 772.8 / 1.592 ohm-m at 6465 m, right to 2.5e-4, read 1.2 % low to
      // 1.9 % high by turns.
      {"kElectricStridePart", "from above", {772.8f, 1.592f}, {277.9f}, 1, 3, 6465.0f, 35.264f, 1.0e-10f, 0.01f, 0,
       2.0e-3, true,
       {{2.51189e-02f, 1.32163975e-14},
        {3.16228e-02f, 1.30739608e-14},
        {3.98107e-02f, 1.30183966e-14},
        {5.01187e-02f, 1.30489528e-14},
        {6.30957e-02f, 1.31664711e-14}}},
      // kElectricHeld, 1e-7 of the sizes of the terms: at 1e-6 the late Ex
      // of 877.2 / 0.08291 / 0.0198 ohm-m at 7170 m, right to 4e-5 as its
      // sums give it, was no longer kept and read 1.6 % low ...
      {"kElectricHeld", "from above", {877.2f, 0.08291f, 0.0198f}, {333.5f, 6.241f}, 1, 3, 7170.0f, 35.264f, 0.1f,
       1.0e4f, 0, 5.0e-3, true, {{1.99526f, 1.50421686e-16}, {3.98107f, 1.43573577e-16}}},
      // ... and this value at 3406 m, right to 1e-5, went missing.
      {"kElectricHeld", "from above", {3809.0f, 1.034f, 16.32f, 254.2f, 14.53f},
       {124.8f, 157.8f, 0.007291f, 0.03571f}, 1, 3, 3406.0f, 144.74f, 0.01f, 1.0e4f, 0, 2.0e-3, true,
       {{5.01187e-02f, 2.33871058e-14}}},
      // kElectricScatter, 0.1 of the value off the quadratic through its
      // neighbours, and kLessBasementAgree, 2e-3 where the two curves meet:
      // under 6.65 m of 6294 ohm-m at 2159 m the first curve's 6.3 us value,
      // 1 % off here and 1e-2 off the quadratic through its neighbours, went
      // missing at a scatter of 0.01, and was taken from the second curve,
      // 52 % high, where the two counted as met within 2e-2.
      {"kElectricScatter and kLessBasementAgree", "from below and from above", {6294.0f, 0.02401f}, {6.652f}, 1, 3,
       2159.0f, 35.26f, 1.0e-6f, 100.0f, 0, 1.5e-2, true, {{6.30957e-06f, 1.98142181e-15}}},
      // kLessBasementHeld, 1e-3 of its sizes for the second curve's value:
      // at 1e-2 this Ex of 505.4 / 0.2643 / 0.1588 / 754.6 / 0.0333 ohm-m at
      // 7100 m, 35.264 degrees, 0.79 ms, right to 1.5e-3, went missing.
      {"kLessBasementHeld", "from above", {505.4f, 0.2643f, 0.1588f, 754.6f, 0.0333f},
       {0.8165f, 9.137f, 217.7f, 0.006476f}, 1, 3, 7100.0f, 35.264f, 1.0e-9f, 1.0e-4f, 0, 5.0e-3, true,
       {{7.94329e-04f, 2.15460036e-18}}},
      // kElectricStridePart from below: at 1e-5 the Ex of 59.9 m of 6029
      // over 1.383 ohm-m at 1341 m, right to 1e-3, read 1 to 7.5 % off by
      // turns from 0.1 to 0.32 ms.
      {"kElectricStridePart", "from below", {6029.0f, 1.383f}, {59.89f}, 1, 1, 1341.0f, 35.26f, 1.0e-9f, 1.0e-4f, 0,
       5.0e-3, true, {{1.0e-04f, 2.48659200e-12}, {2.51189e-04f, 1.89939960e-12}, {3.16228e-04f, 1.79713788e-12}}},
      // kLessBasementAgree from below: at 2e-4 the early Ex of 5.7 cm of 3201
      // over 0.03552 ohm-m at 568.4 m, right to 6e-4, went missing.
      {"kLessBasementAgree", "from below", {3201.0f, 0.03552f}, {0.05705f}, 1, 1, 568.4f, 35.26f, 1.0e-10f, 1.0e-7f, 0,
       3.0e-3, true, {{7.94329e-07f, 9.53715688e-15}}},
  };
  for (const GuardCase& c : cases) {
    SoundingRecord rec;
    SetModel(rec, c.rho, c.thick);
    SetArrangement(c.component, c.display, c.offset, c.angle, c.first, c.last);
    CALCLOTEM(rec);
    ASSERT_TRUE(rec.Computed) << c.guard << " " << c.holds;
    const ForwardCommonRecord& fc = ForwardCommon();
    for (const Expected& e : c.values) {
      const int32_t at = CurveTimeIndex(e.time, 1.0e-5);
      ASSERT_GE(at, 0) << c.guard << " " << c.holds << " " << e.time;
      const float v = c.column == 0 ? fc.Response[static_cast<size_t>(at)] : rec.Synthetics(at + 1, c.column);
      if (v == kMissingValue) {
        EXPECT_FALSE(c.mustDraw) << c.guard << " " << c.holds << ": missing at " << e.time << " s, where the value is "
                                 << e.value;
        continue;
      }
      EXPECT_NEAR(v / e.value, 1.0, c.tolerance) << c.guard << " " << c.holds << " at " << e.time << " s";
    }
  }
}

}  // namespace
