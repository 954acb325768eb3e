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
      // at 1e-10 the estimate falls short of the sums' error at frequencies
      // that count, fewer of them take the windowed quadrature, and values
      // the expansion or the quadrature hold to 1e-7 zigzag about them by
      // 1e-3: the all-time values of 0.82 m of 9.809 ohm-m over thin layers
      // at 9122 m, right to 3e-8, moved 1.05e-3 and 1.14e-3 off (the step
      // fields' sine sums) ...
      {"kFilterPart", "from below", {9.809f, 12.36f, 7.813f, 4502.0f, 0.1465f}, {0.8165f, 370.7f, 5.216f, 6.675f}, 3,
       6, 9122.0f, 17.78f, 1.0e-7f, 1.0e-5f, 3, 1.0e-4, true,
       {{1.58489e-07f, 1.012491865e+01}, {2.51189e-07f, 1.031495228e+01}}},
      // ... and the early values of 80.24 / 12840 / 8138 / 0.3078 ohm-m at
      // 4475 m, right to 1.3e-5, 8.4e-4 and 7.7e-4 off (the cosine sums).
      {"kFilterPart", "from below", {80.24f, 12840.0f, 8138.0f, 0.3078f}, {0.006546f, 6.902f, 9.289f}, 3, 6, 4475.0f,
       101.6f, 1.0e-6f, 0.1f, 1, 2.0e-4, true, {{1.58489e-05f, 3.166467332e+00}, {1.99526e-05f, 2.854881993e+00}}},
      // The early value of 15.4 cm of 0.03691 over 279.7 ohm-m at 1065 m,
      // which the estimate once held alone (1.1e-4 off as built then, 1.25e-3
      // at 1e-10), is now held by the step fields' own rule whatever
      // kFilterPart is (2e-7 off, 1.7e-6 at 1e-10).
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
      // The time transform's weights: kTaperWidth, kLowWindow, kLowAbscissa.
      // kTaperWidth, 0.5 in ln(omega t) for the cosine weights' taper: at 5
      // the taper reaches down into the frequencies of the time, and the late
      // dBz/dt of 8.97 m of 127.2 over 12640 ohm-m at 16.75 m, right to 1e-5,
      // read 1.83 times its value ...
      {"kTaperWidth", "from above", {127.2f, 12640.0f}, {8.971f}, 3, 1, 16.75f, 58.959f, 1.0e-5f, 1000.0f, 0, 2.0e-3,
       true, {{2.51189e-03f, 3.827311470e-16}}},
      // ... and at 0.05 the taper is nearly a cut at omega t = 1e3: the steep
      // knee at 526.9 m, right to 3e-6, read 1.7 % high.
      {"kTaperWidth", "from below", {14390.0f, 5821.0f, 245.0f, 12370.0f, 0.01046f}, {0.1235f, 5.157f, 344.8f, 156.2f},
       3, 1, 526.9f, 291.87f, 1.0e-7f, 1.0f, 0, 1.0e-3, true, {{1.58489e-03f, -8.30815570e-13}}},
      // kLowWindow, 1 in ln b for the join of the sine weights to the
      // trapezoid rule below kLowAbscissa: at 10 the trapezoid rule keeps a
      // quarter of the weight at b = 1 and a sixth at b = 10, and the all-time
      // values of 840.4 over 1.404 ohm-m at 11.23 m, right to 1e-4,
      // read 5e-7 of their value ...
      {"kLowWindow", "from above", {840.4f, 1.404f, 9087.0f}, {2.072f, 0.9999f}, 3, 6, 11.23f, 572.89f, 1.0e-5f,
       1000.0f, 3, 2.0e-3, true, {{1.0f, 8.332538413e+03}, {1.25893f, 8.413132953e+03}}},
      // ... and at 0.1 the join is nearly a step in the weights: Ex of 374.3 over
      // 2.378 ohm-m at 132.4 m, 1.26 us, right to 1e-7, read 3.7 % low.
      {"kLowWindow", "from below", {374.3f, 2.378f}, {0.3187f}, 1, 3, 132.4f, 484.51f, 1.0e-7f, 1.0e-3f, 0, 1.0e-3,
       true, {{1.25893e-06f, 2.08218204e-07}}},
      // kLowAbscissa, 1e-2: at 1e-3 the filter's own sine weights are taken
      // down to where they no longer hold a spectrum that departs from its
      // direct-current value, and these all-time values far from the source,
      // right to 2e-6 and 3e-6, moved to 4.5e-3 and 1.5e-3 off.
      {"kLowAbscissa", "from below", {3526.0f, 204.3f, 0.4074f}, {0.2288f, 2.304f}, 3, 6, 4949.0f, -161.93f, 1.0e-6f,
       1.0f, 3, 1.0e-3, true, {{7.94329e-05f, 9.66091878e-01}}},
      {"kLowAbscissa", "from below", {363.1f, 3291.0f, 0.0522f, 0.09084f}, {6.634f, 1.095f, 2.351f}, 3, 6, 11740.0f,
       162.9f, 1.0e-6f, 1.0e-4f, 3, 7.0e-4, true, {{1.0e-03f, 3.01209230e-01}, {1.25893e-03f, 2.71677507e-01}}},
      // The late Hz from the basement's spectrum: kLateDeparture, kResolvedLate, kLateFrom, kBasementDeparture.
      // kLateDeparture, 5e-3 of the closed form for the departure's sum
      // below kResolvedLate: at 5e-2 the early values of this model at
      // 8.5 m, right to 9e-5, went missing (the checker at the offset where
      // the basement's induction number is 1e-2, scaled as r^5).
      {"kLateDeparture", "from above", {14.61f, 0.8648f, 57.85f, 25200.0f}, {12.08f, 1.44f, 27.62f}, 3, 6, 8.534f,
       4.958f, 1.0e-5f, 1000.0f, 1, 1.0e-3, true,
       {{2.51189e+02f, 2.029310e-25}, {3.16228e+02f, 1.131863e-25}, {3.98107e+02f, 6.318657e-26}}},
      // ... and at 5e-4 the all-time values of 7.9 m of 0.1751 over 5569
      // ohm-m at 1.2 m, 1e10 times the layers' diffusion time, right to
      // 6e-4 (the basement's own there), went missing.
      {"kLateDeparture", "from below", {0.1751f, 5569.0f}, {7.857f}, 3, 6, 1.246f, -8.06f, 1.409e7f, 1.409e11f, 3,
       2.0e-3, true, {{1.0e+11f, 5.569e+03}, {1.58489e+11f, 5.569e+03}}},
      // kResolvedLate, 1e-5, the basement's induction number below which
      // that part falls: at 1e-4 these early values at 1.076 m, right to
      // 1.3e-4 (the checker as above), read 1.7 to 2.2 % high.
      {"kResolvedLate", "from above", {44.9f, 1254.0f, 0.2963f, 44.79f}, {0.7268f, 0.1466f, 11.52f}, 3, 6, 1.076f,
       -116.0f, 8.515e4f, 8.515e8f, 1, 1.0e-2, true,
       {{1.0e+03f, 2.584646e-27}, {1.25893e+03f, 1.450216e-27}, {1.58489e+03f, 8.139164e-28}}},
      // kLateFrom, 100 times the layers' diffusion time: at 1000 the late
      // spectrum starts after this time, which the model's own sums do not
      // hold, and the early value of the model at 8.5 m above, right to
      // 1e-4, went missing.
      {"kLateFrom", "from above", {14.61f, 0.8648f, 57.85f, 25200.0f}, {12.08f, 1.44f, 27.62f}, 3, 6, 8.534f, 4.958f,
       1.0e-5f, 1000.0f, 1, 1.0e-3, true, {{1.58489e+02f, 6.544211e-25}}},
      // ... and at 10 the early values of 1.384 / 47.62 / 598.7 / 1270 ohm-m
      // at 2.5 m, 63 ms and 0.1 s, right to 4e-4, go missing.
      {"kLateFrom", "from below", {1.384f, 47.62f, 598.7f, 1270.0f}, {0.4254f, 1.067f, 56.11f}, 3, 6, 2.532f, -149.7f,
       1.0e-5f, 1000.0f, 1, 2.0e-3, true, {{6.30957e-02f, 4.384458e-17}, {1.0e-01f, 1.347679e-17}}},
      // kResolvedLate at 1e-6 (and kLateDeparture at 5e-2): that spectrum
      // takes the place of the model's own sums here (92.49 over 14870
      // ohm-m at 28.6 cm, 5 s, right to 1.2e-4), and reads 18.6 % low.
      {"kResolvedLate", "from below", {92.49f, 14870.0f}, {145.5f}, 3, 6, 0.2856f, -4.752f, 1.0e-5f, 1000.0f, 1, 1.0e-3,
       true, {{5.01188e+00f, 3.858008e-28}}},
      // kBasementDeparture, 0.1 of the closed form: at 1 that spectrum takes
      // this value too (1684 / 1.478 / 2563 ohm-m at 1.105 m, 398 s, right
      // to 3.3e-5), and reads 15.8 % low.
      {"kBasementDeparture", "from above", {1684.0f, 1.478f, 2563.0f}, {13.75f, 44.41f}, 3, 6, 1.105f, -78.59f,
       1.0e-5f, 1000.0f, 1, 1.0e-3, true, {{3.98108e+02f, 8.118732e-29}}},
      // ... and at 1e-2 the early values of 0.47 m of 2482 over 0.1604 /
      // 27610 ohm-m at 18.03 m, 1.6 to 2.5 s, right to 8e-5, went missing.
      {"kBasementDeparture", "from below", {2482.0f, 0.1604f, 27610.0f}, {0.4677f, 0.04521f}, 3, 6, 18.03f, 74.48f,
       1.0e-5f, 1000.0f, 1, 1.0e-3, true,
       {{1.58489e+00f, 2.400835e-18}, {1.99526e+00f, 1.336238e-18}, {2.51189e+00f, 7.445530e-19}}},
      // The spectrum on the lagged lattice: kStrideFrom, kInterp, kStride, kBandTol, kTailPart, kLowestOmegaTau.
      // kStrideFrom, omega tau = 0.1 of the latest time, above which the
      // electric spectrum takes every point: from omega tau = 1 the cubic
      // through every 4th point misses where it turns, and Ex of 6.26 m of
      // 14160 over 0.1811 ohm-m at 450.4 m, right to 4e-4, read 1.4 % high
      // at 0.5 ms and 1.8 % high at 1.26 ms.
      {"kStrideFrom", "from above", {14160.0f, 0.1811f, 5.264f, 492.0f, 0.09593f}, {6.263f, 433.3f, 29.17f, 0.02792f},
       1, 3, 450.4f, 679.46f, 1.0e-7f, 1.0e-4f, 0, 2.0e-3, true,
       {{5.01188e-04f, 1.53677571e-10}, {1.25893e-03f, 1.27647890e-10}}},
      // kInterp, the 6 lagged times a time's sums are interpolated from:
      // through 4 the same Ex, right to 7e-4 at its early times, read 3.2 %
      // low at 3.2 us and 5.4 % low at 5 us.
      {"kInterp", "from below", {14160.0f, 0.1811f, 5.264f, 492.0f, 0.09593f}, {6.263f, 433.3f, 29.17f, 0.02792f}, 1,
       3, 450.4f, 679.46f, 1.0e-7f, 1.0e-4f, 0, 2.0e-3, true,
       {{3.16228e-06f, 9.66256859e-10}, {5.01187e-06f, 7.84591319e-10}}},
      // kStride, every 4th point computed below that reach: with every 8th
      // the same Ex, 3.4e-4 and 2.7e-4 low at 0.79 and 1 ms, read 1.4e-3
      // and 1.2e-3 low (the checker's estimate 2.2e-4).
      {"kStride", "from above", {14160.0f, 0.1811f, 5.264f, 492.0f, 0.09593f}, {6.263f, 433.3f, 29.17f, 0.02792f}, 1,
       3, 450.4f, 679.46f, 1.0e-7f, 1.0e-4f, 0, 8.0e-4, true,
       {{7.94329e-04f, 1.39189971e-10}, {1.0e-03f, 1.33094092e-10}}},
      // kBandTol, 1e-13 of the largest value, where the band ends: at 1e-12
      // the earliest all-time values of 0.33 m of 2.792 ohm-m over thin
      // layers at 4009 m, the top layer's own resistivity to 4e-6 here,
      // read 4.8e-4 and 2e-4 high at 2 and 2.5 ns.
      {"kBandTol", "from above", {2.792f, 7.714f, 39.82f, 0.04396f}, {0.3298f, 0.01285f, 0.01045f}, 3, 6, 4009.0f,
       72.91f, 1.0e-9f, 1.0e-4f, 3, 1.0e-4, true, {{1.99526e-09f, 2.792}, {2.51189e-09f, 2.792}}},
      // ... and at 1e-14 the band walks on into rounding: the Ey of 11 cm of
      // 13570 over 0.6847 ohm-m at 21.96 m, 1.7e-4 high from 1 s on (the
      // checker's estimate 6e-5), read 9.7e-4 high.
      {"kBandTol", "from below", {13570.0f, 0.6847f, 11200.0f, 1058.0f}, {0.1142f, 481.1f, 463.4f}, 2, 1, 21.96f,
       144.74f, 1.0f, 1.0e4f, 0, 5.0e-4, true, {{1.0f, 1.45537212e-05}, {1.25893f, 1.45537432e-05}}},
      // kTailPart, 1e-6 of the largest departure from direct current, where
      // the spectrum's tail ends: at 1e-5 the latest dBz/dt of 6.95 mm of
      // 990.6 over 0.08588 / 4923 ohm-m at 1324 m, right to 7e-5 and 5.5e-4
      // at 7.9 and 12.6 s, read 1.7e-3 and 8.1e-3 low.
      {"kTailPart", "from above", {990.6f, 0.08588f, 4923.0f}, {0.006951f, 2.26f}, 3, 1, 1324.0f, 456.74f, 1.0e-4f,
       1.0f, 0, 1.5e-3, true, {{7.94329f, 1.04993054e-21}, {12.5893f, 2.28923062e-22}}},
      // ... and that of 0.64 m of 0.1974 ohm-m over thin layers at 738.7 m,
      // right to 4e-4 at 1.26 s, read 1.55 % low.
      {"kTailPart", "from above", {0.1974f, 0.4559f, 6.171f, 7403.0f}, {0.6446f, 0.1856f, 0.71f}, 3, 1, 738.7f, 700.03f,
       1.0e-6f, 0.1f, 0, 5.0e-3, true, {{1.25893f, -3.89267071e-21}}},
      // kLowestOmegaTau, omega tau = 1e-3 of the latest time, the lowest
      // frequency dBz/dt's spectrum is taken to: from 1e-2 the part left
      // out moves the latest values of 5.2 m of 0.1186 over 845.7 ohm-m at
      // 1596 m, right to 5e-4, to 6.2e-3 low at 63 s and 1.2 % low at 79 s.
      {"kLowestOmegaTau", "from above", {0.1186f, 845.7f}, {5.2f}, 3, 1, 1596.0f, 321.78f, 1.0e-5f, 100.0f, 0, 4.0e-3,
       true, {{63.0958f, -1.53762738e-23}, {79.4329f, -8.24298008e-24}}},
      // kInterp through 8 lagged times: the all-time value of 4.2 mm of
      // 0.01379 over 14910 ohm-m at 10.2 m at 79 ms, right to 4.3e-3, went
      // missing.
      {"kInterp", "from above", {0.01379f, 14910.0f, 12070.0f, 978.3f}, {0.004212f, 61.65f, 0.1748f}, 3, 6, 10.2f,
       105.1f, 1.0e-6f, 0.1f, 3, 1.0e-2, true, {{7.94329e-02f, 9.4529228e+02}}},
      // kLinearTarget, kLinearUpTo, kLongerResolved, kLongerOffsets, kThickenings (CalcLotem.cpp).
      // FillFromLongerOffsets' bounds: the all-time values of 840.4 over 1.404
      // over 9087 ohm-m at 11.23 m from 1 to 1.6 s, right to 1e-4, come from
      // the curve at a longer offset. kLinearTarget, 1e-2, the induction
      // number there: at 1e-1 and at 1e-3 they went missing ...
      {"kLinearTarget", "from above and below", {840.4f, 1.404f, 9087.0f}, {2.072f, 0.9999f}, 3, 6, 11.23f, 572.89f,
       1.0e-5f, 1000.0f, 3, 2.0e-3, true,
       {{1.0f, 8.332538413e+03}, {1.25893f, 8.413132953e+03}, {1.58489f, 8.48578881e+03}}},
      // ... as with kLinearUpTo, 3e-2, the induction number at the longer
      // offset up to which values are taken, at 3e-3 ...
      {"kLinearUpTo", "from below", {840.4f, 1.404f, 9087.0f}, {2.072f, 0.9999f}, 3, 6, 11.23f, 572.89f, 1.0e-5f,
       1000.0f, 3, 2.0e-3, true, {{1.58489f, 8.48578881e+03}}},
      // ... and with kLongerResolved, 1e-4, the basement's induction number
      // at the longer offset below which none is taken, at 1e-3.
      {"kLongerResolved", "from above", {840.4f, 1.404f, 9087.0f}, {2.072f, 0.9999f}, 3, 6, 11.23f, 572.89f, 1.0e-5f,
       1000.0f, 3, 2.0e-3, true, {{1.25893f, 8.413132953e+03}}},
      // kLongerOffsets, 6 longer offsets at most: at 2 the all-time values
      // of 7348 / 5.571 / 2339 / 19040 ohm-m at 5.698 m taken from the third
      // went missing from 1.6 to 12.6 s (right to 2e-4 at 1.6 and 3.2 s).
      {"kLongerOffsets", "from below", {7348.0f, 5.571f, 2339.0f, 19040.0f}, {1.58f, 85.85f, 0.2312f}, 3, 6, 5.698f,
       62.65f, 1.0e-5f, 1000.0f, 3, 2.0e-3, true, {{1.58489f, 2.02133814e+03}, {3.16228f, 3.50450941e+03}}},
      // kThickenings, 8 doublings of a thin top at most: at 4 the carry of
      // 4 mm of 23760 over 0.06074 ohm-m at 54.38 m, right to 2e-6, went
      // missing from 10 ms to 25 s.
      {"kThickenings", "from below", {23760.0f, 0.06074f, 0.08389f}, {0.004019f, 104.9f}, 3, 1, 54.38f, 49.92f, 0.01f,
       100.0f, 0, 1.0e-3, true, {{1.0e-02f, 7.84162439e-10}, {0.1f, 6.33908255e-12}, {1.0f, 1.85918408e-14}}},
      // ... and at 16 the step-on Ey of 0.99 mm of 88.44 over 105.6 m of 3198
      // over 0.4409 ohm-m at 87.43 m, at its direct-current value by 100 s,
      // moved from 2.7e-5 to 5.8e-3 off it.
      {"kThickenings", "from above", {88.44f, 3198.0f, 0.4409f}, {0.0009892f, 105.6f}, 2, 3, 87.43f, 120.9f, 0.1f,
       100.0f, 0, 1.0e-3, true, {{100.0f, 9.90931045e-04}}},
      // The top layer alone and the thin-top carry (kTopAlone, kThinTop*).
      // kTopAlone, x = mu0 h1^2 / (rho1 t) = 25 down to which the top
      // layer's half-space is the curve: at 2.5 it is taken where the layer
      // below already shows (169 m of 1457 over 2554 ohm-m at 135.2 m), and
      // the early value at 7.9 us reads 14.6 % high, the all-time one 4.2 %.
      {"kTopAlone", "from below", {1457.0f, 2554.0f, 0.8059f}, {169.3f, 4.255f}, 3, 6, 135.2f, 82.616f, 1.0e-6f,
       1.0e-4f, 1, 1.0e-3, true, {{6.30957e-06f, 8.22828445e+01}, {7.94328e-06f, 4.68252794e+01}}},
      {"kTopAlone", "from below", {1457.0f, 2554.0f, 0.8059f}, {169.3f, 4.255f}, 3, 6, 135.2f, 82.616f, 1.0e-6f,
       1.0e-4f, 3, 1.0e-3, true, {{6.30957e-06f, 1.43613029e+03}, {7.94328e-06f, 1.39851414e+03}}},
      // kThinTopChange, 2 % of the value by which the thickened top may
      // change it: at 0.2 % the carry of 0.87 mm of 5168 ohm-m at 17.6 m,
      // right to 2e-5, is refused and the whole curve goes missing.
      {"kThinTopChange", "from below", {5168.0f, 14540.0f, 0.1042f, 1553.0f, 649.9f},
       {0.0008671f, 1.719f, 137.1f, 0.5252f}, 3, 6, 17.6f, 106.6f, 1.0e-4f, 0.1f, 3, 1.0e-3, true,
       {{1.0e-03f, 1.29239856e-01}, {3.16228e-03f, 1.17239725e-01}}},
      // kThinTopDoubt, 2e-3 of a direct Hz value that the doubt of its
      // spectrum may reach: at 2e-4 the model's own all-time values of 1.1
      // mm of 25.31 over 5838 ohm-m at 3801 m, right to 1e-5 where the carry
      // fails, go missing.
      {"kThinTopDoubt", "from below", {25.31f, 5838.0f, 0.2367f, 4838.0f}, {0.001119f, 0.5201f, 10.89f}, 3, 6, 3801.0f,
       -40.943f, 1.0e-5f, 1.0f, 3, 1.0e-3, true, {{3.16228e-05f, 3.61561974e-01}, {3.98107e-05f, 3.46937305e-01}}},
      // kThinTopNear, 0.1 of the value by which the thickened top may change
      // it at the neighbouring times of a carried value: at 0.01 the late
      // dBz/dt of 1.9 mm of 6470 over 425.8 ohm-m at 24.7 m, right to 1e-6,
      // goes missing.
      {"kThinTopNear", "from below", {6470.0f, 425.8f, 0.9363f, 233.3f, 0.01816f}, {0.00189f, 0.8843f, 12.85f, 6.308f},
       3, 1, 24.7f, 53.25f, 0.1f, 1000.0f, 0, 1.0e-3, true,
       {{1.0e-01f, 6.72743834e-12}, {1.25893e-01f, 4.24244058e-12}, {1.58489e-01f, 2.64564936e-12}}},
      // kThinTopAgree, 2e-3 between the model's own electric field and a
      // second computation of it: at 2e-2 Ey of 0.76 mm of 26820 over
      // 0.006767 ohm-m at 9457 m, right to 1e-6, takes a value that meets
      // the other by 1.4 % and reads 1.6 to 1.75 % high.
      {"kThinTopAgree", "from above", {26820.0f, 0.006767f, 5874.0f, 2202.0f, 11680.0f},
       {0.0007568f, 0.09025f, 0.556f, 0.2164f}, 2, 3, 9457.0f, 63.76f, 1.0e-5f, 1.0f, 0, 1.0e-3, true,
       {{6.30958e-02f, 8.27963116e-11}, {7.94329e-02f, 9.03162281e-11}, {1.58489e-01f, 1.00941384e-10}}},
      // kThinTopChange at 0.2: the carry of 0.57 mm of 0.005974 ohm-m at
      // 8951 m, missing here, draws the all-time value at 2000 s 2.1 % low.
      {"kThinTopChange", "from above", {0.005974f, 0.005384f, 12270.0f, 0.1336f, 18340.0f},
       {0.0005675f, 0.3859f, 11.48f, 38.83f}, 3, 6, 8951.0f, 18.63f, 0.01f, 1.0e4f, 3, 2.0e-2, false,
       {{1.99526e+03f, 3.81368278e+03}}},
      // kThinTopLinesAgree, 5e-3 between the lines through the top thickened
      // to hStar, 2 and 4 hStar: at 5e-4 Ex of 4.4 mm of 37.67 over 67.01
      // ohm-m at 1720 m, right to 7e-4, goes missing at 0.63 ms.
      {"kThinTopLinesAgree", "from below", {37.67f, 67.01f}, {0.004407f}, 1, 1, 1720.0f, 35.26f, 1.0e-7f, 1.0e-4f, 0,
       2.0e-3, true, {{6.30958e-04f, 4.53088623e-13}}},
      // kStepOnSure, kTalbotNodes (the far-field contours), kLatestAllTimeInduction.
      // kStepOnSure, 1e-6 of the sine filter's terms: at 1e-5 the time
      // integral of dBz/dt takes the place of step-on fields their sine sum
      // holds, and these all-time values of 2.5 cm of 98.48 over 0.02418
      // ohm-m at 1819 m, right to 2e-6, read 1 and 1.25 % low.
      {"kStepOnSure", "from above", {98.48f, 0.02418f}, {0.02498f}, 3, 6, 1819.0f, 43.89f, 1.0e-6f, 0.01f, 3, 2.0e-3,
       true, {{1.58489e-03f, 2.44272208e-02}, {1.99526e-03f, 2.44003359e-02}}},
      // kTalbotNodes, 24 and 18 nodes: with 12 and 9 the far-field values
      // of 8.3 mm of 2450 over 0.04911 ohm-m at 11220 m, right to 3e-8, are
      // drawn 25 and 12 % low (all-time, 0.2 and 0.63 us) ...
      {"kTalbotNodes", "from below", {2450.0f, 0.04911f}, {0.008262f}, 3, 6, 11220.0f, 137.2f, 1.0e-9f, 1.0e-6f, 3,
       1.0e-3, true, {{1.99526e-07f, 5.99092221e-02}, {6.30958e-07f, 5.50770503e-02}}},
      // With 48 and 36 nodes (and with 12 and 9) the expansion is not taken
      // where it holds, and the early values of 7.4 mm of 554.7 over 12800 /
      // 0.04994 ohm-m at 9369 m, right to 1e-7, read 16 % low (0.79 us) and
      // 8 % low (4 us).
      {"kTalbotNodes", "from above", {554.7f, 12800.0f, 0.04994f}, {0.007428f, 0.008462f}, 3, 6, 9369.0f, 129.9f,
       1.0e-8f, 1.0e-3f, 1, 1.0e-3, true, {{7.94329e-07f, 5.49795185e-02}, {3.98107e-06f, 5.21910694e-02}}},
      // kLatestAllTimeInduction, 7e-5: at 7e-4 the late all-time values of
      // 32 m of 3.534 over 634.8 ohm-m at 115.9 m, right to 5e-5, went
      // missing.
      {"kLatestAllTimeInduction", "from above", {3.534f, 634.8f}, {32.03f}, 3, 6, 115.9f, -132.6f, 1.0e-5f, 1000.0f,
       3, 2.0e-3, true, {{15.849f, 5.90531024e+02}, {19.9526f, 5.95274071e+02}}},
      // kLateStepOffHeld, 5e-6 of the terms of a step-off field its own sums
      // hold below that induction number: switched off, the late all-time
      // values of 124 m of 8342 ohm-m over thin layers at 2.017 m, right to
      // 1.4e-6 from 0.05 to 0.5 s, where neither the spectrum less the
      // basement's half-space nor a longer offset gives them, went missing.
      {"kLateStepOffHeld", "from above", {8342.0f, 0.4295f, 11360.0f, 5843.0f}, {123.9f, 0.1053f, 0.456f}, 3, 6,
       2.017f, 87.41f, 1.0e-5f, 1000.0f, 3, 1.0e-3, true,
       {{5.01188e-02f, 5.263591979e+03}, {1.58489e-01f, 5.514012856e+03}, {5.01188e-01f, 5.657065767e+03}}},
      // ... and a decade up, at 5e-5, the late all-time values of 239 m of
      // 0.1162 over 2182 ohm-m at 1.338 m, right to 3e-5 from 40 to 79 s,
      // whose step-off fields their sums hold to less than that, went
      // missing.
      {"kLateStepOffHeld", "from above", {0.1162f, 2182.0f}, {239.4f}, 3, 6, 1.338f, -89.4f, 1.0e-5f, 1000.0f, 3,
       1.0e-3, true,
       {{3.98107e+01f, 3.44735794e+00},
        {5.01187e+01f, 4.31077354e+00},
        {6.30957e+01f, 5.39624839e+00},
        {7.94328e+01f, 6.76045359e+00}}},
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
      // 52 % high, where the two counted as met within 2e-2. kUnmetHeld,
      // 0.1 of its sizes the second curve must hold where the curves never
      // meet: at 1e-2 (the second curve holds 6.8e-2 here) it went missing.
      {"kElectricScatter, kLessBasementAgree and kUnmetHeld", "from below and from above", {6294.0f, 0.02401f},
       {6.652f}, 1, 3, 2159.0f, 35.26f, 1.0e-6f, 100.0f, 0, 1.5e-2, true, {{6.30957e-06f, 1.98142181e-15}}},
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
      // The reach of the basement's spectrum (kLateReach) and the longer offsets' count (kLongerOffsets).
      // kLateReach, 1e-6 of the basement's induction number: at 1e-7 the
      // spectrum less the basement's half-space, whose sum of the departure
      // is lost here, gives these values of 37.13 / 13.62 / 11650 ohm-m at
      // 12.4 cm, 25 and 32 s, as the basement's closed form, 20 and 18 %
      // low (as they were drawn before the rule); right, from the longer
      // offsets, to 3e-4.
      {"kLateReach", "from below", {37.13f, 13.62f, 11650.0f}, {19.76f, 48.22f}, 3, 6, 0.1237f, 130.5f, 1.0e-5f,
       1000.0f, 1, 2.0e-3, false, {{2.51189e+01f, 1.517676e-31}, {3.16228e+01f, 8.323996e-32}}},
      // ... and at 1e-5 the early values of 2482 / 0.1604 / 27610 ohm-m at
      // 18.03 m, 100 and 126 s, right to 7e-5 from that spectrum, go
      // missing.
      {"kLateReach", "from above", {2482.0f, 0.1604f, 27610.0f}, {0.4677f, 0.04521f}, 3, 6, 18.03f, 74.48f, 1.0e-5f,
       1000.0f, 1, 1.0e-3, true, {{1.0e+02f, 6.993784e-23}, {1.25893e+02f, 3.927884e-23}}},
      // kOwnTopPart, 5e-3 of the value for the top's closed form where the
      // top's late field lies below the filter's reach: what the sums lose of
      // it is at most that part of the value. At 5e-2 and at 2e-1 dBz/dt of
      // 37.6 m of 1143 over 0.3957 ohm-m at 23 cm, missing from 10 to 126 s
      // here, is drawn from 10 to 31.6 s, 0.74 % high at 25 s and 1.13 % at
      // 31.6 s, where the top's closed form is 2e-2 and 2.8e-2 of the value.
      {"kOwnTopPart", "from above", {1143.0f, 0.3957f, 15620.0f}, {37.56f, 102.5f}, 3, 6, 0.2302f, 37.96f, 1.0e-5f,
       1000.0f, 0, 5.0e-3, false, {{2.51189e+01f, 4.626648581e-25}, {3.16228e+01f, 1.851737268e-25}}},
      // kLongerOffsets, six: at three the offsets are spent on the late
      // times kLateReach leaves missing, and the early values of 35.33 /
      // 0.7274 / 3911 / 4083 ohm-m at 62.6 cm, 10 and 12.6 ms, right to
      // 2e-4 from the fourth, go missing.
      {"kLongerOffsets", "from below", {35.33f, 0.7274f, 3911.0f, 4083.0f}, {0.1534f, 0.7635f, 5.814f}, 3, 6, 0.6258f,
       -38.78f, 1.0e-5f, 1000.0f, 1, 1.0e-3, true, {{1.0e-02f, 3.967103e-18}, {1.25893e-02f, 1.829381e-18}}},
      // The zigzag rule under a dwarfing top (kElectricWellHeld, kHeldScatter).
      // kElectricWellHeld, 1e-6 of the sizes of the terms: at 1e-5 this Ex
      // of 3545 / 0.02995 / 0.1604 / 6.364 ohm-m at 786 m, 50 ms, right to
      // 4e-5, went missing (from below: ThresholdCasesTest's zigzag rows).
      {"kElectricWellHeld", "from above", {3545.0f, 0.02995f, 0.1604f, 6.364f}, {6.59f, 4.24f, 81.21f}, 1, 3, 786.0f,
       144.74f, 1.0e-6f, 100.0f, 0, 2.0e-3, true, {{5.01188e-02f, 3.96870962e-12}}},
  };
  for (const GuardCase& c : cases) ExpectRowValues(c, std::string(c.guard) + " " + c.holds);
}

}  // namespace
