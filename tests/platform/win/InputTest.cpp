// Mouse and keyboard input: hit testing of frames, double clicks, capture,
// activation and focus messages, disabled windows, key state.
#include <gtest/gtest.h>

#include "platform/menu/Menu.h"
#include "platform/test/Test.h"
#include "platform/win/PaintHooks.h"
#include "platform/win/Window.h"

namespace plat {
namespace {


// Each test starts from a reset and gets the same layout: a visible frame at 100,100 of 400 by 300
// with a one-item menu bar, and a 300 by 200 child with id 1 at the frame's client origin. Both
// classes use defWindowProc, so what the tests see is the default handling.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset();
    WindowClass wc;
    wc.name = "Plain";
    wc.proc = defWindowProc;
    registerClass(wc);
    // The same WindowClass is reused with only the name and style changed, so "Clicky" keeps
    // defWindowProc. Only it asks for double clicks, which the double-click test relies on when it
    // clicks the frame's own client area.
    wc.name = "Clicky";
    wc.style = cs::DblClks;
    registerClass(wc);
    // The menu bar is needed for the MenuBar part to exist in the hit test.
    frame = createWindow("Plain", "frame", ws::OverlappedWindow | ws::Visible, 100, 100, 400, 300, {}, menuBar());
    client = createWindow("Clicky", "", ws::Child | ws::Visible, 0, 0, 300, 200, frame, {}, 1);
    // Creation and activation messages are delivered here, so the message logs that tests open
    // later start empty of them.
    test::pump();
  }
  void TearDown() override { test::reset(); }
  static Hmenu menuBar() {
    Hmenu m = createMenu();
    appendMenu(m, 0, 10, "&File");
    return m;
  }
  // Where a frame part lies on the screen (its centre).
  Point partCentre(FramePart p) {
    // framePartRect gives the part relative to the frame's outer rectangle, so the outer origin is
    // added to the part's midpoint. For example, a part at {4,4,396,22} of a frame whose outer
    // rectangle starts at 100,100 gives {300,113}.
    Rect r = framePartRect(frame, p), outer;
    getWindowRect(frame, outer);
    return {outer.left + (r.left + r.right) / 2, outer.top + (r.top + r.bottom) / 2};
  }
  Hwnd frame, client;
};

// Part centres must hit their part. Points one pixel inside the outer edge are sizing borders, and
// the exact outer corner is a sizing corner. The point at right,bottom lies just outside, because
// the rectangle excludes its right and bottom edges, so it hits nowhere.
TEST_F(InputTest, HitTestOfFrameParts) {
  Rect outer;
  getWindowRect(frame, outer);
  struct Case {
    Point p;
    int hit;
  } cases[] = {
      {partCentre(FramePart::Caption), kHtCaption},
      {partCentre(FramePart::CloseButton), kHtClose},
      {partCentre(FramePart::MaxButton), kHtMaxButton},
      {partCentre(FramePart::MinButton), kHtMinButton},
      {partCentre(FramePart::SysMenuBox), kHtSysMenu},
      {partCentre(FramePart::MenuBar), kHtMenu},
      {partCentre(FramePart::Client), kHtClient},
      {{outer.left + 1, outer.top + 150}, kHtLeft},
      {{outer.right - 1, outer.top + 150}, kHtRight},
      {{outer.left + 200, outer.bottom - 1}, kHtBottom},
      {{outer.left, outer.top}, kHtTopLeft},
      {{outer.right - 1, outer.bottom - 1}, kHtBottomRight},
      {{outer.right, outer.bottom}, kHtNowhere},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sendMessage(frame, wm::NcHitTest, 0, pointToParam(c.p)), c.hit) << c.p.x << "," << c.p.y;
  showWindow(frame, ShowCmd::ShowMaximized);
  getWindowRect(frame, outer);
  // The same border point after maximising must report a plain border, not a sizing edge.
  EXPECT_EQ(sendMessage(frame, wm::NcHitTest, 0, pointToParam({outer.left + 1, outer.top + 150})), kHtBorder)
      << "a maximised frame does not size";
}

// Two left clicks, separated by a wait and a horizontal offset, must pair into a double click only
// within 500 ms inclusive (501 fails) and closer than 3 pixels. The target's class must also ask
// for double clicks, except on the caption, where the non-client double click comes for any class.
TEST_F(InputTest, DoubleClicksFromTimeDistanceAndClass) {
  const Point inClient = test::at(client, {50, 50});
  const Point inFrameClient = test::at(frame, {350, 50});   // beside the client child
  const Point onCaption = partCentre(FramePart::Caption);
  struct Case {
    const char* what;
    Hwnd target;
    Point p;
    uint32_t wait;
    int dx;
    uint32_t second;
  } cases[] = {
      {"quick, same place", client, inClient, 0, 0, wm::LButtonDblClk},
      {"at the time limit", client, inClient, 500, 0, wm::LButtonDblClk},
      {"too slow", client, inClient, 501, 0, wm::LButtonDown},
      {"too far", client, inClient, 0, 3, wm::LButtonDown},
      {"a class without double clicks", frame, inFrameClient, 0, 0, wm::LButtonDown},
      {"on the caption, for any class", frame, onCaption, 0, 0, wm::NcLButtonDblClk},
  };
  for (const Case& c : cases) {
    // 5000 ms is well past the 500 ms limit, so the previous case's second click cannot pair with
    // this case's first.
    test::advance(5000);   // forget earlier clicks
    // Only the four button-down kinds on the target are logged, so each case must yield exactly
    // two messages, and the second tells whether a double click formed.
    test::MessageLog log([&](const test::LoggedMessage& m) {
      return m.hwnd == c.target && (m.message == wm::LButtonDown || m.message == wm::LButtonDblClk ||
                                    m.message == wm::NcLButtonDown || m.message == wm::NcLButtonDblClk);
    });
    test::click(test::Button::Left, c.p);
    test::advance(c.wait);
    test::click(test::Button::Left, {c.p.x + c.dx, c.p.y});
    test::pump();
    ASSERT_EQ(log.messages().size(), 2u) << c.what;
    EXPECT_EQ(log.messages()[1].message, c.second) << c.what;
  }
}

// A point 5 pixels left of the captured client still goes to it. Its x must come back as -5 from
// the lParam, so packing and unpacking have to keep the sign.
TEST_F(InputTest, CapturedMouseOutsideTheWindowHasNegativeCoordinates) {
  setCapture(client);
  test::MessageLog log([&](const test::LoggedMessage& m) { return m.message == wm::LButtonDown; });
  test::mouseDown(test::Button::Left, test::at(client, {-5, 10}));
  test::pump();
  ASSERT_EQ(log.messages().size(), 1u);
  EXPECT_EQ(log.messages()[0].hwnd, client);
  EXPECT_EQ(pointFromParam(static_cast<uintptr_t>(log.messages()[0].lParam)), (Point{-5, 10}));
  releaseCapture();
}

// Control is held while the right button goes down, so the message's wParam must carry both flags.
// getKeyState is negative while the key is down and not negative again once the key-up has been
// pumped.
TEST_F(InputTest, ButtonStateAndModifiersTravelWithMouseMessages) {
  test::MessageLog log([&](const test::LoggedMessage& m) { return m.message == wm::RButtonDown; });
  test::keyDown(vk::Control);
  test::mouseDown(test::Button::Right, test::at(client, {1, 1}));
  test::pump();
  ASSERT_EQ(log.messages().size(), 1u);
  EXPECT_EQ(log.messages()[0].wParam, static_cast<WParam>(kMkRButton | kMkControl));
  EXPECT_LT(getKeyState(vk::Control), 0);
  test::keyUp(vk::Control);
  test::pump();
  EXPECT_GE(getKeyState(vk::Control), 0);
}

// The minimise box must send SysCommand first and then a Size of the minimised kind with a zero
// lParam, that is, a 0 by 0 client, and leave the frame iconic.
TEST_F(InputTest, MinimiseBoxSendsTheCommandAndAZeroSize) {
  test::MessageLog log([&](const test::LoggedMessage& m) {
    return m.hwnd == frame && (m.message == wm::SysCommand || m.message == wm::Size);
  });
  test::clickMinimizeBox(frame);
  test::pump();
  ASSERT_EQ(log.messages().size(), 2u);
  EXPECT_EQ(log.messages()[0].wParam, static_cast<WParam>(kScMinimize));
  EXPECT_EQ(log.messages()[1].wParam, static_cast<WParam>(kSizeMinimized));
  EXPECT_EQ(log.messages()[1].lParam, 0);
  EXPECT_TRUE(isIconic(frame));
}

// A close button acts only when the button is released over it. Pressing it and releasing on the
// caption sends no SysCommand and the frame survives.
TEST_F(InputTest, CloseBoxPressedButReleasedElsewhereDoesNothing) {
  test::MessageLog log([&](const test::LoggedMessage& m) { return m.message == wm::SysCommand; });
  test::mouseDown(test::Button::Left, partCentre(FramePart::CloseButton));
  test::mouseUp(test::Button::Left, partCentre(FramePart::Caption));
  test::pump();
  EXPECT_TRUE(log.messages().empty());
  EXPECT_TRUE(isWindow(frame));
}

// With default handling, the close box ends in destruction, and the child goes with its parent.
TEST_F(InputTest, DefaultCloseDestroysTheWindow) {
  test::clickCloseBox(frame);
  test::pump();
  EXPECT_FALSE(isWindow(frame));
  EXPECT_FALSE(isWindow(client));
}

// The new visible window takes activation. setFocus(client) then reactivates the frame before the
// log starts, so only the switch to other is recorded. Deactivation of the old frame comes before
// activation of the new one, and both come before the focus change.
TEST_F(InputTest, FocusAndActivationMessagesNameTheOtherWindow) {
  Hwnd other = createWindow("Plain", "other", ws::OverlappedWindow | ws::Visible, 600, 100, 200, 200);
  EXPECT_EQ(getActiveWindow(), other);
  setFocus(client);   // activates the frame first
  test::MessageLog log([&](const test::LoggedMessage& m) {
    return m.message == wm::SetFocus || m.message == wm::KillFocus || m.message == wm::Activate ||
           m.message == wm::NcActivate;
  });
  setFocus(other);
  std::vector<std::pair<Hwnd, uint32_t>> got;
  for (auto& m : log.messages()) got.push_back({m.hwnd, m.message});
  std::vector<std::pair<Hwnd, uint32_t>> want = {{frame, wm::NcActivate}, {frame, wm::Activate},
                                                 {other, wm::NcActivate}, {other, wm::Activate},
                                                 {client, wm::KillFocus}, {other, wm::SetFocus}};
  EXPECT_EQ(got, want);
  // Activate's lParam names the window on the other side of the switch, and KillFocus and SetFocus
  // carry theirs in wParam.
  EXPECT_EQ(handleFrom<Hwnd>(log.messages()[1].lParam), other) << "the frame is told who becomes active";
  EXPECT_EQ(handleFrom<Hwnd>(log.messages()[3].lParam), frame);
  EXPECT_EQ(handleFrom<Hwnd>(log.messages()[4].wParam), other) << "the client is told where the focus goes";
  EXPECT_EQ(handleFrom<Hwnd>(log.messages()[5].wParam), client) << "and the new window where it came from";
}

// A click in the child of an inactive frame makes the frame active. The frame's Activate says, in
// its low word, that a click caused it.
TEST_F(InputTest, ClickOnAnInactiveFrameActivatesIt) {
  createWindow("Plain", "other", ws::OverlappedWindow | ws::Visible, 600, 100, 200, 200);
  test::MessageLog log([&](const test::LoggedMessage& m) { return m.hwnd == frame && m.message == wm::Activate; });
  test::click(test::Button::Left, test::at(client, {10, 10}));
  test::pump();
  EXPECT_EQ(getActiveWindow(), frame);
  ASSERT_EQ(log.messages().size(), 1u);
  EXPECT_EQ(loWord(log.messages()[0].wParam), kClickActive);
}

// Only the frame is disabled, yet a click on its still-enabled child produces no button-down
// anywhere, so a disabled ancestor blocks mouse input to its children.
TEST_F(InputTest, DisabledWindowTakesNoMouseInput) {
  enableWindow(frame, false);
  test::MessageLog log([&](const test::LoggedMessage& m) { return m.message == wm::LButtonDown; });
  test::click(test::Button::Left, test::at(client, {10, 10}));
  test::pump();
  EXPECT_TRUE(log.messages().empty());
}

// Destroying the window that has focus hands the focus to its parent rather than leaving none.
TEST_F(InputTest, DestroyingTheFocusWindowMovesTheFocusToItsParent) {
  setFocus(client);
  destroyWindow(client);
  EXPECT_EQ(getFocus(), frame);
}

}  // namespace
}  // namespace plat
