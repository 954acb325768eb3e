// Speed of the suite work: a 50-member suite of a 3-layer model at 42 times,
// Hz with early, late and all-time apparent resistivity (the member loop,
// the ranges, the scaling and the labels), and a 1000-member suite.
// Wall-clock time. Measured on an 8-core 2.6 GHz Xeon (virtual), pinned to
// four cores (taskset -c 0-3) with the other four mostly idle (load average
// 2-3.5): min / median of 5 rounds, and the budget the median holds (runs
// under load vary by up to 1.6x the min):
//   members  threads                 measured           budget
//        50  1 (one core)            107 / 108 ms       200 ms
//      1000  1 (one core)            2.19 / 2.20 s      4 s
//        50  0 (the 4 cores)         36 / 39 ms         75 ms
//      1000  0 (the 4 cores)         0.59 / 0.62 s      1.2 s, and a third
//                                                       of one thread's
//                                                       time or less (3.5
//                                                       times faster)
// Its members reach times late for their layers, where their own sums hold
// the late values (1e-6 to 1e-4 of their terms), so the spectrum less the
// basement's half-space is not summed for them: the 50 members take 1.31e9
// instructions (1.95e9 where it was summed in 28 of them, 0.64e9 of that
// in its sums).
#include <benchmark/benchmark.h>

#include <string_view>

#include "VOZUVar/MessageBoxes.h"
#include "engine/ModelSuite.h"
#include "engine/SoundingHandler.h"
#include "engine/SuiteResults.h"
#include "engine/SuiteSettings.h"

namespace {

void Silence(std::string_view, std::string_view) {}

void DefineSuite(int32_t members) {
  ResetSoundings();
  ResetSuiteResults();
  ResetSuiteSettings();
  SoundingRecord& base = SuiteBaseModel().Primary;
  SoundingRecord partner;
  base.Data.NPoints = 1;
  base.Data.NCurves = 1;
  base.Data.NDataCols = 1;
  base.Data.NCurveSets = 1;
  base.Model.NLayers = 3;
  base.Model.ValuesPerLayer = 1;
  base.Model.NParams = 5;
  ALLOCSOUND(base, partner);
  const float values[] = {100.0f, 10.0f, 1000.0f, 100.0f, 200.0f};
  for (int32_t k = 1; k <= 5; ++k) base.Model.Value(k) = values[k - 1];
  SuiteSettingsRecord& s = SuiteSettings();
  s.NSuite = members;
  s.ISuiteType = 1;  // the second layer's resistivity, 1..members ohm-m
  s.ILayer = 2;
  s.IComponent = 3;
  s.IDisplay = 6;
  for (int32_t k = 0; k < members; ++k) s.VParam[static_cast<size_t>(k)] = 1.0f + static_cast<float>(k);
}

void BM_ModelSuite(benchmark::State& state) {
  SetWinMsgHook(Silence);  // "Too many labels" beyond the 50th
  const auto members = static_cast<int32_t>(state.range(0));
  DefineSuite(members);
  SetSuiteThreads(static_cast<int32_t>(state.range(1)));
  for (auto _ : state) {
    if (ComputeSuite() != kSuiteComputed) state.SkipWithError("suite refused");
    benchmark::DoNotOptimize(SuiteResults().SuiteCurves.data());
  }
  state.counters["times"] = SuiteResults().SuiteNT;
  SetWinMsgHook(nullptr);
  SetSuiteThreads(0);
}
BENCHMARK(BM_ModelSuite)
    ->ArgsProduct({{50, 1000}, {1, 0}})
    ->ArgNames({"members", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
