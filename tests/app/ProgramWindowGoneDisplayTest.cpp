// The program on a desktop (an X server: the test runs under xvfb-run, with
// no window manager) whose window another client destroys: the program
// takes it as closed and goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/ScratchDir.h"

namespace {

std::string Output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
  if (!p) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p.get()) != nullptr) out += buf;
  return out;
}

// Polls `done` until it holds, at most a minute (a loaded machine only
// brings a state later).
bool Eventually(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The id of the first shown desktop window with exactly this title; empty
// when none came.
std::string WindowNamed(const std::string& title) {
  std::string id;
  Eventually([&] {
    id = Trimmed(Output("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | head -1"));
    return !id.empty();
  });
  return id;
}

std::string Focus() { return Trimmed(Output("xdotool getwindowfocus 2>/dev/null")); }

// The Help window destroyed by another client (as `xdotool windowclose`
// does): the program takes it as closed, its main window has the keyboard
// again, and the desktop's close of the main window then ends it normally,
// its settings written.
TEST(ProgramWindowGone, AWindowDestroyedByAnotherClientIsTakenAsClosed) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  testsupport::ScratchDir dir;
  std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
  ASSERT_EQ(std::system(("cd '" + dir.path() +
                         "' && (./quillon > log.txt 2>&1 & echo $! > pid.txt; wait $!; echo $? > status.txt) &")
                            .c_str()),
            0);
  struct Reap {
    std::filesystem::path pid, status;
    ~Reap() {
      if (std::filesystem::exists(status)) return;
      const std::string id = testsupport::ReadFile(pid);
      if (!id.empty()) std::system(("kill " + id).c_str());
    }
  } reap{dir / "pid.txt", dir / "status.txt"};
  auto ended = [&] {
    const std::string status = testsupport::ReadFile(dir / "status.txt");
    return !status.empty() && status.back() == '\n';
  };
  const std::string pages = WindowNamed("Model Suite Parameters");
  ASSERT_FALSE(pages.empty()) << testsupport::ReadFile(dir / "log.txt");
  const std::string main = WindowNamed("Tesselby Research Quillon");
  ASSERT_FALSE(main.empty());
  ASSERT_TRUE(Eventually([&] { return Focus() == pages; }));
  EXPECT_EQ(std::system("xdotool key Escape"), 0);
  ASSERT_TRUE(Eventually([&] { return Focus() == main; }));
  // Help, Contents
  EXPECT_EQ(std::system("xdotool key --delay 40 F10 Right Right Right Down Return"), 0);
  const std::string help = WindowNamed("Help");
  ASSERT_FALSE(help.empty()) << testsupport::ReadFile(dir / "log.txt");
  ASSERT_TRUE(Eventually([&] { return Focus() == help; }));

  EXPECT_EQ(std::system(("xdotool windowclose " + help).c_str()), 0);
  EXPECT_TRUE(Eventually([&] { return ended() || Focus() == main; }));
  ASSERT_FALSE(ended()) << testsupport::ReadFile(dir / "status.txt") << testsupport::ReadFile(dir / "log.txt");

  EXPECT_EQ(std::system((std::string(X_HELPER) + " delete " + main).c_str()), 0);
  Eventually(ended);
  EXPECT_EQ(testsupport::ReadFile(dir / "status.txt"), "0\n") << testsupport::ReadFile(dir / "log.txt");
  EXPECT_TRUE(std::filesystem::exists(dir / "quillon.INI"));
}

}  // namespace
