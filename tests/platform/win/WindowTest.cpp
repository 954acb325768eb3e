// Classes, the window tree, geometry and show states.
#include <gtest/gtest.h>

#include <climits>

#include "platform/bars/StatusBar.h"
#include "platform/bars/Toolbar.h"
#include "platform/menu/Menu.h"
#include "platform/test/Test.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"

namespace plat {
namespace {

// Resetting on both sides keeps classes, windows and globals from one test from leaking into the
// next.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { test::reset(); }
  void TearDown() override { test::reset(); }
};

// A named procedure, not defWindowProc directly, so the subclassing test can compare the returned
// previous procedure with &plainProc.
LResult plainProc(Hwnd w, uint32_t m, WParam wp, LParam lp) { return defWindowProc(w, m, wp, lp); }

// Each plain class reserves two pointer-sized extra words per window, which the extra-word test
// probes at and past the end. The result is the class's atom, or 0 when registration is refused.
uint16_t registerPlain(const char* name, uint32_t style = 0) {
  WindowClass wc;
  wc.name = name;
  wc.proc = plainProc;
  wc.style = style;
  wc.windowExtraBytes = 2 * sizeof(intptr_t);
  return registerClass(wc);
}

// Class names match without case: "FRAME" is a duplicate and "frame" finds "Frame". A class with
// no procedure is refused. A class cannot be unregistered while one of its windows exists, and
// after unregistering, creating a window of it fails.
TEST_F(WindowTest, ClassesAreRegisteredOnceAndKeptWhileInUse) {
  EXPECT_NE(registerPlain("Frame"), 0);
  EXPECT_EQ(registerPlain("FRAME"), 0) << "names compare without case";
  WindowClass wc;
  wc.name = "NoProc";
  EXPECT_EQ(registerClass(wc), 0);
  Hwnd w = createWindow("frame", "t", ws::OverlappedWindow, 0, 0, 100, 100);
  ASSERT_TRUE(w);
  EXPECT_FALSE(unregisterClass("Frame")) << "windows of the class exist";
  destroyWindow(w);
  EXPECT_TRUE(unregisterClass("Frame"));
  EXPECT_FALSE(createWindow("Frame", "t", 0, 0, 0, 10, 10));
}

TEST_F(WindowTest, FrameSizeComesFromClientSizeThroughTheMetrics) {
  registerPlain("Frame");
  Rect r{0, 0, 400, 300};
  // With a menu, every side grows by the sizing-frame width, and the top also grows by the caption
  // and menu bar. For example, with a frame of 4, caption of 18 and menu of 20, the rectangle
  // becomes {-4,-42,404,304}, 408 by 346.
  adjustWindowRectEx(r, ws::OverlappedWindow, true, 0);
  const int frame = getSystemMetrics(Metric::SizeFrameWidth);
  EXPECT_EQ(r, (Rect{-frame, -frame - getSystemMetrics(Metric::CaptionHeight) - getSystemMetrics(Metric::MenuBarHeight),
                     400 + frame, 300 + frame}));
  Hwnd w = createWindow("Frame", "t", ws::OverlappedWindow, 10, 20, r.width(), r.height());
  Hmenu bar = createMenu();
  appendMenu(bar, 0, 1, "&File");
  // The menu is attached after creation, so the client rectangle checks that attaching it takes
  // space from the window the adjusted size allowed for.
  setMenu(w, bar);
  Rect c;
  getClientRect(w, c);
  EXPECT_EQ(c, (Rect{0, 0, 400, 300}));
  Point origin = clientToScreen(w, {0, 0});
  // 20 + height - 300 - frame is 20 + frame + caption + menu. In the example above that is 20 +
  // 346 - 300 - 4 = 62, and x is 10 + 4 = 14.
  EXPECT_EQ(origin, (Point{10 + frame, 20 + r.height() - 300 - frame}));
}

// Destroy goes top, a, b, from the parent down, while NcDestroy goes b, a, top, from the deepest
// child up.
TEST_F(WindowTest, DestroyNoticesGoParentFirstThenChildrenFirst) {
  registerPlain("Frame");
  Hwnd top = createWindow("Frame", "top", ws::OverlappedWindow, 0, 0, 200, 200);
  Hwnd a = createWindow("Frame", "a", ws::Child | ws::Visible, 0, 0, 50, 50, top, {}, 1);
  Hwnd b = createWindow("Frame", "b", ws::Child | ws::Visible, 0, 0, 20, 20, a, {}, 2);
  test::MessageLog log([](const test::LoggedMessage& m) { return m.message == wm::Destroy || m.message == wm::NcDestroy; });
  destroyWindow(top);
  std::vector<std::pair<Hwnd, uint32_t>> got;
  for (auto& m : log.messages()) got.push_back({m.hwnd, m.message});
  std::vector<std::pair<Hwnd, uint32_t>> want = {{top, wm::Destroy}, {a, wm::Destroy}, {b, wm::Destroy},
                                                 {b, wm::NcDestroy}, {a, wm::NcDestroy}, {top, wm::NcDestroy}};
  EXPECT_EQ(got, want);
  EXPECT_FALSE(isWindow(a));
  EXPECT_FALSE(isWindow(b));
}


// A child with its own Visible style counts as visible only while its parent is shown. Hiding the
// child leaves the parent shown.
TEST_F(WindowTest, VisibilityIsHereditary) {
  registerPlain("Frame");
  Hwnd top = createWindow("Frame", "top", ws::OverlappedWindow, 0, 0, 200, 200);
  Hwnd child = createWindow("Frame", "c", ws::Child | ws::Visible, 0, 0, 50, 50, top);
  EXPECT_FALSE(isWindowVisible(child)) << "its parent is hidden";
  showWindow(top, ShowCmd::ShowNormal);
  EXPECT_TRUE(isWindowVisible(child));
  showWindow(child, ShowCmd::Hide);
  EXPECT_FALSE(isWindowVisible(child));
  EXPECT_TRUE(isWindowVisible(top));
}

// A maximised window's outer rectangle overhangs the display by the frame width on every side, so
// its borders sit off screen. A minimised window has an empty client area. The normal placement
// stays 30,40 to 330,240, which is x, y, x+300 and y+200, and restoring returns there. Each change
// sends a Size of its own kind, in order.
TEST_F(WindowTest, ShowStatesSendSizeKindsAndKeepTheNormalRectangle) {
  registerPlain("Frame");
  Hwnd w = createWindow("Frame", "t", ws::OverlappedWindow | ws::Visible, 30, 40, 300, 200);
  test::MessageLog log([&](const test::LoggedMessage& m) { return m.hwnd == w && m.message == wm::Size; });
  showWindow(w, ShowCmd::ShowMaximized);
  Rect r;
  getWindowRect(w, r);
  const int f = getSystemMetrics(Metric::SizeFrameWidth);
  EXPECT_EQ(r, (Rect{-f, -f, displayInfo().width + f, displayInfo().height + f}));
  showWindow(w, ShowCmd::Minimize);
  Rect c;
  getClientRect(w, c);
  EXPECT_TRUE(c.empty());
  WindowPlacement p;
  getWindowPlacement(w, p);
  EXPECT_EQ(p.normalPosition, (Rect{30, 40, 330, 240})) << "a minimised window keeps its normal place";
  showWindow(w, ShowCmd::Restore);
  getWindowRect(w, r);
  EXPECT_EQ(r, (Rect{30, 40, 330, 240}));
  std::vector<WParam> kinds;
  for (auto& m : log.messages()) kinds.push_back(m.wParam);
  EXPECT_EQ(kinds, (std::vector<WParam>{kSizeMaximized, kSizeMinimized, kSizeRestored}));
}

LResult countingProc(Hwnd w, uint32_t m, WParam wp, LParam lp);
// Globals carry the previous procedure and a call count, because the window procedure signature
// has nowhere to keep them.
WndProc previousProc = nullptr;
int subclassCalls = 0;
// Only GetTextLength is changed: the previous procedure's answer plus 100. Everything else is
// forwarded untouched, so the window keeps behaving normally.
LResult countingProc(Hwnd w, uint32_t m, WParam wp, LParam lp) {
  if (m == wm::GetTextLength) {
    ++subclassCalls;
    return callWindowProc(previousProc, w, m, wp, lp) + 100;
  }
  return callWindowProc(previousProc, w, m, wp, lp);
}

TEST_F(WindowTest, ReplacedProcedureCanCallThePreviousOne) {
  registerPlain("Frame");
  Hwnd w = createWindow("Frame", "abc", ws::OverlappedWindow, 0, 0, 100, 100);
  previousProc = setWindowProc(w, countingProc);
  EXPECT_EQ(previousProc, &plainProc);
  EXPECT_EQ(getWindowProc(w), &countingProc);
  // The title "abc" has length 3, which becomes 103 through countingProc, and that procedure runs
  // once.
  EXPECT_EQ(getWindowTextLength(w), 103);
  EXPECT_EQ(subclassCalls, 1);
}

// The second extra word, at byte offset sizeof(intptr_t), stores a value. An offset at or past two
// words, or an unaligned offset, gives 0 on set and get and stores nothing. User data and the
// control id given at creation are read back, the id through both getDlgItem and getWindowId.
TEST_F(WindowTest, ExtraWordsUserDataAndIds) {
  registerPlain("Frame");
  Hwnd top = createWindow("Frame", "", ws::OverlappedWindow, 0, 0, 100, 100);
  Hwnd c = createWindow("Frame", "", ws::Child, 0, 0, 10, 10, top, {}, 1234);
  EXPECT_EQ(setWindowExtra(c, sizeof(intptr_t), 77), 0);
  EXPECT_EQ(getWindowExtra(c, sizeof(intptr_t)), 77);
  EXPECT_EQ(setWindowExtra(c, 2 * sizeof(intptr_t), 5), 0) << "past the class's extra words";
  EXPECT_EQ(getWindowExtra(c, 2 * sizeof(intptr_t)), 0);
  EXPECT_EQ(getWindowExtra(c, 3), 0) << "unaligned";
  setUserData(c, 42);
  EXPECT_EQ(getUserData(c), 42);
  EXPECT_EQ(getDlgItem(top, 1234), c);
  EXPECT_EQ(getWindowId(c), 1234);
}

// topLevelWindows lists top first. A new window goes above the ordinary ones but below the topmost
// one, and bringing a window to the top stops under it. kHwndBottom sends a window last. An owned
// popup is kept directly above its owner whenever the owner is raised.
TEST_F(WindowTest, ZOrderKeepsTopMostWindowsOnTop) {
  registerPlain("Frame");
  Hwnd a = createWindow("Frame", "a", ws::OverlappedWindow, 0, 0, 10, 10);
  Hwnd pinned = createWindowEx(wsx::TopMost, "Frame", "p", ws::Popup, 0, 0, 10, 10, {});
  Hwnd b = createWindow("Frame", "b", ws::OverlappedWindow, 0, 0, 10, 10);
  EXPECT_EQ(topLevelWindows(), (std::vector<Hwnd>{pinned, b, a}));
  bringWindowToTop(a);
  EXPECT_EQ(topLevelWindows(), (std::vector<Hwnd>{pinned, a, b}));
  setWindowPos(a, kHwndBottom, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
  EXPECT_EQ(getWindow(pinned, Relation::Last), a);
  Hwnd owned = createWindow("Frame", "dialog", ws::Popup, 0, 0, 10, 10, a);
  bringWindowToTop(b);
  bringWindowToTop(a);
  EXPECT_EQ(topLevelWindows(), (std::vector<Hwnd>{pinned, owned, a, b})) << "an owned window stays above its owner";
}

// Geometry is bounded as a window system bounds it: no overflow in any
// arithmetic and no giant surface, whatever is asked.
TEST_F(WindowTest, PositionsAndSizesAreBounded) {
  // Positions are clamped to ±kMaxCoordinate and sizes to maxWindowSize, 2560 by 2048. A requested
  // x of INT_MAX-5 becomes kMaxCoordinate and a width of INT_MAX becomes 2560.
  registerPlain("Frame");
  const Size most = maxWindowSize();
  EXPECT_EQ(most, (Size{2560, 2048}));
  Hwnd w = createWindow("Frame", "t", ws::OverlappedWindow | ws::Visible, INT_MAX - 5, INT_MIN + 5, INT_MAX, INT_MAX);
  ASSERT_TRUE(w);
  Rect r;
  getWindowRect(w, r);
  EXPECT_EQ(r, (Rect{kMaxCoordinate, -kMaxCoordinate, kMaxCoordinate + 2560, -kMaxCoordinate + 2048}));
  Hwnd c = createWindow("Frame", "", ws::Child | ws::Visible, 10, 10, 50, 50, w);
  // A child width of 100000 is clamped to 2560 and a height of INT_MIN to 0. The child has no
  // border, so its client rectangle shows the clamped size directly.
  setWindowPos(c, {}, INT_MIN, INT_MAX, 100000, INT_MIN, kSwpNoZOrder);
  getWindowRect(c, r);
  Rect cr;
  getClientRect(c, cr);
  EXPECT_EQ(cr.width(), 2560);
  EXPECT_EQ(cr.height(), 0);
  EXPECT_LE(clientSurface(c)->width, 2560);
  WindowPlacement p;
  getWindowPlacement(w, p);
  // A normal rectangle spanning the whole int range is stored through the placement, and restoring
  // to it clamps as well: the left and top go to -kMaxCoordinate and the size to the maximum.
  p.normalPosition = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  p.showCmd = ShowCmd::ShowMaximized;
  setWindowPlacement(w, p);
  showWindow(w, ShowCmd::Restore);
  getWindowRect(w, r);
  EXPECT_EQ(r, (Rect{-kMaxCoordinate, -kMaxCoordinate, -kMaxCoordinate + 2560, -kMaxCoordinate + 2048}));
  // Fitted: wholly on the screen where it fits, else its title bar on it.
  EXPECT_EQ(fittedPosition(r, workArea()), (Point{0, 0}));
}

// fittedPosition returns a new top-left for the outer rectangle. It keeps a rectangle that already
// lies in the area. Otherwise it shifts the rectangle so its right and bottom meet the area's:
// 3000..3400 is 400 wide, giving 1280-400=880. A rectangle too wide or too tall is pinned to the
// area's left or top. In the parent case, the 100 by 60 rectangle lands at 120-100=20 and
// 100-60=40. An empty area gives 0,0.
TEST_F(WindowTest, AFittedWindowShowsWhollyInItsAreaOrWithItsTitleBarOnIt) {
  struct Case {
    Rect outer, area;
    Point at;
  } const cases[] = {
      {{100, 200, 300, 400}, {0, 0, 1280, 1024}, {100, 200}},           // inside: kept
      {{3000, 2000, 3400, 2300}, {0, 0, 1280, 1024}, {880, 724}},       // beyond the right and bottom
      {{-5000, -5000, -4600, -4700}, {0, 0, 1280, 1024}, {0, 0}},       // beyond the left and top
      {{1250, 1000, 1650, 1300}, {0, 0, 1280, 1024}, {880, 724}},       // a corner showing
      {{-100, 500, 1500, 700}, {0, 0, 1280, 1024}, {0, 500}},           // wider than the area
      {{200, 300, 400, 1500}, {0, 0, 1280, 1024}, {200, 0}},            // taller than the area
      {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {0, 0}},                 // exactly the area
      {{10, 5, 210, 105}, {0, 30, 1280, 1024}, {10, 30}},               // below a panel
      {{-kMaxCoordinate, kMaxCoordinate, 0, kMaxCoordinate + 2048}, {0, 0, 1280, 1024}, {0, 0}},
      {{50, 60, 150, 120}, {20, 20, 120, 100}, {20, 40}},               // in a parent's client area
      {{50, 60, 150, 120}, {0, 0, 0, 0}, {0, 0}},                       // an empty area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outer.left << "," << c.outer.top << " in " << c.area.right << "x"
                                    << c.area.bottom);
    EXPECT_EQ(fittedPosition(c.outer, c.area), c.at);
  }
}

// Each ws::Border adds one pixel before a client origin, and the top popup has none. b's client
// point 1,2 is 100+10+1+5+1, 50+20+1+6+2 on screen. b's origin in top's client is 10+1+5, 20+1+6,
// which is 16,27.
TEST_F(WindowTest, PointsMapBetweenNestedChildren) {
  registerPlain("Frame");
  Hwnd top = createWindow("Frame", "", ws::Popup, 100, 50, 300, 300);
  Hwnd a = createWindow("Frame", "", ws::Child | ws::Border, 10, 20, 100, 100, top);
  Hwnd b = createWindow("Frame", "", ws::Child, 5, 6, 30, 30, a);
  EXPECT_EQ(clientToScreen(b, {1, 2}), (Point{100 + 10 + 1 + 5 + 1, 50 + 20 + 1 + 6 + 2}));
  EXPECT_EQ(mapWindowPoint(b, top, {0, 0}), (Point{16, 27}));
  EXPECT_EQ(screenToClient(b, clientToScreen(b, {-4, 9})), (Point{-4, 9}));
}


TEST_F(WindowTest, NothingIsLeftBehindWhenAFrameIsDestroyed) {
  registerPlain("Frame");
  // The census is taken after only the class exists and is compared again after the teardown
  // below.
  const test::Census empty = test::census();
  Hmenu bar = createMenu();
  Hmenu file = createPopupMenu();
  appendMenu(file, 0, 1, "Open");
  // The bar holds the File popup, and getSystemMenu with false makes a third menu for the frame,
  // which is why the count below is 3.
  appendMenu(bar, mf::Popup, file.value, "&File");
  Hwnd top = createWindow("Frame", "", ws::OverlappedWindow | ws::Visible, 0, 0, 300, 200, {}, bar);
  getSystemMenu(top, false);
  Hwnd sb = createWindow(kStatusBarClass, "", ws::Child | ws::Visible, 0, 0, 10, 10, top, {}, 999);
  // The toolbar's Tooltips style creates a fourth window, its tooltip, which is also destroyed
  // with the frame.
  createWindow(kToolbarClass, "", ws::Child | ws::Visible | tbstyle::Tooltips, 0, 0, 1, 1, top, {}, 5);
  setTimer(top, 1, 100);
  setTimer(sb, 2, 100);
  postMessage(sb, wm::User, 0);
  setFocus(sb);
  setCapture(sb);
  test::Census during = test::census();
  EXPECT_EQ(during.windows, 4) << "frame, status bar, toolbar and its tooltip";
  EXPECT_EQ(during.menus, 3);
  // Timers, a posted message, focus, capture and activation all refer to the tree, and after
  // destroying it and pumping, every count and global holder must be back to empty.
  destroyWindow(top);
  test::pump();
  EXPECT_EQ(test::census(), empty);
  EXPECT_EQ(getFocus(), Hwnd{});
  EXPECT_EQ(getCapture(), Hwnd{});
  EXPECT_EQ(getActiveWindow(), Hwnd{});
}


// The window that the KillFocus handler destroys, kept global because the procedure has no other
// way to reach it.
Hwnd doomedFrame;
LResult destroyParentOnKillFocus(Hwnd w, uint32_t m, WParam wp, LParam lp) {
  // Destroying the focused child moves the focus away and sends this KillFocus, so the parent is
  // destroyed while the child's own destruction is still under way.
  if (m == wm::KillFocus && isWindow(doomedFrame)) destroyWindow(doomedFrame);
  return defWindowProc(w, m, wp, lp);
}

TEST_F(WindowTest, ProceduresMayDestroyWindowsWhileOneIsBeingDestroyed) {
  registerPlain("Frame");
  WindowClass wc;
  wc.name = "Doomed";
  wc.proc = destroyParentOnKillFocus;
  registerClass(wc);
  doomedFrame = createWindow("Frame", "", ws::OverlappedWindow | ws::Visible, 0, 0, 200, 200);
  Hwnd child = createWindow("Doomed", "", ws::Child | ws::Visible, 0, 0, 50, 50, doomedFrame);
  setFocus(child);
  // destroyWindow on the child still reports success, although the nested destruction of its
  // parent has already taken the child away, and no windows remain afterwards.
  EXPECT_TRUE(destroyWindow(child));   // moving the focus away destroys the frame, and the child with it
  EXPECT_FALSE(isWindow(doomedFrame));
  EXPECT_FALSE(isWindow(child));
  EXPECT_EQ(test::census().windows, 0);
}

}  // namespace
}  // namespace plat
