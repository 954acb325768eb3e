// The program on an X server and on a Wayland compositor, read from outside
// as it runs: the libraries it loads and the threads it runs (its software
// picture reaches the desktop without a GL driver).
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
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

}  // namespace
