// Moving windows with the mouse, scrolling a client area and moving the
// pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/test/Test.h"
#include "platform/win/PaintHooks.h"
#include "platform/win/Window.h"

using namespace plat;

namespace {

// A child bar that answers "caption" everywhere and keeps its left edge,
// as a splitter bar between panes above and below does.
int gKeepLeft = -1;
// Answers "caption" to every hit test, so a press anywhere on the bar starts a move. On Moving,
// when gKeepLeft is set, it shifts the proposed rectangle sideways so its left edge equals
// gKeepLeft and keeps its width. For example, with gKeepLeft 100 and a proposal of 140..520, dx is
// -40, giving 100..480.
LResult BarProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  if (message == wm::NcHitTest) return kHtCaption;
  if (message == wm::Moving && gKeepLeft >= 0) {
    Rect* r = reinterpret_cast<Rect*>(lp);
    const int dx = gKeepLeft - r->left;
    r->left += dx;
    r->right += dx;
    return 1;
  }
  return defWindowProc(w, message, wp, lp);
}

struct MoveCase {
  const char* name;
  // The child bar, the frame or both are always created; this picks which one the pointer drags.
  bool child;                    // the bar inside a frame, else a top-level frame by its caption
  bool maximised;
  std::vector<Point> moves;      // pointer offsets from the press; released at the last
  Point moved;                   // how far the window went
  // The names of EnterSizeMove, Moving, Move and ExitSizeMove sent to the moving window, in order;
  // empty when no move loop starts at all.
  std::vector<std::string> messages;
};

TEST(MoveDragTest, APressOnACaptionMovesTheWindowUntilTheButtonComesUp) {
  const std::vector<std::string> once = {"EnterSizeMove", "Moving", "Move", "ExitSizeMove"};
  const std::vector<MoveCase> cases = {
      {"frame by its caption", false, false, {{40, 25}}, {40, 25}, once},
      {"each move moves, the last one holds", false, false, {{5, 5}, {-30, 12}}, {-30, 12},
       {"EnterSizeMove", "Moving", "Move", "Moving", "Move", "ExitSizeMove"}},
      {"a press and release in place", false, false, {{0, 0}}, {0, 0}, {"EnterSizeMove", "ExitSizeMove"}},
      {"a maximised frame stays", false, true, {{40, 25}}, {0, 0}, {}},
      {"a bar that keeps its left edge moves only down", true, false, {{40, 25}}, {0, 25}, once},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh platform, so the classes are registered and both windows are
    // created again every time.
    test::reset();
    WindowClass wc;
    wc.name = "MoveHost";
    wc.proc = defWindowProc;
    registerClass(wc);
    wc.name = "MoveBar";
    wc.proc = BarProc;
    registerClass(wc);
    const Hwnd frame = createWindow("MoveHost", "host", ws::OverlappedWindow | ws::Visible, 100, 100, 400, 300);
    const Hwnd bar = createWindow("MoveBar", "", ws::Child | ws::Visible, 0, 100, 380, 6, frame, {});
    if (c.maximised) showWindow(frame, ShowCmd::ShowMaximized);
    test::pump();
    const Hwnd moving = c.child ? bar : frame;
    Rect before;
    getWindowRect(moving, before);
    // The bar is clamped to its own screen left from before the drag; -1 turns the clamp off for
    // frame cases.
    gKeepLeft = c.child ? before.left : -1;
    test::MessageLog log([&](const test::LoggedMessage& m) {
      return m.hwnd == moving && (m.message == wm::EnterSizeMove || m.message == wm::ExitSizeMove ||
                                  m.message == wm::Moving || m.message == wm::Move);
    });
    // For the bar this is 60 pixels in and 3 down, inside its 6-pixel height. For a frame, the
    // caption rectangle is relative to the window, so its offsets are added to the window's screen
    // corner.
    Point from{before.left + 60, before.top + 3};
    if (!c.child) {
      const Rect cap = framePartRect(frame, FramePart::Caption);
      from = {before.left + cap.left + 20, before.top + (cap.top + cap.bottom) / 2};
    }
    test::mouseMove(from);
    test::mouseDown(test::Button::Left, from);
    for (const Point& d : c.moves) test::mouseMove({from.x + d.x, from.y + d.y});
    // The release comes at the last offset, so `moved` is expected to equal that offset unless the
    // window resists.
    test::mouseUp(test::Button::Left, {from.x + c.moves.back().x, from.y + c.moves.back().y});
    test::pump();
    EXPECT_EQ(log.names(), c.messages);
    Rect after;
    getWindowRect(moving, after);
    EXPECT_EQ(after.left - before.left, c.moved.x);
    EXPECT_EQ(after.top - before.top, c.moved.y);
    // A move must never resize, including under the bar's clamp.
    EXPECT_EQ(after.width(), before.width());
    EXPECT_EQ(after.height(), before.height());
    // The drag gave the mouse back: a later move reaches the window again.
    EXPECT_TRUE(getCapture() == Hwnd{});
  }
  // Reset so that BarProc leaves any later moves unclamped.
  gKeepLeft = -1;
}

Rect gMovedTo;
LResult ScriptedProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  // Records where the window ended once the move loop is over.
  if (message == wm::ExitSizeMove) getWindowRect(w, gMovedTo);
  // The quit message ends the getMessage loop below after the script's close.
  if (message == wm::Destroy) postQuitMessage(0);
  return defWindowProc(w, message, wp, lp);
}

TEST(MoveDragTest, AnInputScriptDragsAFrameByItsCaption) {
  test::reset();
  WindowClass wc;
  wc.name = "Scripted";
  wc.proc = ScriptedProc;
  registerClass(wc);
  // The caption lies above the client area: negative client rows. Script
  // points are taken in the active window as it stands, so the release
  // alone says where the drag ends.
  std::string error;
  // The press at client (40, -10) and the release at (140, 30) move the frame by (100, 40). A
  // frame at (20, 30), 300 x 200 in size, therefore ends at (120, 70, 420, 270).
  ASSERT_TRUE(test::loadInputScriptText("down 40 -10\nup 140 30\nclose\n", "drag", error))
      << error;
  const Hwnd f = createWindow("Scripted", "Scripted", ws::OverlappedWindow | ws::Visible, 20, 30, 300, 200);
  setFocus(f);
  Msg m;
  while (getMessage(m)) {
    translateMessage(m);
    dispatchMessage(m);
  }
  setIdleHook({});
  EXPECT_EQ(gMovedTo, (Rect{120, 70, 420, 270}));
  test::reset();
}

TEST(MoveDragTest, ScrollingMovesTheClientPixelsAndGivesTheUncoveredStrips) {
  // `strips` are the uncovered rectangles in client coordinates. For (-4, 3) on a 30 x 20 client,
  // they are the right columns 26..30 and the top rows 0..3, and (6, 2) moves to (2, 5). A shift
  // of 40 exceeds the width, so the whole client is uncovered.
  struct Case {
    int dx, dy;
    std::vector<Rect> strips;
    Point from, to;   // a marked pixel and where it goes (to.x < 0: scrolled out)
  };
  const std::vector<Case> cases = {
      {5, 0, {{0, 0, 5, 20}}, {3, 4}, {8, 4}},
      {0, -6, {{0, 14, 30, 20}}, {3, 10}, {3, 4}},
      {-4, 3, {{26, 0, 30, 20}, {0, 0, 30, 3}}, {6, 2}, {2, 5}},
      {40, 0, {{0, 0, 30, 20}}, {3, 4}, {-1, 0}},
      {0, 0, {}, {3, 4}, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    test::reset();
    WindowClass wc;
    wc.name = "ScrollHost";
    wc.proc = defWindowProc;
    registerClass(wc);
    const Hwnd w = createWindow("ScrollHost", "", ws::Popup | ws::Visible, 10, 10, 30, 20);
    test::pump();
    Surface& s = *clientSurface(w);
    s.at(c.from.x, c.from.y) = 0x123456;
    std::vector<Rect> strips;
    ASSERT_TRUE(scrollWindowEx(w, c.dx, c.dy, strips));
    EXPECT_EQ(strips, c.strips);
    // A pixel scrolled out has nowhere to be checked.
    if (c.to.x >= 0) {
      EXPECT_EQ(s.at(c.to.x, c.to.y), 0x123456u);
    }
    Rect update;
    // The strips are handed back to the caller, not added to the update area.
    EXPECT_FALSE(getUpdateRect(w, &update, false));
  }
}

TEST(MoveDragTest, APendingUpdateAreaMovesWithThePixels) {
  test::reset();
  WindowClass wc;
  wc.name = "ScrollHost";
  wc.proc = defWindowProc;
  registerClass(wc);
  const Hwnd w = createWindow("ScrollHost", "", ws::Popup | ws::Visible, 10, 10, 30, 20);
  test::pump();
  const Rect dirty{2, 2, 6, 6};
  invalidateRect(w, &dirty, false);
  std::vector<Rect> strips;
  // The dirty square (2, 2, 6, 6) shifted by (10, 3) becomes (12, 5, 16, 9).
  scrollWindowEx(w, 10, 3, strips);
  Rect update;
  ASSERT_TRUE(getUpdateRect(w, &update, false));
  EXPECT_EQ(update, (Rect{12, 5, 16, 9}));
}

TEST(MoveDragTest, MovingThePointerReachesTheWindowUnderIt) {
  test::reset();
  WindowClass wc;
  wc.name = "PointerHost";
  wc.proc = defWindowProc;
  registerClass(wc);
  const Hwnd w = createWindow("PointerHost", "", ws::Popup | ws::Visible, 50, 60, 100, 80);
  test::pump();
  test::MessageLog log([&](const test::LoggedMessage& m) { return m.hwnd == w && m.message == wm::MouseMove; });
  // A popup at screen (50, 60) with the cursor at (70, 90) gives client point (20, 30) in the
  // single MouseMove.
  setCursorPos({70, 90});
  EXPECT_EQ(getCursorPos(), (Point{70, 90}));
  test::pump();
  ASSERT_EQ(log.messages().size(), 1u);
  EXPECT_EQ(pointFromParam(static_cast<uintptr_t>(log.messages()[0].lParam)), (Point{20, 30}));
}

}  // namespace
