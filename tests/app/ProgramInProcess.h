// The program run in a test's (or a benchmark's) own process: its records
// back to how a fresh process holds them, and the events pending input
// makes, handled as the program's loop handles them. Free of any test
// framework, so that the benchmarks use it too.
#pragma once

#include <cstdint>

#include "VOZUVar/Plotxy.h"
#include "VOZUVar/RecordFormatter.h"
#include "app/DisplaySettings.h"
#include "app/Quillon.h"
#include "app/ViewProperties.h"
#include "engine/AsciiOut.h"
#include "engine/SoundingHandler.h"
#include "engine/SuiteResults.h"
#include "engine/SuiteSettings.h"
#include "VOZUVar/NumericHelpers.h"
#include "engine/Convolution.h"
#include "engine/FIELDS.h"
#include "engine/ForwardCommon.h"
#include "platform/print/Printer.h"
#include "platform/test/Test.h"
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

namespace apptest {

// The toolkit's records that outlive a run of the program in one process
// (a print's chosen printer and its page, dialogs' kept choices, the
// drivers' states) back to how a fresh process holds them, so that no test
// starts from what another left.
inline void FreshToolkit() {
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
}

// Every record of the program back to how a fresh process holds it.
inline void FreshProgram() {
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
}

// A fresh process's state, before the program starts: the platform's test
// double, the toolkit and the program's records, the screen's driver, and
// printers as the tests' machine has them.
inline void FreshProcess() {
  plat::test::reset();
  ResetToolkitForTest();
  ResetWindowManagerForTest();
  ResetErrorState();
  ResetCommandLineForTest();
  ResetDialogTable();
  ResetGraphicsEngine();
  FreshToolkit();
  ScreenRouteDriver() = YYGAPI;
  ResetScreenDriver();
  FreshProgram();
  plat::setPrintersForTest(true, true);
}

// Every event the pending input makes, handled as the loop handles it (a
// guard against input that never ends).
inline void DrainProgramEvents() {
  for (int guard = 0; guard < 10000 && !MainState().Ended; ++guard) {
    int32_t type = 0;
    EventRecord r{};
    WEventPoll(type, r);
    if (type == kNoEvent) return;
    HandleEvent(type, r);
  }
}

}  // namespace apptest
