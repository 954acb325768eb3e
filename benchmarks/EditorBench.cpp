// The text editor on a plain file of 50 MB: opening it, typing one
// character into it (with the repaint that follows) and a Page Down, and
// the memory the process holds after opening it and at its peak. And the
// memory a file just below the editor's size limit costs, for short,
// ordinary and empty lines (LF, CR or CR LF line ends), in bytes per byte
// of the file beyond the empty editor, also for rich text. Keys in a file
// of one long line (Up, Down, Page Up, Page Down at its end, typing), a
// click in a long edit field, and on a file of many short lines just
// below the limit: a typed character, then Ctrl+End, Ctrl+Home,
// Shift+Ctrl+End and Undo, and the whole text replaced and put back, each
// timed (wall clock) with the repaint that follows it. The first edits
// after such a file (or one of a single line) is opened, at its start,
// middle and end, in CPU seconds of the process with their repaints. The
// peak memory of saving such a file.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>
#include <string>

#include "platform/ctl/Controls.h"
#include "platform/ctl/TextWork.h"
#include "platform/test/Test.h"
#include "platform/win/Keys.h"
#include "platform/win/Window.h"
#include "toolkit/core/ChildWindows.h"
#include "toolkit/core/EditorDocuments.h"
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
  // flags 1: lines wrap at the window's width
  void Open(const std::string& file = BigFile(), int32_t flags = 0) {
    int32_t status = 0, mode = 2;
    YYEditorOpen(status, mode, 0, flags, 4, 10, -1, -1, file, "");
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
// characters each, with LF (0), CR (1) or CR LF (2) line ends, made once
// per kind.
std::map<std::pair<int, int>, std::string>& LimitFiles() {
  static std::map<std::pair<int, int>, std::string> made;
  return made;
}
const std::string& LimitFile(int chars, int ends = 0) {
  std::string& path = LimitFiles()[{chars, ends}];
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() / ("editor_bench_" + std::to_string(::getpid()) + "_" +
                                                      std::to_string(chars) + "_" + std::to_string(ends) + ".txt"))
               .string();
    std::string line;
    for (int k = 0; k < chars; ++k) line += static_cast<char>('a' + k % 26);
    line += ends == 0 ? "\n" : ends == 1 ? "\r" : "\r\n";
    std::string block;
    while (block.size() + line.size() <= (1u << 16)) block += line;
    std::ofstream out(path, std::ios::binary);
    size_t n = 0;
    for (; n + block.size() <= kLimitFileBytes; n += block.size()) out << block;
    for (; n + line.size() <= kLimitFileBytes; n += line.size()) out << line;
  }
  return path;
}

// Memory of a file just below the limit: what the open holds and its peak
// beyond the empty editor, per byte of the file.
void BM_OpenFileBelowTheLimit(benchmark::State& state) {
  const std::string& file = LimitFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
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
BENCHMARK(BM_OpenFileBelowTheLimit)
    ->ArgNames({"line_chars", "ends"})
    ->Args({2, 0})
    ->Args({60, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Seconds a step takes with the repaint that follows it.
template <class Fn>
double Seconds(plat::Hwnd control, Fn&& step) {
  const auto t0 = std::chrono::steady_clock::now();
  step();
  plat::test::pump();
  plat::updateWindow(control);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A file just below the limit of short lines (2 characters, or none):
// one character typed at its start, then Ctrl+End, Ctrl+Home,
// Shift+Ctrl+End and Undo (Ctrl+Z), each timed.
void BM_KeysInFileBelowTheLimit(benchmark::State& state) {
  const std::string& file = LimitFile(static_cast<int>(state.range(0)));
  std::map<std::string, double> worst;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Stage stage;
      stage.Open(file);
      const plat::Hwnd c = stage.Control();
      plat::setFocus(c);
      plat::test::pump();
      plat::updateWindow(c);
      const std::pair<const char*, std::function<void()>> steps[] = {
          {"type_s", [] { plat::test::typeText("x"); }},
          {"ctrl_end_s", [] { plat::test::key(plat::vk::End, plat::test::kCtrl); }},
          {"ctrl_home_s", [] { plat::test::key(plat::vk::Home, plat::test::kCtrl); }},
          {"shift_ctrl_end_s", [] { plat::test::key(plat::vk::End, plat::test::kCtrl | plat::test::kShift); }},
          {"undo_s", [] { plat::test::key('Z', plat::test::kCtrl); }},
      };
      for (const auto& [name, step] : steps) worst[name] = std::max(worst[name], Seconds(c, step));
    }
    state.ResumeTiming();
  }
  for (const auto& [name, s] : worst) state.counters[name] = s;
}
BENCHMARK(BM_KeysInFileBelowTheLimit)->ArgName("line_chars")->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// CPU seconds of the whole process (user and system, the page faults of
// memory it touches included) that a step takes with the repaint that
// follows it: other work on a loaded machine does not count.
double ProcessCpu() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
template <class Fn>
double CpuSeconds(plat::Hwnd control, Fn&& step) {
  const double t0 = ProcessCpu();
  step();
  plat::test::pump();
  plat::updateWindow(control);
  return ProcessCpu() - t0;
}

const std::string& LongLineFile(int chars);

// The first edits after a file just below the limit is opened, with no
// edit or warm-up before them: the caret put at the text's start (at 0),
// its middle (1) or its end (2), then a character typed, Backspace and
// Undo (backspace_first 0), or Backspace, a character typed and Undo (1),
// then Enter and Undo, each in CPU seconds of the process with its
// repaint; then Ctrl+End (which lays out what the edits left to be laid
// out in lines that wrap). Files of 2-character or empty lines with LF (ends 0), CR (1) or
// CR LF (2) line ends, and one line of the whole size (line_chars -1) that
// wraps at the window's width or not.
void BM_FirstEditsAfterOpen(benchmark::State& state) {
  const int chars = static_cast<int>(state.range(0));
  const std::string& file = chars < 0 ? LongLineFile(static_cast<int>(kLimitFileBytes)) : LimitFile(chars, static_cast<int>(state.range(1)));
  const int where = static_cast<int>(state.range(2));
  const bool backspaceFirst = state.range(3) != 0;
  const int32_t flags = static_cast<int32_t>(state.range(4));
  std::map<std::string, double> worst;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Stage stage;
      stage.Open(file, flags);
      const plat::Hwnd c = stage.Control();
      plat::setFocus(c);
      if (where == 2) {
        plat::test::key(plat::vk::End, plat::test::kCtrl);
      } else if (where == 1) {
        // the middle of a line (of the one line) in the middle of the text
        const auto n = plat::sendMessage(c, plat::wm::GetTextLength, 0, 0);
        plat::CharRange r{static_cast<int32_t>(n / 2), static_cast<int32_t>(n / 2)};
        plat::sendMessage(c, plat::emr::ExSetSel, 0, reinterpret_cast<plat::LParam>(&r));
      }
      plat::test::pump();
      plat::updateWindow(c);
      const auto type = [] { plat::test::typeText("x"); };
      const auto back = [] { plat::test::key(plat::vk::Back); };
      const auto undo = [] { plat::test::key('Z', plat::test::kCtrl); };
      const auto enter = [] { plat::test::key(plat::vk::Return); };
      const std::pair<const char*, std::function<void()>> steps[] = {
          {backspaceFirst ? "backspace_s" : "type_s", backspaceFirst ? std::function<void()>(back) : type},
          {backspaceFirst ? "type_s" : "backspace_s", backspaceFirst ? std::function<void()>(type) : back},
          {"undo_s", undo},
          {"enter_s", enter},
          {"undo_enter_s", undo},
          {"then_ctrl_end_s", [] { plat::test::key(plat::vk::End, plat::test::kCtrl); }},
      };
      state.ResumeTiming();
      for (const auto& [name, step] : steps) worst[name] = std::max(worst[name], CpuSeconds(c, step));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  for (const auto& [name, s] : worst) state.counters[name] = s;
}
void FirstEditsCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"line_chars", "ends", "at", "backspace_first", "wrap"});
  for (const auto& [chars, ends, wrap] : {std::tuple{2, 0, 0}, {0, 0, 0}, {2, 1, 0}, {0, 1, 0}, {2, 2, 0}, {-1, 0, 0}, {-1, 0, 1}})
    for (int at : {0, 1, 2})
      for (int backspaceFirst : {0, 1})
        if (!(at == 0 && backspaceFirst)) b->Args({chars, ends, at, backspaceFirst, wrap});
}
BENCHMARK(BM_FirstEditsAfterOpen)->Apply(FirstEditsCases)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file of one line of `chars` characters ("w w w ..."), no line end.
std::map<int, std::string>& LongLineFiles() {
  static std::map<int, std::string> made;
  return made;
}
const std::string& LongLineFile(int chars) {
  std::string& path = LongLineFiles()[chars];
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() /
            ("editor_bench_" + std::to_string(::getpid()) + "_line_" + std::to_string(chars) + ".txt"))
               .string();
    std::string text;
    for (int k = 0; k < chars; ++k) text += k % 2 ? ' ' : 'w';
    std::ofstream(path, std::ios::binary) << text;
  }
  return path;
}

// Up, Down, Page Up and Page Down with the caret at the end of a long
// line (that does not wrap, or wraps at the window's width), and a
// character typed there and undone: the worst of each key over the
// iterations, and the character widths the typing and the undo looked up
// per character of the line; then the same keys, typing and undo at the
// line's start.
void BM_KeysOnOneLongLine(benchmark::State& state) {
  const std::string& file = LongLineFile(static_cast<int>(state.range(0)));
  Stage stage;
  stage.Open(file, static_cast<int32_t>(state.range(1)));
  const plat::Hwnd c = stage.Control();
  plat::setFocus(c);
  plat::test::key(plat::vk::End, plat::test::kCtrl);
  plat::test::pump();
  plat::updateWindow(c);
  std::map<std::string, double> worst;
  const std::pair<const char*, uint32_t> keys[] = {
      {"up_s", plat::vk::Up}, {"down_s", plat::vk::Down}, {"page_up_s", plat::vk::Prior}, {"page_down_s", plat::vk::Next}};
  for (auto _ : state) {
    for (const auto& [name, vk] : keys) {
      const uint32_t key = vk;
      worst[name] = std::max(worst[name], Seconds(c, [key] { plat::test::key(key); }));
    }
    // a character typed at the caret and taken back
    const uint64_t before = plat::textWork().widths;
    worst["type_s"] = std::max(worst["type_s"], Seconds(c, [] { plat::test::typeText("x"); }));
    const uint64_t typed = plat::textWork().widths;
    worst["undo_s"] = std::max(worst["undo_s"], Seconds(c, [] { plat::test::key('Z', plat::test::kCtrl); }));
    worst["type_widths_per_char"] = static_cast<double>(typed - before) / static_cast<double>(state.range(0));
    worst["undo_widths_per_char"] = static_cast<double>(plat::textWork().widths - typed) / static_cast<double>(state.range(0));
    // the same at the line's start: the keys (the worst of the four), a
    // character typed and undone
    state.PauseTiming();
    plat::test::key(plat::vk::Home, plat::test::kCtrl);
    plat::test::pump();
    plat::updateWindow(c);
    state.ResumeTiming();
    for (const auto& [name, vk] : keys) {
      const uint32_t key = vk;
      worst["start_keys_s"] = std::max(worst["start_keys_s"], Seconds(c, [key] { plat::test::key(key); }));
    }
    worst["start_type_s"] = std::max(worst["start_type_s"], Seconds(c, [] { plat::test::typeText("x"); }));
    worst["start_undo_s"] = std::max(worst["start_undo_s"], Seconds(c, [] { plat::test::key('Z', plat::test::kCtrl); }));
    state.PauseTiming();
    plat::test::key(plat::vk::End, plat::test::kCtrl);
    plat::test::pump();
    plat::updateWindow(c);
    state.ResumeTiming();
  }
  for (const auto& [name, s] : worst) state.counters[name] = s;
}
BENCHMARK(BM_KeysOnOneLongLine)
    ->ArgNames({"line_chars", "wrap"})
    ->Args({20000, 0})
    ->Args({80000, 0})
    ->Args({1 << 20, 0})
    ->Args({99 << 20, 0})
    ->Args({1 << 20, 1})
    ->Args({99 << 20, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A click in the middle of a single-line edit field of `chars` characters
// whose limit was raised, shown at its end.
void BM_ClickInLongEditField(benchmark::State& state) {
  plat::test::reset();
  plat::WindowClass wc;
  wc.name = "BenchHost";
  wc.proc = plat::defWindowProc;
  plat::registerClass(wc);
  const plat::Hwnd host = plat::createWindow("BenchHost", "host", plat::ws::Popup | plat::ws::Visible, 0, 0, 500, 100);
  const plat::Hwnd e = plat::createWindowEx(0, plat::kEditClass, "", plat::ws::Child | plat::ws::Visible | plat::es::AutoHScroll,
                                            10, 10, 400, 24, host, {}, 100);
  plat::sendMessage(e, plat::em::LimitText, 0, 0);
  std::string text;
  for (int k = 0; k < state.range(0); ++k) text += k % 2 ? ' ' : 'w';
  plat::setWindowText(e, text);
  plat::setFocus(e);
  plat::test::key(plat::vk::End);
  plat::test::pump();
  plat::updateWindow(e);
  double worst = 0;
  for (auto _ : state) {
    worst = std::max(worst, Seconds(e, [e] { plat::test::click(plat::test::Button::Left, plat::test::at(e, {200, 12})); }));
    state.PauseTiming();
    plat::test::key(plat::vk::End);
    plat::test::pump();
    state.ResumeTiming();
  }
  state.counters["click_s"] = worst;
  plat::test::reset();
}
BENCHMARK(BM_ClickInLongEditField)->ArgName("chars")->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// A rich-text file just below the limit in a rich-text editor: plain text
// in one format (0), or characters that change format every one or two
// (1). The peak beyond the empty editor per byte of the file.
void BM_OpenRtfBelowTheLimit(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("editor_bench_" + std::to_string(::getpid()) + "_" + std::to_string(state.range(0)) + ".rtf"))
                               .string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    std::string block;
    while (block.size() < 65536) block += state.range(0) == 0 ? "abcdefgh" : "\\b a\\b0 b";
    for (size_t n = 0; n + block.size() < kLimitFileBytes - 100; n += block.size()) out << block;
    out << "}";
  }
  const double bytes = static_cast<double>(std::filesystem::file_size(path));
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Stage stage;
      const double before = ResidentMb() * (1 << 20);
      ResetPeak();
      state.ResumeTiming();
      stage.Open(path, 0x40);
      state.PauseTiming();
      peak = PeakBytes() - before;
    }
    state.ResumeTiming();
  }
  state.counters["file_MB"] = bytes / (1 << 20);
  state.counters["peak_per_file_byte"] = peak / bytes;
  std::filesystem::remove(path);
}
BENCHMARK(BM_OpenRtfBelowTheLimit)->ArgName("formats_change")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole of a file of 2-character lines just below the limit selected
// (Ctrl+A) and replaced by a typed character, then Undo (which lays out
// the whole text it puts back) and Redo, each timed.
void BM_ReplaceEverythingAndUndo(benchmark::State& state) {
  const std::string& file = LimitFile(2);
  std::map<std::string, double> worst;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Stage stage;
      stage.Open(file);
      const plat::Hwnd c = stage.Control();
      plat::setFocus(c);
      plat::test::pump();
      const std::pair<const char*, std::function<void()>> steps[] = {
          {"select_all_s", [] { plat::test::key('A', plat::test::kCtrl); }},
          {"type_s", [] { plat::test::typeText("x"); }},
          {"undo_s", [] { plat::test::key('Z', plat::test::kCtrl); }},
          {"redo_s", [] { plat::test::key('Y', plat::test::kCtrl); }},
      };
      for (const auto& [name, step] : steps) worst[name] = std::max(worst[name], Seconds(c, step));
    }
    state.ResumeTiming();
  }
  for (const auto& [name, s] : worst) state.counters[name] = s;
}
BENCHMARK(BM_ReplaceEverythingAndUndo)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file of empty lines (LF line ends) just below the limit, saved (with
// CR LF line ends, twice its size): the peak during the save beyond the
// empty editor, per byte of the file opened.
void BM_SaveFileBelowTheLimit(benchmark::State& state) {
  const std::string& file = LimitFile(0, 0);
  const std::string saved = file + ".saved";
  const double bytes = static_cast<double>(std::filesystem::file_size(file));
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Stage stage;
      const double before = ResidentMb() * (1 << 20);
      stage.Open(file);
      const plat::Hwnd frame = WindowTables().Frame[static_cast<size_t>(stage.window)];
      YYEditorRecordOf(frame)->FileName = saved;
      ResetPeak();
      state.ResumeTiming();
      YYEditorSave(frame, 0);
      state.PauseTiming();
      peak = PeakBytes() - before;
    }
    state.ResumeTiming();
  }
  state.counters["saved_MB"] = static_cast<double>(std::filesystem::file_size(saved)) / (1 << 20);
  state.counters["peak_per_file_byte"] = peak / bytes;
  std::filesystem::remove(saved);
}
BENCHMARK(BM_SaveFileBelowTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(BigFile());
  for (const auto& [kind, path] : LimitFiles()) std::filesystem::remove(path);
  for (const auto& [chars, path] : LongLineFiles()) std::filesystem::remove(path);
  return 0;
}
