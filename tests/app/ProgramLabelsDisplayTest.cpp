// The page's labels on an X server of the test's own, driven from outside
// as a user drives them (xdotool) and looked at on the screen (xwd): a
// label's outline goes when the pointer leaves the window in one jump, and
// a label dragged by its body far past the curve graph's right edge stops at
// the frame, drawn whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/gdi/Png.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/ProgramOnOwnScreen.h"
#include "tests/platform/display/Desktops.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace x11test;

// The suite's caption label is drawn in the labels' colour (3), which no
// curve, frame or text of the page has.
constexpr uint32_t kCaptionColour = 0xFF00FF;

struct Ink {
  plat::Rect box;   // where the caption's pixels lie
  int count = 0;
};
Ink CaptionInk(const plat::Surface& s) {
  Ink k;
  k.box = {s.width, s.height, -1, -1};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if ((s.at(x, y) & 0xFFFFFF) == kCaptionColour) {
        ++k.count;
        k.box = {std::min(k.box.left, x), std::min(k.box.top, y), std::max(k.box.right, x + 1),
                 std::max(k.box.bottom, y + 1)};
      }
  return k;
}

// The pixels of a rectangle of a picture.
std::vector<uint32_t> Area(const plat::Surface& s, const plat::Rect& r) {
  std::vector<uint32_t> v;
  for (int y = std::max(0, r.top); y < std::min(s.height, r.bottom); ++y)
    for (int x = std::max(0, r.left); x < std::min(s.width, r.right); ++x) v.push_back(s.at(x, y) & 0xFFFFFF);
  return v;
}

// Polls the window's picture until `done` holds for it; the last picture.
std::optional<plat::Surface> PictureWhen(const std::string& id, const std::function<bool(const plat::Surface&)>& done) {
  const auto end = Clock::now() + std::chrono::milliseconds(kPatience);
  while (Clock::now() < end) {
    plat::Surface s = WindowPicture(id);
    if (done(s)) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

// The window's picture kept for a look at a failed check.
std::string Kept(const std::string& id, const std::string& name) {
  return apptest::KeepPicture(WindowPicture(id), "labels-" + name);
}

TEST(LabelsOnX11, TheOutlineGoesWithThePointerAndADraggedLabelStopsAtTheFrame) {
  SKIP_WHEN_SANITIZED();
  if (!HaveProgram("Xvfb") || !HaveProgram("xdotool") || !HaveProgram("xwd")) GTEST_SKIP() << "needs Xvfb, xdotool, xwd";
  ProgramOnOwnScreen run("1280x1024");
  ASSERT_TRUE(run.started());
  Process& program = run.program;
  auto xdotool = Xdotool;
  // The start-up suite's pages passed by keys.
  const std::string main = PassStartPages();
  ASSERT_FALSE(main.empty()) << program.output;
  // The pointer off the window, then the page with its caption label.
  xdotool({"mousemove", "5", "1015"});
  std::optional<plat::Surface> shown = PictureWhen(main, [](const plat::Surface& s) { return CaptionInk(s).count > 50; });
  ASSERT_TRUE(shown) << "no caption label in the window; " << Kept(main, "page");
  const Ink caption = CaptionInk(*shown);
  const plat::Rect around{caption.box.left - 14, caption.box.top - 10, caption.box.right + 14, caption.box.bottom + 10};
  // settled: two pictures alike
  shown = PictureWhen(main, [&, last = std::vector<uint32_t>()](const plat::Surface& s) mutable {
    std::vector<uint32_t> now = Area(s, around);
    const bool same = now == last;
    last = std::move(now);
    return same;
  });
  ASSERT_TRUE(shown);
  const std::vector<uint32_t> plain = Area(*shown, around);
  const int cx = (caption.box.left + caption.box.right) / 2, cy = (caption.box.top + caption.box.bottom) / 2;

  // Over the caption: its outline; the pointer off the window in one jump:
  // the outline gone.
  xdotool({"mousemove", "--window", main, std::to_string(cx), std::to_string(cy)});
  EXPECT_TRUE(PictureWhen(main, [&](const plat::Surface& s) { return Area(s, around) != plain; }))
      << "no outline under the pointer";
  xdotool({"mousemove", "1270", "1015"});
  EXPECT_TRUE(PictureWhen(main, [&](const plat::Surface& s) { return Area(s, around) == plain; }))
      << "the outline stayed after the pointer left; " << Kept(main, "outline");

  // Dragged by its body 290 px to the right, far past the curve graph's
  // right edge: it stops inside the frame, drawn whole.
  xdotool({"mousemove", "--window", main, std::to_string(cx), std::to_string(cy), "mousedown", "1", "sleep", "0.6",
           "mousemove", "--window", main, std::to_string(cx + 150), std::to_string(cy), "sleep", "0.2", "mousemove",
           "--window", main, std::to_string(cx + 290), std::to_string(cy), "sleep", "0.2", "mouseup", "1",
           "mousemove", "1270", "1015"});
  shown = PictureWhen(main, [&](const plat::Surface& s) {
    const Ink k = CaptionInk(s);
    return k.count > caption.count * 9 / 10 && k.box.left > caption.box.left + 40;
  });
  ASSERT_TRUE(shown) << "the dragged caption is not in the window; " << Kept(main, "dragged");
  const Ink moved = CaptionInk(*shown);
  EXPECT_NEAR(moved.count, caption.count, caption.count / 10);
  EXPECT_EQ(moved.box.height(), caption.box.height());
  // The curve graph's right edge: the first long run of the frame's colour
  // right of where the caption was.
  int edge = -1;
  for (int xx = caption.box.right; xx < shown->width && edge < 0; ++xx) {
    int run = 0;
    for (int yy = 0; yy < shown->height && run < 200; ++yy)
      run = (shown->at(xx, yy) & 0xFFFFFF) == kFrameColour ? run + 1 : 0;
    if (run >= 200) edge = xx;
  }
  ASSERT_GT(edge, 0);
  EXPECT_LT(moved.box.right, edge);

  // Closed by the desktop (the keyboard is not the main window's after the
  // suite pages on an X server without a window manager).
  EXPECT_EQ(testsupport::RunShell(std::string(X_HELPER) + " delete " + main).code(), 0);
  EXPECT_TRUE(Finish(program));
  EXPECT_EQ(program.status, 0) << program.output;
}

}  // namespace
