// Desktops of the tests' own: an X server (Xvfb) started for one test, a
// window manager on it, and a Wayland compositor (weston) nested in it.
// Each ends with the object that started it.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "tests/platform/display/X11Fixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace x11test {

// Runs of the whole program driven by input from outside: under the
// sanitizers it computes and paints many times slower than a user sees, so
// they run in the normal build only.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#define SKIP_WHEN_SANITIZED() \
  if (x11test::kSanitized) GTEST_SKIP() << "runs of the whole program: normal build only"

// Reads what a program prints up to its first line end, at most `ms`.
inline std::string FirstLine(Process& p, int ms = kPatience) {
  std::string line;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  char c;
  while (Clock::now() < end && (line.empty() || line.back() != '\n')) {
    pollfd fd{p.out, POLLIN, 0};
    if (poll(&fd, 1, 100) > 0 && read(p.out, &c, 1) == 1) line += c;
  }
  return line;
}

// Reads what a program prints until `text` has come, at most `ms`.
inline bool ReadUntil(Process& p, const std::string& text, int ms = kPatience) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  char buf[512];
  while (p.output.find(text) == std::string::npos) {
    if (Clock::now() > end) return false;
    pollfd fd{p.out, POLLIN, 0};
    if (poll(&fd, 1, 100) > 0) {
      const ssize_t n = read(p.out, buf, sizeof buf);
      if (n > 0) p.output.append(buf, static_cast<size_t>(n));
      else if (n == 0) return p.output.find(text) != std::string::npos;
    }
  }
  return true;
}

// Ends a program by the signal `sig`; one that does not end within `ms`
// is killed.
inline void Stop(Process& p, int sig = SIGTERM, int ms = kPatience) {
  if (p.pid <= 0) return;
  kill(p.pid, sig);
  testsupport::WaitChild(p.pid, std::chrono::milliseconds(ms));
  if (p.out >= 0) ::close(p.out);
  p.pid = -1;
  p.out = -1;
}

// An X server of the test's own, `size` like "1024x768". Its keys do not
// repeat: a key arrives once however long xdotool holds it (on a loaded
// machine a press and its release can lie further apart than the delay).
struct OwnXServer {
  Process server;
  std::string display;   // ":N", empty when it did not start
  explicit OwnXServer(const std::string& size = "1024x768") {
    server = Start({"Xvfb", "-displayfd", "1", "-screen", "0", size + "x24", "-nolisten", "tcp", "-r"});
    if (server.pid <= 0) return;
    std::string number = FirstLine(server);
    if (number.empty() || number.back() != '\n') return;
    number.pop_back();
    display = ":" + number;
  }
  ~OwnXServer() { Stop(server, SIGKILL); }
};

inline bool HaveProgram(const std::string& name) {
  return testsupport::RunShell("command -v " + name + " > /dev/null 2>&1").code() == 0;
}

// Sets an environment variable for the life of the object.
struct EnvVar {
  std::string name, saved;
  bool had = false;
  EnvVar(const std::string& n, const char* value) : name(n) {
    if (const char* v = std::getenv(n.c_str())) had = true, saved = v;
    if (value) setenv(n.c_str(), value, 1);
    else unsetenv(n.c_str());
  }
  ~EnvVar() {
    if (had) setenv(name.c_str(), saved.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

// The openbox window manager on an X server.
struct WindowManager {
  Process wm;
  explicit WindowManager(const std::string& display) {
    EnvVar d("DISPLAY", display.c_str());
    wm = Start({"openbox", "--sm-disable"}, {}, true);
    // it owns the screen once the selection of its manager is taken
    const auto end = Clock::now() + std::chrono::milliseconds(kPatience);
    while (Clock::now() < end &&
           RunProgram({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") == std::string::npos)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~WindowManager() { Stop(wm); }
};

// The X screen's picture (a nested compositor's output covers it).
inline plat::Surface Screen(const std::string& display) {
  EnvVar d("DISPLAY", display.c_str());
  plat::Surface s;
  std::string why;
  ReadXwd(RunProgram({"xwd", "-silent", "-root"}, nullptr, 60000), s, why);
  return s;
}

// weston's X11 back end: one output window of `width` x `height` on the X
// server `display`, its socket and its configuration in a runtime folder of
// its own. The configuration is the test's: the panel on top in one colour
// without a clock, the background in another, and no animations, so that
// the screen shows only what the windows draw, and shows it at once; and
// no key repeat, which a Wayland client makes itself from the compositor's
// rate (rate 0: none), so that a key arrives once however long it is held.
struct NestedCompositor {
  static constexpr uint32_t kPanel = 0x102030, kBackground = 0x405060;
  testsupport::RunFolder runtime{"quillon-xdg"};
  Process weston;
  std::string runtimeDir, socket = "quillon-test-wayland";
  bool ready = false;
  NestedCompositor(const std::string& display, int width, int height) {
    if (!std::filesystem::is_directory(runtime.path())) return;
    runtimeDir = runtime.path();
    chmod(runtimeDir.c_str(), 0700);
    const std::string config = runtimeDir + "/weston.ini";
    if (FILE* f = std::fopen(config.c_str(), "w")) {
      std::fprintf(f,
                   "[core]\nidle-time=0\n[shell]\nbackground-color=0xff%06x\npanel-color=0xff%06x\n"
                   "panel-position=top\nclock-format=none\nlocking=false\nanimation=none\n"
                   "close-animation=none\nstartup-animation=none\nfocus-animation=none\n"
                   "[keyboard]\nrepeat-rate=0\n",
                   kBackground, kPanel);
      std::fclose(f);
    }
    EnvVar d("DISPLAY", display.c_str());
    EnvVar x("XDG_RUNTIME_DIR", runtimeDir.c_str());
    EnvVar w("WAYLAND_DISPLAY", nullptr);
    weston = Start({"weston", "--backend=x11-backend.so", "--config=" + config, "--socket=" + socket,
                    "--width=" + std::to_string(width), "--height=" + std::to_string(height), "--idle-time=0"},
                   {}, true);
    // ready once its shell shows the panel above the background
    const auto end = Clock::now() + std::chrono::seconds(120);
    while (!ready && Clock::now() < end) {
      if (std::filesystem::exists(runtimeDir + "/" + socket)) {
        const plat::Surface s = Screen(display);
        // (at two places each: the compositor's pointer may lie on one)
        ready = s.width == width && s.height == height &&
                (s.at(width / 3, 2) == kPanel || s.at(2 * width / 3, 2) == kPanel) &&
                (s.at(width / 3, height - 2) == kBackground || s.at(2 * width / 3, height - 2) == kBackground);
      }
      if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~NestedCompositor() { Stop(weston); }
};

// The environment of a program run on an X server (SDL's X11 driver).
struct OnXServer {
  EnvVar d, w, v;
  explicit OnXServer(const std::string& display)
      : d("DISPLAY", display.c_str()), w("WAYLAND_DISPLAY", nullptr), v("SDL_VIDEODRIVER", "x11") {}
};

// The CPU time (user and system, in seconds) a running process has used.
inline double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  // after the name: state (field 3) ... utime (14), stime (15)
  for (int i = 3; i < 14; ++i) fields >> f;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The environment of a program run on the compositor.
struct OnCompositor {
  EnvVar x, w, v, d;
  explicit OnCompositor(const NestedCompositor& c)
      : x("XDG_RUNTIME_DIR", c.runtimeDir.c_str()),
        w("WAYLAND_DISPLAY", c.socket.c_str()),
        v("SDL_VIDEODRIVER", "wayland"),
        d("DISPLAY", nullptr) {}
};

// Takes the desktop away under a running program, which must then end as
// for a lost display: it says "<name>: the connection to the display was
// lost" and ends with the lost-display status, without spinning on the way
// (the CPU time it takes to end is a few hundredths of a second).
inline void ExpectEndsForLostDisplay(Process& p, const std::string& name, const std::function<void()>& takeAway) {
  const double cpuBefore = CpuSeconds(p.pid);
  ASSERT_GE(cpuBefore, 0) << "not running";
  takeAway();
  ASSERT_TRUE(Finish(p)) << "it hung after its display went away";
  EXPECT_LT(p.cpuSeconds - cpuBefore, 0.5) << "CPU seconds spent ending";
  EXPECT_EQ(p.status, plat::display::kLostDisplayStatus) << p.output;
  EXPECT_NE(p.output.find(name + ": the connection to the display was lost"), std::string::npos) << p.output;
}

}  // namespace x11test
