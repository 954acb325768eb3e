// The backend on other desktops than a bare X server: an X server with a
// window manager, and a Wayland compositor (weston, nested in an X server of
// the test's own). A maximised window covers the work area and no more; a
// compositor that goes away ends the program at once.
#include "tests/platform/display/Desktops.h"

#include <sstream>

namespace {

using namespace x11test;

struct Maximized {
  plat::Rect frame, work;
  bool ok = false;
};

// Starts the probe, has it maximise its frame, and reads back the work
// area it was given and where the frame went: the first rectangle `settled`
// takes, or the last one the probe told.
Maximized ProbeMaximized(Process& probe, const std::function<bool(const Maximized&)>& settled) {
  Maximized m;
  probe = Start({DISPLAY_PROBE, "maximize"}, {}, true);
  const auto end = Clock::now() + std::chrono::milliseconds(kPatience);
  size_t read = 0;
  while (Clock::now() < end) {
    ReadUntil(probe, "(nothing)", 100);   // what came meanwhile
    for (size_t eol; (eol = probe.output.find('\n', read)) != std::string::npos; read = eol + 1) {
      std::istringstream line(probe.output.substr(read, eol - read));
      std::string word;
      line >> word;
      if (word == "work") line >> m.work.left >> m.work.top >> m.work.right >> m.work.bottom;
      if (word != "maximized") continue;
      line >> m.frame.left >> m.frame.top >> m.frame.right >> m.frame.bottom;
      m.ok = !line.fail();
      if (m.ok && settled(m)) return m;
    }
  }
  return m;
}

// The window's outer rectangle as the X server has it.
plat::Rect XGeometry(const std::string& display, const std::string& id) {
  EnvVar d("DISPLAY", display.c_str());
  const std::string g = RunProgram({"xdotool", "getwindowgeometry", "--shell", id});
  auto value = [&](const std::string& key) {
    const size_t at = g.find(key + "=");
    return at == std::string::npos ? -99999 : std::atoi(g.c_str() + at + key.size() + 1);
  };
  const int x = value("X"), y = value("Y");
  return {x, y, x + value("WIDTH"), y + value("HEIGHT")};
}

TEST(DesktopMaximize, OnAnXServerWithAndWithoutAWindowManagerTheWindowCoversTheScreenExactly) {
  for (const bool withManager : {false, true}) {
    SCOPED_TRACE(withManager ? "openbox" : "no window manager");
    if (withManager && !HaveProgram("openbox")) GTEST_SKIP() << "openbox is not installed";
    OwnXServer x("1024x768");
    ASSERT_FALSE(x.display.empty()) << "the test's own X server did not start";
    std::unique_ptr<WindowManager> wm;
    if (withManager) wm = std::make_unique<WindowManager>(x.display);
    Process probe;
    Maximized m;
    {
      OnXServer env(x.display);
      m = ProbeMaximized(probe, [](const Maximized& t) { return t.frame == t.work; });
    }
    ASSERT_TRUE(m.ok) << probe.output;
    EXPECT_EQ(m.work, (plat::Rect{0, 0, 1024, 768}));
    EXPECT_EQ(m.frame, m.work) << "the maximised frame is the work area, its borders inside";
    const std::string id = probe.output.substr(6, probe.output.find('\n') - 6);   // "ready <id>"
    // the window manager may take a moment to place it
    plat::Rect onServer;
    for (const auto end = Clock::now() + std::chrono::milliseconds(kPatience); Clock::now() < end;) {
      onServer = XGeometry(x.display, id);
      if (onServer == m.work) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(onServer, m.work) << "where the X server has the window";
    Stop(probe);
  }
}

TEST(DesktopMaximize, OnAWaylandCompositorTheWindowFillsItsWorkAreaBelowThePanel) {
  if (!HaveProgram("weston")) GTEST_SKIP() << "weston is not installed";
  OwnXServer x("1024x768");
  ASSERT_FALSE(x.display.empty());
  NestedCompositor c(x.display, 1024, 768);
  ASSERT_TRUE(c.ready) << c.weston.output;
  Process probe;
  Maximized m;
  {
    OnCompositor env(c);
    // the compositor's answer: the output's width, less than its height
    m = ProbeMaximized(probe, [](const Maximized& t) { return t.frame.width() == 1024 && t.frame.height() < 768; });
  }
  ASSERT_TRUE(m.ok) << probe.output;
  // the compositor gives the output less its panel: the whole width, most
  // of the height, and the frame takes exactly that size
  EXPECT_EQ(m.frame.left, 0);
  EXPECT_EQ(m.frame.top, 0);
  EXPECT_EQ(m.frame.width(), 1024);
  EXPECT_GT(m.frame.height(), 700);
  EXPECT_LT(m.frame.height(), 768) << "the panel stays visible";

  // On the compositor's output the frame's bottom edge is the output's
  // bottom row: the status bar and the border are on the screen. And the
  // frame's top edge lies right below the panel. (Once the compositor shows
  // the frame at its new size.)
  const int top = 768 - m.frame.height();
  auto framed = [&](const plat::Surface& shot) {
    if (shot.width != 1024 || shot.height != 768) return false;
    const uint32_t border = shot.at(512, 767);
    return shot.at(5, 767) == border && shot.at(1018, 767) == border && shot.at(512, top - 1) != shot.at(512, top) &&
           border != NestedCompositor::kBackground;
  };
  plat::Surface shot;
  for (const auto end = Clock::now() + std::chrono::milliseconds(kPatience); Clock::now() < end && !framed(shot);)
    shot = Screen(x.display);
  EXPECT_TRUE(framed(shot)) << "the frame fills the output below the panel, its bottom edge on the output's last row";
  Stop(probe);
}

// The compositor goes away under a program: it ends for a lost display,
// with its message and its status. A program waiting for input ends at
// once. A busy one learnt of it inside a call to the desktop (handing a
// copied text over) and goes on computing for longer than the watch beside
// it waits: it ends once its computation looks at the desktop again, its
// lost handler run (which writes the program's settings), not cut short by
// the watch.
TEST(DesktopLost, KillingTheCompositorEndsTheProgramWithAMessage) {
  if (!HaveProgram("weston")) GTEST_SKIP() << "weston is not installed";
  for (const bool computing : {false, true}) {
    SCOPED_TRACE(computing ? "computing" : "waiting for input");
    OwnXServer x("800x600");
    ASSERT_FALSE(x.display.empty());
    NestedCompositor c(x.display, 800, 600);
    ASSERT_TRUE(c.ready) << c.weston.output;
    Process probe;
    {
      OnCompositor env(c);
      std::vector<std::string> command{DISPLAY_PROBE};
      if (computing) command.push_back("compute");
      probe = Start(command, {}, true);
    }
    ASSERT_TRUE(ReadUntil(probe, "ready")) << probe.output;
    if (!computing) {
      ExpectEndsForLostDisplay(probe, "display_probe", [&] { Stop(c.weston, SIGKILL); });
      continue;
    }
    Stop(c.weston, SIGKILL);
    kill(probe.pid, SIGUSR1);
    ASSERT_TRUE(Finish(probe)) << "it hung after its display went away";
    EXPECT_EQ(probe.status, plat::display::kLostDisplayStatus) << probe.output;
    EXPECT_NE(probe.output.find("display_probe: the connection to the display was lost"), std::string::npos)
        << probe.output;
    EXPECT_NE(probe.output.find("handler ran"), std::string::npos) << probe.output;
  }
}

}  // namespace
