// The labels' fit (FitLabels) for a heap of labels the user moved: 12, 25
// and 50 labels of their own dropped within an inch of one another on the
// curve graph's room, each pair of them in each other's way, as a drag
// meets them at every pointer motion; and the suite's block of 50 as the
// program lays it out. Not part of the test run.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/LabelFit.h"

namespace {

constexpr LabelRoomBox kRoom{0.06f, 4.78f, 0.06f, 5.78f};

void Fit(benchmark::State& state, const std::vector<FitLabel>& labels) {
  FitCost cost;
  for (auto _ : state) {
    std::vector<LabelBox> out = FitLabels(labels, kRoom, {}, &cost);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["labels"] = static_cast<double>(labels.size());
  state.counters["pairs"] = static_cast<double>(cost.pairsCompared) / static_cast<double>(state.iterations());
}

void BM_FitMovedLabelsInAHeap(benchmark::State& state) {
  std::mt19937 random(50);
  std::uniform_real_distribution<float> place(2.0f, 3.0f), width(0.3f, 0.75f);
  std::vector<FitLabel> labels;
  for (int64_t i = 0; i < state.range(0); ++i)
    labels.push_back({LabelBox::Around(place(random), place(random), width(random), 0.3f), FitKind::kOwn});
  Fit(state, labels);
}
BENCHMARK(BM_FitMovedLabelsInAHeap)->Arg(12)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_FitABlockOfFifty(benchmark::State& state) {
  std::vector<FitLabel> labels{{LabelBox::Around(1.9f, 1.65f, 3.5f, 0.3f), FitKind::kBlock}};
  for (int column = 0; column < 7; ++column)
    for (int row = 0; row < 7; ++row)
      labels.push_back({LabelBox::Around(0.31f + 0.5f * static_cast<float>(column), 1.35f - 0.3f * static_cast<float>(row),
                                         0.5f, 0.3f),
                        FitKind::kBlock});
  Fit(state, labels);
}
BENCHMARK(BM_FitABlockOfFifty)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
