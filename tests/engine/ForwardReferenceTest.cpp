// The forward computation against independent reference transients
// (tests/data/engine/transients.csv: three layered models at three offsets
// over the default time grid, from another layered-earth code) and against
// the closed-form half-space Hz over the offsets, resistivities and times
// the suite pages accept.
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/CalcLotem.h"
#include "engine/HalfSpace.h"
#include "tests/engine/EngineFixture.h"

namespace {

struct ReferenceRow {
  std::vector<float> rho, thick;
  float offset = 0, angle = 0;
  std::string component;
  double time = 0, value = 0, alltime = 0, spread = 0;
};

std::vector<float> Numbers(const std::string& text) {
  std::vector<float> v;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ';'))
    if (!item.empty()) v.push_back(std::stof(item));
  return v;
}

// The reference curves, keyed by model, offset, angle and component, each
// with its rows in time order.
std::map<std::tuple<std::string, float, float, std::string>, std::vector<ReferenceRow>> ReadReference() {
  std::ifstream in(std::string(QUILLON_TEST_DATA) + "/engine/transients.csv");
  std::map<std::tuple<std::string, float, float, std::string>, std::vector<ReferenceRow>> curves;
  std::string line;
  while (std::getline(in, line) && line.starts_with("#")) {
  }  // the source, then the header
  while (std::getline(in, line)) {
    std::vector<std::string> c;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) c.push_back(cell);
    if (c.size() < 9) continue;
    ReferenceRow r;
    r.rho = Numbers(c[2]);
    r.thick = Numbers(c[3]);
    r.offset = std::stof(c[4]);
    r.angle = std::stof(c[5]);
    r.component = c[6];
    r.time = std::stod(c[7]);
    r.value = std::stod(c[8]);
    r.alltime = c.size() > 10 && !c[10].empty() ? std::stod(c[10]) : 0.0;
    r.spread = c.size() > 11 && !c[11].empty() ? std::stod(c[11]) : 0.0;
    curves[{c[1], r.offset, r.angle, r.component}].push_back(r);
  }
  return curves;
}

// The time after which the layers above the basement no longer count,
// within about sqrt(tau / t): mu0 H^2 over the least resistivity of the
// model and mu0 rho_basement S^2, the greater, H the thickness and S the
// conductance above the basement.
double LayersFadeTime(const std::vector<float>& rho, const std::vector<float>& thick) {
  const double basement = rho.back();
  double h = 0.0, conductance = 0.0, least = basement;
  for (size_t j = 0; j < thick.size(); ++j) {
    h += thick[j];
    conductance += thick[j] / rho[j];
    least = std::min<double>(least, rho[j]);
  }
  return std::max(kMu0 * h * h / least, kMu0 * basement * conductance * conductance);
}

class ForwardReference : public EngineTest {
 protected:
  void Compute(const std::vector<float>& rho, const std::vector<float>& thick, int32_t component, int32_t display,
               float offset, float angle, float first, float last) {
    SoundingRecord partner;
    rec_ = SoundingRecord{};
    rec_.Data.NPoints = 1;
    rec_.Data.NCurves = 3;
    rec_.Data.NDataCols = 1;
    rec_.Model.NLayers = static_cast<int32_t>(rho.size());
    rec_.Model.ValuesPerLayer = 1;
    rec_.Model.NParams = static_cast<int32_t>(rho.size() + thick.size());
    ALLOCSOUND(rec_, partner);
    int32_t k = 1;
    for (float v : rho) rec_.Model.Value(k++) = v;
    for (float v : thick) rec_.Model.Value(k++) = v;
    SetArrangement(component, display, offset, angle, first, last);
    CALCLOTEM(rec_);
    ASSERT_TRUE(rec_.Computed);
  }
  SoundingRecord rec_;
};

// Every row of the reference on the default grid (1e-4 to 12.6 s) within
// ten times its spread (its difference under a second filter) and 1e-5
// (3e-5 for Ex of the layered models, where the reference is off itself).
TEST_F(ForwardReference, CurvesMatchTheReference) {
  const auto curves = ReadReference();
  ASSERT_EQ(curves.size(), 45u);
  double worst[4] = {}, worstOfSpread = 0.0;
  for (const auto& [key, rows] : curves) {
    const ReferenceRow& r0 = rows.front();
    SCOPED_TRACE(std::get<0>(key) + " " + r0.component + " at " + std::to_string(r0.offset) + " m, " +
                 std::to_string(r0.angle) + " degrees");
    const int32_t component = r0.component == "ex" ? 1 : (r0.component == "ey" ? 2 : 3);
    Compute(r0.rho, r0.thick, component, 1, r0.offset, r0.angle, 1.0e-4f, 10.0f);
    const ForwardCommonRecord& fc = ForwardCommon();
    ASSERT_EQ(fc.NTimes, static_cast<int32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_NEAR(fc.Times[i] / rows[i].time, 1.0, 1.0e-6);
      const double error = std::fabs(fc.Response[i] / rows[i].value - 1.0);
      worst[component] = std::max(worst[component], error);
      // Ex of the three- and four-layer models at 1000 and 4000 m: the
      // reference itself is 1e-5 to 2.2e-5 low there (its spread reads 0),
      // against quadrature over wavenumber inverted from the Laplace domain,
      // which the curve meets within 5e-7 (FourLayerExMeetsIndependentValues).
      const double bound = 10.0 * rows[i].spread + (component == 1 && std::get<0>(key) != "hs100" ? 3.0e-5 : 1.0e-5);
      worstOfSpread = std::max(worstOfSpread, error / bound);
      EXPECT_LT(error, bound) << "t " << rows[i].time << " spread " << rows[i].spread;
    }
  }
  std::printf("reference transients, worst relative error: Ex %.2g, Ey %.2g, Hz %.2g; worst part of the bound: %.2g\n",
              worst[1], worst[2], worst[3], worstOfSpread);
}

// The all-time apparent resistivity of every Hz curve of the reference, from
// the second time on, within 2 % of the resistivity of the half-space whose
// step-off Hz equals the model's (the reference's own values, from its
// step-off fields).
TEST_F(ForwardReference, AllTimeResistivityFollowsItsDefinition) {
  for (const auto& [key, rows] : ReadReference()) {
    const ReferenceRow& r0 = rows.front();
    if (r0.component != "hz") continue;
    SCOPED_TRACE(std::get<0>(key) + " at " + std::to_string(r0.offset) + " m, " + std::to_string(r0.angle) + " degrees");
    Compute(r0.rho, r0.thick, 3, 6, r0.offset, r0.angle, 1.0e-4f, 10.0f);
    const ForwardCommonRecord& fc = ForwardCommon();
    for (size_t i = 1; i < rows.size(); ++i) {
      EXPECT_NEAR(fc.AllTimeRho[i] / rows[i].alltime, 1.0, 0.02) << "t " << rows[i].time;
      EXPECT_EQ(rec_.Synthetics(static_cast<int32_t>(i + 1), 3), fc.AllTimeRho[i]);
    }
  }
}

// Half-spaces over the resistivities, offsets, angles and times the pages
// accept, against their closed forms in double precision. Each goes through
// the whole transform as a half-space under a skin of 1 cm of three times its
// resistivity (which no field sees at these times and offsets): Hz within
// 1 %, Ex and Ey within 1.5 % of the larger of the value and the largest
// value within a decade of time (where a curve passes through zero), or
// missing; Hz has the sign of the angle's sine, the rest are magnitudes.
// Only at 10 km, where the Hankel filter does not reach the wavenumbers of
// 1 cm, are the earliest times (where a skin thickened to what it reaches
// changes the field by more than 2 %) missing.
TEST_F(ForwardReference, HalfSpacesMatchTheClosedForm) {
  const double deg = 3.141592653589793 / 180.0;
  double worst[4] = {};
  int32_t missing = 0;
  for (float r : {100.0f, 1000.0f, 10000.0f}) {
    for (float rho : {0.1f, 10.0f, 1000.0f, 10000.0f}) {
      for (int32_t component : {1, 2, 3}) {
        for (float angle : {30.0f, 135.0f, 270.0f, -60.0f}) {
          if (component == 2 && angle == 270.0f) continue;  // no Ey across the wire
          SCOPED_TRACE("r " + std::to_string(r) + " rho " + std::to_string(rho) + " component " +
                       std::to_string(component) + " angle " + std::to_string(angle));
          Compute({3.0f * rho, rho}, {0.01f}, component, component == 3 ? 1 : 3, r, angle, 1.0e-5f, 1000.0f);
          const ForwardCommonRecord& fc = ForwardCommon();
          const double c = std::cos(angle * deg), s = std::sin(angle * deg);
          std::vector<double> exact(static_cast<size_t>(fc.NTimes));
          for (size_t i = 0; i < exact.size(); ++i) {
            const double t = fc.Times[i];
            exact[i] = std::fabs(component == 3   ? HalfSpaceHzRate(rho, r, s, t)
                                 : component == 1 ? HalfSpaceExStepOn(rho, r, c, t)
                                                  : HalfSpaceEyStepOn(rho, r, c, s));
          }
          for (size_t i = 0; i < exact.size(); ++i) {
            // Past u = 3e-4 dBz/dt is 1e-18 of its early value, below what a
            // double-precision sum holds over a spectrum the skin keeps at
            // full size up to 1e13 rad/s (a layered earth's falls off where
            // its top layer hides the rest).
            if (component == 3 && r * std::sqrt(kMu0 / (4.0 * rho * fc.Times[i])) < 3.0e-4) continue;
            double scale = exact[i];
            if (component != 3)
              for (size_t j = i > 10 ? i - 10 : 0; j < std::min(exact.size(), i + 11); ++j) scale = std::max(scale, exact[j]);
            if (fc.Response[i] == kMissingValue) {
              EXPECT_EQ(r, 10000.0f) << "t " << fc.Times[i];
              ++missing;
              continue;
            }
            const double error = std::fabs(std::fabs(fc.Response[i]) - exact[i]) / scale;
            worst[component] = std::max(worst[component], error);
            EXPECT_LT(error, component == 3 ? 0.01 : 0.015) << "t " << fc.Times[i] << " value " << fc.Response[i];
          }
        }
      }
    }
  }
  std::printf("half-spaces, worst relative error: Ex %.2g, Ey %.2g, Hz %.2g; %d missing\n", worst[1], worst[2], worst[3],
              missing);
}

// The direct-current electric field of two layers at long offsets against
// the exact image series, V = rho1 / (2 pi) [1 / r + 2 sum K^n / sqrt(r^2 +
// (2 n h)^2)], K = (rho2 - rho1) / (rho2 + rho1), differentiated twice for
// the field of a point dipole; strong contrasts both ways. Within 3e-4: the
// electric sums take the 101-point Hankel filter wherever it resolves the
// top layer (1.8e-4 off for 10000 over 0.1 ohm-m at 5 km, where the 201-point
// one gave 1e-8), far inside the 1.5 % the electric field is held to.
TEST_F(ForwardReference, TwoLayerDirectCurrentFieldMatchesTheImageSeries) {
  struct Case {
    float rho1, rho2, h;
  };
  const Case cases[] = {{10000.0f, 0.1f, 200.0f}, {2000.0f, 0.5f, 1000.0f}, {100.0f, 10.0f, 100.0f},
                        {10.0f, 1000.0f, 50.0f}, {0.1f, 10000.0f, 30.0f}};
  const double pi = 3.141592653589793;
  double worst = 0.0;
  for (const Case& m : cases) {
    for (float r : {2000.0f, 5000.0f, 10000.0f}) {
      for (float angle : {0.0f, 30.0f, 90.0f}) {
        // The potential's radial derivatives f' and f'', image by image.
        const double k = (static_cast<double>(m.rho2) - m.rho1) / (static_cast<double>(m.rho2) + m.rho1);
        double d1 = -1.0 / (double(r) * r), d2 = 2.0 / (double(r) * r * r), weight = 2.0;
        for (int64_t n = 1; n < 4000000 && std::fabs(weight) > 1e-18; ++n) {
          weight *= k;
          const double a = 2.0 * n * m.h, q = double(r) * r + a * a;
          d1 += weight * (-r / (q * std::sqrt(q)));
          d2 += weight * (-1.0 / (q * std::sqrt(q)) + 3.0 * double(r) * r / (q * q * std::sqrt(q)));
        }
        ForwardCommonRecord& fc = ForwardCommon();
        fc.RhoF = {m.rho1, m.rho2};
        fc.ThickF = {m.h, 0.0f};
        fc.KernelLayers = 2;
        fc.R = r;
        KernelCosSin(angle * static_cast<float>(pi / 180.0), fc.CosPhi, fc.SinPhi);
        PrepareKernelLayers();
        // At the engine's own (32-bit) angle: the field is a small difference
        // of its parts here.
        const double c = fc.CosPhi, s = fc.SinPhi, front = m.rho1 / (2.0 * pi);
        const double ex = front * (d2 * c * c + d1 * (1.0 - c * c) / r), ey = front * (d2 - d1 / r) * c * s;
        const double gotEx = HalfSpaceExStepOn(m.rho1, r, fc.CosPhi, 1.0e30) + FieldLessTopHalfSpace(1, 0.0).real();
        const double gotEy = HalfSpaceEyStepOn(m.rho1, r, fc.CosPhi, fc.SinPhi) + FieldLessTopHalfSpace(2, 0.0).real();
        SCOPED_TRACE(std::to_string(m.rho1) + " over " + std::to_string(m.rho2) + " at " + std::to_string(r) + " m, " +
                     std::to_string(angle) + " degrees");
        EXPECT_NEAR(gotEx / ex, 1.0, 3.0e-4);
        worst = std::max(worst, std::fabs(gotEx / ex - 1.0));
        if (angle == 30.0f) {
          EXPECT_NEAR(gotEy / ey, 1.0, 3.0e-4);
          worst = std::max(worst, std::fabs(gotEy / ey - 1.0));
        }
      }
    }
  }
  std::printf("two layers at direct current, worst relative error %.2g\n", worst);
}

// The all-time apparent resistivity does not depend on the angle: at 90,
// 270, -60 and 30 degrees it is the half-space resistivity the reference
// gives for the model (within 2 %, from the second time), and a half-space
// gives its own.
TEST_F(ForwardReference, AllTimeResistivityAtEveryAngle) {
  for (const auto& [key, rows] : ReadReference()) {
    const ReferenceRow& r0 = rows.front();
    if (r0.component != "hz" || r0.angle != 90.0f) continue;
    for (float angle : {90.0f, 270.0f, -60.0f, 30.0f}) {
      SCOPED_TRACE(std::get<0>(key) + " at " + std::to_string(r0.offset) + " m, " + std::to_string(angle) + " degrees");
      Compute(r0.rho, r0.thick, 3, 6, r0.offset, angle, 1.0e-4f, 10.0f);
      const ForwardCommonRecord& fc = ForwardCommon();
      for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_NEAR(fc.AllTimeRho[i] / rows[i].alltime, 1.0, 0.02) << "t " << rows[i].time;
      }
    }
  }
}


// The hard curves (tests/data/engine/hard_curves.csv): conductive tops over
// resistive layers, where the top layer's half-space is far larger than the
// field at late times, and thin tops, where a layer of centimetres decides
// the curve or leaves it alone. Every trusted row on the grids it was made
// on (1e-4 to 1 s and 1e-5 to 1000 s): Hz within 1 %, the magnitude of Ex
// and Ey within 1.5 %, the all-time apparent resistivity within 2 % where
// its value is sure.
struct HardRow {
  std::string model;
  std::vector<float> rho, thick;
  float offset = 0, angle = 0;
  std::string component;
  double time = 0, value = 0, alltime = 0;
  bool trusted = false, alltimeTrusted = false;
};

std::vector<HardRow> ReadHardCurves() {
  std::ifstream in(std::string(QUILLON_TEST_DATA) + "/engine/hard_curves.csv");
  std::vector<HardRow> rows;
  std::string line;
  while (std::getline(in, line) && line.starts_with("#")) {
  }  // the source, then the header
  while (std::getline(in, line)) {
    if (line.ends_with('\r')) line.pop_back();  // the file has CR LF line ends
    std::vector<std::string> c;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) c.push_back(cell);
    if (c.size() < 12) continue;  // the last cells may be empty
    HardRow r;
    r.model = c[0];
    r.rho = Numbers(c[1]);
    r.thick = Numbers(c[2]);
    r.offset = std::stof(c[3]);
    r.angle = std::stof(c[4]);
    r.component = c[5];
    r.time = std::stod(c[6]);
    r.value = std::stod(c[7]);
    r.trusted = c[8] == "1";
    r.alltime = c[11].empty() ? 0.0 : std::stod(c[11]);
    r.alltimeTrusted = c.size() > 12 && c[12] == "1";
    rows.push_back(r);
  }
  return rows;
}

TEST_F(ForwardReference, HardCurvesMatchTheReference) {
  const std::vector<HardRow> rows = ReadHardCurves();
  ASSERT_EQ(rows.size(), 1712u);
  std::map<std::string, double> worst;
  int32_t compared = 0, comparedAllTime = 0;
  for (const auto& [first, last] : {std::pair{1.0e-4f, 1.0f}, std::pair{1.0e-5f, 1000.0f}, std::pair{1.0e-4f, 10.0f}}) {
    std::map<std::tuple<std::string, float, float, std::string>, std::vector<const HardRow*>> curves;
    for (const HardRow& r : rows) curves[{r.model, r.offset, r.angle, r.component}].push_back(&r);
    for (const auto& [key, curve] : curves) {
      const HardRow& r0 = *curve.front();
      const bool thin = r0.model.starts_with("thin");
      if (thin != (last == 10.0f)) continue;  // the thin tops are on one grid of their own
      const std::string name = r0.model + " " + r0.component + " at " + std::to_string(int(r0.offset)) + " m, " +
                               std::to_string(int(r0.angle)) + " degrees";
      SCOPED_TRACE(name);
      const int32_t component = r0.component == "ex" ? 1 : (r0.component == "ey" ? 2 : 3);
      // Hz alone (display 1) samples less of its spectrum than with the
      // all-time value (display 6): both are checked.
      for (const int32_t display : component == 3 ? std::vector<int32_t>{6, 1} : std::vector<int32_t>{3}) {
      SCOPED_TRACE("display " + std::to_string(display));
      Compute(r0.rho, r0.thick, component, display, r0.offset, r0.angle, first, last);
      const ForwardCommonRecord& fc = ForwardCommon();
      for (const HardRow* r : curve) {
        for (int32_t i = 0; i < fc.NTimes; ++i) {
          if (std::fabs(fc.Times[static_cast<size_t>(i)] / r->time - 1.0) > 1.0e-6) continue;
          const double v = fc.Response[static_cast<size_t>(i)];
          if (r->trusted) {
            const double error = std::fabs(std::fabs(v) / std::fabs(r->value) - 1.0);
            worst[name] = std::max(worst[name], error);
            EXPECT_LT(error, component == 3 ? 0.01 : 0.015) << "t " << r->time << " value " << v << " reference " << r->value;
            if (component == 3) {
              EXPECT_GT(v * r->value, 0.0) << "t " << r->time;
            }
            ++compared;
          }
          if (display == 6 && r->alltimeTrusted) {
            const double error = std::fabs(fc.AllTimeRho[static_cast<size_t>(i)] / r->alltime - 1.0);
            worst[name + " all-time"] = std::max(worst[name + " all-time"], error);
            EXPECT_LT(error, 0.02) << "all-time at t " << r->time << " value " << fc.AllTimeRho[static_cast<size_t>(i)]
                                   << " reference " << r->alltime;
            ++comparedAllTime;
          }
        }
      }
      }
    }
  }
  EXPECT_GT(compared, 1000);
  EXPECT_GT(comparedAllTime, 500);
  for (const auto& [name, error] : worst) std::printf("hard curves, worst relative error: %s %.2g\n", name.c_str(), error);
}


// The late Hz of a resistive basement at a short offset: 100 m of 10000 over
// 5000 ohm-m at 100 m, from 1 to 1000 s, where the field is the basement's,
// within 1 % of that half-space's closed form (the wavenumbers of the late
// field, lambda r about twice the induction number, lie below 3e-4 there).
// The all-time value of 10 m of 100 over 10000 ohm-m at 12.6 s is the
// basement's at 100 m, and at 25 and 50 m the basement's or missing.
TEST_F(ForwardReference, LateHzOverAResistiveBasementAtShortOffsets) {
  Compute({10000.0f, 5000.0f}, {100.0f}, 3, 1, 100.0f, 90.0f, 1.0e-5f, 1000.0f);
  const ForwardCommonRecord& fc = ForwardCommon();
  int32_t compared = 0;
  double worst = 0.0;
  for (int32_t i = 0; i < fc.NTimes; ++i) {
    const double t = fc.Times[static_cast<size_t>(i)];
    if (t < 0.999 || t > 1000.1) continue;
    const double exact = HalfSpaceHzRate(5000.0, 100.0, 1.0, t);
    worst = std::max(worst, std::fabs(fc.Response[static_cast<size_t>(i)] / exact - 1.0));
    EXPECT_NEAR(fc.Response[static_cast<size_t>(i)] / exact, 1.0, 0.01) << "t " << t;
    ++compared;
  }
  EXPECT_EQ(compared, 31);
  std::printf("late Hz over 5000 ohm-m at 100 m, worst relative error %.2g\n", worst);
  for (float r : {25.0f, 50.0f, 100.0f}) {
    Compute({100.0f, 10000.0f}, {10.0f}, 3, 6, r, 90.0f, 1.0e-3f, 10.0f);
    EXPECT_NEAR(fc.Times[41], 12.589f, 1e-3f);
    if (r < 100.0f && fc.AllTimeRho[41] == kMissingValue) continue;
    EXPECT_NEAR(fc.AllTimeRho[41] / 10000.0, 1.0, 0.02) << r << " m";
  }
}

// Late times of layered models where the layers above the basement no
// longer count (t at least 1e6 times mu0 H^2 over the least resistivity
// above it and mu0 rho_basement S^2, H their thickness, S their
// conductance): dBz/dt within 1 % of the basement half-space's closed
// form and the all-time value within 2 % of its resistivity, or missing.
// Each model drew a wrong value there: 24110 over 8038 ohm-m, dBz/dt
// -9.9 % at 1259 s; 0.1005 over 2395 ohm-m, dBz/dt +-1.5 % from 126 s to
// 251 s; 29890 / 2868 / 9963 ohm-m, all-time -2.5 % to -4.8 % from 501 s to
// 794 s; 0.116 / 663.8 / 8988 ohm-m, all-time 2 % to 3.9 % high and low by
// turns from 200 s to 1000 s; 0.8878 over 5989 ohm-m, dBz/dt +1.0 % and
// +1.4 % at 79 s and 126 s; 14190 / 4544 / 4731 ohm-m, dBz/dt -1.4 % at
// 1000 s.
TEST_F(ForwardReference, LateTimesAreTheBasementsOrMissing) {
  struct LateCase {
    std::vector<float> rho, thick;
    float r, angle;
  };
  const LateCase cases[] = {
      {{24110.0f, 8038.0f}, {0.3321f}, 106.4f, -57.828f},
      {{0.1005f, 2395.0f}, {0.0129f}, 1283.0f, -144.513f},
      {{29890.0f, 2868.0f, 9963.0f}, {1.196f, 22.57f}, 245.0f, 74.416f},
      {{0.116f, 663.8f, 8988.0f}, {0.011f, 0.3614f}, 361.5f, 163.178f},
      {{0.8878f, 5989.0f}, {0.03133f}, 525.9f, -166.452f},
      {{14190.0f, 4544.0f, 4731.0f}, {1.111f, 8.083f}, 114.1f, 106.623f},
  };
  int32_t rates = 0, allTimes = 0, present = 0, presentAllTime = 0;
  for (const LateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rho.front()) + " ohm-m on top at " + std::to_string(c.r) + " m");
    const double basement = c.rho.back();
    double h = 0.0, conductance = 0.0, least = 1.0e30;
    for (size_t j = 0; j < c.thick.size(); ++j) {
      h += c.thick[j];
      conductance += c.thick[j] / c.rho[j];
      least = std::min<double>(least, c.rho[j]);
    }
    const double tau = std::max(kMu0 * h * h / least, kMu0 * basement * conductance * conductance);
    Compute(c.rho, c.thick, 3, 6, c.r, c.angle, 1.0f, 1000.0f);
    const ForwardCommonRecord& fc = ForwardCommon();
    for (int32_t i = 0; i < fc.NTimes; ++i) {
      const size_t k = static_cast<size_t>(i);
      const double t = fc.Times[k];
      if (t < 1.0e6 * tau) continue;
      ++rates;
      ++allTimes;
      if (fc.Response[k] != kMissingValue) {
        EXPECT_NEAR(fc.Response[k] / HalfSpaceHzRate(basement, c.r, fc.SinPhi, t), 1.0, 0.01) << "t " << t;
        ++present;
      }
      if (fc.AllTimeRho[k] != kMissingValue) {
        EXPECT_NEAR(fc.AllTimeRho[k] / basement, 1.0, 0.02) << "all-time at t " << t;
        ++presentAllTime;
      }
    }
  }
  EXPECT_EQ(rates, 165);
  EXPECT_GE(present, 115);
  EXPECT_GE(presentAllTime, 125);
  std::printf("late times: %d of %d dBz/dt values and %d of %d all-time values present\n", present, rates,
              presentAllTime, allTimes);
}

// Late times from 5 m to 3 km, on the grid 1e-5 to 1000 s: where the layers
// above the basement no longer count (t at least 1e6 times mu0 H^2 over the
// least resistivity of the model and mu0 rho_basement S^2, H the thickness
// and S the conductance above the basement, and the basement's induction
// number below 0.1), dBz/dt within 1 % of the basement half-space's closed
// form and the all-time value within 2 % of its resistivity, or missing;
// dBz/dt present from 200 s where the first cases say so. Each model drew a
// late dBz/dt 1 to 4.5 % off or left it missing: 10000 over 10 ohm-m at
// 10 m, -1.5 % at 1000 s and -3.2 % at 1259 s; the three layers at 5.2 m,
// +4.4 % at 1259 s; 128 over 2380 ohm-m at 137 m, missing from 200 s on;
// the rest 1 to 2 % off somewhere from 2 s to 1259 s.
TEST_F(ForwardReference, LateTimesFromFiveMetresToThreeKilometres) {
  struct LateCase {
    std::vector<float> rho, thick;
    float r, angle;
    bool presentFrom200s;
  };
  const LateCase cases[] = {
      {{10000.0f, 10.0f}, {2.0f}, 10.0f, 90.0f, true},
      {{18690.0f, 581.7f, 1.248f}, {0.7954f, 0.05185f}, 5.163f, -10.0f, true},
      {{128.0f, 2380.0f}, {5.68f}, 137.0f, 90.0f, true},
      {{10000.0f, 5000.0f}, {100.0f}, 100.0f, 90.0f, true},
      {{312.3f, 106.9f}, {0.05286f}, 6.174f, 18.37f, false},
      {{9758.0f, 4207.0f, 1271.0f, 620.5f}, {0.0516f, 0.5377f, 0.04281f}, 25.93f, 60.4f, false},
      {{563.3f, 54.8f, 14.52f}, {2.657f, 0.8256f}, 7.049f, 40.91f, false},
      {{1.226e4f, 4517.0f}, {0.3417f}, 14.57f, 106.5f, false},
      {{2062.0f, 0.1987f, 191.9f}, {1.139f, 0.0449f}, 9.796f, -162.6f, false},
      {{648.2f, 181.3f}, {0.01371f}, 22.41f, -131.9f, false},
      {{113.2f, 1189.0f}, {0.15f}, 52.81f, -163.8f, false},
      {{100.0f, 10000.0f}, {10.0f}, 3000.0f, 30.0f, false},
  };
  int32_t compared = 0, present = 0, presentAllTime = 0;
  double worst = 0.0, worstAllTime = 0.0;
  for (const LateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rho.front()) + " ohm-m on top at " + std::to_string(c.r) + " m");
    const double basement = c.rho.back();
    const double tau = LayersFadeTime(c.rho, c.thick);
    Compute(c.rho, c.thick, 3, 6, c.r, c.angle, 1.0e-5f, 1000.0f);
    const ForwardCommonRecord& fc = ForwardCommon();
    for (int32_t i = 0; i < fc.NTimes; ++i) {
      const size_t k = static_cast<size_t>(i);
      const double t = fc.Times[k];
      if (t < 1.0e6 * tau || InductionNumber(basement, c.r, t) > 0.1) continue;
      ++compared;
      if (fc.Response[k] != kMissingValue) {
        const double error = fc.Response[k] / HalfSpaceHzRate(basement, c.r, fc.SinPhi, t) - 1.0;
        worst = std::max(worst, std::fabs(error));
        EXPECT_LT(std::fabs(error), 0.01) << "t " << t;
        ++present;
      } else {
        EXPECT_FALSE(c.presentFrom200s && t > 199.0) << "missing at t " << t;
      }
      if (fc.AllTimeRho[k] != kMissingValue) {
        worstAllTime = std::max(worstAllTime, std::fabs(fc.AllTimeRho[k] / basement - 1.0));
        EXPECT_NEAR(fc.AllTimeRho[k] / basement, 1.0, 0.02) << "all-time at t " << t;
        ++presentAllTime;
      }
    }
  }
  EXPECT_EQ(compared, 524);
  EXPECT_GE(present, 470);
  std::printf("late times from 5 m to 3 km: %d of %d dBz/dt values present (worst %.2g), %d all-time (worst %.2g)\n",
              present, compared, worst, presentAllTime, worstAllTime);
}

// The same late times drawn, every one: random layered models (2 to 4
// layers, 0.1 to 31600 ohm-m, 1 cm to 100 m) from 5 m to 3 km where dBz/dt
// or the all-time value went missing, each value (and the late apparent
// resistivity derived from dBz/dt) present, dBz/dt within 1 % and the
// all-time value within 2 % of the basement's half-space. The first eleven left 3 to 35 dBz/dt values or 7
// to 34 all-time values missing from 0.2 s on, the next three 12 to 18
// dBz/dt values from 2.5 s on.
TEST_F(ForwardReference, LateBasementValuesAreDrawnFromFiveMetresToThreeKilometres) {
  struct LateCase {
    std::vector<float> rho, thick;
    float r, angle;
  };
  const LateCase cases[] = {
      {{22.22f, 3779.0f, 23620.0f, 294.6f}, {6.028f, 0.6359f, 1.246f}, 5.37f, 62.96f},
      {{4977.0f, 304.7f}, {0.09629f}, 8.07f, 32.78f},
      {{1965.0f, 9531.0f}, {10.94f}, 10.65f, 159.3f},
      {{8.07f, 15980.0f, 21520.0f}, {0.02586f, 1.627f}, 13.14f, 61.79f},
      {{5.302f, 29860.0f}, {0.3454f}, 29.69f, -177.0f},
      {{4.688f, 22060.0f, 6.962f, 3748.0f}, {0.4335f, 0.2867f, 0.1835f}, 45.4f, 4.046f},
      {{296.2f, 0.119f, 243.4f, 18940.0f}, {0.0762f, 0.01142f, 0.2393f}, 53.55f, 176.1f},
      {{28.35f, 53.19f, 28140.0f, 4897.0f}, {0.03824f, 0.1012f, 0.05606f}, 92.76f, -31.61f},
      {{0.2898f, 24.12f, 108.6f, 4807.0f}, {0.02578f, 0.1414f, 0.01038f}, 117.5f, -84.1f},
      {{2411.0f, 1094.0f, 9689.0f}, {11.26f, 14.42f}, 212.8f, 173.2f},
      {{70.89f, 1976.0f}, {0.8865f}, 191.5f, 134.8f},
      {{0.3485f, 34.4f, 3691.0f}, {0.04817f, 0.04951f}, 624.0f, -127.8f},
      {{2.136f, 4465.0f, 24910.0f}, {0.05307f, 0.09304f}, 1386.0f, 79.86f},
      {{1.0f, 3000.0f}, {0.5f}, 3000.0f, 60.0f},
  };
  int32_t compared = 0;
  double worst = 0.0, worstAllTime = 0.0;
  for (const LateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rho.front()) + " ohm-m on top at " + std::to_string(c.r) + " m");
    const double basement = c.rho.back();
    const double tau = LayersFadeTime(c.rho, c.thick);
    Compute(c.rho, c.thick, 3, 6, c.r, c.angle, 1.0e-5f, 1000.0f);
    const ForwardCommonRecord& fc = ForwardCommon();
    for (int32_t i = 1; i <= fc.NTimes; ++i) {
      const size_t k = static_cast<size_t>(i - 1);
      const double t = fc.Times[k];
      if (t < 1.0e6 * tau || InductionNumber(basement, c.r, t) > 0.1) continue;
      ++compared;
      const double exact = HalfSpaceHzRate(basement, c.r, fc.SinPhi, t);
      ASSERT_NE(fc.Response[k], kMissingValue) << "dBz/dt at t " << t;
      ASSERT_NE(rec_.Synthetics(i, 2), kMissingValue) << "late value at t " << t;
      ASSERT_NE(fc.AllTimeRho[k], kMissingValue) << "all-time at t " << t;
      const double error = fc.Response[k] / exact - 1.0;
      const double allTimeError = fc.AllTimeRho[k] / basement - 1.0;
      worst = std::max(worst, std::fabs(error));
      worstAllTime = std::max(worstAllTime, std::fabs(allTimeError));
      EXPECT_LT(std::fabs(error), 0.01) << "t " << t;
      EXPECT_LT(std::fabs(allTimeError), 0.02) << "all-time at t " << t;
    }
  }
  EXPECT_GT(compared, 250);
  std::printf("late basement values from 5 m to 3 km: %d compared, worst dBz/dt %.2g, all-time %.2g\n", compared,
              worst, worstAllTime);
}

// The first times of the all-time display: 0.1 over 10000 ohm-m (30 m top),
// Hz at 90 degrees, 1e-4 to 1 s, at 2, 5 and 10 km up to 2 ms: the top
// layer's 0.1 ohm-m within 2 %, or missing where the step-off field departs
// from its direct-current value by less than 1e-5 of it (never at 2 km).
TEST_F(ForwardReference, AllTimeFirstTimesOfAConductiveTop) {
  for (float r : {2000.0f, 5000.0f, 10000.0f}) {
    SCOPED_TRACE(std::to_string(r) + " m");
    Compute({0.1f, 10000.0f}, {30.0f}, 3, 6, r, 90.0f, 1.0e-4f, 1.0f);
    const ForwardCommonRecord& fc = ForwardCommon();
    for (int32_t i = 0; i < fc.NTimes && fc.Times[static_cast<size_t>(i)] <= 2.0e-3f; ++i) {
      const double t = fc.Times[static_cast<size_t>(i)];
      const float rho = fc.AllTimeRho[static_cast<size_t>(i)];
      if (rho == kMissingValue) {
        const double departure = HalfSpaceHzStepOn(0.1, r, 1.0, t) / (1.0 / (4.0 * 3.141592653589793 * r * r));
        EXPECT_NE(r, 2000.0f) << "t " << t;
        EXPECT_LT(departure, 1.0e-5) << "t " << t;
        continue;
      }
      EXPECT_NEAR(rho / 0.1, 1.0, 0.02) << "t " << t;
    }
  }
}

// A thin top acts by its resistance or conductance against what lies
// below, never by a thickness rule: 10000 over 0.1 ohm-m at 1000 m under
// tops from 1.5 cm to 0.1 mm (the 2, 10 and 30 cm ones are hard curves),
// Ex at 0 and Hz at 90 degrees, within 1.5 % and 1 % of the 0.1 ohm-m
// half-space they barely change (a centimetre adds 0.04 % at 10 ms), and
// present from 1 ms on.
TEST_F(ForwardReference, ThinResistiveTopsAreNearlyInvisible) {
  const double deg = 3.141592653589793 / 180.0;
  for (float h : {0.015f, 0.01f, 0.002f, 0.0001f}) {
    for (int32_t component : {1, 3}) {
      SCOPED_TRACE(std::to_string(h) + " m, component " + std::to_string(component));
      const float angle = component == 1 ? 0.0f : 90.0f;
      Compute({10000.0f, 0.1f}, {h}, component, component == 3 ? 1 : 3, 1000.0f, angle, 1.0e-4f, 10.0f);
      const ForwardCommonRecord& fc = ForwardCommon();
      for (int32_t i = 0; i < fc.NTimes; ++i) {
        const double t = fc.Times[static_cast<size_t>(i)];
        const float v = fc.Response[static_cast<size_t>(i)];
        if (v == kMissingValue) {
          EXPECT_LT(t, 1.0e-3) << "missing";
          continue;
        }
        const double exact = component == 3 ? HalfSpaceHzRate(0.1, 1000.0, 1.0, t)
                                            : std::fabs(HalfSpaceExStepOn(0.1, 1000.0, std::cos(angle * deg), t));
        EXPECT_NEAR(v / exact, 1.0, component == 3 ? 0.01 : 0.015) << "t " << t;
      }
    }
  }
}


// Single values of hard cases against values computed independently
// (tests/data/engine/independent_points.csv, each row with its origin):
// within 1 % (Hz), 1.5 % (Ex, Ey) or 2 % (all-time), present unless the row
// allows it to be missing.
TEST_F(ForwardReference, HardCasesMeetIndependentValues) {
  std::ifstream in(std::string(QUILLON_TEST_DATA) + "/engine/independent_points.csv");
  std::string line, header;
  while (std::getline(in, line) && line.starts_with("#")) {
  }  // the origins, then the header
  int32_t rows = 0;
  std::string computed;
  while (std::getline(in, line)) {
    std::vector<std::string> c;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) c.push_back(cell);
    ASSERT_GE(c.size(), 13u) << line;
    const std::string curve = c[0] + " " + c[5] + " " + c[6] + " " + c[7] + " " + c[8];
    SCOPED_TRACE(curve);
    if (curve != computed) {
      Compute(Numbers(c[1]), Numbers(c[2]), std::stoi(c[5]), std::stoi(c[6]), std::stof(c[3]), std::stof(c[4]),
              std::stof(c[7]), std::stof(c[8]));
      computed = curve;
    }
    const ForwardCommonRecord& fc = ForwardCommon();
    const double t = std::stod(c[9]), expected = std::stod(c[11]);
    const bool allTime = c[10] == "alltime";
    const int32_t at = CurveTimeIndex(t, 1.0e-6);
    ASSERT_GE(at, 0) << "t " << t;
    const float v = allTime ? fc.AllTimeRho[static_cast<size_t>(at)] : fc.Response[static_cast<size_t>(at)];
    ++rows;
    if (v == kMissingValue) {
      EXPECT_EQ(c[12], "1") << (allTime ? "all-time" : "value") << " missing at t " << t;
      continue;
    }
    const double tolerance = allTime ? 0.02 : c[5] == "3" ? 0.01 : 0.015;
    EXPECT_NEAR(v / expected, 1.0, tolerance) << (allTime ? "all-time" : "value") << " at t " << t;
  }
  EXPECT_GT(rows, 0);
}

// Ex of the four-layer reference model (50 / 5 / 500 / 20 ohm-m over 80,
// 300 and 150 m) at 1000 m and 0 degrees against independent values:
// wavenumber integrals by Gauss-Legendre quadrature over half periods of
// the Bessel functions, inverted from the Laplace domain by the fixed
// Talbot contour (24 nodes), the top layer's half-space in closed form.
TEST_F(ForwardReference, FourLayerExMeetsIndependentValues) {
  const std::pair<double, double> kept[] = {{1.0e-3, 1.89289981e-09},      {2.511886e-3, 1.42305316e-09},
                                            {6.309573e-3, 1.21510968e-09}, {1.584893e-2, 1.63663791e-09},
                                            {3.981072e-2, 2.26408037e-09}, {1.0e-1, 2.58693268e-09}};
  Compute({50.0f, 5.0f, 500.0f, 20.0f}, {80.0f, 300.0f, 150.0f}, 1, 3, 1000.0f, 0.0f, 1.0e-4f, 10.0f);
  const ForwardCommonRecord& fc = ForwardCommon();
  for (const auto& [t, value] : kept) {
    const auto i = static_cast<size_t>(std::lround(10.0 * std::log10(t / 1.0e-4)));
    ASSERT_NEAR(fc.Times[i] / t, 1.0, 1.0e-6);
    EXPECT_NEAR(fc.Response[i] / value, 1.0, 2.0e-6) << "t " << t;
  }
}

}  // namespace
