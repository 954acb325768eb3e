// Child windows and split windows of the window manager: opening, the
// refusals, split layout, dragging the splitter bar, closing a pane,
// scrolling a drawing area, and what a split window looks like.
#include "tests/toolkit/core/windows/MainWindowFixture.h"

#include "platform/gdi/Gdi.h"
#include "platform/menu/Menu.h"
#include "tests/support/GoldenPicture.h"
#include "toolkit/core/ChildWindows.h"
#include "toolkit/dialogs/DialogTable.h"
#include "toolkit/graphics/GraphicsState.h"

namespace {

using wmtest::ToolkitTest;

// Fixture for the child-window tests. Each test starts with the root window (number 0) open, and
// helpers wrap the toolkit's calls, which pass most results back through int32_t reference
// arguments.
class ChildWindowTest : public ToolkitTest {
 protected:
  // Order matters: the base fixture comes first, then the root window opens, then pending messages
  // are pumped so geometry and visibility are settled before a test reads them.
  void SetUp() override {
    ToolkitTest::SetUp();
    OpenMainWindow();
    plat::test::pump();
  }

  // A child window; its number (or status).
  int32_t Child(int32_t options, int32_t parent = 0, int32_t width = 200, int32_t height = 120,
                int32_t background = -1, int32_t menu = 0) {
    // dialog starts at 0, so no dialog bar is asked for; the bar test below passes a page number
    // in this argument instead.
    int32_t number = 0, dialog = 0;
    // The window goes at (40, 30); the parent-relative test checks that this point lands in the
    // parent's drawing area. The call writes its result into number: a window number when it
    // opens, and a negative status (-1, -2 or -5 in these tests) when it is refused.
    YYChildWindowOpen(40, 30, width, height, number, options, menu, {}, dialog, parent, background, "Child");
    return number;
  }

  // Gives the record vector attached to window n's frame. n is cast to size_t without a range
  // check, and the pointer is dereferenced, so n must be an open window that has a record.
  std::vector<int32_t>& Record(int32_t n) { return *YYWindowRecordOf(WindowTables().Frame[static_cast<size_t>(n)]); }
  plat::Hwnd FrameOf(int32_t n) { return WindowTables().Frame[static_cast<size_t>(n)]; }
  // The client rectangle starts at 0,0, so its width and height are the size of window n's drawing
  // area, not of its frame.
  plat::Rect ClientRectOf(int32_t n) {
    plat::Rect r;
    plat::getClientRect(WindowTables().Client[static_cast<size_t>(n)], r);
    return r;
  }
  // Makes n the current window. YYSplitWindow, YYWindowRevert, YYWindowPlacement, YYWindowActivate
  // and YYFillRect take no window number and act on the selected one. The width and height it
  // writes back are discarded.
  void Select(int32_t n) {
    int32_t w = 0, h = 0;
    YYWindowSelect(w, h, n);
  }

  // Splits window n; the pane numbers.
  std::array<int32_t, 2> Split(int32_t n, int32_t flags, int32_t firstSize, int32_t menu1 = 0,
                               std::array<int32_t, 2> backgrounds = {-1, -1}) {
    // YYSplitWindow acts on the selected window, so n must be selected before the call.
    Select(n);
    // Only the first pane can get a menu through this helper. The closing test passes the main
    // menu here and then sees it on the container's frame.
    std::array<SplitPaneArguments, 2> panes;
    panes[0].Menu = menu1;
    panes[0].Title = "First";
    panes[1].Title = "Second";
    panes[0].Background = backgrounds[0];
    panes[1].Background = backgrounds[1];
    // On refusal both slots get the same status, for example {-6, -6} when the container already
    // holds an inside-parent child.
    std::array<int32_t, 2> numbers{};
    // A firstSize of -1 asks for halves. kSplitAboveBelow stacks the panes and gives a bar of
    // class PLOVSPLITH; flags 0 puts them side by side with a PLOVSPLITV bar.
    YYSplitWindow(numbers, flags, firstSize, panes);
    return numbers;
  }
};

// Every slot from 1 to kLastWindow is filled with hidden windows, so the next open has nowhere to
// go.
TEST_F(ChildWindowTest, FiftyChildWindowsFitAndTheFiftyFirstGetsNone) {
  for (int32_t i = 1; i <= kLastWindow; ++i) ASSERT_EQ(Child(kOptionHidden), i);
  const plat::test::Census before = plat::test::census();
  // The refused open must leave the platform's object census as it was, so a failed open creates
  // no frame, client or menu that would leak.
  EXPECT_EQ(Child(kOptionHidden), -1);
  EXPECT_EQ(plat::test::census(), before);
  EXPECT_EQ(YYWindowFreeSlot(), -1);
}

// A parent-relative child is refused in two ways. A hidden parent gives -2, and number 7, which no
// window holds in this test, gives -5.
TEST_F(ChildWindowTest, AParentRelativeChildNeedsAnOpenVisibleParent) {
  const int32_t hidden = Child(kOptionHidden | kOptionSystemMenu);
  ASSERT_GT(hidden, 0);
  EXPECT_EQ(Child(kOptionInsideParent, hidden), -2);
  EXPECT_EQ(Child(kOptionInsideParent, 7), -5);

  // A parent of 0 is the root window, which is open and visible, so this open succeeds.
  const int32_t inside = Child(kOptionInsideParent | kOptionSystemMenu, 0);
  ASSERT_GT(inside, 0);
  // It lies in the root's drawing area, placed in its co-ordinates.
  EXPECT_TRUE(plat::isChild(Client(), FrameOf(inside)));
  plat::Rect outer;
  plat::getWindowRect(FrameOf(inside), outer);
  // The frame's outer top-left corner, converted into the root's drawing-area co-ordinates, is the
  // (40, 30) given to the open. The position therefore places the frame, not its drawing area.
  EXPECT_EQ(plat::screenToClient(Client(), {outer.left, outer.top}), (plat::Point{40, 30}));
  // The width of 200 applies to the drawing area; the frame is wider than that.
  EXPECT_EQ(ClientRectOf(inside).width(), 200);
  int32_t exists = 0;
  YYWindowExists(inside, exists);
  EXPECT_EQ(exists, 1);
  // hidden + 30 is a number no window holds, so the exists flag comes back 0.
  YYWindowExists(hidden + 30, exists);
  EXPECT_EQ(exists, 0);
}

TEST_F(ChildWindowTest, AChildWindowCarriesADialogBarThatFillsItsDrawingArea) {
  constexpr int32_t kPage = 121;   // a child, control-style dialog that does not grow
  int32_t number = 0, dialog = kPage, w = 10, h = 10;
  YYChildWindowOpen(kNotGiven, kNotGiven, w, h, number, kOptionSystemMenu | kOptionMaximiseBox, 0, {}, dialog, 0, -1,
                    "Bar");
  ASSERT_GT(number, 0);
  // On success the dialog argument keeps the page number asked for. On refusal it is replaced by a
  // negative status, as the loop below checks.
  EXPECT_EQ(dialog, kPage);
  EXPECT_EQ(YYWindowKindOf(number), kKindDialogBar);
  // Slot 5 of the record holds the bar's handle as an int32_t, which is turned back into an Hwnd
  // here.
  const plat::Hwnd bar{static_cast<uint32_t>(Record(number)[5])};
  EXPECT_TRUE(plat::isWindowVisible(bar));
  EXPECT_EQ(plat::getParent(bar), WindowTables().Client[static_cast<size_t>(number)]);
  plat::Rect barRect;
  plat::getWindowRect(bar, barRect);
  // The drawing area and the bar have the same width and height, so the bar covers the whole
  // drawing area.
  EXPECT_EQ(ClientRectOf(number).width(), barRect.width());
  EXPECT_EQ(ClientRectOf(number).height(), barRect.height());
  EXPECT_EQ(w, barRect.width());
  // a dialog that does not grow makes the window fixed-size, without a maximise box
  EXPECT_FALSE(plat::getWindowStyle(FrameOf(number)) & plat::ws::ThickFrame);
  EXPECT_FALSE(plat::getWindowStyle(FrameOf(number)) & plat::ws::MaximizeBox);
  // One dialog is loaded for the one bar. The refused opens below must not change this count.
  EXPECT_EQ(DialogTable().Count, 1);

  // refusals: the window opens without a bar
  const std::pair<int32_t, int32_t> refusals[] = {{kPage, -5}, {4711, -1}, {220, -2}};
  for (const auto& [asked, status] : refusals) {
    int32_t d = asked, n = 0;
    // w and h are reset each round because each open overwrites them.
    w = h = 50;
    YYChildWindowOpen(0, 0, w, h, n, kOptionSystemMenu, 0, {}, d, 0, -1, "No bar");
    EXPECT_GT(n, 0) << asked;
    EXPECT_EQ(d, status) << asked;
    EXPECT_EQ(YYWindowKindOf(n), 0) << asked;
  }
  EXPECT_EQ(DialogTable().Count, 1);

  // closing the window unloads its dialog
  int32_t current = DialogTable().Count;
  YYWindowClose(number, current);
  EXPECT_EQ(DialogTable().Count, 0);
  EXPECT_EQ(current, 0);
  EXPECT_FALSE(plat::isWindow(bar));

  // reverting turns it back into a plain window, sizable with a maximise box as asked
  dialog = kPage;
  // The same page can be loaded again because closing the window unloaded it. w and h still hold
  // 50 from the loop.
  YYChildWindowOpen(0, 0, w, h, number, kOptionSystemMenu, 0, {}, dialog, 0, -1, "Bar");
  ASSERT_EQ(YYWindowKindOf(number), kKindDialogBar);
  Select(number);
  int32_t status = -7;
  // The revert acts on the selected window. The options given to it decide the frame of the plain
  // window: it becomes sizable with a maximise box, although this open asked only for a system
  // menu. status is seeded with -7 so a call that writes nothing would show.
  YYWindowRevert(current, kOptionMaximiseBox, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(YYWindowKindOf(number), 0);
  EXPECT_EQ(DialogTable().Count, 0);
  EXPECT_TRUE(plat::getWindowStyle(FrameOf(number)) & plat::ws::ThickFrame);
  EXPECT_TRUE(plat::getWindowStyle(FrameOf(number)) & plat::ws::MaximizeBox);
}

TEST_F(ChildWindowTest, FrameStylesFollowTheOptions) {
  // Three frames compared: a top-most tool window, a fixed-size window and a default sizable one.
  // All have the same 200 by 120 drawing area.
  const int32_t tool = Child(kOptionToolWindow | kOptionTopMost | kOptionSystemMenu);
  const int32_t plain = Child(kOptionSystemMenu | kOptionFixedSize);
  const int32_t sized = Child(kOptionSystemMenu);
  const uint32_t toolEx = plat::getWindowExStyle(FrameOf(tool));
  EXPECT_TRUE(toolEx & plat::wsx::ToolWindow);
  EXPECT_TRUE(toolEx & plat::wsx::TopMost);
  EXPECT_FALSE(toolEx & plat::wsx::AppWindow);
  EXPECT_TRUE(plat::getWindowExStyle(FrameOf(plain)) & plat::wsx::AppWindow);
  // kOptionFixedSize removes the thick, sizable frame.
  EXPECT_FALSE(plat::getWindowStyle(FrameOf(plain)) & plat::ws::ThickFrame);
  // a tool window has the small caption: less frame around the same drawing area
  plat::Rect toolOuter, sizedOuter;
  plat::getWindowRect(FrameOf(tool), toolOuter);
  plat::getWindowRect(FrameOf(sized), sizedOuter);
  // Same drawing-area height but a shorter frame: the tool window's caption is smaller. The widths
  // match because only the caption differs.
  EXPECT_EQ(ClientRectOf(tool).height(), ClientRectOf(sized).height());
  EXPECT_LT(toolOuter.height(), sizedOuter.height());
  EXPECT_EQ(toolOuter.width(), sizedOuter.width());
  // the always-on-top window stays above the one opened after it
  const std::vector<plat::Hwnd> order = plat::topLevelWindows();
  // at is a window's index in the top-level list. The test expects the tool window at a lower
  // index than the window opened after it, so the list is read front-most first.
  const auto at = [&](plat::Hwnd w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
  EXPECT_LT(at(FrameOf(tool)), at(FrameOf(plain)));
}

TEST_F(ChildWindowTest, SplittingAWindowThatHoldsAToolkitWindowIsRefused) {
  const int32_t inside = Child(kOptionInsideParent | kOptionSystemMenu, 0);
  ASSERT_GT(inside, 0);
  // The root already holds an inside-parent toolkit window, so the split is refused with -6 in
  // both slots and the root stays kind 0.
  EXPECT_EQ(Split(0, kSplitAboveBelow, 100), (std::array<int32_t, 2>{-6, -6}));
  EXPECT_EQ(YYWindowKindOf(0), 0);
}

TEST_F(ChildWindowTest, AHalvesSplitMakesTwoPanesAndABar) {
  const int32_t c = Child(kOptionSystemMenu, 0, 300, 201);
  const std::array<int32_t, 2> p = Split(c, kSplitAboveBelow, -1);
  ASSERT_GT(p[0], 0);
  ASSERT_GT(p[1], 0);
  const std::vector<int32_t>& r = Record(c);
  EXPECT_EQ(r[0], kKindSplit);
  EXPECT_EQ(r[kSplitPane1], p[0]);
  EXPECT_EQ(r[kSplitPane2], p[1]);
  // kMoveIdle in the move slot means no drag of the bar is in progress.
  EXPECT_EQ(r[kSplitMove], kMoveIdle);
  const plat::Hwnd bar{static_cast<uint32_t>(r[kSplitBar])};
  // Above/below splits use the PLOVSPLITH bar class; the side-by-side drag test sees PLOVSPLITV.
  EXPECT_EQ(plat::getClassName(bar), "PLOVSPLITH");
  EXPECT_TRUE(plat::isWindowVisible(FrameOf(p[0])));
  EXPECT_TRUE(plat::isWindowVisible(FrameOf(p[1])));
  // pane 1 + bar + pane 2 fill the container's drawing area, bar between
  plat::Rect a, b, bb;
  plat::getWindowRect(FrameOf(p[0]), a);
  plat::getWindowRect(FrameOf(p[1]), b);
  plat::getWindowRect(bar, bb);
  EXPECT_EQ(a.bottom, bb.top);
  EXPECT_EQ(bb.bottom, b.top);
  // Pane frame + bar + pane frame add up to the container's drawing-area height exactly, with no
  // gap and no overlap.
  EXPECT_EQ(a.height() + bb.height() + b.height(), ClientRectOf(c).height());
  EXPECT_LE(std::abs(a.height() - b.height()), 1);
  // The active slot holds the first pane's frame handle, so the first pane is the active one after
  // the split.
  EXPECT_EQ(r[kSplitActive], static_cast<int32_t>(FrameOf(p[0]).value));
}

TEST_F(ChildWindowTest, ProportionalLayoutGivesTheRemainderToTheSecondPane) {
  const int32_t c = Child(kOptionSystemMenu, 0, 300, 200);
  const std::array<int32_t, 2> p = Split(c, kSplitAboveBelow | kSplitProportional, 50);
  ASSERT_GT(p[0], 0);
  // Writing the stored sizes directly sets a 1:2 ratio, replacing what the 50 passed to the split
  // gave. Each resize below must re-lay the panes from these two numbers.
  Record(c)[kSplitSize1] = 1;
  Record(c)[kSplitSize2] = 2;
  const plat::Hwnd bar{static_cast<uint32_t>(Record(c)[kSplitBar])};
  for (int32_t height : {190, 211, 250}) {
    Select(c);
    int32_t w = 300, h = height;
    // Resizes the selected container to each height in turn. The last argument is 1 here; the
    // pane-placement test passes -1.
    YYWindowPlacement(kNotGiven, kNotGiven, w, h, 1);
    plat::Rect a, b, bb;
    plat::getWindowRect(FrameOf(p[0]), a);
    plat::getWindowRect(FrameOf(p[1]), b);
    plat::getWindowRect(bar, bb);
    // f1 and f2 are the pane frames' non-drawing heights. space is what is left for the two
    // drawing areas after the frames and the bar.
    const int32_t f1 = a.height() - ClientRectOf(p[0]).height();
    const int32_t f2 = b.height() - ClientRectOf(p[1]).height();
    const int32_t space = ClientRectOf(c).height() - f1 - f2 - bb.height();
    // Integer division gives the first pane one third and the second the rest. For example, with
    // space = 301 the first pane gets 100 and the second 201.
    EXPECT_EQ(ClientRectOf(p[0]).height(), space / 3) << height;
    EXPECT_EQ(ClientRectOf(p[1]).height(), space - space / 3) << height;
    // The second pane starts exactly at the bar's bottom edge.
    EXPECT_EQ(b.bottom, bb.bottom + b.height());
  }
}

TEST_F(ChildWindowTest, DraggingTheSplitterBarResizesBothPanesAndStoresTheirSizes) {
  const int32_t c = Child(kOptionSystemMenu, 0, 320, 200);
  // Flags 0 puts the panes side by side, with a first pane 100 wide.
  const std::array<int32_t, 2> p = Split(c, 0, 100);   // side by side
  ASSERT_GT(p[0], 0);
  const plat::Hwnd bar{static_cast<uint32_t>(Record(c)[kSplitBar])};
  EXPECT_EQ(plat::getClassName(bar), "PLOVSPLITV");
  plat::Rect before, a0, b0;
  plat::getWindowRect(bar, before);
  plat::getWindowRect(FrameOf(p[0]), a0);
  plat::getWindowRect(FrameOf(p[1]), b0);
  // The mouse goes down in the middle of the bar.
  const plat::Point grip{(before.left + before.right) / 2, (before.top + before.bottom) / 2};
  plat::test::mouseMove(grip);
  plat::test::mouseDown(plat::test::Button::Left, grip);
  plat::test::mouseMove({grip.x + 30, grip.y + 17});   // across the split: ignored
  plat::test::mouseUp(plat::test::Button::Left, {grip.x + 30, grip.y + 17});
  // Pumping lets the drag's messages run before the positions are read.
  plat::test::pump();
  plat::Rect after, a, b;
  plat::getWindowRect(bar, after);
  plat::getWindowRect(FrameOf(p[0]), a);
  plat::getWindowRect(FrameOf(p[1]), b);
  EXPECT_EQ(after.left, before.left + 30);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(a.width(), a0.width() + 30);
  EXPECT_EQ(b.width(), b0.width() - 30);
  // The second pane keeps its right edge, the container's edge, and gives up the 30 pixels the
  // first pane gains.
  EXPECT_EQ(b.right, b0.right);
  // After the drag the record's sizes are the panes' outer frame widths, and the move slot is back
  // to idle once the button is released.
  EXPECT_EQ(Record(c)[kSplitSize1], a.width());
  EXPECT_EQ(Record(c)[kSplitSize2], b.width());
  EXPECT_EQ(Record(c)[kSplitMove], kMoveIdle);
}

TEST_F(ChildWindowTest, PlacingAPaneMovesTheSplitterBar) {
  const int32_t c = Child(kOptionSystemMenu, 0, 300, 240);
  const std::array<int32_t, 2> p = Split(c, kSplitAboveBelow, -1);
  ASSERT_GT(p[0], 0);
  // whole is the two drawing-area heights together. Giving one pane 60 must leave whole - 60 to
  // the other, because the bar and the frames keep their sizes.
  const int32_t whole = ClientRectOf(p[0]).height() + ClientRectOf(p[1]).height();
  for (int32_t pane : {0, 1}) {
    Select(p[static_cast<size_t>(pane)]);
    int32_t w = kNotGiven, h = 60;
    // Only the height is given. The 60 written back shows the pane was not clipped to some other
    // size.
    YYWindowPlacement(kNotGiven, kNotGiven, w, h, -1);
    EXPECT_EQ(h, 60) << pane;
    EXPECT_EQ(ClientRectOf(p[static_cast<size_t>(1 - pane)]).height(), whole - 60) << pane;
    plat::Rect a, b;
    plat::getWindowRect(FrameOf(p[0]), a);
    plat::getWindowRect(FrameOf(p[1]), b);
    EXPECT_EQ(Record(c)[kSplitSize1], a.height());
    EXPECT_EQ(Record(c)[kSplitSize2], b.height());
    EXPECT_EQ(Record(c)[kSplitMove], kMoveIdle);
    EXPECT_EQ(Record(c)[kSplitLayout], 0);
  }
}

TEST_F(ChildWindowTest, ClosingOnePaneClosesTheSplitAndGivesTheContainerItsMenuBack) {
  const plat::Hmenu own = WindowTables().Menu[0];
  const plat::test::Census before = plat::test::census();
  // The split of the root gives its first pane the main menu. The census taken just before lets
  // the test check that the close frees every object the split made.
  const std::array<int32_t, 2> p = Split(0, kSplitAboveBelow, 120, wmtest::kMainMenu);
  ASSERT_GT(p[0], 0);
  const plat::Hwnd bar{static_cast<uint32_t>(Record(0)[kSplitBar])};
  // The first pane's menu is shown on the container's frame in place of the container's own menu.
  EXPECT_NE(plat::getMenu(Frame()), own);   // the first pane's menu shows
  int32_t window = p[1], dialog = 0;
  YYWindowClose(window, dialog);
  // On success the window argument keeps the number closed. The second close below writes -1
  // because p[1] is no longer open.
  EXPECT_EQ(window, p[1]);
  EXPECT_EQ(YYWindowKindOf(0), 0);
  EXPECT_FALSE(plat::isWindow(bar));
  // Closing one pane clears both panes' frame entries and destroys the bar: the whole split goes,
  // not only that pane.
  EXPECT_FALSE(FrameOf(p[0]));
  EXPECT_FALSE(FrameOf(p[1]));
  EXPECT_EQ(plat::getMenu(Frame()), own);
  // The census matches the one taken before the split, so the panes, the bar and the pane menu are
  // all gone.
  EXPECT_EQ(plat::test::census(), before);
  // a closed number, or the root, is not a child window to close
  YYWindowClose(window, dialog);
  EXPECT_EQ(window, -1);
}

TEST_F(ChildWindowTest, ClosingAWindowClosesTheWindowsInsideItAndThoseItOwns) {
  const plat::test::Census before = plat::test::census();
  // The outer window has a status bar, a background colour and a menu, so closing it must also
  // free those. The census check below covers them.
  const int32_t outer = Child(kOptionSystemMenu | kOptionStatusBar, 0, 300, 200, 0x00FF00, wmtest::kMainMenu);
  const int32_t inside = Child(kOptionInsideParent | kOptionSystemMenu, outer, 100, 60);
  const int32_t owned = Child(kOptionOwned | kOptionSystemMenu, outer, 100, 60, -1, wmtest::kMainMenu);
  ASSERT_GT(owned, 0);
  EXPECT_EQ(plat::getOwner(FrameOf(owned)), FrameOf(outer));
  // the window active last is the one to go back to
  EXPECT_EQ(WindowTables().OwnerToReactivate[static_cast<size_t>(owned)], inside);
  // Only the outer window is closed, yet the inside child and the owned window go with it.
  int32_t window = outer, dialog = 0;
  YYWindowClose(window, dialog);
  for (int32_t n : {outer, inside, owned}) {
    EXPECT_FALSE(FrameOf(n)) << n;
    EXPECT_FALSE(WindowTables().Menu[static_cast<size_t>(n)]) << n;
  }
  EXPECT_EQ(plat::test::census(), before);
  // Slot 1, the lowest number, is free again, so every number the three windows held has been
  // released.
  EXPECT_EQ(YYWindowFreeSlot(), 1);
}

TEST_F(ChildWindowTest, APaneDialogBarSizesAndFixesItsPane) {
  const int32_t c = Child(kOptionSystemMenu, 0, 600, 260);
  Select(c);
  std::array<SplitPaneArguments, 2> panes;
  panes[0].Dialog = 121;   // does not grow
  panes[1].Dialog = 4711;  // not in the resources
  std::array<int32_t, 2> p{};
  // A proportional split that keeps the second pane's size, with each pane asking for a dialog
  // bar.
  YYSplitWindow(p, kSplitProportional | kSplitKeepSecond, 50, panes);
  ASSERT_GT(p[0], 0);
  // The panes array is written back. Page 121 is kept, and the unloadable 4711 becomes -1 as in a
  // child-window open.
  EXPECT_EQ(panes[0].Dialog, 121);
  EXPECT_EQ(panes[1].Dialog, -1);
  EXPECT_EQ(YYWindowKindOf(p[0]), kKindDialogBar);
  EXPECT_EQ(YYWindowKindOf(p[1]), 0);
  // A dialog that does not grow fixes the first pane. Its options gain kOptionFixedSize, and the
  // record's flags lose the proportional and keep-second bits.
  EXPECT_EQ(Record(c)[kSplitFlags] & (kSplitProportional | kSplitKeepSecond), 0);
  EXPECT_TRUE(Record(c)[kSplitOptions1] & kOptionFixedSize);
  const plat::Hwnd bar{static_cast<uint32_t>(Record(p[0])[5])};
  plat::Rect barRect;
  plat::getWindowRect(bar, barRect);
  EXPECT_EQ(ClientRectOf(p[0]).width(), barRect.width());
  EXPECT_TRUE(plat::isWindowVisible(bar));
  EXPECT_EQ(DialogTable().Count, 1);
  const int32_t paneWidth = ClientRectOf(p[0]).width();
  int32_t window = p[1], dialog = 0;
  // Closing the second pane dissolves the split, and the first pane's dialog is unloaded with it
  // (the count drops to 0).
  YYWindowClose(window, dialog);
  EXPECT_EQ(DialogTable().Count, 0);
  // the pane took the dialog's width, as a window with that dialog bar does
  int32_t number = 0, w = 10, h = 10;
  dialog = 121;
  // With the dialog unloaded, page 121 opens again on a plain child window. The width written back
  // equals the pane's width from before.
  YYChildWindowOpen(0, 0, w, h, number, kOptionSystemMenu, 0, {}, dialog, 0, -1, "Bar");
  EXPECT_EQ(w, paneWidth);
}

TEST_F(ChildWindowTest, RevertingASplitContainerDissolvesIt) {
  const int32_t c = Child(kOptionSystemMenu, 0, 200, 150);
  // Flags 0 and -1 give a side-by-side halves split; only that it opened is checked here.
  ASSERT_GT(Split(c, 0, -1)[0], 0);
  int32_t dialog = 0, status = -7;
  Select(c);
  YYWindowRevert(dialog, 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(YYWindowKindOf(c), 0);
  // A second revert on the now plain window reports 2.
  YYWindowRevert(dialog, 0, status);
  EXPECT_EQ(status, 2);
}

TEST_F(ChildWindowTest, ActivatingShowsTheWindowAndMovingThePointerReachesItsDrawingArea) {
  const int32_t c = Child(kOptionSystemMenu | kOptionHidden, 0, 200, 100);
  ASSERT_GT(c, 0);
  EXPECT_FALSE(plat::isWindowVisible(FrameOf(c)));
  Select(c);
  // Activation shows the hidden window, brings it in front of the root's frame and gives the focus
  // to its drawing area.
  YYWindowActivate();
  EXPECT_TRUE(plat::isWindowVisible(FrameOf(c)));
  const std::vector<plat::Hwnd> order = plat::topLevelWindows();
  // Iterators into the same top-level list: the child's frame comes before the root's, so it is
  // nearer the front.
  EXPECT_LT(std::find(order.begin(), order.end(), FrameOf(c)), std::find(order.begin(), order.end(), Frame()));
  EXPECT_EQ(plat::getFocus(), WindowTables().Client[static_cast<size_t>(c)]);
  // With the last argument 1, the point is taken in the selected window's drawing-area
  // co-ordinates.
  YYCursorMove(15, 25, 1);
  EXPECT_EQ(plat::getCursorPos(), plat::clientToScreen(WindowTables().Client[static_cast<size_t>(c)], {15, 25}));
  int32_t type = 0;
  EventRecord e{};
  // Polls until the queue is empty (type 0) or a motion event arrives. The motion event must carry
  // the child's number in e[0].
  do {
    WEventPoll(type, e);
  } while (type != 0 && type != EventMouseMotion);
  EXPECT_EQ(type, EventMouseMotion);
  EXPECT_EQ(e[0], c);
  // other modes: the dialog field that is the drawing surface
  WDialogLoad(104);
  GraphicsState().DrawableKind = kDrawableField;
  GraphicsState().DrawableNumber = 1351;
  YYCursorMove(3, 4, 0);
  EXPECT_EQ(plat::getCursorPos(), plat::clientToScreen(YYFieldWindow(1351), {3, 4}));
  // GraphicsState is shared by later tests, so the drawable is set back to window 0.
  GraphicsState().DrawableKind = kDrawableWindow;
  GraphicsState().DrawableNumber = 0;
}

TEST_F(ChildWindowTest, RevertingAnEditorViewerOrGridWindowLeavesAPlainWindow) {
  const int32_t c = Child(kOptionSystemMenu, 0, 200, 100);
  const plat::Hwnd client = WindowTables().Client[static_cast<size_t>(c)];
  Select(c);
  for (int32_t kind : {kKindEditor, kKindViewer, kKindGrid}) {
    // Attaches an 8-slot record and sets its kind directly. No editor, viewer or grid is opened,
    // so the revert has only the record to go on.
    std::vector<int32_t>& r = YYWindowRecordAttach(FrameOf(c), 8);
    r[0] = kind;
    plat::Hwnd inner;
    if (kind == kKindViewer) {   // the viewer covers the drawing area in place of the client
      inner = plat::createWindowEx(0, "STATIC", "", plat::ws::Child | plat::ws::Visible, 0, 0, 50, 50, FrameOf(c), {});
      r[5] = static_cast<int32_t>(inner.value);
      plat::showWindow(client, plat::ShowCmd::Hide);
    }
    int32_t dialog = 0, status = -7;
    YYWindowRevert(dialog, 0, status);
    EXPECT_EQ(status, 0) << kind;
    EXPECT_EQ(YYWindowKindOf(c), 0) << kind;
    EXPECT_TRUE(plat::isWindowVisible(client)) << kind;
    // inner is null for the editor and grid kinds, so their rounds skip this check.
    if (inner) {
      EXPECT_FALSE(plat::isWindow(inner));
    }
  }
  int32_t dialog = 0, status = -7;
  YYWindowRevert(dialog, 0, status);
  EXPECT_EQ(status, 2);   // a plain window has nothing to revert
}

TEST_F(ChildWindowTest, ScrollingMovesThePixelsAndFillsTheStripWithoutARepaint) {
  const int32_t c = Child(kOptionSystemMenu, 0, 40, 30);
  Select(c);
  // Corners are inclusive: 0..39 by 0..29 covers the whole 40 by 30 area, and 10..19 by 5..14 is a
  // 10 by 10 square.
  YYFillRect(0, 0, 39, 29, 0x0000FF);      // red
  YYFillRect(10, 5, 19, 14, 0xFF0000);     // a blue square
  plat::test::pump();
  // Scrolls 5 right and 3 up. The square moves to columns 15..24 and rows 2..11. The surface
  // stores colours with the bytes in the other order, so the square reads 0x0000FF there and the
  // red around it reads 0xFF0000.
  YYWindowScroll(5, -3, 0x00FF00);         // green strips
  const plat::Surface& s = *plat::clientSurface(WindowTables().Client[static_cast<size_t>(c)]);
  EXPECT_EQ(s.at(15, 2) & 0xFFFFFF, 0x0000FFu);       // the square moved right and up
  EXPECT_EQ(s.at(24, 11) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(s.at(14, 2) & 0xFFFFFF, 0xFF0000u);
  // The uncovered strips are columns 0..4 and rows 27..29 (30 - 3). That is why (20, 28) is green
  // while (20, 26) is still red.
  EXPECT_EQ(s.at(2, 10) & 0xFFFFFF, 0x00FF00u);       // the first 5 columns
  EXPECT_EQ(s.at(20, 28) & 0xFFFFFF, 0x00FF00u);      // the last 3 rows
  EXPECT_EQ(s.at(20, 26) & 0xFFFFFF, 0xFF0000u);
  plat::Rect update;
  // No update region is left: the strips were filled during the scroll itself, not through a later
  // repaint.
  EXPECT_FALSE(plat::getUpdateRect(WindowTables().Client[static_cast<size_t>(c)], &update, false));
}

TEST_F(ChildWindowTest, ASplitWindowLooksAsItsGolden) {
  const int32_t c = Child(kOptionSystemMenu | kOptionMinimiseBox | kOptionMaximiseBox, 0, 240, 140);
  // Each pane gets its own background colour, so both panes show apart in the picture.
  const std::array<int32_t, 2> p = Split(c, 0, -1, 0, {0xE0FFFF, 0xFFE0E0});
  ASSERT_GT(p[0], 0);
  plat::test::pump();
  plat::Surface picture;
  ASSERT_TRUE(plat::test::windowPicture(FrameOf(c), true, picture));
  testsupport::ExpectGoldenPicture(picture, "toolkit_split_window.png");
}

}  // namespace
