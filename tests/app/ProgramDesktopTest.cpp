// The program on a Wayland compositor (weston nested in an X server of the
// test's own) driven as a user drives it from outside: the suite pages to
// the page by keys, each main menu, a dialog, the menu bar by the pointer,
// the exit. And the desktop taken away under the running program, on
// Wayland and on X11: it ends, with its settings written. (How the screen
// is read and the keys given: tests/app/DesktopScreen.h.)
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "tests/app/DesktopScreen.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace desktop;

TEST(ProgramOnWayland, TheSuitePagesMenusAndADialogWorkAndTheMenuEndsIt) {
  SKIP_WHEN_SANITIZED();
  if (!HaveProgram("weston")) GTEST_SKIP() << "weston is not installed";
  testsupport::ScratchDir dir;
  std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
  OwnXServer x("1280x1024");
  ASSERT_FALSE(x.display.empty());
  NestedCompositor c(x.display, 1280, 1024);
  ASSERT_TRUE(c.ready) << c.weston.output;
  RunningProgram program;
  {
    OnCompositor env(c);
    program.p = Start({dir / "quillon"}, {}, true);
  }
  const User user{x.display};

  // The suite pages, as the demonstration fills them: a three-layer model
  // whose middle layer's resistivity takes five values. Each page is the
  // window the compositor activates, so the keys go to it.
  auto pages = NextPage(x.display);
  ASSERT_TRUE(pages) << "the suite pages did not show";
  user.keys("alt+n");
  auto model = NextPage(x.display, pages);
  ASSERT_TRUE(model) << "the model page did not show";
  auto values = ModelPageFilled(user, model);
  ASSERT_TRUE(values) << "the variation page did not show";
  user.enter({"1", "Down", "3", "Down", "10", "Down", "30", "Down", "100"});
  user.keys("alt+n");
  auto times = NextPage(x.display, values);
  ASSERT_TRUE(times) << "the time page did not show";
  user.keys("Return");
  // The main window, past the progress box, with the suite's curves.
  std::optional<plat::Surface> page;
  auto main = CaptionWhen(x.display, [&](const plat::Surface& s, const Caption& c) {
    if (c == *times || !ShowsCurves(s, c)) return false;
    page = s;
    return true;
  });
  ASSERT_TRUE(main) << "the main window did not come back with the curves; " << KeptScreen(x.display, "page");

  // The menu bar, clicked: the window it is in takes the keyboard (the
  // compositor decides where it went after the dialogs), and a click on
  // "Calculate/Model Suite", its widest item, opens the pages again, which
  // shows where the click arrived.
  user.bringPointersTogether(*page);
  const std::vector<plat::Rect> items = MenuBarItems(*page, *main);
  const plat::Rect suite = items[2];
  const plat::Point bar{items.back().right + 40, (suite.top + suite.bottom) / 2};
  user.click({(suite.left + suite.right) / 2, (suite.top + suite.bottom) / 2});
  auto again = NextCaption(x.display, main);
  ASSERT_TRUE(again) << "the suite pages did not open from the menu bar";
  user.keys("Escape");
  ASSERT_TRUE(CaptionBack(x.display, *main)) << "the suite pages did not close";
  // right of the items: nothing but the keyboard for the window
  user.click(bar);
  const plat::Surface before = Screen(x.display);

  // Each main menu opens inside the window, which stays active, and closes
  // again.
  const plat::Rect window{main->bar.left, main->bar.top, main->bar.right, before.height};
  for (const char* keys : {"alt+f", "F10 Right Down", "F10 Left Down"}) {
    SCOPED_TRACE(keys);
    user.keys(keys);
    const auto open =
        ScreenWhen(x.display, [&](const plat::Surface& s) { return DifferingPixels(s, before, window) > 2000; });
    ASSERT_TRUE(open) << "the menu did not show";
    const auto active = ActiveCaption(*open);
    ASSERT_TRUE(active) << "no active caption with the menu open";
    EXPECT_EQ(active->bar, main->bar) << "the menu is drawn in the window, which stays active";
    user.keys("Escape Escape");
    // (the status bar may keep the panes it showed for the menu)
    EXPECT_TRUE(ScreenWhen(x.display, [&](const plat::Surface& s) { return DifferingPixels(s, before, window) < 2000; }))
        << "the menu did not close";
  }
  // View, Properties: the dialog opens, takes its Escape and goes.
  user.keys("F10 Right Down p");
  auto properties = NextCaption(x.display, main);
  ASSERT_TRUE(properties) << "View Properties did not open";
  user.keys("Escape");
  ASSERT_TRUE(CaptionBack(x.display, *main)) << "View Properties did not close";

  // File, Exit: the program ends normally, its settings written (the
  // window has the keyboard again without a click).
  user.keys("alt+f x");
  ASSERT_TRUE(Finish(program.p)) << "File, Exit did not end it; " << KeptScreen(x.display, "exit") << "\n"
                                 << program.p.output;
  EXPECT_EQ(program.p.status, 0) << program.p.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "quillon.INI"));
}

// A box over a page closes, and the keyboard is the page's again, on X11
// (with and without a window manager) and on Wayland: a value the
// variation grid refuses ("1,5") brings its box; Return closes it, and the
// values typed next mend the cell (the box's text is selected there) and
// fill the rows; Alt+N goes on, and Return on the last page computes the
// suite. The pages close, and the main window has the keyboard without a
// click: Alt+F, Right, L switches the labels off (the page changes), and
// Alt+F, X ends the program. Keys only. One test per desktop: each starts
// a server (and a window manager or a compositor) of its own.
enum class Desktop { X11, X11WithWindowManager, Wayland };
void KeysReachTheWindowBelow(const Desktop desktop) {
  testsupport::ScratchDir dir;
  std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
  OwnXServer x("1280x1024");
  ASSERT_FALSE(x.display.empty());
  std::unique_ptr<WindowManager> wm;
  std::unique_ptr<NestedCompositor> c;
  if (desktop == Desktop::X11WithWindowManager) wm = std::make_unique<WindowManager>(x.display);
  if (desktop == Desktop::Wayland) {
    c = std::make_unique<NestedCompositor>(x.display, 1280, 1024);
    ASSERT_TRUE(c->ready) << c->weston.output;
  }
  RunningProgram program;
  if (c) {
    OnCompositor env(*c);
    program.p = Start({dir / "quillon"}, {}, true);
  } else {
    OnXServer env(x.display);
    program.p = Start({dir / "quillon"}, {}, true);
  }
  const User user{x.display};
  auto pages = NextPage(x.display);
  ASSERT_TRUE(pages) << "the suite pages did not show; " << KeptScreen(x.display, "pages") << "\n"
                     << program.p.output;
  user.keys("alt+n");
  auto model = NextPage(x.display, pages);
  ASSERT_TRUE(model) << "the model page did not show";
  auto values = ModelPageFilled(user, model);
  ASSERT_TRUE(values) << "the variation page did not show";

  user.type("1,5");
  user.keys("Down");
  auto box = NextPage(x.display, values);
  ASSERT_TRUE(box) << "no box for the refused cell; " << KeptScreen(x.display, "refused");
  user.keys("Return");
  ASSERT_TRUE(CaptionBack(x.display, *values)) << "the box did not close; " << KeptScreen(x.display, "box");
  user.enter({"1", "Down", "3", "Down", "10", "Down", "30", "Down", "100"});
  user.keys("alt+n");
  // the time page, not a box refusing the cell again
  auto times = CaptionWhen(x.display, [&](const plat::Surface& s, const Caption& t) {
    return !(t == *values) && !IsMainWindow(s, t) && t.look != box->look;
  });
  ASSERT_TRUE(times) << "the keys after the box did not reach the page; " << KeptScreen(x.display, "after-box");
  user.keys("Return");
  std::optional<plat::Surface> page;
  auto main = CaptionWhen(x.display, [&](const plat::Surface& s, const Caption& t) {
    if (!ShowsCurves(s, t)) return false;
    page = s;
    return true;
  });
  ASSERT_TRUE(main) << "the suite was not computed; " << KeptScreen(x.display, "page");

  // View, Labels: the labels go (their colour, which nothing else on the
  // page has, leaves the window)
  const plat::Rect window{main->bar.left, main->bar.bottom, main->bar.right, page->height};
  auto labelPixels = [&](const plat::Surface& s) {
    int n = 0;
    for (int y = window.top; y < std::min(window.bottom, s.height); ++y)
      for (int xx = window.left; xx < std::min(window.right, s.width); ++xx) n += s.at(xx, y) == kLabelColour;
    return n;
  };
  ASSERT_GT(labelPixels(*page), 50) << "no labels on the page; " << KeptScreen(x.display, "page");
  user.keys("alt+f Right l");
  EXPECT_TRUE(ScreenWhen(x.display, [&](const plat::Surface& s) {
    const auto active = ActiveCaption(s);
    return active && active->bar == main->bar && labelPixels(s) == 0;
  })) << "Alt+F, Right, L did not switch the labels off; " << KeptScreen(x.display, "labels");
  user.keys("alt+f x");
  ASSERT_TRUE(Finish(program.p)) << "the main window did not take Alt+F, X; " << KeptScreen(x.display, "exit")
                                 << "\n"
                                 << program.p.output;
  EXPECT_EQ(program.p.status, 0) << program.p.output;
}

TEST(ProgramOnADesktop, AfterABoxOrThePagesCloseTheKeysReachTheWindowBelowOnX11) {
  SKIP_WHEN_SANITIZED();
  KeysReachTheWindowBelow(Desktop::X11);
}

TEST(ProgramOnADesktop, AfterABoxOrThePagesCloseTheKeysReachTheWindowBelowUnderAWindowManager) {
  SKIP_WHEN_SANITIZED();
  KeysReachTheWindowBelow(Desktop::X11WithWindowManager);
}

TEST(ProgramOnADesktop, AfterABoxOrThePagesCloseTheKeysReachTheWindowBelowOnWayland) {
  SKIP_WHEN_SANITIZED();
  if (!HaveProgram("weston")) GTEST_SKIP() << "weston is not installed";
  KeysReachTheWindowBelow(Desktop::Wayland);
}

// The outer rectangle of the shown X window with exactly this title on the
// X server `display`, once it is there (empty when none came).
plat::Rect XWindowNamed(const std::string& display, const std::string& title) {
  EnvVar d("DISPLAY", display.c_str());
  int found = -1;
  std::string id = RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}, &found,
                              kPatience);
  if (found != 0) return {};
  id = id.substr(0, id.find('\n'));
  const std::string g = RunProgram({"xdotool", "getwindowgeometry", "--shell", id});
  auto value = [&](const std::string& key) {
    const size_t at = g.find("\n" + key + "=");
    return at == std::string::npos ? -99999 : std::atoi(g.c_str() + at + key.size() + 2);
  };
  const int x = value("X"), y = value("Y");
  return {x, y, x + value("WIDTH"), y + value("HEIGHT")};
}

// Positions that a settings file holds for a screen that is not there: on
// an X server (no window manager: the windows are where the program puts
// them) the suite pages and the main window open wholly on the screen.
TEST(ProgramOnAnXServer, RestoredPositionsOffTheScreenOpenWhollyOnIt) {
  SKIP_WHEN_SANITIZED();
  for (const int at : {3000, -5000}) {
    SCOPED_TRACE(at);
    testsupport::ScratchDir dir;
    std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
    const std::string v = std::to_string(at);
    testsupport::WriteFile(dir / "quillon.INI", "[Windows]\r\nDialog X=" + v + "\r\nDialog Y=" + v + "\r\nWindow X=" + v +
                                                    "\r\nWindow Y=" + v + "\r\nWindow W=  640\r\nWindow H=  512\r\n");
    OwnXServer x("1280x1024");
    ASSERT_FALSE(x.display.empty());
    RunningProgram program;
    {
      OnXServer env(x.display);
      program.p = Start({dir / "quillon"}, {}, true);
    }
    const plat::Rect screen{0, 0, 1280, 1024};
    for (const char* title : {"Model Suite Parameters", "Tesselby Research Quillon"}) {
      const plat::Rect r = XWindowNamed(x.display, title);
      ASSERT_FALSE(r.empty()) << title << " did not show";
      EXPECT_EQ(r.intersect(screen), r) << title << " at " << r.left << "," << r.top << " to " << r.right << ","
                                        << r.bottom;
    }
  }
}

// The desktop taken away under the program: it ends for a lost display,
// its settings written.
void ExpectEndsWithSettings(RunningProgram& program, const testsupport::ScratchDir& dir,
                            const std::function<void()>& takeAway) {
  std::filesystem::remove(dir / "quillon.INI");
  ExpectEndsForLostDisplay(program.p, "quillon", takeAway);
  EXPECT_TRUE(std::filesystem::exists(dir / "quillon.INI"));
}

TEST(ProgramLosesItsDisplay, TheCompositorKilledUnderIt) {
  SKIP_WHEN_SANITIZED();
  if (!HaveProgram("weston")) GTEST_SKIP() << "weston is not installed";
  testsupport::ScratchDir dir;
  std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
  OwnXServer x("1024x768");
  ASSERT_FALSE(x.display.empty());
  NestedCompositor c(x.display, 1024, 768);
  ASSERT_TRUE(c.ready) << c.weston.output;
  RunningProgram program;
  {
    OnCompositor env(c);
    program.p = Start({dir / "quillon"}, {}, true);
  }
  ASSERT_TRUE(NextCaption(x.display)) << "the suite pages did not show";
  ExpectEndsWithSettings(program, dir, [&] { Stop(c.weston, SIGKILL); });
}

TEST(ProgramLosesItsDisplay, TheXServerKilledUnderIt) {
  SKIP_WHEN_SANITIZED();
  testsupport::ScratchDir dir;
  std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
  OwnXServer x("1024x768");
  ASSERT_FALSE(x.display.empty());
  RunningProgram program;
  {
    OnXServer env(x.display);
    program.p = Start({dir / "quillon"}, {}, true);
  }
  {
    // the X server has it shown
    EnvVar d("DISPLAY", x.display.c_str());
    int found = -1;
    RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Model Suite Parameters$"}, &found,
               kPatience);
    ASSERT_EQ(found, 0) << "the suite pages did not show";
  }
  ExpectEndsWithSettings(program, dir, [&] { Stop(x.server, SIGKILL); });
}

// The desktop's connection shut just as the program shows its first window:
// SDL waits inside the showing for the desktop's answer, which a shut
// connection never gives (on Wayland it spins there). The program ends for
// a lost display all the same, with its message, its status and its
// settings written.
TEST(ProgramLosesItsDisplay, TheConnectionShutWhileTheFirstWindowShows) {
  for (const bool wayland : {false, true}) {
    SCOPED_TRACE(wayland ? "Wayland" : "X11");
    if (wayland && !HaveProgram("weston")) GTEST_SKIP() << "weston is not installed";
    testsupport::ScratchDir dir;
    std::filesystem::create_symlink(QUILLON_PROGRAM, dir / "quillon");
    OwnXServer x("1024x768");
    ASSERT_FALSE(x.display.empty());
    std::unique_ptr<NestedCompositor> c;
    if (wayland) {
      c = std::make_unique<NestedCompositor>(x.display, 1024, 768);
      ASSERT_TRUE(c->ready) << c->weston.output;
    }
    RunningProgram program;
    {
      EnvVar shut("QUILLON_TEST_SHUT_DISPLAY_BEFORE_SHOWING", "1");
      if (wayland) {
        OnCompositor env(*c);
        program.p = Start({dir / "quillon"}, {}, true);
      } else {
        OnXServer env(x.display);
        program.p = Start({dir / "quillon"}, {}, true);
      }
    }
    ASSERT_TRUE(Finish(program.p)) << "it hung with its display shut";
    EXPECT_EQ(program.p.status, plat::display::kLostDisplayStatus) << program.p.output;
    EXPECT_NE(program.p.output.find("quillon: the connection to the display was lost"), std::string::npos)
        << program.p.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "quillon.INI"));
  }
}

}  // namespace
