// Speed of CALCLOTEM: one model's curve over 1e-4..1 s (52 times) for each
// component and 1, 3, 5 and 10 layers, the apparent-resistivity displays 4
// (early and late time) and 6 (with the all-time value) of Hz, and 50- and
// 1000-member suites' worth of calls. Budget held, on one core, against the
// engine as it was before it was made right on hard models (late Hz of
// conductive over resistive earths, late Hz at short offsets, the all-time
// value's first times, thin tops): one Hz curve (3 layers) and the all-time
// display (display 6) at most 0.8 times its time, one Ex or Ey curve at most
// 0.5 times. Measured by instruction counts of one call: Hz 0.65 and 0.66
// for 3 and 5 layers, display 4 0.65, display 6 0.69, Ex 0.44, Ey 0.46 (Hz
// far from the source against its diffusion depths takes a closed
// expansion in place of the Hankel sums, and computes more of its spectrum
// toward direct current); on one core, interleaved, median of three on a
// loaded machine: Hz 0.60 and 0.65, display 4 0.64, display 6 0.74, Ex
// 0.43, Ey 0.45.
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
BENCHMARK(BM_Calclotem)
    ->ArgsProduct({{3, 1, 2}, {1, 3, 5, 10}})
    ->ArgNames({"component", "layers"})
    ->Unit(benchmark::kMillisecond);

// One 3-layer Hz curve on an apparent-resistivity display.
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

// A suite of 50 or 1000 members varying the top-layer resistivity of a
// 3-layer model (Hz).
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
// the loop on this thread alone. Wall-clock time. Budget: 1000 members on
// 4 cores in a third of the time of one thread or less, and on one core
// never slower than BM_Suite.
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
