// The digits test of a label's text (CellReadsText of a text holding a
// digit) at its first call for a cell: cells 10 to 1500 pixels high and
// half as wide, a very wide and low one and a very tall and narrow one,
// each asked with the test's memo forgotten and the screen's fonts made
// anew, as for a size the program has not met before. A pointer step, a
// redraw or a page set-up asks it for every label size it meets; each
// first call stays within 10 ms. Not part of the test run.
#include <benchmark/benchmark.h>

#include "VOZUVar/PlotText.h"
#include "platform/font/Font.h"

namespace {

void BM_DigitsTestFirstCall(benchmark::State& state) {
  const auto across = static_cast<float>(state.range(0)), high = static_cast<float>(state.range(1));
  bool reads = false;
  for (auto _ : state) {
    state.PauseTiming();
    ResetDigitsReadings();
    plat::font::resetFonts();
    // (the font library started again, as it stays all run long, with a
    // font of the window's own)
    plat::LogFont window;
    window.height = -12;
    window.faceName = "Arial";
    plat::font::realize(window);
    state.ResumeTiming();
    reads = CellReadsText(across, high, "0");
    benchmark::DoNotOptimize(reads);
  }
  state.counters["reads"] = reads ? 1.0 : 0.0;
}
BENCHMARK(BM_DigitsTestFirstCall)
    ->ArgNames({"across", "high"})
    ->Args({5, 10})
    ->Args({10, 20})
    ->Args({20, 40})
    ->Args({40, 80})
    ->Args({80, 160})
    ->Args({160, 320})
    ->Args({320, 640})
    ->Args({500, 1000})
    ->Args({750, 1500})
    ->Args({1500, 12})
    ->Args({3, 1500})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
