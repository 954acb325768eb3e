// The real program on an X server of the test's own, started as a new user
// starts it: in an empty folder (no settings file), through a link beside
// which it keeps its files. The program is killed when the test ends, and
// the server with it.
#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/display/Desktops.h"
#include "tests/support/ScratchDir.h"

namespace x11test {

struct ProgramOnOwnScreen {
  OwnXServer x;
  EnvVar display{"DISPLAY", x.display.c_str()};
  EnvVar wayland{"WAYLAND_DISPLAY", nullptr};
  testsupport::ScratchDir dir;
  Process program;

  // `size` like "1024x768". Check `started()` before anything else.
  explicit ProgramOnOwnScreen(const std::string& size) : x(size) {
    if (x.display.empty()) return;
    std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
    program = Start({dir / "quillon"}, {}, true);
  }
  ~ProgramOnOwnScreen() {
    if (program.status < 0) Stop(program, SIGKILL);
  }
  ProgramOnOwnScreen(const ProgramOnOwnScreen&) = delete;
  ProgramOnOwnScreen& operator=(const ProgramOnOwnScreen&) = delete;

  bool started() const { return !x.display.empty() && program.pid > 0; }
};

// The graphs' frames, axes and numbers are drawn in this colour only.
constexpr uint32_t kFrameColour = 0x0000FF;

// The picture of a desktop window (its id as xdotool gives it).
inline plat::Surface WindowPicture(const std::string& id) {
  plat::Surface s;
  std::string why;
  ReadXwd(RunProgram({"xwd", "-silent", "-id", Hex(std::stoull(id))}), s, why);
  return s;
}

inline std::string TrimmedOutput(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// xdotool run with `args`; what it printed, trimmed.
inline std::string Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return TrimmedOutput(RunProgram(args));
}

// The window that has the keyboard ("" none).
inline std::string KeyboardFocus() {
  return TrimmedOutput(RunProgram({"sh", "-c", "xdotool getwindowfocus 2>/dev/null"}));
}

// The start-up suite's pages passed by keys as a user passes them (Return,
// Return, Alt+N, Return), each key once its page has the keyboard; the
// main window's id once it shows, empty when no page or window came.
inline std::string PassStartPages() {
  auto xdotool = Xdotool;
  auto focus = KeyboardFocus;
  std::string page;
  const auto end = Clock::now() + std::chrono::milliseconds(kPatience);
  while (page.empty() && Clock::now() < end) {
    page = xdotool({"search", "--onlyvisible", "--name", "^Model Suite Parameters$"});
    if (page.empty() || focus() != page) page.clear(), std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (page.empty()) return {};
  for (const char* key : {"Return", "Return", "alt+n", "Return"}) {
    const std::string before = focus();
    xdotool({"key", key});
    const auto until = Clock::now() + std::chrono::milliseconds(kPatience);
    // (between two pages no window may have the keyboard)
    for (std::string now = focus(); (now == before || now.empty()) && Clock::now() < until; now = focus())
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::string main;
  for (const auto until = Clock::now() + std::chrono::milliseconds(kPatience); main.empty() && Clock::now() < until;)
    main = TrimmedOutput(RunProgram(
        {"sh", "-c", "xdotool search --onlyvisible --name '^Tesselby Research Quillon$' 2>/dev/null | head -1"}));
  return main;
}

}  // namespace x11test
