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
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ProgramOnOwnScreen.h"
#include "tests/app/XDesktop.h"
#include "tests/platform/display/Desktops.h"
#include "tests/support/ScratchDir.h"

namespace {

using xdesktop::Eventually;
using xdesktop::ExitCode;
using xdesktop::Output;
using xdesktop::Trimmed;
using xdesktop::WindowNamed;

using x11test::KeyboardFocus;

// The program started in a folder of its own, in the background, its
// first windows shown: the suite pages (with the keyboard) over the main
// window. Whatever the outcome, it does not outlive the test.
class ProgramWindowGone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    std::filesystem::create_symlink(QUILLON_PROGRAM, dir_ / "quillon");
    program_.emplace(dir_.path());
    pages_ = WindowNamed("Model Suite Parameters");
    ASSERT_FALSE(pages_.empty()) << Log();
    main_ = WindowNamed("Tesselby Research Quillon");
    ASSERT_FALSE(main_.empty());
    ASSERT_TRUE(Eventually([&] { return KeyboardFocus() == pages_; }));
  }
  // (the status is written once the line is whole)
  bool Ended() const {
    const std::string status = testsupport::ReadFile(dir_ / "status.txt");
    return !status.empty() && status.back() == '\n';
  }
  std::string Log() const { return testsupport::ReadFile(dir_ / "status.txt") + testsupport::ReadFile(dir_ / "log.txt"); }
  // The desktop's close of the main window ends the program normally, its
  // settings written.
  void ExpectTheCloseOfTheMainWindowEndsIt() {
    EXPECT_EQ(ExitCode(std::string(X_HELPER) + " delete " + main_), 0);
    Eventually([&] { return Ended(); });
    EXPECT_EQ(testsupport::ReadFile(dir_ / "status.txt"), "0\n") << Log();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "quillon.INI"));
  }

  testsupport::ScratchDir dir_;
  std::optional<xdesktop::BackgroundProgram> program_;   // (ends before its folder goes)
  std::string pages_, main_;
};

// The Help window destroyed by another client (as `xdotool windowclose`
// does): the program takes it as closed, and its main window has the
// keyboard again.
TEST_F(ProgramWindowGone, AWindowDestroyedByAnotherClientIsTakenAsClosed) {
  EXPECT_EQ(ExitCode("xdotool key Escape"), 0);
  ASSERT_TRUE(Eventually([&] { return KeyboardFocus() == main_; }));
  // Help, Contents
  EXPECT_EQ(ExitCode("xdotool key --delay 40 F10 Right Right Right Down Return"), 0);
  const std::string help = WindowNamed("Help");
  ASSERT_FALSE(help.empty()) << Log();
  ASSERT_TRUE(Eventually([&] { return KeyboardFocus() == help; }));

  EXPECT_EQ(ExitCode("xdotool windowclose " + help), 0);
  EXPECT_TRUE(Eventually([&] { return Ended() || KeyboardFocus() == main_; }));
  ASSERT_FALSE(Ended()) << Log();
  ExpectTheCloseOfTheMainWindowEndsIt();
}

// The main window destroyed while the suite pages hold it disabled: it
// cannot close then, and shows again in a new desktop window; the pages
// cancelled, the user has it back.
TEST_F(ProgramWindowGone, AWindowThatCannotCloseShowsAgain) {
  EXPECT_EQ(ExitCode("xdotool windowclose " + main_), 0);
  std::string again;
  EXPECT_TRUE(Eventually([&] {
    again = Trimmed(Output("xdotool search --onlyvisible --name '^Tesselby Research Quillon$' 2>/dev/null | head -1"));
    return Ended() || (!again.empty() && again != main_);
  }));
  ASSERT_FALSE(Ended()) << Log();
  main_ = again;
  ASSERT_TRUE(Eventually([&] { return KeyboardFocus() == pages_; }));
  EXPECT_EQ(ExitCode("xdotool key Escape"), 0);
  ASSERT_TRUE(Eventually([&] { return KeyboardFocus() == main_; })) << Log();
  ExpectTheCloseOfTheMainWindowEndsIt();
}

// The outer rectangle of a desktop window as the X server has it.
plat::Rect Geometry(const std::string& id) {
  const std::string g = Output("xdotool getwindowgeometry --shell " + id + " 2>/dev/null");
  auto value = [&](const std::string& key) {
    const size_t at = g.find("\n" + key + "=");
    return at == std::string::npos ? -99999 : std::atoi(g.c_str() + at + key.size() + 2);
  };
  const int x = value("X"), y = value("Y");
  return {x, y, x + value("WIDTH"), y + value("HEIGHT")};
}

// The window at the top of the desktop window `id`'s ancestry (below the
// root): the window itself without a window manager, its frame with one.
// 0 when it is gone.
uint64_t Outermost(uint64_t id) {
  for (;;) {
    const std::string tree = Output("xwininfo -children -id " + std::to_string(id) + " 2>/dev/null");
    auto value = [&](const std::string& key) -> uint64_t {
      const size_t at = tree.find(key);
      return at == std::string::npos ? 0 : std::stoull(tree.substr(at + key.size()), nullptr, 0);
    };
    const uint64_t root = value("Root window id: "), parent = value("Parent window id: ");
    if (root == 0 || parent == 0) return 0;
    if (parent == root) return id;
    id = parent;
  }
}

// The desktop window that owns the desktop window `id` (its
// WM_TRANSIENT_FOR), 0 when none.
uint64_t OwnerOf(const std::string& id) {
  const std::string link = Output("xprop -id " + id + " WM_TRANSIENT_FOR 2>/dev/null");
  const size_t at = link.find("window id # ");
  return at == std::string::npos ? 0 : std::stoull(link.substr(at + 12), nullptr, 0);
}

// The outermost desktop window the pointer is over once moved to (x, y) of
// the screen.
uint64_t OutermostAt(int x, int y) {
  const std::string at = Output("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                " getmouselocation --shell 2>/dev/null");
  const size_t w = at.find("WINDOW=");
  return w == std::string::npos ? 0 : Outermost(std::stoull(at.substr(w + 7)));
}

// The main window destroyed by another client under the suite pages, on a
// 1024x768 screen with no window manager and with one: the window made
// anew owns the pages (as the window destroyed did) and stays below them,
// and the mouse reaches them (a click on their Cancel button closes them
// and gives the user the main window).
TEST(ProgramWindowGoneStacking, TheMainWindowMadeAnewStaysBelowThePagesWhichTheMouseReaches) {
  SKIP_WHEN_SANITIZED();
  if (!x11test::HaveProgram("Xvfb")) GTEST_SKIP() << "needs Xvfb";
  for (const bool withManager : {false, true}) {
    SCOPED_TRACE(withManager ? "openbox" : "no window manager");
    if (withManager && !x11test::HaveProgram("openbox")) GTEST_SKIP() << "openbox is not installed";
    x11test::OwnXServer x("1024x768");
    ASSERT_FALSE(x.display.empty());
    std::unique_ptr<x11test::WindowManager> wm;
    if (withManager) wm = std::make_unique<x11test::WindowManager>(x.display);
    x11test::OnXServer env(x.display);
    if (withManager) {
      ASSERT_NE(Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id"), std::string::npos);
    }
    testsupport::ScratchDir dir;
    std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
    x11test::Process program = x11test::Start({dir / "quillon"}, {}, true);
    ASSERT_GT(program.pid, 0);
    struct Reap {
      x11test::Process& p;
      ~Reap() { x11test::Stop(p, SIGKILL); }
    } reap{program};
    auto running = [&] {
      if (program.pid > 0 && ::waitpid(program.pid, nullptr, WNOHANG) == program.pid) {
        ::close(program.out);
        program.pid = program.out = -1;
      }
      return program.pid > 0;
    };

    const std::string pages = WindowNamed("Model Suite Parameters");
    ASSERT_FALSE(pages.empty());
    const std::string first = WindowNamed("Tesselby Research Quillon");
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(Eventually([&] { return KeyboardFocus() == pages; }));
    uint64_t owner = 0;
    ASSERT_TRUE(Eventually([&] { return (owner = OwnerOf(pages)) == std::stoull(first); }))
        << "the pages are owned by " << owner << ", not the main window " << first;

    EXPECT_EQ(ExitCode("xdotool windowclose " + first), 0);
    std::string again;
    EXPECT_TRUE(Eventually([&] {
      again = Trimmed(Output("xdotool search --onlyvisible --name '^Tesselby Research Quillon$' 2>/dev/null | head -1"));
      return !running() || (!again.empty() && again != first);
    }));
    ASSERT_TRUE(running()) << "the program ended";
    ASSERT_FALSE(again.empty()) << "no main window made anew";
    EXPECT_TRUE(Eventually([&] { return (owner = OwnerOf(pages)) == std::stoull(again); }))
        << "the pages are owned by " << owner << ", not the main window made anew " << again
        << " (the one destroyed was " << first << ")";

    // Where the two windows overlap, the pages are on top.
    plat::Rect both;
    ASSERT_TRUE(Eventually([&] {
      both = Geometry(pages).intersect(Geometry(again));
      return !both.empty();
    })) << "the pages and the main window do not overlap";
    const int mx = (both.left + both.right) / 2, my = (both.top + both.bottom) / 2;
    const uint64_t pagesOnTop = Outermost(std::stoull(pages)), mainOnTop = Outermost(std::stoull(again));
    ASSERT_NE(pagesOnTop, 0u);
    uint64_t top = 0;
    EXPECT_TRUE(Eventually([&] { return (top = OutermostAt(mx, my)) == pagesOnTop; }))
        << "at " << mx << "," << my << " the pointer is over " << top << ", not the pages " << pagesOnTop
        << " (the main window is " << mainOnTop << ")";

    // Cancel: 50 x 14 dialog units at the pages' bottom right, 7 units in
    // from the frame (a dialog unit is about 1/330 of the pages' width and
    // 1/250 of their height).
    const plat::Rect r = Geometry(pages);
    const int cx = r.right - r.width() * 32 / 330, cy = r.bottom - r.height() * 14 / 250;
    EXPECT_EQ(ExitCode("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click 1"),
              0);
    EXPECT_TRUE(Eventually([&] {
      return Trimmed(Output("xdotool search --onlyvisible --name '^Model Suite Parameters$' 2>/dev/null")).empty() &&
             KeyboardFocus() == again;
    })) << "the click on Cancel did not reach the pages";
    EXPECT_TRUE(running());
  }
}

}  // namespace
