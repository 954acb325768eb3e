// The cases that set the transform's thresholds, from both sides: a value a
// threshold hides because it would be wrong (it must stay missing or be
// right), and a right value that a stricter threshold would hide (it must
// be drawn). Expected values by tools/enginecheck (wavenumber quadrature,
// the far-field expansion or Fourier integrals, each with its error
// estimate below 1e-4 of the value; its README tells how).
#include <cmath>
#include <string>
#include <vector>

#include "engine/CalcLotem.h"
#include "engine/TRANSFOR.h"
#include "tests/engine/EngineFixture.h"

namespace {

struct ThresholdCase {
  const char* what;
  std::vector<float> rho, thick;
  int32_t component, display;
  float offset, angle, first, last;
  int32_t column;    // 0: dBz/dt or E per unit moment; else the stored column
  double tolerance;  // relative
  bool mustDraw;     // false: missing is right too
  std::vector<Expected> values;
};

class ThresholdCases : public EngineTest {
 protected:
  // Ex of a model (the forward state's curve), computed or the test fails.
  void ComputeEx(const std::vector<float>& rho, const std::vector<float>& thick, int32_t display, float offset,
                 float angle, float first, float last) {
    SoundingRecord rec;
    SetModel(rec, rho, thick);
    SetArrangement(1, display, offset, angle, first, last);
    CALCLOTEM(rec);
    ASSERT_TRUE(rec.Computed);
  }
};

TEST_F(ThresholdCases, EachThresholdHoldsItsCaseFromBothSides) {
  const std::vector<ThresholdCase> cases = {
      // The step-on field's share of the sine filter's terms (kStepOnHeld):
      // at a tenth of it these all-time values read 2.3 to 2.8 % off.
      {"step-on field kept too few digits", {389.4f, 0.01048f, 0.1158f}, {0.02572f, 0.03241f}, 3, 6, 1521.0f, 100.6f,
       1.0e-9f, 1.0e-7f, 3, 0.02, false,
       {{2.51189e-08f, 8.56239102e-02}, {3.16228e-08f, 7.43086545e-02}, {5.01187e-08f, 5.72886821e-02}}},
      // ... and at ten times it these right values were missing.
      {"step-on field held", {1657.0f, 0.06186f, 0.7661f, 134.3f, 44.15f}, {0.1569f, 0.4136f, 0.4937f, 394.2f}, 3, 6,
       13910.0f, 165.1f, 1.0e-6f, 1.0e-3f, 3, 0.02, true,
       {{1.0e-05f, 1.65974384e-01}, {1.25893e-05f, 1.81629461e-01}, {1.58489e-05f, 2.02223563e-01}}},
      // A thin top carried in its thickness (kThinTopChange): at ten times
      // the change it allows, 5.2 mm of 0.005183 ohm-m read 2.4 and 3.6 %
      // low here.
      {"thin top changes the value too much to carry", {0.005183f, 23880.0f, 0.1433f, 174.8f},
       {0.01945f, 0.02095f, 7.79f}, 3, 6, 6228.0f, 126.4f, 1.0e-6f, 0.01f, 1, 0.01, false,
       {{3.98107e-06f, 5.79565591e-02}, {7.94328e-06f, 7.44647240e-02}}},
      // ... and at a tenth of it 4.6 mm of 0.01213 ohm-m went missing here.
      {"thin top carried", {0.01213f, 1410.0f, 1724.0f}, {0.004579f, 258.9f}, 3, 1, 969.5f, 142.2f, 1.0e-5f, 1.0f, 0,
       0.01, true, {{6.30958e-01f, 2.20116058e-19}, {7.94329e-01f, 1.23058019e-19}}},
      // A resistive top whose carry bends in its thickness (kThinTopBend):
      // at five times the bend it allows, 1.1 cm of 0.6265 over 0.01135
      // ohm-m at 1656 m read 2.6 times the value at 2.5 ns.
      {"thin top bending too much to carry", {0.6265f, 0.01135f, 361.2f, 0.5672f}, {0.01088f, 0.4783f, 63.72f}, 1, 3,
       1656.0f, 90.0f, 1.0e-10f, 1.0e-6f, 0, 0.015, false, {{2.51189e-09f, 2.94944074e-12}}},
      // A carried value where the curves it is carried between cross at one
      // time alone (kThinTopNear): at twice the part, these read 6.6 and
      // 5.1 % low.
      {"thin top carried where its curves cross", {1.057f, 0.02271f, 4512.0f, 0.142f}, {0.0767f, 0.008409f, 124.0f},
       1, 1, 4094.0f, 35.26f, 1.0e-8f, 1.0f, 0, 0.015, false,
       {{7.94328e-08f, 3.10382585e-16}, {1.99526e-05f, 1.02610743e-14}}},
      // ... nor where it is carried at one time alone between neighbours
      // it does not hold: 9.3 cm of 683.4 over 188.6 ohm-m at 9712 m read
      // 13 % high at 50 us.
      {"thin top carried at one time alone", {683.4f, 188.6f, 0.01748f}, {0.09298f, 0.02102f}, 1, 3, 9712.0f, 146.7f,
       1.0e-6f, 10.0f, 0, 0.015, false, {{5.01187e-05f, 3.35484651e-16}}},
      // The electric field of a thin top that the carry in its thickness
      // does not take on trust (it changes the value by 7 to 11 %), where the
      // model's own value meets the carry within kThinTopAgree (here and at
      // the neighbouring times): at 0 these were missing (1.3 mm of 60.7
      // over 457.6 ohm-m at 10 km).
      {"thin top's own value where the carry meets it", {60.7f, 457.6f, 0.07256f, 0.02286f},
       {0.001289f, 3.007f, 0.08905f}, 1, 3, 9993.0f, 90.0f, 1.0e-8f, 1.0e-4f, 0, 0.015, true,
       {{1.0e-08f, 1.30915429e-10}, {1.0e-06f, 2.07899197e-13}, {1.0e-05f, 6.68843962e-14}}},
      // ... and where the other Hankel filter gives it alike: 3.2 cm of
      // 0.01928 over 0.1148 ohm-m, Ey at 2163 m, was missing before 1.3 us.
      {"thin top's own value the other filter gives alike", {0.01928f, 0.1148f, 18420.0f, 44.02f},
       {0.03188f, 0.2925f, 31.41f}, 2, 1, 2163.0f, 144.74f, 1.0e-7f, 1.0f, 0, 0.015, true,
       {{1.0e-07f, 6.21135947e-13}, {3.16228e-07f, 9.43101596e-13}, {1.0e-06f, 1.60861140e-12}}},
      // A conductive top is carried from two thicknesses; where the thinner
      // one's spectrum still changes at the lattice's top, both are
      // thickened further: 4.3 mm of 80.61 over 5668 ohm-m at 19.48 m was
      // missing from 10 ms to 1000 s.
      {"conductive thin top carried from thicknesses both held", {80.61f, 5668.0f, 0.07327f, 0.1f, 671.6f},
       {0.004346f, 71.52f, 0.008229f, 101.5f}, 1, 1, 19.48f, -220.9f, 0.01f, 1000.0f, 0, 0.015, true,
       {{1.0e-02f, 8.74745386e-02}, {1.0e+00f, 8.74745490e-02}}},
      // ... and where the carry departs from it by more than
      // kThinTopDeparts and the other filter gives it alike: carried, these
      // read 2.1 and 1.4 % high.
      {"thin top's own value where the carry departs from it", {60.7f, 457.6f, 0.07256f, 0.02286f},
       {0.001289f, 3.007f, 0.08905f}, 1, 3, 9993.0f, 90.0f, 1.0e-8f, 1.0e-4f, 0, 0.005, true,
       {{1.0e-03f, 1.32129720e-14}, {1.25893e-03f, 1.25689846e-14}}},
      // ... but not where the two meet at one time alone (curves both off
      // cross somewhere): 1.6 mm of 29.25 over 2742 ohm-m at 8461 m read
      // 2.3 % low at 2 us, where the model's own value falls through the
      // other filter's.
      {"thin top's own value where the other filter crosses it", {29.25f, 2742.0f, 0.9424f, 2.28f, 0.0106f},
       {0.001564f, 0.02948f, 91.59f, 0.03268f}, 1, 3, 8461.0f, 166.0f, 1.0e-6f, 0.01f, 0, 0.015, false,
       {{1.99526e-06f, 2.09979985e-13}}},
      // ... and, still missing, where the other filter with the far-field
      // expansion gives it alike: 2.2 cm of 3.228 over 0.01094 ohm-m, Ey at
      // 9797 m, was missing from 1 ns to 1 us, where the expansion decides
      // the field.
      {"thin top's own value the expansion decides", {3.228f, 0.01094f, 0.0657f}, {0.02204f, 0.1848f}, 2, 3, 9797.0f,
       45.0f, 1.0e-9f, 1.0e-4f, 0, 0.015, true,
       {{1.0e-09f, 3.01960441e-14}, {1.0e-08f, 1.02502893e-14}, {1.0e-07f, 5.11352422e-15}}},
      // A resistive thin top carried at its resistance where the other
      // carries leave the value missing (kThinTopLinesAgree): 8.1 mm of
      // 3676 ohm-m at 4950 m, missing at 0 (and since the thin-top carries
      // were checked), 0.6 % high here.
      {"thin resistive top carried at its resistance", {3676.0f, 0.5513f, 14230.0f, 0.1424f, 49.23f},
       {0.008058f, 0.02598f, 0.09163f, 0.08137f}, 1, 1, 4950.0f, 144.74f, 1.0e-8f, 1.0f, 0, 0.015, true,
       {{1.99526e-06f, 8.83783659e-16}, {2.51189e-06f, 1.03915371e-15}}},
      // ... and a conductive one at its conductance: 1.6 mm of 29.25 over
      // 2742 ohm-m at 8461 m was missing from 1 to 100 us.
      {"thin conductive top carried at its conductance", {29.25f, 2742.0f, 0.9424f, 2.28f, 0.0106f},
       {0.001564f, 0.02948f, 91.59f, 0.03268f}, 1, 3, 8461.0f, 166.0f, 1.0e-6f, 0.01f, 0, 0.015, true,
       {{1.0e-06f, 2.12387018e-13}, {1.0e-05f, 2.06751627e-13}, {1.0e-04f, 2.04969552e-13}}},
      // ... but not where the two lines part: 1.5 mm of 6570 ohm-m at 2703 m
      // reads 2.4 % high at 2.5 us where the agreement is 2e-2 (the
      // checker's estimate 3e-4).
      {"thin resistive top whose lines at its resistance part", {6570.0f, 0.7615f, 7.663f, 9406.0f, 0.06085f},
       {0.001502f, 0.2563f, 7.415f, 115.8f}, 1, 1, 2703.0f, 35.264f, 1.0e-9f, 1.0e-5f, 0, 0.015, false,
       {{2.51189e-06f, 5.57692264e-16}}},
      // The electric field near the angle where 3 cos^2 - 2 = 0, a small
      // remainder of its filter's terms (kElectricRemainder), from the longer
      // Hankel filter and checked against a second spectrum (kElectricAgree):
      // these read 2 to 18 % off.
      {"electric remainder the two spectra do not give alike", {0.8316f, 41.34f, 31.21f, 0.0338f},
       {0.7291f, 5.88f, 43.59f}, 1, 1, 185.1f, 35.264f, 1.0e-8f, 1.0e-5f, 0, 0.015, false,
       {{7.94328e-08f, 4.01468940e-13},
        {1.0e-07f, 4.01518319e-13},
        {2.51189e-07f, 4.01609041e-13},
        {3.16228e-07f, 3.91491808e-13},
        {6.30958e-07f, 8.59119583e-14}}},
      // ... far from the source, 1.1 to 2.5 times the value and more.
      {"electric remainder far from the source", {10250.0f, 3.219f, 13.15f, 0.0633f}, {32.55f, 0.08965f, 0.003941f},
       1, 3, 3632.0f, 35.264f, 1.0e-10f, 1.0e-4f, 0, 0.015, false,
       {{5.01188e-07f, 7.07407747e-14}, {1.0e-06f, 5.48482070e-15}, {3.98108e-06f, 2.36063742e-15}}},
      // ... and values 2e-9 of those terms that the two give alike stay
      // drawn.
      {"electric remainder the two spectra give alike", {0.1107f, 4821.0f, 143.5f}, {0.0766f, 0.04603f}, 1, 1,
       1832.0f, 35.264f, 1.0e-8f, 1.0e-5f, 0, 0.015, true,
       {{1.0e-07f, 1.15326027e-16}, {1.0e-06f, 6.68515267e-16}}},
      // Ex where the top layer's half-space is over kElectricCancelled times
      // the value, from the curve less the basement's half-space
      // (kLessBasementHeld, kLessBasementAgree): 4.29 cm of 160 over 0.03015
      // ohm-m, where the curve less the top's half-space was missing from 1
      // to 25 us and 4.9 % low at 31.6 us (and wandered by up to 18 times
      // the field from 79 us on, where the checker holds no value).
      {"electric value the top's half-space dwarfs", {160.0f, 0.03015f}, {0.0429f}, 1, 3, 809.5f, 35.264f, 1.0e-8f,
       10.0f, 0, 5.0e-3, true,
       {{1.0e-06f, 2.28644614e-16},
        {5.01188e-06f, 1.98881666e-16},
        {1.0e-05f, 1.91935389e-16},
        {2.51189e-05f, 1.86030229e-16},
        {3.16228e-05f, 1.84989257e-16}}},
      // ... and before the first times where the two curves meet, where
      // they are kLessBasementApart apart: twice that top's resistivity,
      // whose curves meet only from 0.6 s on, read 10.7 % low at 25 us and
      // 7.5 % high at 10 ms. Its field there is the 160 ohm-m top's (tops
      // of 80 to 240 ohm-m give it within 4e-4 of each other); the
      // checker's values of that one.
      {"electric value the top's half-space dwarfs before the curves meet", {320.0f, 0.03015f}, {0.0429f}, 1, 3,
       809.5f, 35.264f, 1.0e-8f, 10.0f, 0, 0.015, false,
       {{2.51189e-05f, 1.86030229e-16}, {3.16228e-05f, 1.84989257e-16}}},
      // ... but not where the two curves never meet: under 6.65 m of 6294
      // ohm-m the basement's filter sums miss the top's part, 27 to 52 %
      // high here, where the curve less the top's half-space holds.
      {"electric value the basement's curve does not meet", {6294.0f, 0.02401f}, {6.652f}, 1, 3, 2159.0f, 35.26f,
       1.0e-6f, 100.0f, 0, 0.015, true,
       {{1.0e-06f, 4.85550094e-15}, {3.16228e-06f, 2.76139129e-15}, {5.01187e-06f, 2.21193585e-15}}},
      // ... nor where the curve less the top's half-space holds its value to
      // kElectricHeld of its terms: these two, 1e-6 of them, move 3.7 and
      // 3.3e-3 off from it (8.6e-5 and 4.1e-5) where that part is 1e-5.
      {"electric value its own sums hold under a dwarfing top", {467.4f, 0.2604f, 0.1515f}, {0.09799f, 45.57f}, 1, 3,
       13.48f, 35.26f, 1.0e-10f, 1.0e-6f, 0, 1.0e-3, true,
       {{5.01187e-10f, 6.24961587e-08}, {6.30957e-10f, 5.60557669e-08}}},
      // ... nor missing where the two curves are alike to kLessBasementApart
      // (2.7e-3 here; the checker's estimate 4e-4), though neither holds it.
      {"electric value the two curves give alike", {22.65f, 0.03025f, 11.93f, 21.51f, 33.97f},
       {0.01671f, 136.7f, 0.02041f, 1.409f}, 1, 3, 239.9f, 35.26f, 1.0e-7f, 1.0f, 0, 0.015, true,
       {{2.51189e-05f, 7.75750390e-14}}},
      // The 4.29 cm of 160 ohm-m above, whatever the times typed: typed 1e-6
      // to 1e-2 s the grid ends at 0.13 s, before the two curves meet, and
      // the curve less the top's half-space was drawn 4.8 % low at 31.6 us,
      // where typed 1e-8 to 10 s the value is right to 4.5e-4. Where the
      // curves do not meet among the times, it must be right or missing.
      {"electric value the top's half-space dwarfs, the curves' meeting beyond the times typed", {160.0f, 0.03015f},
       {0.0429f}, 1, 3, 809.5f, 35.264f, 1.0e-6f, 1.0e-2f, 0, 1.0e-3, false,
       {{3.16228e-05f, 1.84952197e-16}}},
      {"electric value the top's half-space dwarfs, the curves' meeting among the times typed", {160.0f, 0.03015f},
       {0.0429f}, 1, 3, 809.5f, 35.264f, 1.0e-8f, 10.0f, 0, 1.0e-3, true,
       {{3.16228e-05f, 1.84989257e-16}}},
      // The electric field's spectrum toward direct current, followed to
      // kElectricStridePart of its largest before it is interpolated: at
      // 1e-3 these read 1.3 % below to 1.9 % above the field by turns.
      {"electric spectrum followed toward direct current", {772.8f, 1.592f}, {277.9f}, 1, 3, 6465.0f, 35.264f,
       1.0e-10f, 0.01f, 0, 0.015, true,
       {{2.51189e-02f, 1.32163997e-14},
        {3.16228e-02f, 1.30739760e-14},
        {3.98108e-02f, 1.30184009e-14},
        {5.01188e-02f, 1.30489496e-14},
        {6.30958e-02f, 1.31664713e-14}}},
      // ... to where its departure stays that small: where the spectrum
      // turns, its departure passes through 0 at one point. 59.89 m of 6029
      // over 1.383 ohm-m at 1341 m, typed to 0.1 ms, read 2 % high to 2.1 %
      // low by turns from 0.79 to 1.26 ms (the checker's estimate 7e-5).
      {"electric spectrum followed past where it turns", {6029.0f, 1.383f}, {59.89f}, 1, 1, 1341.0f, 35.26f, 1.0e-9f,
       1.0e-4f, 0, 1.0e-3, true,
       {{7.94329e-04f, 1.520941e-12}, {1.0e-03f, 1.480296e-12}, {1.25893e-03f, 1.449692e-12}}},
      // An Ex value under a dwarfing top that its sums hold to less than
      // kElectricWellHeld of their terms and that zigzags about its
      // neighbours is not held: 15.12 cm of 6631 over 4.972 ohm-m at
      // 10.65 m, 3.5e-7 to 5e-7 of them, read 3.8 % high, 2.4 and 3.8 %
      // low and 2 % high (the checker's estimate 7e-4 to 9e-4); the curve
      // less the basement's half-space holds these.
      {"electric value under a dwarfing top that zigzags", {6631.0f, 4.972f}, {0.1512f}, 1, 3, 10.65f, 144.74f,
       1.0e-10f, 1.0e-6f, 0, 0.015, false,
       {{7.94328e-10f, 1.746341e-06}, {1.25893e-09f, 1.573998e-06}, {1.58489e-09f, 1.506815e-06},
        {3.98107e-09f, 1.344599e-06}}},
      // ... and where neither curve holds them, such values are missing:
      // 9.8 cm of 467.4 ohm-m at 13.48 m, 1e-7 of their terms, zigzagged
      // by up to 14 % (the checker's estimate 6e-3 to 8e-3).
      {"electric value neither curve holds that zigzags", {467.4f, 0.2604f, 0.1515f}, {0.098f, 45.57f}, 1, 3, 13.48f,
       35.26f, 1.0e-9f, 1.0e-6f, 0, 0.02, false,
       {{1.99526e-08f, 1.689995e-08}, {3.98107e-08f, 1.500895e-08}, {6.30958e-08f, 1.427678e-08},
        {1.0e-07f, 1.392376e-08}}},
      // Electric values the filter sums leave missing far from the source,
      // where the far-field expansion taken back from the Laplace domain
      // leaves out at most kFarFieldStepHeld of the value: a remainder of
      // large terms (the 3632 m model above), thin resistive (7.67 cm at
      // 4094 m) and conductive (1.3 cm at 12130 m) tops that the filters do
      // not resolve. Each was missing before the expansion gave it.
      {"electric remainder the expansion gives", {10250.0f, 3.219f, 13.15f, 0.0633f}, {32.55f, 0.08965f, 0.003941f}, 1,
       3, 3632.0f, 35.264f, 1.0e-10f, 1.0e-4f, 0, 2.0e-4, true,
       {{1.0e-06f, 5.48482070e-15}, {2.51189e-06f, 3.03091160e-15}}},
      {"thin resistive top's electric value the expansion gives", {1.057f, 0.02271f, 4512.0f, 0.142f},
       {0.0767f, 0.008409f, 124.0f}, 1, 1, 4094.0f, 35.26f, 1.0e-8f, 1.0f, 0, 2.0e-4, true,
       {{1.0e-06f, 2.06131042e-15}, {1.0e-05f, 1.14226352e-14}}},
      {"thin conductive top's electric value the expansion gives", {0.04501f, 0.16f, 36.95f}, {0.01339f, 0.003222f}, 1,
       1, 12130.0f, 35.264f, 1.0e-8f, 10.0f, 0, 2.0e-4, true, {{5.01188e-04f, 5.93308884e-18}}},
      // ... and values the sums drew from few digits, below kFarFieldTried of
      // their terms: 13960 m, 0.4 to 0.65 % off at 0.8 and 1 s (5.3e-4 of
      // their terms; at kFarFieldTried 1e-4 they stay so), 4e-4 at 0.2 s
      // (the checker's quadrature's values); under 6.65 m of 6294 ohm-m,
      // 0.94 % at 5 us (2.8e-9 of them); 1.3 cm of 0.04501 ohm-m at 12130 m
      // read 57 % low at 10 ns (the checker's expansion, its estimate
      // 1.3e-3).
      {"electric remainder the sums hold to few digits", {0.08622f, 3.396f, 0.08497f}, {281.9f, 72.81f}, 1, 3, 13960.0f,
       35.26f, 1.0e-3f, 1.0e4f, 0, 2.0e-4, true,
       {{1.99526e-01f, 1.093427756e-18}, {7.94329e-01f, 1.027155107e-18}, {1.0e+00f, 9.834850602e-19}}},
      {"electric value under a dwarfing top the sums hold to few digits", {6294.0f, 0.02401f}, {6.652f}, 1, 3, 2159.0f,
       35.26f, 1.0e-6f, 100.0f, 0, 2.0e-4, true, {{5.01187e-06f, 2.21193585e-15}}},
      {"thin conductive top's early electric value the carry misses", {0.04501f, 0.16f, 36.95f}, {0.01339f, 0.003222f}, 1,
       1, 12130.0f, 35.264f, 1.0e-8f, 10.0f, 0, 3.0e-3, true, {{1.0e-08f, 1.78333380e-19}}},
      // ... and at a tenth of kFarFieldStepHeld this one (what the expansion
      // leaves out about 3e-5 of it) stays missing.
      {"electric value the expansion holds to a part in 1e4", {66.61f, 697.6f, 0.1185f, 0.01356f, 0.2425f},
       {0.001944f, 0.4218f, 165.3f, 21.47f}, 1, 3, 10460.0f, 35.26f, 1.0e-4f, 1.0e4f, 0, 2.0e-4, true,
       {{1.25893e-03f, 3.72937295e-18}}},
      // An electric curve whose spectrum never settles within its lattice
      // (thin layers over 19460 ohm-m at 233.9 m, late times): its values
      // are held (the filter's last terms are 1e-18 of them here); the
      // whole curve was missing.
      {"electric curve whose spectrum never settles", {441.2f, 1434.0f, 0.3943f, 2191.0f, 19460.0f},
       {0.001846f, 0.3082f, 0.8876f, 0.0332f}, 1, 3, 233.9f, 445.3f, 1.0f, 1.0e4f, 0, 1.0e-3, true,
       {{1.0e-01f, 1.26815168e-06}, {1.99526e-01f, 1.26810043e-06}}},
      // A thin top removed, the model left is one of its own, and its
      // spectrum's values are held as the model's own are where the layer
      // then on top is resolved: 1.6 mm of 3014 over 11.45 cm of 3003 ohm-m
      // was missing whole (the quadrature and the windowed quadrature agree
      // within 2e-5 here).
      {"thin top over a resolved layer whose spectrum does not settle", {3014.0f, 3003.0f, 0.184f},
       {0.001629f, 0.1145f}, 1, 3, 110.5f, 153.1f, 0.1f, 100.0f, 0, 1.0e-3, true,
       {{1.99526e-01f, 2.95628465e-08}, {1.0f, 3.00322540e-08}}},
      // ... and held so under another thin top, such values drew 1.9 % low
      // (1.9 mm of 0.5907 ohm-m under 3.3 mm of 8.353 at 3290 m); the curve
      // of the model without the top is then computed as a whole curve is
      // (0.5 and 0.63 s were missing).
      {"thin top over another thin top", {8.353f, 0.5907f, 21.26f, 14380.0f, 1.264f},
       {0.003331f, 0.001911f, 2.137f, 0.01863f}, 1, 1, 3290.0f, 35.26f, 0.1f, 1000.0f, 0, 1.0e-3, true,
       {{5.01187e-01f, 7.85854209e-14}, {6.30957e-01f, 2.09188207e-13}, {1.0f, 8.29075074e-13}}},
      // A conductive top whose thickening at its conductance never settles
      // (0.53 mm of 505.1 over 2715 ohm-m: 2.2e6 ohm-m at 2.3 m) is thickened
      // as it is; the whole curve was missing.
      {"conductive thin top thickened as it is", {505.1f, 2715.0f, 1.133f, 319.6f}, {0.0005272f, 0.07067f, 106.9f},
       1, 3, 889.6f, 163.6f, 0.1f, 100.0f, 0, 1.0e-3, true,
       {{1.58489e-01f, 1.69419524e-09}, {1.0f, 1.79098058e-09}, {10.0f, 1.79413961e-09}}},
      // ... and so is one whose thicker thickening settles where the
      // thinner does not (0.58 mm of 2660 over 17980 ohm-m at 1825 m, Ey
      // missing whole; 1000 s: the layers' direct current, by
      // layered.direct_current).
      {"conductive thin top whose thinner thickening never settles", {2660.0f, 17980.0f, 26910.0f, 0.1167f},
       {0.0005819f, 23.07f, 12.22f}, 2, 3, 1825.0f, 125.2f, 0.01f, 1.0e4f, 0, 1.0e-3, true,
       {{10.0f, 4.33809163e-12}, {1000.0f, 4.32784e-12}}},
      {"conductive thin top over a thin layer near the source", {3326.0f, 17850.0f, 355.1f}, {0.001136f, 0.9975f},
       1, 1, 72.57f, 35.26f, 1.0f, 1000.0f, 0, 1.0e-4, true, {{1.0f, 1.48107148e-04}, {100.0f, 1.48107150e-04}}},
      // Two thin tops over 3.6 m of 17.76 ohm-m at 16.18 m: the curve is
      // the layers' direct current from 1 s on, which was missing.
      {"thin tops over a resolved layer at direct current", {294.2f, 1.115f, 17.76f, 99.22f},
       {0.002274f, 0.002299f, 3.617f}, 1, 1, 16.18f, 45.0f, 1.0f, 1.0e4f, 0, 1.0e-4, true,
       {{1.0f, 3.71784459e-04}, {1000.0f, 3.71784463e-04}}},
      // Late dBz/dt the model's own sums hold to too few digits (3e-9 and
      // 1.5e-9 of their terms, below kLateHeld) read 3.6 and 6.8 % off:
      // it is the spectrum less the basement's half-space that gives it,
      // here the basement's closed form (t above 1e6 times the layers'
      // diffusion time).
      {"late value its own sums do not hold", {17040.0f, 10570.0f, 29330.0f}, {49.74f, 3.968f}, 3, 1, 6.626f, -130.2f,
       1.0e-5f, 1000.0f, 0, 0.01, true, {{3.98108e+02f, -2.532205273e-30}, {5.01188e+02f, -1.423963611e-30}}},
      // Where the curve's late values are its own, an all-time value late
      // for the layers that the model's step fields leave missing (below
      // the matched half-space's induction number they hold to) comes from
      // the spectrum less the basement's half-space all the same.
      {"late all-time value where the curve held its own", {26770.0f, 4.154f, 29.73f, 21390.0f},
       {71.24f, 0.1092f, 0.01541f}, 3, 6, 14.35f, -160.6f, 1.0e-5f, 1000.0f, 3, 0.02, true,
       {{6.30958e-01f, 2.12623326e+04}, {7.94329e-01f, 2.12762027e+04}, {1.0e+00f, 2.12885683e+04}}},
      // Below the induction number all-time values are held to, a
      // step-off field its own sums hold to 8.5e-6 to 2e-5 of their terms,
      // where the spectrum less the basement's half-space does not reach
      // (the basement 1.6 km down): these were missing.
      {"late all-time value a step-off field well held gives", {36.4f, 2.74f, 359.0f}, {2.53f, 1630.0f}, 3, 6, 12.5f,
       90.0f, 10.0f, 1.0e6f, 3, 1.0e-3, true,
       {{1.25893e+02f, 86.3364515}, {1.58489e+02f, 99.9196195}, {1.99526e+02f, 114.438540},
        {2.51189e+02f, 129.635034}, {3.16228e+02f, 145.187612}}},
      // ... nor below the induction number where even well-held step-off
      // fields drift (kLateStepOffInduction): 2456 / 0.75 / 159.1 ohm-m at
      // 5.709 m, step-off 6e-5 to 8e-5 of its terms, read 1 to 2.9 % high.
      {"late all-time value a drifting step-off field gives", {2456.0f, 0.75f, 159.1f}, {293.5f, 112.7f}, 3, 6,
       5.709f, 308.17f, 1.0e-4f, 1.0e4f, 3, 5.0e-3, false,
       {{7.94330e+03f, 154.996211}, {1.0e+04f, 155.462314}, {1.25893e+04f, 155.830212}}},
      // A step-on field below kStepOnRemainder of its sine sum's terms
      // that parts from the time integral of dBz/dt by more than
      // kStepOnAgree: the integral, sure here, is taken. The sine sums read
      // 2.6, 2.2 and 2.0 % off at these times, scattered from time to time.
      {"step-on remainder the integral of dBz/dt holds", {0.01029f, 79.03f}, {0.1511f}, 3, 6, 3891.0f, 135.6f,
       1.0e-9f, 1.0e-4f, 3, 1.0e-4, true,
       {{3.98107e-07f, 1.02907939e-02}, {7.94328e-07f, 1.03480037e-02}, {1.25893e-06f, 1.06298456e-02}}},
      // dBz/dt far from the source at early times (the early apparent
      // resistivity, column 1) that the sums hold to few digits: the
      // far-field expansion's through the Laplace domain. The sums read
      // 5.5e-5 and 5.6e-5 (7948 m) and 1.2 % (14350 m, 0.1 ms, the curve
      // zigzagging from time to time) off.
      {"Hz far from the source the expansion gives", {0.992f, 0.8618f, 142.9f, 0.2143f}, {0.06007f, 7.128f, 31.01f},
       3, 6, 7948.0f, 23.59f, 1.0e-5f, 1.0f, 1, 1.0e-5, true,
       {{1.0e-04f, 1.44764089e+00}, {1.25893e-04f, 1.59431078e+00}, {1.0e-03f, 1.61672258e+00}}},
      {"Hz at the earliest time far from the source the expansion gives", {14290.0f, 98.93f, 0.04118f, 0.3089f, 1436.0f},
       {2.005f, 0.06879f, 81.15f, 77.92f}, 3, 6, 14350.0f, 85.81f, 1.0e-4f, 0.01f, 1, 1.0e-5, true,
       {{1.0e-04f, 9.44106241e-02}}},
      // Hz far from the source through a thin conductive top over
      // resistive layers, just after the expansion stops holding: the
      // Hankel sums of the frequencies that count are off by 1 % and more
      // of their value (kSamplesPart); the curve zigzagged, 1.1 to 1.4 %
      // off at these times.
      // The all-time value far from the source at early times, from the
      // far-field expansion's step-on field: missing before where the
      // sums leave it so (1.26 cm of 1183 ohm-m over 0.04371 ohm-m) ...
      {"all-time value far from the source the expansion gives", {1183.0f, 0.04371f, 0.1637f}, {0.01264f, 41.2f}, 3,
       6, 1449.0f, 64.77f, 1.0e-8f, 1.0e-5f, 3, 1.0e-5, true,
       {{1.0e-08f, 1.30635057e-01}, {1.0e-07f, 6.68577135e-02}, {1.0e-06f, 5.05958937e-02}}},
      // ... and where the sine sums hold the step-on field to few digits
      // (below kFarFieldTried of their sizes): 3.4e-4 to 6.1e-4 off here.
      {"all-time value the sine sums hold to few digits", {1.136f, 11310.0f, 0.04992f, 1248.0f},
       {0.01881f, 77.27f, 0.04234f}, 3, 6, 4133.0f, 110.2f, 1.0e-9f, 1.0e-4f, 3, 1.0e-5, true,
       {{1.58489e-09f, 3.02200856e+00}, {1.99526e-09f, 3.59112823e+00}, {3.16228e-09f, 5.20282265e+00}}},
      {"Hz through a conductive top the windowed quadrature gives", {0.006623f, 3060.0f, 2706.0f, 0.8442f, 16800.0f},
       {0.7861f, 159.5f, 0.1733f, 0.0636f}, 3, 6, 4820.0f, 15.93f, 1.0e-7f, 1.0e-4f, 1, 1.0e-4, true,
       {{5.01187e-05f, 7.43014045e-03}, {7.94328e-05f, 8.91884762e-03}, {1.0e-04f, 1.00595280e-02},
        {1.25893e-04f, 1.15271390e-02}}},
      // The step fields' sine sums carry the Hankel sums' error too
      // (kStepSamplesPart). 15 cm of 0.03691 ohm-m over 2.8 cm of 279.7 ohm-m:
      // until 79 ns the diffusion time across the top and back, mu0 h1^2 /
      // (rho1 t), is 10 and more, the field is the top layer's half-space to
      // about 1e-5 (the checker: 1.1e-6 at 79 ns), and so the all-time value
      // is its resistivity. It zigzagged, 1.3 % low at 40 ns, 2.8 % low at
      // 50 ns and 2.1 % high at 79 ns ...
      {"all-time value the top layer alone gives", {0.03691f, 279.7f, 0.02767f}, {0.1538f, 0.0282f}, 3, 6, 1065.0f,
       30.92f, 1.0e-8f, 1.0e-4f, 3, 1.0e-4, false,
       {{3.98107e-08f, 0.03691}, {5.01187e-08f, 0.03691}, {7.94328e-08f, 0.03691}}},
      // ... and after it, where the layers below count, up to 1 % off.
      {"all-time value of the step fields' sine sums", {0.03691f, 279.7f, 0.02767f}, {0.1538f, 0.0282f}, 3, 6,
       1065.0f, 30.92f, 1.0e-8f, 1.0e-4f, 3, 1.0e-4, true,
       {{1.25893e-07f, 3.69123372e-02}, {1.58489e-07f, 3.69199567e-02}, {2.51189e-07f, 3.69892343e-02}}},
  };
  for (const ThresholdCase& c : cases) ExpectRowValues(c, c.what);
}

// The far-field expansion's step-on field holds what it claims, for Ex and
// Ey: 100 over 10 ohm-m (50 m) at 1000 m, against the checker's values.
// Past 0.25 ms it leaves out more than kFarFieldStepHeld of the value and
// is not taken: at 0.5 ms it reads 3.2 % high (its own estimate of what it
// leaves out 1e-2 to 1e-1 of the value there), at 1 ms 63 %.
TEST_F(ThresholdCases, FarFieldValueHoldsWhatItClaims) {
  struct Point {
    int32_t component;
    float angle, time;
    double value;  // 0: not held
  };
  const std::vector<Point> points = {
      {1, 0.0f, 1.0e-05f, 1.55117488e-08},  {1, 0.0f, 1.0e-04f, 5.17084503e-09},
      {1, 0.0f, 2.51189e-04f, 3.51445382e-09}, {1, 0.0f, 5.01187e-04f, 0.0},
      {1, 0.0f, 1.0e-03f, 0.0},             {2, 45.0f, 1.0e-05f, 2.32669672e-08},
      {2, 45.0f, 1.0e-04f, 7.72505341e-09},
  };
  for (const Point& p : points) {
    SoundingRecord rec;
    SetModel(rec, {100.0f, 10.0f}, {50.0f});
    SetArrangement(p.component, 3, 1000.0f, p.angle, 1.0e-6f, 1.0f);
    CALCLOTEM(rec);
    ASSERT_TRUE(rec.Computed);
    double v = 0.0;
    const bool held = FarFieldCurveValue(p.component, p.time, v);
    if (p.value == 0.0) {
      EXPECT_FALSE(held) << p.component << " at " << p.time << " s: " << v;
      continue;
    }
    ASSERT_TRUE(held) << p.component << " at " << p.time << " s";
    EXPECT_NEAR(std::fabs(v) / p.value, 1.0, 1.0e-4) << p.component << " at " << p.time << " s";
  }
}

// Ex under a top whose half-space dwarfs it, where neither the curve less
// the top's half-space holds its values nor the one less the basement's
// meets them: what is drawn does not jump by factors from time to time
// (from 0.6 to 50 ms these wandered from 5e-19 to 6e-17, changing sign,
// without kElectricScatter).
TEST_F(ThresholdCases, ElectricValuesNeitherCurveHoldsDoNotWander) {
  ASSERT_NO_FATAL_FAILURE(ComputeEx({425.8f, 0.1169f, 1.071f, 0.02936f, 820.2f}, {0.4439f, 0.02624f, 0.003525f, 89.77f},
                                    3, 4388.0f, 35.264f, 1.0e-4f, 0.1f));
  const ForwardCommonRecord& fc = ForwardCommon();
  const int32_t first = CurveTimeIndex(6.30957e-4f, 1.0e-5), last = CurveTimeIndex(5.01187e-2f, 1.0e-5);
  ASSERT_GE(first, 1);
  ASSERT_GT(last, first);
  for (int32_t i = first; i <= last; ++i) {
    const float v = fc.Response[static_cast<size_t>(i)];
    if (v == kMissingValue) continue;
    for (int32_t j : {i - 1, i + 1}) {
      const float w = fc.Response[static_cast<size_t>(j)];
      if (w == kMissingValue) continue;
      EXPECT_LT(std::fabs(std::log(v / w)), std::log(2.0f)) << fc.Times[static_cast<size_t>(i)] << " s";
    }
  }
}

// ... and where the curve less the basement's half-space holds too little
// of its terms (kLessBasementHeld) it does not take the place of the values
// it scatters: 4032 / 25.92 / 0.735 / 4297 / 48.75 ohm-m at 403 m, 144.74
// degrees, where with 1e-6 of its terms it drew values 1 to 33 % off from
// 6 to 13 us. Every drawn value from 0.8 to 8 us lies within 5 % of the
// quadratic (in the logarithm of time) through its four nearest drawn
// neighbours.
TEST_F(ThresholdCases, ElectricValuesTheBasementsCurveDoesNotHoldAreNotDrawnScattered) {
  ASSERT_NO_FATAL_FAILURE(ComputeEx({4032.0f, 25.92f, 0.735f, 4297.0f, 48.75f}, {0.1552f, 1.492f, 6.174f, 0.3572f}, 1,
                                    403.0f, 144.74f, 1.0e-10f, 1.0e-6f));
  const ForwardCommonRecord& fc = ForwardCommon();
  const int32_t first = CurveTimeIndex(7.94328e-7f, 1.0e-5), last = CurveTimeIndex(7.94328e-6f, 1.0e-5);
  ASSERT_GE(first, 2);
  ASSERT_GT(last, first);
  ASSERT_LT(last + 2, fc.NTimes);
  auto at = [&](int32_t j) { return static_cast<double>(fc.Response[static_cast<size_t>(j)]); };
  for (int32_t i = first; i <= last; ++i) {
    if (at(i) == kMissingValue) continue;
    // The quadratic c0 + c1 d + c2 d^2, d = ln(t_j / t_i), by least squares.
    double m[3][4] = {};
    bool all = true;
    for (int32_t j : {i - 2, i - 1, i + 1, i + 2}) {
      if (at(j) == kMissingValue) all = false;
      const double d = std::log(static_cast<double>(fc.Times[static_cast<size_t>(j)]) / fc.Times[static_cast<size_t>(i)]);
      const double p[3] = {1.0, d, d * d};
      for (int r = 0; r < 3; ++r) {
        for (int q = 0; q < 3; ++q) m[r][q] += p[r] * p[q];
        m[r][3] += p[r] * at(j);
      }
    }
    if (!all) continue;
    for (int r = 0; r < 3; ++r)
      for (int q = r + 1; q < 3; ++q) {
        const double k = m[q][r] / m[r][r];
        for (int w = r; w < 4; ++w) m[q][w] -= k * m[r][w];
      }
    double c[3] = {};
    for (int r = 2; r >= 0; --r) {
      double acc = m[r][3];
      for (int q = r + 1; q < 3; ++q) acc -= m[r][q] * c[q];
      c[r] = acc / m[r][r];
    }
    EXPECT_LE(std::fabs(at(i) - c[0]), 0.05 * std::fabs(at(i))) << fc.Times[static_cast<size_t>(i)] << " s";
  }
}

}  // namespace
