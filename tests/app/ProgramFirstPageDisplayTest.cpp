// The first page a new user sees, on a small screen of the test's own X
// server: no settings file, so the window takes half of a 1024 x 768
// screen, and the start-up suite is passed by keys as a user passes it. The
// numbers under the curve graph, measured on the window's pixels, are tall
// enough to read, and the suite's labels hide none of the curves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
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

// The least height, in pixels, of digits of the bold stroke font whose
// strokes stand apart at 1:1 (smaller, 100 reads "LPP" and 7 reads T).
constexpr int kLegibleDigits = 10;

bool IsFrameInk(const plat::Surface& s, int x, int y) { return (s.at(x, y) & 0xFFFFFF) == kFrameColour; }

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
      run = IsFrameInk(s, x, y) ? run + 1 : 0;
      if (run >= best.right - best.left && run > 0) best = {y, x - run + 1, x + 1};
    }
  // the lowest row of a line drawn more than one pixel thick
  while (best.y >= 0 && best.y + 1 < s.height && IsFrameInk(s, best.left + 1, best.y + 1) && IsFrameInk(s, best.right - 2, best.y + 1))
    ++best.y;
  return best;
}

// The rows below the bottom line that hold the frame's colour between the
// graph's sides: the ticks first, then (after a blank row) the numbers. The
// numbers' height is the height of that second run of rows.
int NumberHeight(const plat::Surface& s, const Line& l) {
  auto inked = [&](int y) {
    for (int x = l.left; x < l.right; ++x)
      if (IsFrameInk(s, x, y)) return true;
    return false;
  };
  int y = l.y + 1;
  while (y < s.height && inked(y)) ++y;   // the ticks
  while (y < s.height && !inked(y)) ++y;  // the gap
  const int top = y;
  while (y < s.height && inked(y)) ++y;   // the numbers
  return y - top;
}

// The window's picture once two in a row agree and `done` holds for it.
std::optional<plat::Surface> SettledPicture(const std::string& id, const std::function<bool(const plat::Surface&)>& done) {
  std::vector<uint32_t> last;
  const auto until = Clock::now() + std::chrono::milliseconds(kPatience);
  while (Clock::now() < until) {
    plat::Surface s = WindowPicture(id);
    if (done(s) && s.pixels == last) return s;
    last = s.pixels;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

// The suite's caption label is drawn in the labels' colour, which nothing
// else of the page has.
int CaptionPixels(const plat::Surface& s) {
  int n = 0;
  for (const uint32_t p : s.pixels) n += (p & 0xFFFFFF) == 0xFF00FF;
  return n;
}

// The program started on a 1024 x 768 screen, its start-up suite's pages
// passed by keys, the pointer off its window; closed by the desktop at the
// end, when it must end well.
class FirstPageOnASmallScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WHEN_SANITIZED();
    if (!HaveProgram("Xvfb") || !HaveProgram("xdotool") || !HaveProgram("xwd")) GTEST_SKIP() << "needs Xvfb, xdotool, xwd";
    run_ = std::make_unique<ProgramOnOwnScreen>("1024x768");
    ASSERT_TRUE(run_->started());
    main_ = PassStartPages();
    ASSERT_FALSE(main_.empty()) << run_->program.output;
    Xdotool({"mousemove", "1020", "760"});
  }
  void TearDown() override {
    if (main_.empty()) return;
    EXPECT_EQ(testsupport::RunShell(std::string(X_HELPER) + " delete " + main_).code(), 0);
    EXPECT_TRUE(Finish(run_->program));
    EXPECT_EQ(run_->program.status, 0) << run_->program.output;
  }
  std::unique_ptr<ProgramOnOwnScreen> run_;
  std::string main_;  // the main window's id
};

TEST_F(FirstPageOnASmallScreen, TheAxisNumbersAreTallEnoughToRead) {
  // The page once its numbers are drawn and two pictures of it agree.
  int height = 0;
  const std::optional<plat::Surface> shown = SettledPicture(main_, [&](const plat::Surface& s) {
    const Line l = BottomLine(s);
    height = l.y >= 0 && l.right - l.left > 100 ? NumberHeight(s, l) : 0;
    return height > 0;
  });
  ASSERT_TRUE(shown) << "no numbered curve graph in the window; " << apptest::KeepPicture(WindowPicture(main_), "first-page");
  // Half the screen: the window as the first start places it.
  EXPECT_LE(shown->width, 540);
  EXPECT_GE(height, kLegibleDigits) << apptest::KeepPicture(*shown, "first-page");
}

// The labels, then the page without them (View, Labels, by keys once a
// click on the status bar gave the window the keyboard): no pixel that a
// curve inks without the labels is white with them.
TEST_F(FirstPageOnASmallScreen, TheLabelsHideNoCurve) {
  const std::optional<plat::Surface> with =
      SettledPicture(main_, [](const plat::Surface& s) { return CaptionPixels(s) > 50; });
  ASSERT_TRUE(with) << "no caption label in the window; " << apptest::KeepPicture(WindowPicture(main_), "first-page");
  EXPECT_LE(with->width, 540);
  Xdotool({"mousemove", "--window", main_, "100", std::to_string(with->height - 8), "click", "1"});
  const auto until = Clock::now() + std::chrono::milliseconds(kPatience);
  while (KeyboardFocus() != main_ && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Xdotool({"key", "F10", "Right", "Down", "l"});
  Xdotool({"mousemove", "1020", "760"});
  const std::optional<plat::Surface> without =
      SettledPicture(main_, [](const plat::Surface& s) { return CaptionPixels(s) == 0; });
  ASSERT_TRUE(without) << "the labels stayed; " << apptest::KeepPicture(WindowPicture(main_), "first-page-labels");
  ASSERT_EQ(without->width, with->width);
  ASSERT_EQ(without->height, with->height);
  int hidden = 0;
  for (size_t i = 0; i < with->pixels.size(); ++i)
    hidden += (without->pixels[i] & 0xFFFFFF) != 0xFFFFFF && (with->pixels[i] & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_EQ(hidden, 0) << "pixels of curves under the labels; " << apptest::KeepPicture(*with, "first-page-labels");
}

}  // namespace
