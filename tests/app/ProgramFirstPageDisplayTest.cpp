// The first page a new user sees, on a small screen of the test's own X
// server: no settings file, so the window takes half of a 1024 x 768
// screen, and the start-up suite is passed by keys as a user passes it. The
// numbers under the curve graph, measured on the window's pixels, are tall
// enough to read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Png.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/ProgramOnOwnScreen.h"
#include "tests/platform/display/Desktops.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace x11test;

// The graphs' frames and their numbers, in the grid colour.
constexpr uint32_t kFrameColour = 0x0000FF;
// The least height, in pixels, of digits of the bold stroke font whose
// strokes stand apart at 1:1 (smaller, 100 reads "LPP" and 7 reads T).
constexpr int kLegibleDigits = 10;

plat::Surface WindowPicture(const std::string& id) {
  plat::Surface s;
  std::string why;
  ReadXwd(RunProgram({"xwd", "-silent", "-id", Hex(std::stoull(id))}), s, why);
  return s;
}

bool Ink(const plat::Surface& s, int x, int y) { return (s.at(x, y) & 0xFFFFFF) == kFrameColour; }

// The curve graph's bottom line: the lowest of the longest runs of the
// frame's colour in a row of the window (the curve graph is the wider of
// the two graphs; its top line is as long).
struct Line {
  int y = -1, left = 0, right = 0;
};
Line BottomLine(const plat::Surface& s) {
  Line best;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0, run = 0; x < s.width; ++x) {
      run = Ink(s, x, y) ? run + 1 : 0;
      if (run >= best.right - best.left && run > 0) best = {y, x - run + 1, x + 1};
    }
  // the lowest row of a line drawn more than one pixel thick
  while (best.y >= 0 && best.y + 1 < s.height && Ink(s, best.left + 1, best.y + 1) && Ink(s, best.right - 2, best.y + 1))
    ++best.y;
  return best;
}

// The rows below the bottom line that hold the frame's colour between the
// graph's sides: the ticks first, then (after a blank row) the numbers. The
// numbers' height is the height of that second run of rows.
int NumberHeight(const plat::Surface& s, const Line& l) {
  auto inked = [&](int y) {
    for (int x = l.left; x < l.right; ++x)
      if (Ink(s, x, y)) return true;
    return false;
  };
  int y = l.y + 1;
  while (y < s.height && inked(y)) ++y;   // the ticks
  while (y < s.height && !inked(y)) ++y;  // the gap
  const int top = y;
  while (y < s.height && inked(y)) ++y;   // the numbers
  return y - top;
}

TEST(FirstPageOnASmallScreen, TheAxisNumbersAreTallEnoughToRead) {
  SKIP_WHEN_SANITIZED();
  if (!HaveProgram("Xvfb") || !HaveProgram("xdotool") || !HaveProgram("xwd")) GTEST_SKIP() << "needs Xvfb, xdotool, xwd";
  ProgramOnOwnScreen run("1024x768");
  ASSERT_TRUE(run.started());
  Process& program = run.program;
  auto xdotool = Xdotool;
  // The start-up suite's pages passed by keys.
  const std::string main = PassStartPages();
  ASSERT_FALSE(main.empty()) << program.output;
  xdotool({"mousemove", "1020", "760"});

  // The page once its numbers are drawn and two pictures of it agree.
  std::optional<plat::Surface> shown;
  int height = 0;
  std::vector<uint32_t> last;
  const auto until = Clock::now() + std::chrono::milliseconds(kPatience);
  while (Clock::now() < until) {
    plat::Surface s = WindowPicture(main);
    const Line l = BottomLine(s);
    if (l.y >= 0 && l.right - l.left > 100 && NumberHeight(s, l) > 0 && s.pixels == last) {
      shown = s;
      height = NumberHeight(s, l);
      break;
    }
    last = s.pixels;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(shown) << "no numbered curve graph in the window; " << apptest::KeepPicture(WindowPicture(main), "first-page");
  // Half the screen: the window as the first start places it.
  EXPECT_LE(shown->width, 540);
  EXPECT_GE(height, kLegibleDigits) << apptest::KeepPicture(*shown, "first-page");

  EXPECT_EQ(testsupport::RunShell(std::string(X_HELPER) + " delete " + main).code(), 0);
  EXPECT_TRUE(Finish(program));
  EXPECT_EQ(program.status, 0) << program.output;
}

}  // namespace
