// The input script of a headless run at the largest size a run reads
// (16 MB): of its shortest lines ("wait 1"), and of one line typing a text
// of that size, each read from its file and run to its end; the time, and
// the peak memory beyond what the run held before, against the script's
// size (measured in a child process each, not part of the test run).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/test/Answers.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "tests/support/ChildPeakMemory.h"

namespace {

constexpr size_t kScriptBytes = size_t{16} << 20;

std::string Waits() {
  std::string s;
  s.reserve(kScriptBytes);
  while (s.size() + 7 <= kScriptBytes) s += "wait 1\n";
  return s;
}

std::string LongText() {
  std::string s = "text \"";
  s.append(kScriptBytes - 8, 'q');
  return s + "\"\n";
}

// The script runs as a program's waits run it; what each wait typed is
// taken out of the queue again, as a program would take it.
void ReadAndRun(const std::string& path) {
  std::string error;
  if (!plat::test::loadInputScript(path, error)) ::_exit(2);
  auto& state = plat::detail::state();
  while (state.idle && state.idle()) state.queue.clear();
  plat::setIdleHook({});
}

void BM_Script(benchmark::State& state, std::string (*make)()) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("script_bench_" + std::to_string(::getpid()))).string();
  std::ofstream(path, std::ios::binary) << make();
  long peakKb = 0;
  for (auto _ : state) {
    peakKb = testsupport::ChildPeakGrowthKb([] { plat::test::reset(); }, [&] { ReadAndRun(path); });
    if (peakKb < 0) state.SkipWithError("the child's peak memory could not be measured");
  }
  std::filesystem::remove(path);
  state.counters["script_mb"] = static_cast<double>(kScriptBytes) / (1 << 20);
  state.counters["peak_mb"] = static_cast<double>(peakKb) / 1024;
  state.counters["peak_per_script_byte"] = static_cast<double>(peakKb) * 1024 / static_cast<double>(kScriptBytes);
}
BENCHMARK_CAPTURE(BM_Script, WaitLines, Waits)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Script, LongText, LongText)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
