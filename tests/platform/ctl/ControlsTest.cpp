// The controls: their main messages and the notifications they send.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/clip/Clipboard.h"
#include "platform/ctl/Controls.h"
#include "platform/ctl/TextWork.h"
#include "platform/dlg/Dialog.h"
#include "platform/res/Resources.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"

using namespace plat;

namespace {

// What the host window was told: "command <id> <code>", "notify <id> <code>",
// "hscroll <code> <pos>", "vscroll <code> <pos>".
std::vector<std::string> gLog;
// Value hostProc returns for every wm::Notify. A test sets it to 1 to have the host answer
// nonzero, which the up-down and tab tests use to refuse a step or a selection change. SetUp puts
// it back to 0 before each test.
LResult gNotifyAnswer = 0;

// Turns each command, notify and scroll message into one text line in gLog, so tests can compare
// the whole log at once. Every other message goes to defWindowProc.
LResult hostProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  switch (message) {
    case wm::Command:
      // The id comes from the low word, printed as a signed 16-bit value, and the code comes from
      // the high word, printed unsigned. For example, id 70 with code 1024 logs as "command 70
      // 1024".
      gLog.push_back("command " + std::to_string(static_cast<int16_t>(loWord(wp))) + " " + std::to_string(hiWord(wp)));
      return 0;
    case wm::Notify: {
      // lp carries a pointer to the notification's header. For udn::DeltaPos only, the same
      // pointer is read as an NmUpDown and its delta is appended, so up-down steps can be told
      // apart by their size.
      const NotifyHeader* h = reinterpret_cast<const NotifyHeader*>(lp);
      std::string s = "notify " + std::to_string(h->idFrom) + " " + std::to_string(h->code);
      if (h->code == udn::DeltaPos) s += " delta " + std::to_string(reinterpret_cast<const NmUpDown*>(lp)->delta);
      gLog.push_back(s);
      return gNotifyAnswer;
    }
    case wm::HScroll:
    case wm::VScroll:
      // The position in the high word is printed as signed 16-bit, so a negative position logs as
      // a negative number.
      gLog.push_back(std::string(message == wm::HScroll ? "hscroll " : "vscroll ") + std::to_string(loWord(wp)) + " " +
                     std::to_string(static_cast<int16_t>(hiWord(wp))));
      return 0;
    default:
      return defWindowProc(w, message, wp, lp);
  }
}

// Each test starts from test::reset, with a visible 400x300 popup of class CtlHost as parent of
// every control, an empty log and a notify answer of 0.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset();
    WindowClass wc;
    wc.name = "CtlHost";
    wc.proc = hostProc;
    registerClass(wc);
    host = createWindow("CtlHost", "host", ws::Popup | ws::Caption | ws::Visible, 0, 0, 400, 300);
    // The log is cleared after the host exists, so only messages caused by the test itself are
    // compared.
    gLog.clear();
    gNotifyAnswer = 0;
  }
  void TearDown() override { test::reset(); }
  // Creates a visible child of the host with the given id. It then clears the log, so
  // notifications sent while the control is created never count. The default rect is 100x20.
  Hwnd make(const char* cls, uint32_t style, int id, const char* text = "", Rect r = {10, 10, 110, 30}) {
    Hwnd c = createWindow(cls, text, ws::Child | ws::Visible | style, r.left, r.top, r.width(), r.height(), host, {}, id);
    gLog.clear();
    return c;
  }
  // Returns the middle of the control's client area, converted by test::at into the point the
  // mouse helpers take.
  Point centre(Hwnd c) {
    Rect r;
    getClientRect(c, r);
    return test::at(c, {r.width() / 2, r.height() / 2});
  }
  Hwnd host;
};

TEST_F(ControlsTest, AnIconStaticFreesOnlyTheIconItLoaded) {
  const int icons = test::census().icons;
  // Creating an icon static from the text "icon1" must raise the icon count by exactly one, and
  // destroying it must bring the count back. Three rounds show nothing builds up.
  for (int i = 0; i < 3; ++i) {
    Hwnd s = createWindow(kStaticClass, "icon1", ws::Child | ws::Visible | ss::Icon, 0, 0, 32, 32, host, {}, 50);
    ASSERT_TRUE(s);
    EXPECT_EQ(test::census().icons, icons + 1);
    destroyWindow(s);
  }
  EXPECT_EQ(test::census().icons, icons);
  // An icon set by the caller outlives the control.
  const Hicon own = loadIcon("icon1");
  Hwnd s = createWindow(kStaticClass, "", ws::Child | ws::Visible | ss::Icon, 0, 0, 32, 32, host, {}, 51);
  // The caller's own icon is handed over with stm::SetIcon. After the control is destroyed,
  // iconImage still returning non-null shows the control left that icon alone, and the test frees
  // it itself.
  sendMessage(s, stm::SetIcon, static_cast<WParam>(toParam(own)), 0);
  destroyWindow(s);
  EXPECT_NE(iconImage(own), nullptr);
  destroyIcon(own);
}

TEST_F(ControlsTest, ButtonKindsToggleAndReportClicks) {
  struct Case {
    uint32_t kind;
    std::vector<int> checks;   // after each of three clicks
  };
  // The expected check states follow a click message, then a mouse click, then the space key. For
  // the three-state box the check runs 1, 2, 0.
  const std::vector<Case> cases = {
      {bs::PushButton, {0, 0, 0}},
      {bs::AutoCheckBox, {1, 0, 1}},
      {bs::AutoThreeState, {1, 2, 0}},
      {bs::CheckBox, {0, 0, 0}},   // the owner checks a plain check box
  };
  for (const Case& c : cases) {
    Hwnd b = make(kButtonClass, c.kind, 50, "b");
    for (int k = 0; k < 3; ++k) {
      // Each of the three rounds uses a different route to the click, so every route must both
      // toggle and report.
      if (k == 0) sendMessage(b, bm::Click);
      if (k == 1) {
        test::click(test::Button::Left, centre(b));
        test::pump();
      }
      if (k == 2) {
        setFocus(b);
        // Only the earlier click commands are kept before the key press, so anything that setFocus
        // logged does not disturb the count of three.
        gLog.erase(std::remove_if(gLog.begin(), gLog.end(), [](const std::string& s) { return s != "command 50 0"; }), gLog.end());
        test::key(vk::Space);
        test::pump();
      }
      EXPECT_EQ(sendMessage(b, bm::GetCheck), c.checks[k]) << "kind " << c.kind << " click " << k;
    }
    // Exactly one command per route, for every kind, including the plain check box that never
    // changes its own state.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "command 50 0"), 3) << "kind " << c.kind;
    destroyWindow(b);
  }
  // A click let go outside the button does nothing.
  Hwnd b = make(kButtonClass, bs::AutoCheckBox, 51, "b");
  Point p = centre(b);
  // Press on the button but release 300 px to its right. The button should neither toggle nor
  // notify.
  test::mouseDown(test::Button::Left, p);
  test::mouseUp(test::Button::Left, {p.x + 300, p.y});
  test::pump();
  EXPECT_EQ(sendMessage(b, bm::GetCheck), 0);
  EXPECT_TRUE(gLog.empty());
}

TEST_F(ControlsTest, AutoRadioButtonsCheckOneOfTheirGroup) {
  // ws::Group on r1 starts a group that takes in r2. ws::Group on other starts a second group, so
  // other's check must survive the clicks on r1 and r2.
  Hwnd r1 = make(kButtonClass, bs::AutoRadioButton | ws::Group, 61, "1", {10, 10, 60, 20});
  Hwnd r2 = make(kButtonClass, bs::AutoRadioButton, 62, "2", {10, 20, 60, 30});
  Hwnd other = make(kButtonClass, bs::AutoRadioButton | ws::Group, 63, "3", {10, 30, 60, 40});
  // Creation order puts later windows on top; keep them in creation order.
  setWindowPos(r1, kHwndTop, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
  setWindowPos(other, kHwndBottom, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
  sendMessage(other, bm::SetCheck, kBstChecked);
  sendMessage(r1, bm::Click);
  sendMessage(r2, bm::Click);
  // Clicking r2 unchecks r1 in the same group. Each click logs one command, and nothing is logged
  // for other.
  EXPECT_EQ(sendMessage(r1, bm::GetCheck), kBstUnchecked);
  EXPECT_EQ(sendMessage(r2, bm::GetCheck), kBstChecked);
  EXPECT_EQ(sendMessage(other, bm::GetCheck), kBstChecked);
  EXPECT_EQ(gLog, (std::vector<std::string>{"command 61 0", "command 62 0"}));
}

TEST_F(ControlsTest, EditTypingSelectionLimitAndReadOnly) {
  Hwnd e = make(kEditClass, ws::TabStop, 70);
  setFocus(e);
  gLog.clear();
  // Two characters typed give four log lines, and the modify flag is set.
  test::typeText("ab");
  test::pump();
  EXPECT_EQ(getWindowText(e), "ab");
  EXPECT_EQ(sendMessage(e, em::GetModify), 1);
  // Each character: update, then change.
  EXPECT_EQ(gLog, (std::vector<std::string>{"command 70 1024", "command 70 768", "command 70 1024", "command 70 768"}));
  // Shift+Left selects, typing replaces the selection.
  test::key(vk::Left, test::kShift);
  // Shift+Left selects the 'b' just typed, so typing X replaces it and gives "aX".
  test::typeText("X");
  test::pump();
  EXPECT_EQ(getWindowText(e), "aX");
  // The limit cuts insertions and says so.
  sendMessage(e, em::LimitText, 3);
  gLog.clear();
  // With the limit at 3 and "aX" in the field, only "1" of "123" fits. The first message logged is
  // the one telling that the limit cut the text.
  sendMessage(e, em::ReplaceSel, 1, reinterpret_cast<LParam>("123"));
  EXPECT_EQ(getWindowText(e), "aX1");
  EXPECT_EQ(gLog.front(), "command 70 1281");
  // Read-only text changes only from the program.
  sendMessage(e, em::SetReadOnly, 1);
  // In read-only mode, both a typed character and Back are ignored.
  test::typeText("z");
  test::key(vk::Back);
  test::pump();
  EXPECT_EQ(getWindowText(e), "aX1");
  // Text set by the program still goes in and clears the modify flag, so GetModify reads 0.
  setWindowText(e, "set");
  EXPECT_EQ(getWindowText(e), "set");
  EXPECT_EQ(sendMessage(e, em::GetModify), 0);
}

TEST_F(ControlsTest, EditUndoIsOneStepAndTheClipboardKeysWork) {
  Hwnd e = make(kEditClass, 0, 71);
  setFocus(e);
  test::typeText("one two");
  test::pump();
  // Selecting 0..3 covers "one", so typing "1" gives "1 two".
  sendMessage(e, em::SetSel, 0, 3);
  test::typeText("1");
  test::pump();
  EXPECT_EQ(getWindowText(e), "1 two");
  // One undo takes back the whole replacement, both the removed "one" and the typed "1".
  sendMessage(e, wm::Undo);
  EXPECT_EQ(getWindowText(e), "one two");
  sendMessage(e, wm::Undo);   // undoing the undo
  EXPECT_EQ(getWindowText(e), "1 two");
  // Ctrl+C, Ctrl+X and Ctrl+V through the clipboard.
  sendMessage(e, em::SetSel, 2, -1);
  // SetSel 2,-1 selected "two", from index 2 to the end. Ctrl+C copies it, then Ctrl+X cuts it,
  // leaving "1 " with "two" on the clipboard.
  test::key('C', test::kCtrl);
  test::key('X', test::kCtrl);
  test::pump();
  EXPECT_EQ(getWindowText(e), "1 ");
  ASSERT_TRUE(openClipboard({}));
  std::string clip;
  EXPECT_TRUE(getClipboardData(kCfText, clip));
  closeClipboard();
  EXPECT_EQ(clip, "two");
  // Both pastes go in at the caret after the cut, giving "two" twice.
  test::key('V', test::kCtrl);
  test::key('V', test::kCtrl);
  test::pump();
  EXPECT_EQ(getWindowText(e), "1 twotwo");
  // Ctrl+A selects the whole text: typing replaces it.
  test::key('A', test::kCtrl);
  test::typeText("new");
  test::pump();
  EXPECT_EQ(getWindowText(e), "new");
  // A single-line edit pastes only the first line.
  openClipboard({});
  emptyClipboard();
  // CR LF is put between the two lines on the clipboard. A single-line field stops at the line
  // break, so only "a" is pasted.
  setClipboardData(kCfText, "a\r\nb");
  closeClipboard();
  setWindowText(e, "");
  sendMessage(e, wm::Paste);
  EXPECT_EQ(getWindowText(e), "a");
}

TEST_F(ControlsTest, MultiLineEditKeepsLinesAndWantsReturnOnlyWhenAsked) {
  Hwnd e = make(kEditClass, es::MultiLine | es::WantReturn, 72, "", {10, 10, 200, 100});
  setWindowText(e, "first\r\nsecond");
  EXPECT_EQ(sendMessage(e, em::GetLineCount), 2);
  EXPECT_EQ(sendMessage(e, em::LineIndex, 1), 7);
  EXPECT_EQ(sendMessage(e, em::LineLength, 8), 6);
  EXPECT_EQ(sendMessage(e, em::LineFromChar, 9), 1);
  Msg enter;
  enter.hwnd = e;
  enter.message = wm::KeyDown;
  enter.wParam = vk::Return;
  // With es::WantReturn, the field asks for all keys when given the Return key-down message, so a
  // dialog would hand it Return. The plain multi-line field below does not ask for all keys.
  EXPECT_TRUE(sendMessage(e, wm::GetDlgCode, vk::Return, reinterpret_cast<LParam>(&enter)) & dlgc::WantAllKeys);
  Hwnd plain = make(kEditClass, es::MultiLine, 73, "", {10, 110, 200, 150});
  Msg enter2;
  enter2.hwnd = plain;
  enter2.message = wm::KeyDown;
  enter2.wParam = vk::Return;
  EXPECT_FALSE(sendMessage(plain, wm::GetDlgCode, vk::Return, reinterpret_cast<LParam>(&enter2)) & dlgc::WantAllKeys);
  setFocus(e);
  // The caret is put at 5, the end of "first", so Return inserts a new CR LF between the two
  // existing lines.
  sendMessage(e, em::SetSel, 5, 5);
  test::key(vk::Return);
  test::pump();
  EXPECT_EQ(getWindowText(e), "first\r\n\r\nsecond");
}

// A field whose limit was raised, holding one long line (a second one in
// a multi-line field), the caret at its end: a click, Home, End, a
// character typed, Up and Down, each with the repaint that follows, look
// up character widths in proportion to the line at most (four times the
// line costs at most about four times), and each lands where it should.
TEST_F(ControlsTest, EditKeysAndClicksOnALongLineCostTheLineOnce) {
  // Each case tells whether the field is multi-line and what input to apply to it before the cost
  // is measured.
  struct Case {
    const char* name;
    bool multi;
    std::function<void(Hwnd)> act;
  };
  const Case cases[] = {
      {"a click", false, [this](Hwnd e) { test::click(test::Button::Left, centre(e)); }},
      {"Home", false, [](Hwnd) { test::key(vk::Home); }},
      {"End after Home", false, [](Hwnd) { test::key(vk::Home); test::key(vk::End); }},
      {"a character typed", false, [](Hwnd) { test::typeText("x"); }},
      {"Up", true, [](Hwnd) { test::key(vk::Up); }},
      {"Down after Up", true, [](Hwnd) { test::key(vk::Up); test::key(vk::Down); }},
      {"a click", true, [this](Hwnd e) { test::click(test::Button::Left, centre(e)); }},
  };
  // Every case runs on lines of 5000 and 20000 characters, four times as long, and the two costs
  // are compared after the inner loop.
  for (const Case& c : cases) {
    uint64_t cost[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const int n = k == 0 ? 5000 : 20000;
      Hwnd e = make(kEditClass, es::AutoHScroll | (c.multi ? es::MultiLine : 0), 80, "", {10, 10, 210, 60});
      // A limit of 0 raises the field's limit, so the long lines set below are not cut.
      sendMessage(e, em::LimitText, 0);
      std::string line;
      // The line alternates 'w' and space: wide and narrow characters mixed.
      for (int i = 0; i < n; ++i) line += i % 2 ? ' ' : 'w';
      // A multi-line field gets the same line twice, so Up from the end of the second line lands
      // above the caret at the same x.
      setWindowText(e, c.multi ? line + "\r\n" + line : line);
      setFocus(e);
      // Ctrl+End puts the caret at the end of the text. The pump and repaint before `before` is
      // read keep this setup work out of the measured cost.
      test::key(vk::End, test::kCtrl);
      test::pump();
      updateWindow(e);
      // Pixel x of the caret at the end of the text, used by the Up case to check that the caret
      // keeps its column.
      const int caretX = xFromParam(static_cast<uintptr_t>(sendMessage(e, em::PosFromChar, static_cast<WParam>(getWindowText(e).size()))));
      // textWork().widths counts character-width lookups. The cost is the growth of this count
      // across the input and the repaint after it.
      const uint64_t before = textWork().widths;
      c.act(e);
      test::pump();
      updateWindow(e);
      cost[k] = textWork().widths - before;
      // The selection end b is used as the caret.
      int a = -1, b = -1;
      sendMessage(e, em::GetSel, reinterpret_cast<WParam>(&a), reinterpret_cast<LParam>(&b));
      const int x = xFromParam(static_cast<uintptr_t>(sendMessage(e, em::PosFromChar, static_cast<WParam>(b))));
      const std::string name = c.name;
      if (name == "a click") {
        // the character edge nearest the point
        Rect r;
        getClientRect(e, r);
        EXPECT_LE(std::abs(x - r.width() / 2), 8) << name << " on " << n << " at " << b;
      } else if (name == "Home") {
        EXPECT_EQ(b, 0) << name;
      } else if (name == "Up") {
        // The end of the second line is index 2n+2. Up lands at n, the end of the first line,
        // which is equally long and therefore at the same x.
        EXPECT_EQ(b, n) << name << ": the first line's end, below the caret";
        EXPECT_EQ(x, caretX) << name;
      } else {
        // at the end, in view
        EXPECT_EQ(b, static_cast<int>(getWindowText(e).size())) << name << " on " << n;
        Rect r;
        getClientRect(e, r);
        EXPECT_GE(x, r.width() / 2) << name;
        EXPECT_LT(x, r.right) << name;
      }
      destroyWindow(e);
    }
    // The cost at 20000 may be at most 4.5 times the cost at 5000, plus 64. For example, 5000
    // lookups allow up to 22564. A cost that grew with the square of the line would be about 16
    // times.
    EXPECT_LE(cost[1], cost[0] * 9 / 2 + 64) << c.name << ": " << cost[0] << " widths on 5000, " << cost[1] << " on 20000";
  }
}

// Text stands where its field's alignment puts it, each line of a
// multi-line field on its own, as the field paints it; and a click lands
// on the edge of the character under it that is nearer the point: on a
// character's left quarter before it, on its right quarter after it.
TEST_F(ControlsTest, EditTextStandsWhereItsAlignmentPutsItAndAClickTakesTheNearerEdge) {
  struct Case {
    const char* name;
    uint32_t style;
    const char* text;
  };
  const Case cases[] = {
      {"left", 0, "WmW m"},
      {"right", es::Right, "WmW m"},
      {"centre", es::Center, "WmW m"},
      {"right, two lines", es::Right | es::MultiLine, "Wm\r\nWmW mW"},
  };
  // Recorded by the "left" case and compared by the right-aligned cases, so "left" must stay first
  // in the table.
  int leftMargin = -1;
  int id = 90;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool multi = c.style & es::MultiLine;
    // The multi-line field is 60 px tall and the single-line field 22 px. Ids count up from 90.
    Hwnd e = make(kEditClass, c.style, id++, "", {10, 10, 210, multi ? 70 : 32});
    setWindowText(e, c.text);
    updateWindow(e);
    Surface pic;
    ASSERT_TRUE(test::windowPicture(e, false, pic));
    // The top-left pixel is taken as the field's background. Any other colour counts as ink.
    const uint32_t paper = pic.at(0, 0);
    Rect client;
    getClientRect(e, client);
    // Unpacks PosFromChar's result into the x and y of a character's left edge.
    auto pos = [&](int i) {
      Point p{};
      const LResult r = sendMessage(e, em::PosFromChar, static_cast<WParam>(i));
      p.x = xFromParam(static_cast<uintptr_t>(r));
      p.y = yFromParam(static_cast<uintptr_t>(r));
      return p;
    };
    const std::string text = c.text;
    const int lines = static_cast<int>(sendMessage(e, em::GetLineCount));
    ASSERT_EQ(lines, multi ? 2 : 1);
    for (int line = 0; line < lines; ++line) {
      const int a = static_cast<int>(sendMessage(e, em::LineIndex, static_cast<WParam>(line)));
      const int b = a + static_cast<int>(sendMessage(e, em::LineLength, static_cast<WParam>(a)));
      const int left = pos(a).x, right = pos(b).x, top = pos(a).y;
      // The line's bottom is the top of the next line, found at b+2 past the CR LF. The last line
      // runs to the client bottom.
      const int bottom = line + 1 < lines ? pos(b + 2).y : client.bottom;
      ASSERT_LT(left, right);
      // where the text stands
      if (c.style == 0) {
        // Left-aligned text starts within 4 px of the left edge and fills less than half the
        // width.
        leftMargin = left;
        EXPECT_LE(left, 4);
        EXPECT_GT(client.right - right, client.width() / 2);
      } else if (c.style & es::Right) {
        ASSERT_GE(leftMargin, 0);
        // A right-aligned line leaves the same gap on the right as the left case left on the left.
        EXPECT_EQ(client.right - right, leftMargin) << "line " << line;
      } else {
        // For centred text, the gaps on both sides differ by at most one pixel.
        EXPECT_LE(std::abs((left - client.left) - (client.right - right)), 1);
      }
      // the ink painted for the line lies between its two edges
      int inkLeft = INT_MAX, inkRight = -1;
      // Scans every pixel in the line's rows for non-background colour to find where ink was
      // painted.
      for (int y = std::max(0, top); y < std::min(pic.height, bottom); ++y)
        for (int x = 0; x < pic.width; ++x)
          if (pic.at(x, y) != paper) inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
      ASSERT_GE(inkRight, 0) << "line " << line;
      // Ink must lie within one pixel of the line's edges and begin within 4 px of its left edge.
      EXPECT_GE(inkLeft, left - 1) << "line " << line;
      EXPECT_LE(inkRight, right + 1) << "line " << line;
      EXPECT_LT(inkLeft, left + 4) << "line " << line;
      // clicks on each character's left and right quarters
      for (int i = a; i < b; ++i) {
        const int l = pos(i).x, r = pos(i + 1).x;
        if (r - l < 4) continue;   // a blank too narrow for quarters
        // The quarter points of each character. For example, l=10 and r=22 give x=13, which
        // expects the caret before character i, and x=19, which expects it after i.
        for (const auto& [x, want] : {std::pair{l + (r - l) / 4, i}, std::pair{l + 3 * (r - l) / 4, i + 1}}) {
          // The test clock moves a second before every click, so successive clicks are kept apart
          // in time.
          test::advance(1000);
          test::click(test::Button::Left, test::at(e, {x, top + 3}));
          test::pump();
          int s = -1, t = -1;
          sendMessage(e, em::GetSel, reinterpret_cast<WParam>(&s), reinterpret_cast<LParam>(&t));
          EXPECT_EQ(t, want) << "a click at " << x << " on '" << text[static_cast<size_t>(i)] << "' [" << l << ", " << r << ")";
          // A click leaves an empty selection, with its start and end at the same point.
          EXPECT_EQ(s, t);
        }
      }
    }
    destroyWindow(e);
  }
}

TEST_F(ControlsTest, EditCanBeSuperclassed) {
  WindowClass edit;
  ASSERT_TRUE(getClassInfo(kEditClass, edit));
  // Static so that the lambda below, which has no captures and must convert to a plain WndProc,
  // can still reach the edit's own procedure.
  static WndProc base = edit.proc;
  WindowClass sub = edit;
  sub.name = "DIGITEDIT";
  sub.proc = [](Hwnd w, uint32_t m, WParam wp, LParam lp) -> LResult {
    // Drops printable characters other than digits. Characters below 32 and digits go on to the
    // edit's procedure.
    if (m == wm::Char && wp >= 32 && (wp < '0' || wp > '9')) return 0;
    return callWindowProc(base, w, m, wp, lp);
  };
  ASSERT_TRUE(registerClass(sub));
  Hwnd e = make("DIGITEDIT", 0, 74);
  setFocus(e);
  test::typeText("1a2");
  test::pump();
  // Of "1a2", the 'a' is dropped by the superclass, leaving "12".
  EXPECT_EQ(getWindowText(e), "12");
}

// Selected text stands inside its highlight: a glyph whose stroke lies on
// its cell's left edge still has highlight before it, so the highlight's
// left edge is straight and no stroke runs into the field's background.
TEST_F(ControlsTest, SelectedTextStartsInsideItsHighlight) {
  // Pixel value of the system highlight colour, used to find highlighted pixels in the picture of
  // the field.
  const uint32_t highlight = pixelFromColor(sysColor(SysColor::kHighlight));
  int id = 75;
  for (const char* text : {"5", "Quillon", "E", "|l|"}) {
    SCOPED_TRACE(text);
    Hwnd e = make(kEditClass, ws::Border | es::NoHideSel, id++, text, {10, 40, 110, 62});
    // Selects the whole text so that the highlight covers every character.
    sendMessage(e, em::SetSel, 0, -1);
    updateWindow(e);
    Surface pic;
    ASSERT_TRUE(test::windowPicture(e, false, pic));
    int left = -1, rows = 0;
    // For each row, finds the first highlight pixel from the left. Every row holding highlight
    // must start at the same x, so the highlight's left edge is straight.
    for (int y = 0; y < pic.height; ++y) {
      int first = -1;
      for (int x = 0; x < pic.width && first < 0; ++x)
        if (pic.at(x, y) == highlight) first = x;
      if (first < 0) continue;
      ++rows;
      if (left < 0) left = first;
      EXPECT_EQ(first, left) << "row " << y;
    }
    // More than 8 rows of highlight show the selection was actually painted.
    EXPECT_GT(rows, 8);
    destroyWindow(e);
  }
}

// A list shows whole rows unless its style says otherwise, also after its
// font, row height or size change.
TEST_F(ControlsTest, ListBoxesShowWholeRows) {
  Hwnd l = make(kListBoxClass, ws::Border, 81, "", {10, 10, 110, 110});
  Hwnd free = make(kListBoxClass, ws::Border | lbs::NoIntegralHeight, 82, "", {120, 10, 220, 110});
  // Height of one row, which the list's client height is measured against.
  const int row = static_cast<int>(sendMessage(l, lb::GetItemHeight));
  ASSERT_GT(row, 0);
  auto clientHeight = [](Hwnd w) {
    Rect c;
    getClientRect(w, c);
    return c.height();
  };
  EXPECT_EQ(clientHeight(l) % row, 0);
  // The window is 100 px tall and the free list's client area is 98, so the border takes 2. The
  // plain list shrinks to whole rows: 98 divided by the row height, rounded down, times the row
  // height.
  EXPECT_EQ(clientHeight(l), (98 / row) * row);
  EXPECT_EQ(clientHeight(free), 98);
  sendMessage(l, lb::SetItemHeight, 0, 30);
  // With rows of 30, 98 holds 3 whole rows, giving 90.
  EXPECT_EQ(clientHeight(l), 90);
  moveWindow(l, 10, 10, 100, 75, true);
  // A 75 px window has a 73 px client area, which holds 2 rows: 60.
  EXPECT_EQ(clientHeight(l), 60);
  moveWindow(l, 10, 10, 100, 20, true);   // lower than a row: kept
  // A 20 px window leaves 18 px, less than one row, and this height is kept rather than shrunk to
  // zero.
  EXPECT_EQ(clientHeight(l), 18);
}

TEST_F(ControlsTest, ListBoxSelectionFindAndNotifications) {
  Hwnd l = make(kListBoxClass, lbs::Notify | lbs::Sort, 80, "", {10, 10, 110, 110});
  // With lbs::Sort, the items are ordered without regard to case: Apple, fig, pear. So FIG matches
  // exactly at 1, and the first item starting with "p" is at 2.
  for (const char* t : {"pear", "Apple", "fig"}) sendMessage(l, lb::AddString, 0, reinterpret_cast<LParam>(t));
  char buf[16];
  sendMessage(l, lb::GetText, 0, reinterpret_cast<LParam>(buf));
  EXPECT_STREQ(buf, "Apple");
  EXPECT_EQ(sendMessage(l, lb::FindStringExact, static_cast<WParam>(-1), reinterpret_cast<LParam>("FIG")), 1);
  EXPECT_EQ(sendMessage(l, lb::FindString, static_cast<WParam>(-1), reinterpret_cast<LParam>("p")), 2);
  // There is no selection at first, and an index past the 3 items is refused with kLbErr.
  EXPECT_EQ(sendMessage(l, lb::GetCurSel), kLbErr);
  EXPECT_EQ(sendMessage(l, lb::SetCurSel, 9), kLbErr);
  setFocus(l);
  EXPECT_EQ(gLog, (std::vector<std::string>{"command 80 4"}));
  gLog.clear();
  // Two presses of Down move the selection to 1, and each press logs one selection-change command.
  test::key(vk::Down);
  test::key(vk::Down);
  test::pump();
  EXPECT_EQ(sendMessage(l, lb::GetCurSel), 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"command 80 1", "command 80 1"}));
  gLog.clear();
  // A double-click on the top row at y=2 selects item 0 and logs two commands.
  test::doubleClick(test::Button::Left, test::at(l, {5, 2}));
  test::pump();
  EXPECT_EQ(sendMessage(l, lb::GetCurSel), 0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"command 80 1", "command 80 2"}));
  // Deleting the selected item returns the 2 items left and leaves no selection.
  EXPECT_EQ(sendMessage(l, lb::DeleteString, 0), 2);
  EXPECT_EQ(sendMessage(l, lb::GetCurSel), kLbErr);
}

TEST_F(ControlsTest, DropDownListChoosesWithKeysAndTheDroppedList) {
  Hwnd c = make(kComboBoxClass, cbs::DropDownList, 90, "", {10, 10, 110, 110});
  for (const char* t : {"red", "green", "blue"}) sendMessage(c, cb::AddString, 0, reinterpret_cast<LParam>(t));
  setFocus(c);
  EXPECT_EQ(gLog, (std::vector<std::string>{"command 90 3"}));
  gLog.clear();
  // Down on the closed list selects the first item and shows it as the text.
  test::key(vk::Down);
  test::pump();
  EXPECT_EQ(sendMessage(c, cb::GetCurSel), 0);
  EXPECT_EQ(getWindowText(c), "red");
  // F4 drops the list. Down then Return picks "green" and closes the list.
  test::key(vk::fn(4));
  test::pump();
  EXPECT_EQ(sendMessage(c, cb::GetDroppedState), 1);
  test::key(vk::Down);
  test::key(vk::Return);
  test::pump();
  EXPECT_EQ(sendMessage(c, cb::GetDroppedState), 0);
  EXPECT_EQ(sendMessage(c, cb::GetCurSel), 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"command 90 1", "command 90 7", "command 90 1", "command 90 9", "command 90 8"}));
  // Esc while dropped down puts the old choice back.
  gLog.clear();
  // The list is opened by message. Down then Escape gives back the old choice, 1.
  sendMessage(c, cb::ShowDropDown, 1);
  test::key(vk::Down);
  test::key(vk::Escape);
  test::pump();
  EXPECT_EQ(sendMessage(c, cb::GetCurSel), 1);
  EXPECT_EQ(gLog.back(), "command 90 8");
  // The closed combo box has the height of its field; the list takes the template's.
  Rect closed, dropped;
  getWindowRect(c, closed);
  sendMessage(c, cb::GetDroppedControlRect, 0, reinterpret_cast<LParam>(&dropped));
  EXPECT_LT(closed.height(), 40);
  // The template asked for 100 px, so the dropped list gets that full height while the closed box
  // keeps only its field's height.
  EXPECT_EQ(dropped.height(), 100);
}

TEST_F(ControlsTest, DropDownWithEditReportsTypingAndFocus) {
  Hwnd c = make(kComboBoxClass, cbs::DropDown, 91, "", {10, 10, 110, 110});
  for (const char* t : {"alpha", "beta"}) sendMessage(c, cb::AddString, 0, reinterpret_cast<LParam>(t));
  setFocus(c);
  // With cbs::DropDown, focus passes to the combo's inner edit, which has id kComboEditId.
  EXPECT_EQ(getWindowId(getFocus()), kComboEditId);
  EXPECT_EQ(gLog, (std::vector<std::string>{"command 91 3"}));
  gLog.clear();
  test::typeText("x");
  test::pump();
  // Typing "x" logs two commands from the combo. Since "x" matches no item, there is no current
  // selection.
  EXPECT_EQ(gLog, (std::vector<std::string>{"command 91 6", "command 91 5"}));
  EXPECT_EQ(getWindowText(c), "x");
  EXPECT_EQ(sendMessage(c, cb::GetCurSel), -1);
  // Selecting item 1 copies its text into the edit.
  sendMessage(c, cb::SetCurSel, 1);
  EXPECT_EQ(getWindowText(c), "beta");
}

TEST_F(ControlsTest, ScrollInfoKeepsThePositionInRange) {
  Hwnd s = make(kScrollBarClass, sbs::Vert, 100, "", {10, 10, 27, 210});
  ScrollInfo si;
  si.mask = sif::Range | sif::Page | sif::Pos;
  si.min = 0;
  si.max = 99;
  si.page = 10;
  si.pos = 500;
  // The highest position is max - (page - 1) = 99 - 9 = 90, so 500 is held to 90. setScrollInfo
  // returns the new position.
  EXPECT_EQ(setScrollInfo(s, kSbCtl, si, true), 90);   // max - (page - 1)
  // setScrollPos returns the old position, 90, and holds -5 to the minimum, 0.
  EXPECT_EQ(setScrollPos(s, kSbCtl, -5, true), 90);
  EXPECT_EQ(getScrollPos(s, kSbCtl), 0);
  // Nothing to scroll: with DisableNoScroll the bar is disabled.
  ScrollInfo none;
  none.mask = sif::Range | sif::Page | sif::DisableNoScroll;
  none.max = 5;
  none.page = 10;
  // A range of 0..5 fits in a page of 10, so there is nothing to scroll.
  setScrollInfo(host, kSbVert, none, false);
  EXPECT_TRUE(scrollBarDisabled(host, kSbVert));
  // A click on the lower arrow asks the parent for a line down, then ends.
  test::click(test::Button::Left, test::at(s, {8, 195}));
  test::pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"vscroll 1 0", "vscroll 8 0"}));
}

TEST_F(ControlsTest, ProgressBarRangePositionAndStep) {
  Hwnd p = make(kProgressClass, 0, 110);
  // SetRange answers with the old range 0..100, packed into an LParam. The position 0 is then
  // raised into the new range, giving 10.
  EXPECT_EQ(sendMessage(p, pbm::SetRange, 0, makeLParam(10, 90)), makeLParam(0, 100));
  EXPECT_EQ(sendMessage(p, pbm::GetPos), 10);
  // SetPos returns the old position, 10, and holds 200 to the top, 90.
  EXPECT_EQ(sendMessage(p, pbm::SetPos, 200), 10);
  EXPECT_EQ(sendMessage(p, pbm::GetPos), 90);
  sendMessage(p, pbm::SetPos, 85);
  sendMessage(p, pbm::SetStep, 10);
  // 85 + 10 = 95 goes past 90, and the result 15 is 95 less the range's width of 80.
  sendMessage(p, pbm::StepIt);
  EXPECT_EQ(sendMessage(p, pbm::GetPos), 15);   // past the end it starts over
  // DeltaPos returns the position before the move, 15, and then moves by 5.
  EXPECT_EQ(sendMessage(p, pbm::DeltaPos, 5), 15);
  // GetRange with a nonzero wParam returns the low end, 10.
  EXPECT_EQ(sendMessage(p, pbm::GetRange, 1), 10);
}

TEST_F(ControlsTest, UpDownStepsItsBuddyAndAcceleratesWithTheClock) {
  Hwnd e = make(kEditClass, 0, 120, "", {10, 10, 110, 30});
  Hwnd u = make(kUpDownClass, uds::AlignRight | uds::SetBuddyInt | uds::ArrowKeys, 121, "", {0, 0, 16, 20});
  // Setting the buddy moves the up-down to the buddy's right edge and narrows the buddy.
  sendMessage(u, udm::SetBuddy, toParam(e));
  Rect er, ur;
  getWindowRect(e, er);
  getWindowRect(u, ur);
  EXPECT_EQ(er.right, ur.left);   // placed at the buddy's right edge, the buddy narrower
  // Together the two controls take the buddy's old 100 px.
  EXPECT_EQ(ur.right - er.left, 100);
  sendMessage(u, udm::SetRange32, 0, 50);
  gLog.clear();
  // Up button: one step of 1.
  Point up = test::at(u, {8, 3});
  // Pressing the upper half of the up-down steps once at once, and with uds::SetBuddyInt the
  // buddy's text becomes "1".
  test::mouseDown(test::Button::Left, up);
  test::pump();
  EXPECT_EQ(getWindowText(e), "1");
  // Held: repeats, and from two seconds on in steps of 5.
  for (int t = 0; t < 25; ++t) {
    // 25 steps of 100 ms hold the button for 2.5 s, past the 2 s after which steps of 5 must
    // appear.
    test::advance(100);
    test::pump();
  }
  test::mouseUp(test::Button::Left, up);
  test::pump();
  // The buddy's own text notifications aside.
  gLog.erase(std::remove_if(gLog.begin(), gLog.end(), [](const std::string& s) { return s.rfind("command", 0) == 0; }),
             gLog.end());
  // The first step's notification and its scroll message come first; the later steps and the
  // release come after them.
  ASSERT_GE(gLog.size(), 4u);
  // The first step asks the parent with a delta of 1 and then reports position 1.
  EXPECT_EQ(gLog[0], "notify 121 -1300 delta 1");
  EXPECT_EQ(gLog[1], "vscroll 4 1");
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), "notify 121 -1300 delta 5"), gLog.end());
  // The last scroll message, sent on release, carries the final position, which is the number in
  // the buddy.
  EXPECT_EQ(gLog.back(), "vscroll 8 " + getWindowText(e));
  // The parent may refuse a step.
  gNotifyAnswer = 1;
  // With uds::ArrowKeys, Down in the focused buddy asks the parent first. The answer 1 refuses the
  // step, so the text stays the same.
  const std::string before = getWindowText(e);
  setFocus(e);
  test::key(vk::Down);
  test::pump();
  EXPECT_EQ(getWindowText(e), before);
  gNotifyAnswer = 0;
  // Answer 0 lets the step through, lowering the value by 1.
  test::key(vk::Down);
  test::pump();
  EXPECT_EQ(std::stoi(getWindowText(e)), std::stoi(before) - 1);
}

// A button held with no release ever coming: the repeat runs on the clock
// for a bounded time, then the wait fails instead of stepping for ever.
TEST_F(ControlsTest, AHeldUpDownWithNoReleaseEndsTheWait) {
  Hwnd u = make(kUpDownClass, 0, 122, "", {0, 0, 16, 20});
  // The full int range gives the repeat no bound to stop at.
  sendMessage(u, udm::SetRange32, INT_MIN, INT_MAX);
  test::mouseDown(test::Button::Left, test::at(u, {8, 3}));
  ModalLoop loop;
  // The modal loop fails with FatalError instead of running for ever.
  EXPECT_THROW(runModalLoop(loop), FatalError);
  // The failure comes within 11 minutes of test clock, after more than 1000 repeated step
  // messages.
  EXPECT_LE(test::now(), 11u * 60 * 1000);
  EXPECT_GT(std::count_if(gLog.begin(), gLog.end(), [](const std::string& s) { return s.rfind("vscroll 4", 0) == 0; }),
            1000);
}

TEST_F(ControlsTest, TabSelectionCanBeRefusedAndCarriesItemData) {
  Hwnd t = make(kTabClass, 0, 130, "", {10, 10, 300, 200});
  for (int i = 0; i < 3; ++i) {
    TcItem it;
    it.mask = tcif::Text | tcif::Param;
    it.text = "Page " + std::to_string(i + 1);
    // Eight bytes of item data per tab: 121+i, and a flag that is 1 only for the third tab.
    const int32_t data[2] = {121 + i, i == 2 ? 1 : 0};
    std::memcpy(it.data.data(), data, 8);
    // InsertItem returns the index the item went to, here 0, 1 and 2 in turn.
    EXPECT_EQ(sendMessage(t, tcm::InsertItem, static_cast<WParam>(i), reinterpret_cast<LParam>(&it)), i);
  }
  EXPECT_EQ(sendMessage(t, tcm::GetCurSel), 0);
  TcItem got;
  got.mask = tcif::Param | tcif::Text;
  // Reading item 2 back gives the same data, 123 and 1, and the same text.
  sendMessage(t, tcm::GetItem, 2, reinterpret_cast<LParam>(&got));
  int32_t data[2];
  std::memcpy(data, got.data.data(), 8);
  EXPECT_EQ(data[0], 123);
  EXPECT_EQ(data[1], 1);
  EXPECT_EQ(got.text, "Page 3");
  Rect item;
  sendMessage(t, tcm::GetItemRect, 1, reinterpret_cast<LParam>(&item));
  // A click 4 px inside item 1's rect selects it. The log shows one notification before the change
  // and one after it.
  test::click(test::Button::Left, test::at(t, {item.left + 4, item.top + 4}));
  test::pump();
  EXPECT_EQ(sendMessage(t, tcm::GetCurSel), 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"notify 130 -1400", "notify 130 -1401"}));
  gLog.clear();
  // Answering 1 to the first notification refuses the move. Right then logs only that
  // notification, and the selection stays at 1.
  gNotifyAnswer = 1;
  test::key(vk::Right);
  test::pump();
  EXPECT_EQ(sendMessage(t, tcm::GetCurSel), 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"notify 130 -1400"}));
  Rect area{0, 0, 300, 200};
  // Mode 0 turns the window rect into the display area below the tabs.
  sendMessage(t, tcm::AdjustRect, 0, reinterpret_cast<LParam>(&area));
  EXPECT_GT(area.top, item.bottom - 1);
  Rect back = area;
  // Mode 1 turns that area back into exactly the window rect.
  sendMessage(t, tcm::AdjustRect, 1, reinterpret_cast<LParam>(&back));
  EXPECT_EQ(back, (Rect{0, 0, 300, 200}));
}

TEST_F(ControlsTest, HeaderDividerDragAndItemClick) {
  Hwnd h = make(kHeaderClass, hds::Buttons, 140, "", {0, 0, 300, 20});
  for (int i = 0; i < 2; ++i) {
    HdItem it;
    it.mask = hdi::Text | hdi::Width;
    it.text = i ? "B" : "A";
    it.cxy = 60;
    sendMessage(h, hdm::InsertItem, static_cast<WParam>(i), reinterpret_cast<LParam>(&it));
  }
  // The first divider is at x=60, after item A's width of 60. Dragging it to 80 and releasing at
  // 90 makes A 90 wide.
  test::mouseDown(test::Button::Left, test::at(h, {60, 5}));
  test::mouseMove(test::at(h, {80, 5}));
  test::mouseUp(test::Button::Left, test::at(h, {90, 5}));
  test::pump();
  HdItem got;
  got.mask = hdi::Width;
  sendMessage(h, hdm::GetItem, 0, reinterpret_cast<LParam>(&got));
  EXPECT_EQ(got.cxy, 90);
  // The drag logs five notifications in this order, and nothing else.
  EXPECT_EQ(gLog, (std::vector<std::string>{"notify 140 -1504", "notify 140 -1506", "notify 140 -1505",
                                            "notify 140 -1500", "notify 140 -1501"}));
  gLog.clear();
  // A is now 90 wide, so B spans 90..150 and x=120 falls inside B. The click logs one
  // notification.
  test::click(test::Button::Left, test::at(h, {120, 5}));
  test::pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"notify 140 -1502"}));
}

TEST_F(ControlsTest, TrackbarKeysReportMovesToTheParent) {
  Hwnd t = make(kTrackbarClass, tbs::EnableSelRange, 150, "", {10, 10, 210, 40});
  // The range is 0..10 with a page of 4.
  sendMessage(t, tbm::SetRange, 0, makeLParam(0, 10));
  sendMessage(t, tbm::SetPageSize, 0, 4);
  setFocus(t);
  gLog.clear();
  // Right moves to 1, Page Down (vk::Next) adds 4 to reach 5, End goes to 10 and Home to 0.
  test::key(vk::Right);
  test::key(vk::Next);
  test::key(vk::End);
  test::key(vk::Home);
  test::pump();
  // Each key logs its scroll code with the new position, followed by a message with code 8 at that
  // same position.
  EXPECT_EQ(gLog, (std::vector<std::string>{"hscroll 1 1", "hscroll 8 1", "hscroll 3 5", "hscroll 8 5", "hscroll 7 10",
                                            "hscroll 8 10", "hscroll 6 0", "hscroll 8 0"}));
  // The selection range 2..6 is read back as a separate start and end.
  sendMessage(t, tbm::SetSel, 0, makeLParam(2, 6));
  EXPECT_EQ(sendMessage(t, tbm::GetSelStart), 2);
  EXPECT_EQ(sendMessage(t, tbm::GetSelEnd), 6);
  sendMessage(t, tbm::SetTicFreq, 3);
  EXPECT_EQ(sendMessage(t, tbm::GetNumTics), 5);
}

TEST_F(ControlsTest, TreeViewSelectsAndExpandsByKeyboard) {
  Hwnd tv = make(kTreeViewClass, tvs::HasButtons | tvs::LinesAtRoot, 160, "", {10, 10, 210, 210});
  // Inserts a child of parent with the given text and param, and returns the new item's handle.
  auto add = [&](HTreeItem parent, const char* text, LParam value) {
    TvInsert in;
    in.parent = parent;
    in.item.mask = tvif::Text | tvif::Param;
    in.item.text = text;
    in.item.param = value;
    return static_cast<HTreeItem>(sendMessage(tv, tvm::InsertItem, 0, reinterpret_cast<LParam>(&in)));
  };
  HTreeItem a = add(kTviRoot, "A", 1);
  HTreeItem a1 = add(a, "A1", 11);
  HTreeItem b = add(kTviRoot, "B", 2);
  EXPECT_EQ(sendMessage(tv, tvm::GetCount), 3);
  // A's next sibling is B. A1 is A's child, not its sibling.
  EXPECT_EQ(static_cast<HTreeItem>(sendMessage(tv, tvm::GetNextItem, kTvgnNext, static_cast<LParam>(a))), b);
  sendMessage(tv, tvm::SelectItem, kTvgnCaret, static_cast<LParam>(a));
  setFocus(tv);
  gLog.clear();
  // The first Right expands A and logs two notifications. The second Right selects A1 and logs two
  // more.
  test::key(vk::Right);   // expands
  test::key(vk::Right);   // into the child
  test::pump();
  EXPECT_EQ(static_cast<HTreeItem>(sendMessage(tv, tvm::GetNextItem, kTvgnCaret, 0)), a1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"notify 160 -1602", "notify 160 -1603", "notify 160 -1600", "notify 160 -1601"}));
  TvItem it;
  it.item = a1;
  it.mask = tvif::Param;
  sendMessage(tv, tvm::GetItem, 0, reinterpret_cast<LParam>(&it));
  EXPECT_EQ(it.param, 11);
  // Collapsing the parent moves the selection up to it.
  sendMessage(tv, tvm::Expand, kTveCollapse, static_cast<LParam>(a));
  // Collapsing A while its child A1 is selected moves the selection up to A.
  EXPECT_EQ(static_cast<HTreeItem>(sendMessage(tv, tvm::GetNextItem, kTvgnCaret, 0)), a);
}

}  // namespace
