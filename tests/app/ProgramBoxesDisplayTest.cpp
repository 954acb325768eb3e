// The program's boxes on a small screen (an X server of the test's own,
// 1024 x 768, no window manager), driven from outside as a user drives it
// (xdotool, the text pasted from the desktop's clipboard with xclip): a box
// that quotes a very long entry or path fits the screen, its OK button on
// it, whatever the length of what it quotes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/gdi/Png.h"
#include "tests/app/ProgramOnOwnScreen.h"
#include "tests/platform/display/Desktops.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace x11test;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;


// Waits until the keyboard's window is one `take` accepts; that window ("" none came).
std::string FocusWhen(const std::function<bool(const std::string&)>& take) {
  const auto end = Clock::now() + std::chrono::milliseconds(kPatience);
  while (Clock::now() < end) {
    const std::string now = KeyboardFocus();
    if (!now.empty() && take(now)) return now;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}
std::string FocusNamed(const std::string& title) {
  // (a window may go between two questions: asked quietly)
  return FocusWhen([&](const std::string& id) {
    return TrimmedOutput(RunProgram({"sh", "-c", "xdotool getwindowname " + id + " 2>/dev/null"})) == title;
  });
}
std::string FocusOtherThan(const std::string& was) {
  return FocusWhen([&](const std::string& id) { return id != was; });
}

// A desktop window's place and size.
struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};
std::optional<Geometry> GeometryOf(const std::string& id) {
  std::map<std::string, int> v;
  std::istringstream in(Xdotool({"getwindowgeometry", "--shell", id}));
  for (std::string line; std::getline(in, line);)
    if (const size_t eq = line.find('='); eq != std::string::npos) v[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
  if (!v.count("X") || !v.count("WIDTH")) return std::nullopt;
  return Geometry{v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]};
}

// The desktop's clipboard holding `text`, owned by xclip until the
// object ends.
struct Clipboard {
  Process owner;
  explicit Clipboard(const std::string& text) {
    owner = Start({"sh", "-c", "exec xclip -quiet -i -selection clipboard 2>/dev/null"}, text);
    const auto end = Clock::now() + std::chrono::milliseconds(kPatience);
    while (Clock::now() < end && RunProgram({"xclip", "-o", "-selection", "clipboard"}) != text)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ~Clipboard() { Stop(owner, SIGTERM); }
};

// The screen kept where a failed test leaves its pictures, for a look.
std::string KeptScreen(const std::string& display, const std::string& name) {
  const std::string path = ::testing::TempDir() + "quillon-boxes-" + name + ".png";
  return plat::writePng(Screen(display), path) ? "the screen is in " + path : "the screen could not be kept";
}

// A box opened by the last key: another window has the keyboard, and it
// lies wholly on the screen.
void ExpectBoxOnTheScreen(const std::string& display, const std::string& under, const std::string& what) {
  SCOPED_TRACE(what);
  const std::string box = FocusOtherThan(under);
  ASSERT_FALSE(box.empty()) << "no box came; " << KeptScreen(display, what);
  const std::optional<Geometry> g = GeometryOf(box);
  ASSERT_TRUE(g);
  EXPECT_GE(g->x, 0);
  EXPECT_GE(g->y, 0);
  EXPECT_LE(g->x + g->width, kScreenWidth) << g->width << " px wide";
  EXPECT_LE(g->y + g->height, kScreenHeight) << g->height << " px high; " << KeptScreen(display, what);
}

TEST(BoxesOnASmallScreen, ABoxQuotingAVeryLongEntryOrPathFitsTheScreen) {
  SKIP_WHEN_SANITIZED();
  if (!HaveProgram("Xvfb") || !HaveProgram("xdotool") || !HaveProgram("xclip") || !HaveProgram("xwd"))
    GTEST_SKIP() << "needs Xvfb, xdotool, xclip, xwd";
  ProgramOnOwnScreen run(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight));
  ASSERT_TRUE(run.started());
  Process& program = run.program;

  // The type page: 10 000 digits pasted into the source's Length (m), the
  // field after the number of models, then Next.
  std::string page = FocusNamed("Model Suite Parameters");
  ASSERT_FALSE(page.empty()) << program.output;
  {
    const Clipboard clip(std::string(10000, '1'));
    Xdotool({"key", "Tab", "ctrl+a", "ctrl+v", "alt+n"});
    ExpectBoxOnTheScreen(run.x.display, page, "entry");
  }
  // Closed, the entry mended, the suite pages passed to the page.
  Xdotool({"key", "Return"});
  ASSERT_EQ(FocusWhen([&](const std::string& id) { return id == page; }), page);
  Xdotool({"key", "ctrl+a", "1", "0", "0", "0"});
  for (const char* key : {"Return", "Return", "alt+n", "Return"}) {
    const std::string before = KeyboardFocus();
    Xdotool({"key", key});
    ASSERT_FALSE(FocusOtherThan(before).empty()) << key << "; " << KeptScreen(run.x.display, "pages");
  }
  const std::string main = FocusNamed("Tesselby Research Quillon");
  ASSERT_FALSE(main.empty()) << KeptScreen(run.x.display, "main");

  // Export in KAPRIL format (File, the third item): a path of 4853
  // characters pasted into the save dialog's name, then Return.
  Xdotool({"key", "alt+f", "Down", "Down", "Return"});
  const std::string save = FocusNamed("Quillon output files");
  ASSERT_FALSE(save.empty()) << KeptScreen(run.x.display, "save");
  std::string path = run.dir.path();
  while (path.size() < 4853 - 10) path += "/" + std::string(std::min<size_t>(200, 4853 - 10 - path.size() - 1), 'd');
  path += "/suite.PRT";
  ASSERT_EQ(path.size(), 4853u);
  {
    const Clipboard clip(path);
    Xdotool({"key", "ctrl+v", "Return"});
    ExpectBoxOnTheScreen(run.x.display, save, "path");
  }
  Xdotool({"key", "Return"});
  ASSERT_EQ(FocusWhen([&](const std::string& id) { return id == save; }), save);
  Xdotool({"key", "Escape"});

  // Closed by the desktop.
  ASSERT_FALSE(FocusWhen([&](const std::string& id) { return id != save; }).empty());
  EXPECT_EQ(testsupport::RunShell(std::string(X_HELPER) + " delete " + main).code(), 0);
  EXPECT_TRUE(Finish(program));
  EXPECT_EQ(program.status, 0) << program.output;
}

}  // namespace
