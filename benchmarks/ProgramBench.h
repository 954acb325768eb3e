// The program in a benchmark's own process, as tests/app's fixture runs it
// in a test's: a folder holding the program's path and a settings file that
// gives the window the whole 1280 x 1024 screen, every record back to how a
// fresh process holds it, the suite pages answered as the program waits on
// them, and the program's end.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/MessageBoxes.h"
#include "VOZUVar/Plotxy.h"
#include "VOZUVar/RecordFormatter.h"
#include "app/DisplaySettings.h"
#include "app/Quillon.h"
#include "app/ViewProperties.h"
#include "engine/SoundingHandler.h"
#include "engine/SuiteResults.h"
#include "engine/SuiteSettings.h"
#include "platform/os/Os.h"
#include "platform/print/Printer.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "toolkit/core/ErrorReporter.h"
#include "toolkit/core/OsServices.h"
#include "toolkit/core/RootWindow.h"
#include "toolkit/core/Startup.h"
#include "toolkit/core/WindowApi.h"
#include "toolkit/dialogs/DialogTable.h"
#include "toolkit/graphics/CharSize.h"
#include "toolkit/graphics/Colour.h"
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsArea.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/MetafileTable.h"
#include "toolkit/graphics/ScreenDriver.h"
#include "toolkit/graphics/StrokeFont.h"
#include "toolkit/hardcopy/HardcopyManager.h"
#include "tests/app/ProgramInProcess.h"
#include "tests/toolkit/graphics/RecordingDriver.h"

namespace benchprogram {

inline void Silence(std::string_view, std::string_view) {}

// The settings that give the window the whole screen.
inline constexpr std::string_view kScreenWide =
    "[Windows]\r\nDialog X=   -1\r\nDialog Y=   -1\r\nWindow X=    0\r\nWindow Y=    0\r\n"
    "Window W= 1280\r\nWindow H= 1024\r\nWindow State=    1\r\n";

// A folder of its own holding the program's path, and a settings file of
// the lines `before` when given, then `windows`: the window's place and
// size (the whole screen unless given).
struct Place {
  std::filesystem::path dir;
  explicit Place(const std::string& before = std::string(), std::string_view windows = kScreenWide) {
    dir = std::filesystem::temp_directory_path() / ("quillon-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string program = (dir / "quillon").string();
    std::ofstream(program + ".INI", std::ios::binary) << before << windows;
    plat::SetProgramPathForTest(program);
  }
  ~Place() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// Every record back to how a fresh process holds it, messages silenced.
inline void FreshProcess() {
  apptest::FreshProcess();
  SetWinMsgHook(Silence);
}

// A click in the middle of a field of the dialog the program waits on.
inline void ClickField(int32_t id) {
  const plat::Hwnd field = YYFieldWindow(id);
  plat::Rect r;
  plat::getClientRect(field, r);
  plat::test::click(plat::test::Button::Left, plat::test::at(field, {r.width() / 2, r.height() / 2}));
}

// The suite pages as the program waits on them: the member count typed
// over the one the type page shows, where given, then "Next >" on each
// (the last one's "Finish").
inline void AnswerSuitePages(std::optional<int> members = std::nullopt) {
  constexpr int32_t kCount = 1351, kNext = 1355;
  auto typed = std::make_shared<bool>(!members);
  plat::setIdleHook([typed, members] {
    if (!YYFieldWindow(kNext)) return false;
    if (!*typed && YYFieldWindow(kCount)) {
      ClickField(kCount);
      plat::test::key(plat::vk::Home);
      plat::test::key(plat::vk::End, plat::test::kShift);
      plat::test::typeText(std::to_string(*members));
      *typed = true;
    }
    ClickField(kNext);
    return true;
  });
}

// Every event the pending input makes, handled as the program's loop
// handles it.
inline void Drain() { apptest::DrainProgramEvents(); }

inline void EndProcess() {
  if (!MainState().Ended) QuillonShutdown();
  plat::setIdleHook({});
  ResetToolkitForTest();
  ResetWindowManagerForTest();
  plat::test::reset();
  SetWinMsgHook(nullptr);
}

}  // namespace benchprogram
