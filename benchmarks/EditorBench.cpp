// The text editor on a plain file of 50 MB: opening it, typing one
// character into it (with the repaint that follows) and a Page Down, and
// the memory the process holds after opening it and at its peak. And the
// memory a file just below the editor's size limit costs, for short and for
// ordinary lines, in bytes per byte of the file beyond the empty editor.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/test/Test.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "toolkit/core/ChildWindows.h"
#include "toolkit/core/EditorWindow.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/RootWindow.h"
#include "toolkit/core/Startup.h"
#include "toolkit/core/WindowApi.h"

namespace {

constexpr size_t kFileBytes = 50u << 20;
constexpr size_t kLimitFileBytes = 99u << 20;

// A plain file of lines of words, made once.
const std::string& BigFile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / ("editor_bench_" + std::to_string(::getpid()) + ".txt")).string();
    std::ofstream out(p, std::ios::binary);
    const std::string line = "The quick brown fox jumps over the lazy dog; sounding 0042 at 1.5e-3 s.\r\n";
    for (size_t n = 0; n < kFileBytes; n += line.size()) out << line;
    return p;
  }();
  return path;
}

double ResidentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}
// The resident set's high-water mark, in bytes; ResetPeak() starts it again
// from what is resident now.
double PeakBytes() {
  double kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
  }
  return kb * 1024;
}
void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}
double PeakMb() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024;
}

// The toolkit with its main window and a child window turned into a plain
// text editor of the big file.
struct Stage {
  Stage() {
    plat::test::reset();
    ResetToolkitForTest();
    WStartup(" ");
    YYERRMODE(0);
    WindowOpenRecordType record;
    record.Options = 39;
    record.X = 100;
    record.Y = 100;
    record.Width = 800;
    record.Height = 600;
    record.Title = "Editor speed";
    record.Title.resize(80, ' ');
    WindowOpenRecord(record, 256);
    int32_t width = 700, height = 500, dialog = 0;
    YYChildWindowOpen(20, 20, width, height, window, kOptionSystemMenu | kOptionStatusBar, 0, {}, dialog, 0, -1, "Big");
    int32_t w = 0, h = 0;
    YYWindowSelect(w, h, window);
  }
  ~Stage() {
    WShutdown();
    ResetToolkitForTest();
    plat::test::reset();
  }
  void Open(const std::string& file = BigFile()) {
    int32_t status = 0, mode = 2;
    YYEditorOpen(status, mode, 0, 0, 4, 10, -1, -1, file, "");
    plat::test::pump();
  }
  plat::Hwnd Control() const { return YYEditorRecordOf(WindowTables().Frame[static_cast<size_t>(window)])->EditControl; }
  int32_t window = 0;
};

void BM_Open50MbPlainFile(benchmark::State& state) {
  BigFile();
  double before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Stage stage;
      before = ResidentMb();
      state.ResumeTiming();
      stage.Open();
      state.PauseTiming();
      after = ResidentMb();
    }
    state.ResumeTiming();
  }
  state.counters["resident_after_open_MB"] = after;
  state.counters["held_by_the_open_MB"] = after - before;
  state.counters["peak_MB"] = PeakMb();
}
BENCHMARK(BM_Open50MbPlainFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// A plain file of 99 MB (below the editor's limit) of lines of `chars`
// characters each, LF line ends, made once per length.
std::map<int, std::string>& LimitFiles() {
  static std::map<int, std::string> made;
  return made;
}
const std::string& LimitFile(int chars) {
  std::string& path = LimitFiles()[chars];
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() /
            ("editor_bench_" + std::to_string(::getpid()) + "_" + std::to_string(chars) + ".txt"))
               .string();
    std::string line;
    for (int k = 0; k < chars; ++k) line += static_cast<char>('a' + k % 26);
    line += '\n';
    std::ofstream out(path, std::ios::binary);
    for (size_t n = 0; n + line.size() <= kLimitFileBytes; n += line.size()) out << line;
  }
  return path;
}

// Memory of a file just below the limit: what the open holds and its peak
// beyond the empty editor, per byte of the file.
void BM_OpenFileBelowTheLimit(benchmark::State& state) {
  const std::string& file = LimitFile(static_cast<int>(state.range(0)));
  const double bytes = static_cast<double>(std::filesystem::file_size(file));
  double held = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Stage stage;
      const double before = ResidentMb() * (1 << 20);
      ResetPeak();
      state.ResumeTiming();
      stage.Open(file);
      state.PauseTiming();
      held = ResidentMb() * (1 << 20) - before;
      peak = PeakBytes() - before;
    }
    state.ResumeTiming();
  }
  state.counters["file_MB"] = bytes / (1 << 20);
  state.counters["held_per_file_byte"] = held / bytes;
  state.counters["peak_per_file_byte"] = peak / bytes;
}
BENCHMARK(BM_OpenFileBelowTheLimit)->ArgName("line_chars")->Arg(2)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TypeOneCharacterInto50MbFile(benchmark::State& state) {
  Stage stage;
  stage.Open();
  plat::setFocus(stage.Control());
  for (auto _ : state) {
    plat::test::typeText("x");
    plat::test::pump();
    plat::updateWindow(stage.Control());
  }
  state.counters["peak_MB"] = PeakMb();
}
BENCHMARK(BM_TypeOneCharacterInto50MbFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageDownIn50MbFile(benchmark::State& state) {
  Stage stage;
  stage.Open();
  plat::setFocus(stage.Control());
  for (auto _ : state) {
    plat::test::key(plat::vk::Next);
    plat::test::pump();
    plat::updateWindow(stage.Control());
  }
  state.counters["peak_MB"] = PeakMb();
}
BENCHMARK(BM_PageDownIn50MbFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(BigFile());
  for (const auto& [chars, path] : LimitFiles()) std::filesystem::remove(path);
  return 0;
}
