// Speed of the page redrawn as a user resizing the window makes it: the
// program started in a window of 1000 x 700 pixels with a suite of 200
// members (the count typed into the suite's type page, every other page
// passed with "Next >"), then the window's frame dragged by its lower
// right corner to 500 sizes, each one the run has not drawn before, and
// the page drawn at each. Measured: one such resize with the page drawn
// (the CPU time per redraw; 500 of them in one run, the first after the
// start-up's page).
//
// It reaches the program only through what a user does (the suite pages,
// the frame's drag) and through records every version of the program
// keeps (the suite's results, the label store's count). Not part of the
// test run:
//
//   taskset -c 2 build/benchmarks/redraw_bench
//   valgrind --tool=callgrind --toggle-collect='*ResizeAndDraw*' build/benchmarks/redraw_bench
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "app/DisplaySettings.h"
#include "app/Quillon.h"
#include "benchmarks/ProgramBench.h"
#include "engine/SuiteResults.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "toolkit/core/RootWindow.h"

namespace {

using benchprogram::AnswerSuitePages;
using benchprogram::Drain;
using benchprogram::EndProcess;
using benchprogram::FreshProcess;
using benchprogram::Place;

constexpr int kMembers = 200;
constexpr int kRedraws = 500;

// The window's outer size for redraw k (0 .. kRedraws - 1): widths
// 600..1269 and heights 450..999 stepped by numbers prime to their spans,
// so that no two redraws share a size and each differs from the last by
// tens of pixels each way.
std::pair<int, int> SizeOf(int k) { return {600 + (k * 53) % 670, 450 + (k * 31) % 550}; }

// The window's place and size at the start: 1000 x 700 pixels, no size
// the redraws take.
constexpr std::string_view kStartWindow =
    "[Windows]\r\nDialog X=   -1\r\nDialog Y=   -1\r\nWindow X=    8\r\nWindow Y=    8\r\n"
    "Window W= 1000\r\nWindow H=  700\r\nWindow State=    1\r\n";

// One redraw: the frame dragged to the size, the page drawn at it (a
// function of its own, so that a profiler can count the redraws alone:
// valgrind --tool=callgrind --toggle-collect='*ResizeAndDraw*').
[[gnu::noinline]] void ResizeAndDraw(plat::Hwnd frame, int w, int h) {
  plat::test::dragFrameSize(frame, {w, h});
  Drain();
}

void BM_RedrawAtANewWindowSize(benchmark::State& state) {
  Place place(std::string(), kStartWindow);
  FreshProcess();
  AnswerSuitePages(kMembers);
  QuillonStartup();
  plat::setIdleHook({});
  Drain();
  if (!SuiteResults().Snapshot.Valid || SuiteResults().Snapshot.Computed != kMembers) {
    state.SkipWithError("the start-up computed no suite of 200 members");
    EndProcess();
    return;
  }
  const plat::Hwnd frame = WindowTables().Frame[0];
  const plat::Hwnd client = WindowTables().Client[0];
  std::set<std::pair<int, int>> areas;
  int k = 0, missed = 0;
  for (auto _ : state) {
    const auto [w, h] = SizeOf(k++ % kRedraws);
    ResizeAndDraw(frame, w, h);
    plat::Rect outer, area;
    plat::getWindowRect(frame, outer);
    plat::getClientRect(client, area);
    missed += outer.width() != w || outer.height() != h;
    areas.insert({area.width(), area.height()});
  }
  if (missed > 0) state.SkipWithError("the frame did not take every size it was dragged to");
  state.counters["members"] = SuiteResults().Snapshot.Computed;
  state.counters["labels"] = LabelStore().LabelCount;
  state.counters["sizes"] = static_cast<double>(areas.size());
  EndProcess();
}
BENCHMARK(BM_RedrawAtANewWindowSize)->Iterations(kRedraws)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
