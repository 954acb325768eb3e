// The program on an X server and on a Wayland compositor, read from outside
// as it runs: the libraries it loads and the threads it runs (its software
// picture reaches the desktop without a GL driver), and the desktop taken
// away while it computes a suite (it ends with its message, its status and
// its settings written).
#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/DesktopScreen.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace desktop;

// The files a process has mapped (its libraries among them).
std::set<std::string> MappedFiles(pid_t pid) {
  std::set<std::string> files;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const size_t slash = line.find('/');
    if (slash != std::string::npos) files.insert(line.substr(slash));
  }
  return files;
}

// The names of a process's threads.
std::vector<std::string> ThreadNames(pid_t pid) {
  std::vector<std::string> names;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& t : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream comm(t.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.push_back(name);
  }
  return names;
}

// The program started as a user starts it, on an X server of the test's
// own or on a compositor nested in one, from a folder of its own.
struct ProgramOn {
  testsupport::ScratchDir dir;
  OwnXServer x{"1280x1024"};
  std::unique_ptr<NestedCompositor> compositor;
  RunningProgram program;
  bool started = false;
  ProgramOn(bool wayland, const std::string& settings = {}) {
    std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
    if (!settings.empty()) testsupport::WriteFile(dir / "quillon.INI", settings);
    if (x.display.empty()) return;
    if (wayland) {
      compositor = std::make_unique<NestedCompositor>(x.display, 1280, 1024);
      if (!compositor->ready) return;
      OnCompositor env(*compositor);
      program.p = Start({dir / "quillon"}, {}, true);
    } else {
      OnXServer env(x.display);
      program.p = Start({dir / "quillon"}, {}, true);
    }
    started = program.p.pid > 0;
  }
  User user() const { return User{x.display}; }
};

const char* DesktopName(bool wayland) { return wayland ? "Wayland" : "X11"; }

// The suite pages passed by keys as they open (the type page, the base
// model, the values, the times) and the suite computed by Return on the
// last; false when a page did not come.
bool PagesPassed(const User& user, std::optional<Caption> pages) {
  for (int next = 0; next < 3; ++next) {
    user.keys("alt+n");
    if (!(pages = NextPage(user.display, pages))) return false;
  }
  user.keys("Return");
  return true;
}

// The program paints its own picture, which reaches the desktop without a
// GL driver: at the type page and with the suite's page drawn, on an X
// server no GL library, no driver and no shader compiler is mapped, and on
// both desktops no thread runs but the program's own (a software GL driver
// runs a rasteriser thread per core and a cache writer). SDL's Wayland
// windows still load its EGL library, so only the threads are read there.
TEST(ProgramWithoutGl, NoGlDriverIsLoadedAndNoDriverThreadRuns) {
  SKIP_WHEN_SANITIZED();
  for (const bool wayland : {false, true}) {
    SCOPED_TRACE(DesktopName(wayland));
    if (wayland && !HaveProgram("weston")) GTEST_SKIP() << "weston is not installed";
    ProgramOn on(wayland);
    ASSERT_TRUE(on.started);
    const User user = on.user();
    auto expectLean = [&](const char* when) {
      SCOPED_TRACE(when);
      std::string others, gl;
      for (const std::string& name : ThreadNames(on.program.p.pid))
        if (name != "quillon") others += " " + name;
      EXPECT_EQ(others, "") << "threads that are not the program's";
      if (wayland) return;
      for (const std::string& file : MappedFiles(on.program.p.pid))
        for (const char* part : {"/libGL", "/libEGL", "/libLLVM", "/dri/", "gallium", "/libvulkan"})
          if (file.find(part) != std::string::npos) gl += " " + file;
      EXPECT_EQ(gl, "") << "GL libraries and drivers mapped";
    };
    auto pages = NextPage(on.x.display);
    ASSERT_TRUE(pages) << "the suite pages did not show; " << KeptScreen(on.x.display, "lean-pages");
    expectLean("at the type page");
    ASSERT_TRUE(PagesPassed(user, pages)) << KeptScreen(on.x.display, "lean-next");
    ASSERT_TRUE(CaptionWhen(on.x.display, [](const plat::Surface& s, const Caption& c) { return ShowsCurves(s, c); }))
        << "the suite was not computed; " << KeptScreen(on.x.display, "lean-page");
    expectLean("with the page drawn");
  }
}

// Holds a process's main thread where it is while its other threads run on
// (a tracer's stop of that one thread), as a long computation holds it:
// the program's loop then neither waits for input nor looks at the desktop.
class HeldMainThread {
 public:
  // Holds the main thread of `pid` once it is busy in the program's own code
  // (not waiting for input in SDL); false when that did not come in time.
  bool holdWhenBusy(pid_t pid) {
    if (ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) != 0) return false;
    pid_ = pid;
    for (const auto end = Clock::now() + std::chrono::milliseconds(kPatience); Clock::now() < end;) {
      int status = 0;
      if (ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0 || waitpid(pid, &status, __WALL) != pid ||
          !WIFSTOPPED(status))
        return false;
      if (busy()) return true;
      ptrace(PTRACE_CONT, pid, nullptr, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  void release() {
    if (pid_ > 0) ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
    pid_ = -1;
  }
  ~HeldMainThread() { release(); }

 private:
  // Stopped outside a system call, or in one that is no wait for input
  // (waiting for the suite's worker threads is the computation's own).
  bool busy() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/syscall");
    long call = 0;
    if (!(in >> call)) return false;
    constexpr long kWaits[] = {7 /* poll */, 23 /* select */, 232 /* epoll_wait */, 270 /* pselect6 */,
                               271 /* ppoll */, 281 /* epoll_pwait */};
    return std::find(std::begin(kWaits), std::end(kWaits), call) == std::end(kWaits);
  }
  pid_t pid_ = -1;
};

// The desktop taken away while the program computes a long suite (its
// thread held busy until the desktop is gone): it ends for a lost display
// once its computation looks at the desktop again, with its message, its
// status and its settings written, on Wayland as on X11.
TEST(ProgramLosesItsDisplay, WhileItComputesASuite) {
  SKIP_WHEN_SANITIZED();
  for (const bool wayland : {true, false}) {
    SCOPED_TRACE(DesktopName(wayland));
    if (wayland && !HaveProgram("weston")) GTEST_SKIP() << "weston is not installed";
    ProgramOn on(wayland,
                 "[Suite]\r\nNSuite= 1000\r\nAbStart=   1.0000E-05\r\nAbEnd=   1.0000E+03\r\n");
    ASSERT_TRUE(on.started);
    const User user = on.user();
    auto pages = NextPage(on.x.display);
    ASSERT_TRUE(pages) << "the suite pages did not show; " << KeptScreen(on.x.display, "computing-pages");
    ASSERT_TRUE(PagesPassed(user, pages)) << KeptScreen(on.x.display, "computing-next");
    HeldMainThread held;
    ASSERT_TRUE(held.holdWhenBusy(on.program.p.pid)) << "the program was not seen computing";
    std::filesystem::remove(on.dir / "quillon.INI");
    if (wayland) Stop(on.compositor->weston, SIGKILL);
    else Stop(on.x.server, SIGKILL);
    held.release();
    ASSERT_TRUE(Finish(on.program.p)) << "it did not end after its display went away";
    EXPECT_EQ(on.program.p.status, plat::display::kLostDisplayStatus) << on.program.p.output;
    EXPECT_NE(on.program.p.output.find("quillon: the connection to the display was lost"), std::string::npos)
        << on.program.p.output;
    EXPECT_TRUE(std::filesystem::exists(on.dir / "quillon.INI")) << "the settings were not written";
  }
}

}  // namespace
