// The layered-earth kernel and the frequency-to-time transform: tanh
// regimes, the admittance recursion, and curves that do not depend on the
// grid they were computed on.
#include <cmath>
#include <complex>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <limits>
#include <utility>

#include "engine/AllTime.h"
#include "engine/CalcLotem.h"
#include "engine/KeyFilters.h"
#include "tests/engine/EngineFixture.h"

namespace {

class Transform : public EngineTest {
 protected:
  // A model in the forward state, as CURVE leaves it for the kernels.
  void Model(const std::vector<float>& rho, const std::vector<float>& thick, int32_t component = 3) {
    ForwardCommonRecord& fc = ForwardCommon();
    fc.RhoF = rho;
    fc.ThickF = thick;
    fc.ThickF.push_back(0.0f);
    fc.NLayersF = fc.KernelLayers = static_cast<int32_t>(rho.size());
    fc.ComponentF = component;
    PrepareKernelLayers();
  }
};

TEST_F(Transform, TanhRegimes) {
  // Inside 0.1 <= |z| <= 4 the exponential ratio is exact; beyond 4 the
  // one-term form is off by about 2 e^(-4|z|); below 0.1 the series is
  // accurate to its z^9 term.
  struct {
    Complex z;
    double tol;
  } const cases[] = {{{4.0, 0.0}, 1e-15},    {{0.0, 4.0}, 1e-14},   {{0.1, 0.0}, 1e-15},
                     {{0.06, 0.05}, 1e-9},  {{2.0, 1.0}, 1e-15},   {{12.0, 3.0}, 1e-15},
                     {{30.0, 0.5}, 1e-15}};
  for (const auto& c : cases) {
    Complex t;
    CTANH(t, c.z);
    EXPECT_LT(std::abs(t - std::tanh(c.z)), c.tol * std::abs(std::tanh(c.z))) << c.z;
  }
  // Beyond |z| = 4 it stays exact: the kernel's strong contrasts multiply
  // its error.
  for (double x : {4.0001, 6.0, 9.0}) {
    Complex t;
    CTANH(t, {x, 0.0});
    EXPECT_NEAR(t.real(), std::tanh(x), 1e-15) << x;
  }
}

TEST_F(Transform, TanhExponentialsOverTheKernelsRange) {
  // The exponential regime, (1 - w) / (1 + w) with w = e^(-2z), against the library's exponential, sine and cosine: every
  // quadrant of 2 Im z up to 41.6 (the kernel's range) and beyond it.
  for (double x : {0.05, 1.0, 3.0, 10.0, 20.0}) {
    for (double y = 0.0; y < 21.0; y += 0.37) {
      for (const Complex z : {Complex(x, y), Complex(x, 3.0e4 + y)}) {
        if (std::norm(z) < 0.01) continue;
        const Complex w = std::exp(-2.0 * z.real()) * Complex(std::cos(2.0 * z.imag()), -std::sin(2.0 * z.imag()));
        const Complex expected = (1.0 - w) / (1.0 + w);
        Complex t;
        CTANH(t, z);
        EXPECT_LT(std::abs(t - expected), 1e-14 * std::abs(expected)) << z;
      }
    }
  }
}

TEST_F(Transform, AdmittanceOfHalfSpaceAndOfInvisibleLayers) {
  const double omega = 1.0e-4 / kMu0;
  SetKernelFrequency(omega);
  const float lambda = 2.0e-3f;
  const Complex u = std::sqrt(Complex(double(lambda) * lambda, omega * kMu0 / 100.0));
  Complex y, z;
  Model({100.0f}, {}, 1);
  ADMITT(lambda, y, z, true);
  EXPECT_LT(std::abs(y - u), 1e-15 * std::abs(u));
  EXPECT_LT(std::abs(z - u), 1e-15 * std::abs(u));
  // Equal resistivities leave both as they are; a top layer of zero
  // thickness is not there for either.
  Model({100.0f, 100.0f, 100.0f}, {50.0f, 300.0f}, 1);
  ADMITT(lambda, y, z, true);
  EXPECT_LT(std::abs(y - u), 1e-12 * std::abs(u));
  EXPECT_LT(std::abs(z - u), 1e-12 * std::abs(u));
  Model({5.0f, 100.0f}, {0.0f}, 1);
  ADMITT(lambda, y, z, true);
  EXPECT_LT(std::abs(y - u), 1e-12 * std::abs(u));
  EXPECT_LT(std::abs(z - u), 1e-12 * std::abs(u));
}

TEST_F(Transform, AdmittanceThroughManyLayersAtTinyWavenumbers) {
  // Each layer scales the recursion's terms by about |u| (here 1e-8); eighty
  // layers of one resistivity must still give the half-space admittance.
  const double omega = 1.0e-14 / kMu0;
  SetKernelFrequency(omega);
  const float lambda = 1.0e-9f;
  const Complex u = std::sqrt(Complex(double(lambda) * lambda, omega * kMu0 / 100.0));
  Model(std::vector<float>(80, 100.0f), std::vector<float>(79, 1000.0f), 1);
  Complex y, z;
  ADMITT(lambda, y, z, true);
  EXPECT_LT(std::abs(y - u), 1e-12 * std::abs(u));
  EXPECT_LT(std::abs(z - u), 1e-12 * std::abs(u));
}

TEST_F(Transform, ResponsesDoNotDependOnTheCurveLength) {
  SoundingRecord rec;
  SetModel(rec, {100.0f, 10.0f}, {200.0f});
  for (int32_t component : {1, 3}) {
    SetArrangement(component, component == 3 ? 1 : 3, 1000.0f, 60.0f, 1.0e-4f, 1.0f);
    rec.Data.NPoints = 1;
    CALCLOTEM(rec);
    const std::array<float, kMaxTimes> longCurve = ForwardCommon().Response;
    SetArrangement(component, component == 3 ? 1 : 3, 1000.0f, 60.0f, 1.0e-4f, 1.0e-2f);
    CALCLOTEM(rec);
    ASSERT_EQ(ForwardCommon().NTimes, 32);
    // The lagged times lie on one lattice for every curve: only the band of
    // the spectrum may differ, by a negligible part.
    for (size_t i = 0; i < 32; ++i) EXPECT_NEAR(ForwardCommon().Response[i], longCurve[i], 1e-7 * std::fabs(longCurve[i])) << i;
  }
}

// A spectrum that was never sampled, or a time that is no positive number,
// has no place on the lagged grid: the value is missing, and no such time
// is ever turned into an index.
TEST_F(Transform, TimesWithoutALaggedGridAreMissing) {
  SoundingRecord rec;
  SetModel(rec, {100.0f, 10.0f}, {200.0f});
  SetArrangement(3, 6, 1000.0f, 60.0f);
  CALCLOTEM(rec);
  ASSERT_TRUE(rec.Computed);
  CurveSpectra never;
  ALLTIME(never);
  for (int32_t i = 0; i < ForwardCommon().NTimes; ++i) EXPECT_EQ(ForwardCommon().AllTimeRho[static_cast<size_t>(i)], kMissingValue) << i;

  LaggedSpectrum spectrum = SampleSpectrum(3, 1.0e-4f, 1.0f, true);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::array<float, 6> times = {0.0f, -1.0e-3f, nan, inf, -inf, 1.0e-2f};
  std::array<float, 6> response{};
  TransientCurve(spectrum, times, response);
  for (size_t i = 0; i + 1 < times.size(); ++i) EXPECT_EQ(response[i], kMissingValue) << times[i];
  EXPECT_NE(response.back(), kMissingValue);
  for (const auto& [first, last] : {std::pair{0.0f, 1.0f}, std::pair{nan, 1.0f}, std::pair{1.0e-3f, inf}, std::pair{1.0f, 1.0e-3f}})
    EXPECT_FALSE(SampleSpectrum(3, first, last, true).Complete) << first << " " << last;
}

// The transform's weights belong to its one time filter: a spectrum
// sampled on another filter has no values, never the sums of the first's
// weights with the second's abscissae.
TEST_F(Transform, AFilterWithoutItsOwnWeightsGivesNoValues) {
  SoundingRecord rec;
  SetModel(rec, {100.0f, 10.0f}, {200.0f});
  SetArrangement(3, 1, 1000.0f, 60.0f);
  CALCLOTEM(rec);
  ASSERT_TRUE(rec.Computed);
  const std::vector<float> times(ForwardCommon().Times.begin(), ForwardCommon().Times.begin() + ForwardCommon().NTimes);
  std::vector<float> response(times.size());
  LaggedSpectrum spectrum = SampleSpectrum(3, times.front(), times.back(), false);
  TransientCurve(spectrum, times, response);
  for (float v : response) ASSERT_NE(v, kMissingValue);
  // The same abscissae, other weights: a filter of its own.
  const std::vector<double> base(KeySinCos601.Base.begin(), KeySinCos601.Base.end());
  std::vector<double> sine(KeySinCos601.Sine.begin(), KeySinCos601.Sine.end());
  std::vector<double> cosine(KeySinCos601.Cosine.begin(), KeySinCos601.Cosine.end());
  for (double& w : sine) w *= 0.5;
  for (double& w : cosine) w *= 0.5;
  const SineCosineFilter other{base, sine, cosine};
  spectrum.Filter = &other;
  TransientCurve(spectrum, times, response);
  for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(response[i], kMissingValue) << times[i];
}

// A grid far wider than the pages take (1e-30 to 1e30 s) ends the band of
// the spectrum, toward direct current, above the lowest frequencies the
// latest lagged time weighs: what the points below can add to its sum is
// bounded by the filter's own weights (it has no others), and the times the
// wide grid shares with an ordinary one keep their values.
TEST_F(Transform, ABandEndingAboveTheLatestTimesWeightsKeepsTheCurve) {
  SoundingRecord rec;
  SetModel(rec, {10000.0f, 100.0f}, {2.0f});
  SetArrangement(3, 1, 1.0f, 60.0f, 1.0e-6f, 1.0e-2f);
  CALCLOTEM(rec);
  ASSERT_TRUE(rec.Computed);
  const std::vector<float> times(ForwardCommon().Times.begin(), ForwardCommon().Times.begin() + ForwardCommon().NTimes);
  std::vector<float> ordinary(times.size()), wide(times.size());
  LaggedSpectrum spectrum = SampleSpectrum(3, times.front(), times.back(), false);
  TransientCurve(spectrum, times, ordinary);
  LaggedSpectrum wider = SampleSpectrum(3, 1.0e-30f, 1.0e30f, false);
  TransientCurve(wider, times, wide);
  for (size_t i = 0; i < times.size(); ++i) {
    ASSERT_NE(ordinary[i], kMissingValue) << times[i];
    EXPECT_NEAR(wide[i] / ordinary[i], 1.0, 1.0e-7) << times[i];
  }
}

}  // namespace

namespace {

// The filters' tables are the published ones, entry for entry (the files
// in tests/data/engine/filters); their abscissae grow by one factor; the
// cosine weights sum to 0, and the sine weights over their abscissae to
// pi/2 within the excess the transform takes out.
TEST(KeyFilters, TablesAreThePublishedOnes) {
  struct Table {
    const char* file;
    std::span<const double> base, first, second;
  };
  const Table tables[] = {
      {"fourier_key_601_2009_sincos.txt", KeySinCos601.Base, KeySinCos601.Sine, KeySinCos601.Cosine},
      {"hankel_key_201_2012_j0j1.txt", KeyHankel201.Base, KeyHankel201.J0, KeyHankel201.J1},
      {"hankel_key_101_2012_j0j1.txt", KeyHankel101.Base, KeyHankel101.J0, KeyHankel101.J1},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.file);
    std::ifstream in(std::string(QUILLON_TEST_DATA) + "/engine/filters/" + t.file);
    ASSERT_TRUE(in.good());
    std::string line;
    size_t k = 0;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream row(line);
      double b = 0, w1 = 0, w2 = 0;
      row >> b >> w1 >> w2;
      ASSERT_LT(k, t.base.size());
      EXPECT_EQ(t.base[k], b) << k;
      EXPECT_EQ(t.first[k], w1) << k;
      EXPECT_EQ(t.second[k], w2) << k;
      ++k;
    }
    EXPECT_EQ(k, t.base.size());
    const double step = std::log(t.base[1] / t.base[0]);
    for (size_t i = 1; i < t.base.size(); ++i) EXPECT_NEAR(std::log(t.base[i] / t.base[i - 1]), step, 1e-12) << i;
  }
  for (const SineCosineFilter* f : {&KeySinCos601}) {
    double cosine = 0.0, sine = 0.0;
    for (size_t k = 0; k < f->Base.size(); ++k) {
      cosine += f->Cosine[k];
      sine += f->Sine[k] / f->Base[k];
    }
    EXPECT_NEAR(cosine, 0.0, 1e-9);
    EXPECT_NEAR(sine / (3.141592653589793 / 2.0) - 1.0, 0.0, 2e-3);
  }
}

}  // namespace
