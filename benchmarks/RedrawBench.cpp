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
// keeps (the suite's results, the label store's count), so that the same
// source measures older and newer trees alike: laid over a tree from
// before the benchmarks' shared header and the tests' in-process program,
// it builds unchanged, which is why it keeps its own copies of their
// start, suite pages and end. Not part of the test run:
//
//   taskset -c 2 build/benchmarks/redraw_bench
//   valgrind --tool=callgrind --toggle-collect='*ResizeAndDraw*' build/benchmarks/redraw_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/MessageBoxes.h"
#include "VOZUVar/NumericHelpers.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/RecordFormatter.h"
#include "app/DisplaySettings.h"
#include "app/Quillon.h"
#include "app/ViewProperties.h"
#include "engine/AsciiOut.h"
#include "engine/Convolution.h"
#include "engine/FIELDS.h"
#include "engine/ForwardCommon.h"
#include "engine/SoundingHandler.h"
#include "engine/SuiteResults.h"
#include "engine/SuiteSettings.h"
#include "platform/os/Os.h"
#include "platform/print/Printer.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "tests/toolkit/graphics/RecordingDriver.h"
#include "toolkit/core/CommonDialogs.h"
#include "toolkit/core/EditorWindow.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/EventStore.h"
#include "toolkit/core/Events.h"
#include "toolkit/core/HelpDisplay.h"
#include "toolkit/core/NumberText.h"
#include "toolkit/core/OsServices.h"
#include "toolkit/core/RootWindow.h"
#include "toolkit/core/Startup.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/core/WindowDrawing.h"
#include "toolkit/dialogs/DialogServices.h"
#include "toolkit/dialogs/DialogTable.h"
#include "toolkit/dialogs/GridControl.h"
#include "toolkit/dialogs/NumericFields.h"
#include "toolkit/graphics/GraphicsArea.h"
#include "toolkit/graphics/PresentationGraphics.h"
#include "toolkit/graphics/PrinterPages.h"
#include "toolkit/graphics/PrinterSettings.h"
#include "toolkit/graphics/ScreenDriver.h"
#include "toolkit/hardcopy/BitImage.h"
#include "toolkit/hardcopy/DumpPage.h"
#include "toolkit/hardcopy/MemoryRaster.h"
#include "toolkit/hardcopy/PrintManagerDriver.h"
#include "toolkit/hardcopy/RasterPrinter.h"
#include "toolkit/hardcopy/WmfDriver.h"

namespace {

constexpr int kMembers = 200;
constexpr int kRedraws = 500;

// The window's outer size for redraw k (0 .. kRedraws - 1): widths
// 600..1269 and heights 450..999 stepped by numbers prime to their spans,
// so that no two redraws share a size and each differs from the last by
// tens of pixels each way.
std::pair<int, int> SizeOf(int k) { return {600 + (k * 53) % 670, 450 + (k * 31) % 550}; }

// A folder of its own holding the program's path, and a settings file
// that opens the window at 1000 x 700 pixels (no size the redraws take).
struct Place {
  std::filesystem::path dir;
  Place() {
    dir = std::filesystem::temp_directory_path() / ("quillon-redraw-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string program = (dir / "quillon").string();
    std::ofstream(program + ".INI", std::ios::binary)
        << "[Windows]\r\nDialog X=   -1\r\nDialog Y=   -1\r\nWindow X=    8\r\nWindow Y=    8\r\n"
           "Window W= 1000\r\nWindow H=  700\r\nWindow State=    1\r\n";
    plat::SetProgramPathForTest(program);
  }
  ~Place() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void Silence(std::string_view, std::string_view) {}

// Every record of the toolkit and the program back to how a fresh process
// holds it, before the program starts: what tests/app/ProgramInProcess.h
// does, written out here so that this one source also builds on trees that
// came before that header (to compare commits with the same code).
void FreshProcess() {
  plat::test::reset();
  ResetToolkitForTest();
  ResetWindowManagerForTest();
  ResetErrorState();
  ResetCommandLineForTest();
  ResetDialogTable();
  ResetGraphicsEngine();
  ResetCommonDialogs();
  ResetEventStore();
  ResetHelpDisplay();
  ResetLocaleDecimal();
  ResetWindowDrawing();
  ResetEditorPageSetupForTest();
  ResetDialogManager();
  ResetNumericValidation();
  ResetGridGlobals();
  ResetPresentationState();
  WindowsPrinterSettings() = WindowsPrinterSettingsRecord{};
  PrinterPage() = PrinterPageRecord{};
  HardcopyFiles() = HardcopyFilesRecord{};
  DumpPage() = DumpPageRecord{};
  ResetPrinterConfiguration();
  ResetRasterPrinterDriver();
  ResetPrintManagerDriver();
  ResetBitImageDriver();
  ResetMetafileDriver();
  ResetRasteriser();
  ResetNumericHelperState();
  ResetForwardCommon();
  ResetFieldsState();
  ResetConvolutionState();
  ScreenRouteDriver() = YYGAPI;
  ResetScreenDriver();
  ResetDisplaySettings();
  ResetMainState();
  ViewDialogState() = ViewDialogStateRecord{};
  ResetSuiteSettings();
  ResetSuiteResults();
  ResetSoundings();
  ResetPenPlotState();
  ResetGraphLibraryState();
  ResetRecordUnits();
  ResetDataExportForTest();
  plat::setPrintersForTest(true, true);
  SetWinMsgHook(Silence);
}

void EndProcess() {
  if (!MainState().Ended) QuillonShutdown();
  plat::setIdleHook({});
  ResetToolkitForTest();
  ResetWindowManagerForTest();
  plat::test::reset();
  SetWinMsgHook(nullptr);
}

// Every event the pending input makes, handled as the program's loop
// handles it (a guard against input that never ends).
void Drain() {
  for (int guard = 0; guard < 10000 && !MainState().Ended; ++guard) {
    int32_t type = 0;
    EventRecord r{};
    WEventPoll(type, r);
    if (type == kNoEvent) return;
    HandleEvent(type, r);
  }
}

void ClickField(int32_t id) {
  const plat::Hwnd field = YYFieldWindow(id);
  plat::Rect r;
  plat::getClientRect(field, r);
  plat::test::click(plat::test::Button::Left, plat::test::at(field, {r.width() / 2, r.height() / 2}));
}

// The suite pages as the program waits on them: the member count typed
// over the one the type page shows, then "Next >" on each (the last
// one's "Finish").
void AnswerSuitePages() {
  constexpr int32_t kCount = 1351, kNext = 1355;
  auto typed = std::make_shared<bool>(false);
  plat::setIdleHook([typed] {
    if (!YYFieldWindow(kNext)) return false;
    if (!*typed && YYFieldWindow(kCount)) {
      ClickField(kCount);
      plat::test::key(plat::vk::Home);
      plat::test::key(plat::vk::End, plat::test::kShift);
      plat::test::typeText(std::to_string(kMembers));
      *typed = true;
    }
    ClickField(kNext);
    return true;
  });
}

// One redraw: the frame dragged to the size, the page drawn at it (a
// function of its own, so that a profiler can count the redraws alone:
// valgrind --tool=callgrind --toggle-collect='*ResizeAndDraw*').
[[gnu::noinline]] void ResizeAndDraw(plat::Hwnd frame, int w, int h) {
  plat::test::dragFrameSize(frame, {w, h});
  Drain();
}

void BM_RedrawAtANewWindowSize(benchmark::State& state) {
  Place place;
  FreshProcess();
  AnswerSuitePages();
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
