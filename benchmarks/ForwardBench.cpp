// Speed of CALCLOTEM: one model's curve over 1e-4..1 s (52 times) for each
// component and 1, 3, 5 and 10 layers, the apparent-resistivity displays 4
// (early and late time) and 6 (with the all-time value) of Hz, and 50- and
// 1000-member suites' worth of calls. Measured on an 8-core 2.6 GHz Xeon
// (virtual), pinned to four cores that nothing else ran on (taskset -c 0-3)
// while the other four were busy (load average 13-15): min / median of 10
// runs, and the budget the median holds (runs there vary by up to 1.9x the
// min). One core except BM_SuiteOnCores.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "VOZUVar/MessageBoxes.h"
#include "engine/CalcLotem.h"
#include "engine/SoundingHandler.h"
#include "engine/SuiteMembers.h"
#include "engine/SuiteSettings.h"

namespace {

void Silence(std::string_view, std::string_view) {}

// Alternating resistivities over thicknesses growing with depth.
void MakeModel(SoundingRecord& rec, int32_t layers) {
  SoundingRecord partner;
  rec.Data.NPoints = 52;
  rec.Data.NCurves = 3;
  rec.Data.NDataCols = 1;
  rec.Model.NLayers = layers;
  rec.Model.ValuesPerLayer = 1;
  rec.Model.NParams = 2 * layers - 1;
  ALLOCSOUND(rec, partner);
  for (int32_t k = 1; k <= layers; ++k) rec.Model.Value(k) = (k % 2 == 1) ? 100.0f : 10.0f;
  for (int32_t k = 1; k < layers; ++k) rec.Model.Value(layers + k) = 50.0f * static_cast<float>(k);
}

void Arrange(int32_t component) {
  SuiteSettingsRecord& s = SuiteSettings();
  s.IComponent = component;
  s.IDisplay = component == 3 ? 4 : 3;
  s.Offset = 1000.0f;
  s.TxRxAngle = 60.0f;
  s.AbStart = 1.0e-4f;
  s.AbEnd = 1.0f;
}

void BM_Calclotem(benchmark::State& state) {
  SetWinMsgHook(Silence);
  const auto component = static_cast<int32_t>(state.range(0));
  const auto layers = static_cast<int32_t>(state.range(1));
  SoundingRecord rec;
  MakeModel(rec, layers);
  Arrange(component);
  for (auto _ : state) {
    CALCLOTEM(rec);
    benchmark::DoNotOptimize(rec.Synthetics.Data.data());
  }
  state.SetLabel(component == 1 ? "Ex" : component == 2 ? "Ey" : "Hz");
}
// One curve (ms):       measured                          budget
//   layers           Hz           Ex           Ey           Hz     Ex, Ey
//   1 (half-space)   0.011/0.012  0.007/0.008  0.006/0.006  0.02   0.02
//   3                1.50/1.58    1.02/1.09    0.95/1.08    2.5    1.6
//   5                2.25/2.43    1.54/1.66    1.48/1.73    3.5    2.5
//   10               4.34/4.70    3.03/3.23    2.73/2.86    7      5
BENCHMARK(BM_Calclotem)
    ->ArgsProduct({{3, 1, 2}, {1, 3, 5, 10}})
    ->ArgNames({"component", "layers"})
    ->Unit(benchmark::kMillisecond);

// One 3-layer Hz curve on an apparent-resistivity display: display 4
// 1.45 / 1.53 ms, budget 2.5 ms; display 6 1.77 / 1.93 ms, budget 3 ms.
void BM_Display(benchmark::State& state) {
  SetWinMsgHook(Silence);
  SoundingRecord rec;
  MakeModel(rec, 3);
  Arrange(3);
  SuiteSettings().IDisplay = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    CALCLOTEM(rec);
    benchmark::DoNotOptimize(rec.Synthetics.Data.data());
  }
}
BENCHMARK(BM_Display)->Arg(4)->Arg(6)->ArgName("display")->Unit(benchmark::kMillisecond);

// A hard Hz curve far from the source: 9.96 m of 2.11 ohm-m over 4460 ohm-m
// at 8210 m (the benchmarks' angle and times), dBz/dt (display 1) and with
// the all-time value (display 6). The Hankel sums of the frequencies that
// count most here are off by more than their share of the value, which
// takes the windowed quadrature for them. Medians of CPU time over four
// runs on the shared machine (load average 23 on 8 cores, not pinned, so
// loosely): display 1 5.1 ms, display 6 6.6 ms.
void BM_FarHz(benchmark::State& state) {
  SetWinMsgHook(Silence);
  SoundingRecord rec;
  MakeModel(rec, 2);
  rec.Model.Value(1) = 2.11f;
  rec.Model.Value(2) = 4460.0f;
  rec.Model.Value(3) = 9.96f;
  Arrange(3);
  SuiteSettings().Offset = 8210.0f;
  SuiteSettings().IDisplay = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    CALCLOTEM(rec);
    benchmark::DoNotOptimize(rec.Synthetics.Data.data());
  }
}
BENCHMARK(BM_FarHz)->Arg(1)->Arg(6)->ArgName("display")->Unit(benchmark::kMillisecond);

// A suite of 50 or 1000 members varying the top-layer resistivity of a
// 3-layer model (Hz): 50 members 71.5 / 79.4 ms, budget 120 ms; 1000
// members 1.46 / 1.59 s, budget 2.4 s.
void BM_Suite(benchmark::State& state) {
  SetWinMsgHook(Silence);
  SoundingRecord rec;
  MakeModel(rec, 3);
  Arrange(3);
  const auto members = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    for (int32_t k = 1; k <= members; ++k) {
      rec.Model.Value(1) = 100.0f * static_cast<float>(k) / static_cast<float>(members);
      CALCLOTEM(rec);
    }
    benchmark::DoNotOptimize(rec.Synthetics.Data.data());
  }
}
BENCHMARK(BM_Suite)->Arg(50)->Arg(1000)->ArgName("members")->Unit(benchmark::kMillisecond);

// ---- The suite's members on all cores ----
// The members of BM_Suite computed as the suite's member loop computes
// them: the first on this thread, the rest on worker threads (threads 0:
// one per available core), taken back here in member order; threads 1 is
// the loop on this thread alone. Wall-clock time. One thread 1.45 / 1.54 s,
// budget 2.4 s (and no slower than BM_Suite of 1000 members); the 4 cores
// 0.40 / 0.48 s, budget 0.75 s and a third of one thread's time or less
// (3.6 / 3.2 times faster).
void BM_SuiteOnCores(benchmark::State& state) {
  SetWinMsgHook(Silence);
  SoundingRecord rec, second;
  MakeModel(rec, 3);
  Arrange(3);
  const auto members = static_cast<int32_t>(state.range(0));
  const int32_t threads = state.range(1) > 0 ? static_cast<int32_t>(state.range(1)) : AvailableCores();
  const auto top = [members](int32_t k) { return 100.0f * static_cast<float>(k) / static_cast<float>(members); };
  for (auto _ : state) {
    rec.Model.Value(1) = top(1);
    CALCLOTEM(rec);
    if (threads > 1) {
      std::vector<SuiteMemberInput> inputs(static_cast<size_t>(members - 1));
      for (int32_t k = 2; k <= members; ++k) {
        SuiteMemberInput& in = inputs[static_cast<size_t>(k - 2)];
        in.Model = rec.Model;
        in.Model.Value(1) = top(k);
        in.Offset = SuiteSettings().Offset;
        in.TxRxAngle = SuiteSettings().TxRxAngle;
      }
      SuiteMemberThreads workers;
      workers.Start(threads, std::move(inputs), SuiteSettings(), rec, second, false);
      for (int32_t k = 2; k <= members; ++k) workers.Take(k - 2, rec, second);
    } else {
      for (int32_t k = 2; k <= members; ++k) {
        rec.Model.Value(1) = top(k);
        CALCLOTEM(rec);
      }
    }
    benchmark::DoNotOptimize(rec.Synthetics.Data.data());
  }
  state.counters["threads"] = threads;
}
BENCHMARK(BM_SuiteOnCores)
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->ArgNames({"members", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
