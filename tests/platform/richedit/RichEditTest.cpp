// The rich-edit control: line ends of its two classes, grouped undo and
// redo, find, formats through RTF and back (read also by unrtf), an RTF of
// another writer, protection, page layout onto a printer, the work a key
// costs on a long line, and edits that lay out again only what they touch
// the way a whole new layout would.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/ctl/Controls.h"
#include "platform/ctl/TextWork.h"
#include "platform/win/Keys.h"
#include "platform/print/Capture.h"
#include "platform/print/Printer.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "tests/support/ScratchDir.h"

using namespace plat;

namespace {

LResult gProtectedAnswer = 0;
int gProtectedCount = 0;

LResult hostProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  if (message == wm::Notify) {
    const NotifyHeader* h = reinterpret_cast<const NotifyHeader*>(lp);
    if (h->code == ren::Protected) {
      ++gProtectedCount;
      return gProtectedAnswer;
    }
    return 0;
  }
  return defWindowProc(w, message, wp, lp);
}

class RichEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset();
    WindowClass wc;
    wc.name = "RichHost";
    wc.proc = hostProc;
    registerClass(wc);
    host = createWindow("RichHost", "host", ws::Popup | ws::Visible, 0, 0, 500, 400);
    gProtectedAnswer = 0;
    gProtectedCount = 0;
  }
  void TearDown() override { test::reset(); }

  Hwnd Make(const char* cls = kRichEdit20Class, uint32_t style = es::AutoHScroll) {
    return createWindowEx(0, cls, "", ws::Child | ws::Visible | es::MultiLine | style, 0, 0, 400, 300, host, {}, 1002);
  }
  static std::string Range(Hwnd e, int a, int b) {
    std::vector<char> buf(static_cast<size_t>(b < 0 ? sendMessage(e, wm::GetTextLength) + 1 : b - a + 1));
    TextRange r{{a, b}, buf.data()};
    sendMessage(e, emr::GetTextRange, 0, reinterpret_cast<LParam>(&r));
    return buf.data();
  }
  static void Select(Hwnd e, int a, int b) {
    CharRange r{a, b};
    sendMessage(e, emr::ExSetSel, 0, reinterpret_cast<LParam>(&r));
  }
  static void Type(Hwnd e, const std::string& s) {
    for (char c : s) sendMessage(e, wm::Char, static_cast<unsigned char>(c), 0);
  }
  static CharFormat FormatOf(Hwnd e, int a, int b) {
    Select(e, a, b);
    CharFormat f;
    sendMessage(e, emr::GetCharFormat, scf::Selection, reinterpret_cast<LParam>(&f));
    return f;
  }
  static void SetEffects(Hwnd e, int a, int b, uint32_t mask, uint32_t effects) {
    Select(e, a, b);
    CharFormat f;
    f.mask = mask;
    f.effects = effects;
    sendMessage(e, emr::SetCharFormat, scf::Selection, reinterpret_cast<LParam>(&f));
  }
  static uint32_t CollectOut(uintptr_t cookie, uint8_t* buf, int32_t n, int32_t* done) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
    *done = n;
    return 0;
  }
  struct Source {
    std::string data;
    size_t pos = 0;
  };
  static uint32_t FeedIn(uintptr_t cookie, uint8_t* buf, int32_t n, int32_t* done) {
    Source* s = reinterpret_cast<Source*>(cookie);
    const size_t k = std::min(static_cast<size_t>(n), s->data.size() - s->pos);
    std::memcpy(buf, s->data.data() + s->pos, k);
    s->pos += k;
    *done = static_cast<int32_t>(k);
    return 0;
  }
  static std::string StreamOut(Hwnd e, uint32_t flags) {
    std::string out;
    EditStream es{reinterpret_cast<uintptr_t>(&out), 0, CollectOut};
    sendMessage(e, emr::StreamOut, flags, reinterpret_cast<LParam>(&es));
    return out;
  }
  static bool StreamIn(Hwnd e, uint32_t flags, const std::string& data) {
    Source s{data};
    EditStream es{reinterpret_cast<uintptr_t>(&s), 0, FeedIn};
    sendMessage(e, emr::StreamIn, flags, reinterpret_cast<LParam>(&es));
    return es.error == 0;
  }

  Hwnd host;
};

TEST_F(RichEditTest, TheNewerClassKeepsALineEndAsOneCharacterTheOlderAsTwo) {
  struct Case {
    const char* cls;
    int controlLength;
    const char* secondLine;   // from the character after "ab" and its line end
  };
  for (const Case& c : {Case{kRichEdit20Class, 5, "cd"}, Case{kRichEdit10Class, 6, "cd"}}) {
    Hwnd e = Make(c.cls);
    setWindowText(e, "ab\ncd");
    // the window text always counts a line end as two
    EXPECT_EQ(sendMessage(e, wm::GetTextLength), 6) << c.cls;
    EXPECT_EQ(getWindowText(e), "ab\r\ncd") << c.cls;
    EXPECT_EQ(Range(e, 0, -1).size(), static_cast<size_t>(c.controlLength)) << c.cls;
    EXPECT_EQ(sendMessage(e, em::GetLineCount), 2) << c.cls;
    const int second = static_cast<int>(sendMessage(e, em::LineIndex, 1));
    EXPECT_EQ(Range(e, second, second + 2), c.secondLine) << c.cls;
    EXPECT_EQ(sendMessage(e, em::LineLength, static_cast<WParam>(second)), 2) << c.cls;
    // plain text streams out with CR LF line ends in both
    EXPECT_EQ(StreamOut(e, sf::Text), "ab\r\ncd") << c.cls;
    // empty lines of every kind of line end stay, in the window text and
    // in a plain stream
    const std::string ends = "a\n\nb\r\r\nc\r\n\r\nd\r\re";
    const std::string crlf = "a\r\n\r\nb\r\n\r\nc\r\n\r\nd\r\n\r\ne";
    setWindowText(e, ends);
    EXPECT_EQ(sendMessage(e, em::GetLineCount), 9) << c.cls;
    EXPECT_EQ(getWindowText(e), crlf) << c.cls;
    ASSERT_TRUE(StreamIn(e, sf::Text, ends));
    EXPECT_EQ(StreamOut(e, sf::Text), crlf) << c.cls;
    destroyWindow(e);
  }
}

TEST_F(RichEditTest, TypingIsOneUndoStepAndTheNewerClassRedoesIt) {
  Hwnd e = Make();
  Type(e, "abc");
  sendMessage(e, emr::StopGroupTyping);
  Type(e, "de");
  EXPECT_EQ(getWindowText(e), "abcde");
  EXPECT_EQ(sendMessage(e, em::Undo), 1);
  EXPECT_EQ(getWindowText(e), "abc");
  EXPECT_EQ(sendMessage(e, emr::CanRedo), 1);
  sendMessage(e, em::Undo);
  EXPECT_EQ(getWindowText(e), "");
  sendMessage(e, emr::Redo);
  sendMessage(e, emr::Redo);
  EXPECT_EQ(getWindowText(e), "abcde");
  // the caret stands after what was redone, nothing selected
  CharRange sel;
  sendMessage(e, emr::ExGetSel, 0, reinterpret_cast<LParam>(&sel));
  EXPECT_EQ(sel.min, 5);
  EXPECT_EQ(sel.max, 5);

  // the older class: one step, undoing again redoes, no redo of its own
  Hwnd old = Make(kRichEdit10Class);
  Type(old, "xy");
  sendMessage(old, em::Undo);
  EXPECT_EQ(getWindowText(old), "x");
  sendMessage(old, em::Undo);
  EXPECT_EQ(getWindowText(old), "xy");
  EXPECT_EQ(sendMessage(old, emr::CanRedo), 0);
}

TEST_F(RichEditTest, FindGoesDownOrUpAndTheOlderClassOnlyDown) {
  Hwnd e = Make();
  setWindowText(e, "one two One two");
  struct Case {
    uint32_t flags;
    CharRange range;
    int found;
  };
  const Case cases[] = {
      {ft::Down, {0, -1}, 0},
      {ft::Down, {1, -1}, 8},                       // any case
      {ft::Down | ft::MatchCase, {1, -1}, -1},
      {0, {15, 0}, 8},                              // up, from the end
      {ft::MatchCase, {15, 0}, 0},
  };
  for (const Case& c : cases) {
    FindTextEx f{c.range, "one", {}};
    EXPECT_EQ(sendMessage(e, emr::FindTextEx, c.flags, reinterpret_cast<LParam>(&f)), c.found) << c.flags;
  }
  FindTextEx whole{{0, -1}, "tw", {}};
  EXPECT_EQ(sendMessage(e, emr::FindTextEx, ft::Down | ft::WholeWord, reinterpret_cast<LParam>(&whole)), -1);

  // without the down flag the newer class searches up from 1, the older down
  FindTextEx up{{1, -1}, "one", {}};
  EXPECT_EQ(sendMessage(e, emr::FindTextEx, 0, reinterpret_cast<LParam>(&up)), -1);
  Hwnd old = Make(kRichEdit10Class);
  setWindowText(old, "one two one");
  EXPECT_EQ(sendMessage(old, emr::FindTextEx, 0, reinterpret_cast<LParam>(&up)), 8);
}

TEST_F(RichEditTest, FormatsGoThroughRtfAndBack) {
  Hwnd e = Make();
  setWindowText(e, "plain bold italic\nsecond {x} \\ line");
  SetEffects(e, 6, 10, cfm::Bold, cfe::Bold);
  SetEffects(e, 11, 17, cfm::Italic, cfe::Italic);
  Select(e, 18, 18);
  ParaFormat centre;
  centre.mask = pfm::Alignment | pfm::Numbering;
  centre.alignment = kAlignCentre;
  centre.numbering = kBullets;
  sendMessage(e, emr::SetParaFormat, 0, reinterpret_cast<LParam>(&centre));
  CharFormat red;
  red.mask = cfm::Colour | cfm::Size;
  red.colour = 0x0000FF;
  red.height = 480;
  Select(e, 0, 5);
  sendMessage(e, emr::SetCharFormat, scf::Selection, reinterpret_cast<LParam>(&red));
  const std::string rtf = StreamOut(e, sf::Rtf);
  ASSERT_EQ(rtf.substr(0, 6), "{\\rtf1");

  Hwnd back = Make();
  ASSERT_TRUE(StreamIn(back, sf::Rtf, rtf));
  EXPECT_EQ(getWindowText(back), getWindowText(e));
  EXPECT_EQ(FormatOf(back, 6, 10).effects & cfe::Bold, cfe::Bold);
  EXPECT_EQ(FormatOf(back, 6, 10).mask & cfm::Bold, cfm::Bold);
  EXPECT_EQ(FormatOf(back, 11, 17).effects & (cfe::Italic | cfe::Bold), cfe::Italic);
  EXPECT_EQ(FormatOf(back, 0, 5).colour, 0x0000FFu);
  EXPECT_EQ(FormatOf(back, 0, 5).height, 480);
  EXPECT_EQ(FormatOf(back, 0, 10).mask & cfm::Bold, 0u);   // mixed
  Select(back, 20, 20);
  ParaFormat p;
  sendMessage(back, emr::GetParaFormat, 0, reinterpret_cast<LParam>(&p));
  EXPECT_EQ(p.alignment, kAlignCentre);
  EXPECT_EQ(p.numbering, kBullets);
  Select(back, 0, 0);
  sendMessage(back, emr::GetParaFormat, 0, reinterpret_cast<LParam>(&p));
  EXPECT_EQ(p.alignment, kAlignLeft);

  // another reader sees the same text and runs
  testsupport::ScratchDir dir;
  const std::string file = dir.path() + "/f.rtf";
  testsupport::WriteFile(file, rtf);
  std::string html;
  ASSERT_EQ(print::runCapture({"unrtf", "--html", file}, html, 30), 0);
  EXPECT_NE(html.find("<b>bold</b>"), std::string::npos) << html;
  EXPECT_NE(html.find("<i>italic</i>"), std::string::npos) << html;
  EXPECT_NE(html.find("second {x} \\ line"), std::string::npos) << html;
}

TEST_F(RichEditTest, RtfOfAnotherWriterLoadsAndUnknownGroupsAreSkipped) {
  testsupport::ScratchDir dir;
  const std::string text = dir.path() + "/in.txt", rtf = dir.path() + "/in.rtf";
  testsupport::WriteFile(text, "Hello world\nSecond line {braces}\n");
  std::string out;
  ASSERT_EQ(print::runCapture({"enscript", "-q", "-w", "rtf", "-o", rtf, text}, out, 30), 0);
  Hwnd e = Make();
  ASSERT_TRUE(StreamIn(e, sf::Rtf, testsupport::ReadFile(rtf)));
  EXPECT_EQ(getWindowText(e), "Hello world\r\nSecond line {braces}");
  CharFormat f = FormatOf(e, 0, 5);
  EXPECT_EQ(f.face, "Courier New");

  ASSERT_TRUE(StreamIn(e, sf::Rtf,
                       "{\\rtf1{\\*\\generator x;}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}"
                       "a\\tab b{\\*\\unknown skipped}\\'e9\\u8364?c\\par\\trowd\\cell x\\cell\\row}"));
  EXPECT_EQ(getWindowText(e), "a\tb\xe9?c\r\n\tx\t");
  EXPECT_FALSE(StreamIn(e, sf::Rtf, "plain words"));
}

TEST_F(RichEditTest, AColourIndexTheTableDoesNotHaveIsAutomatic) {
  struct Case {
    const char* rtf;
    uint32_t autoBit;
  };
  const Case cases[] = {
      {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf2 x}", cfe::AutoColour},
      {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\highlight2 x}", cfe::AutoBackColour},
      {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cb2 x}", cfe::AutoBackColour},
      {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\chcbpat2 x}", cfe::AutoBackColour},
      {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf999999999 x}", cfe::AutoColour},
      {"{\\rtf1\\cf1 x}", cfe::AutoColour},
      {"{\\rtf1\\highlight1 x}", cfe::AutoBackColour},
  };
  Hwnd e = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    ASSERT_TRUE(StreamIn(e, sf::Rtf, c.rtf));
    EXPECT_EQ(getWindowText(e), "x");
    EXPECT_EQ(FormatOf(e, 0, 1).effects & c.autoBit, c.autoBit);
  }
  // the last entry of the table is still found
  ASSERT_TRUE(StreamIn(e, sf::Rtf, "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 x}"));
  EXPECT_EQ(FormatOf(e, 0, 1).effects & cfe::AutoColour, 0u);
  EXPECT_EQ(FormatOf(e, 0, 1).colour, 0x0000FFu);
}

TEST_F(RichEditTest, RtfPutsNoControlBytesIntoTheText) {
  struct Case {
    std::string rtf, text;
  };
  const Case cases[] = {
      {"{\\rtf1 a\\'zzb}", "azzb"},          // not hex: the escape stands for nothing
      {"{\\rtf1 a\\'4zb}", "a4zb"},
      {"{\\rtf1 a\\'}", "a"},                // cut short at the end
      {"{\\rtf1 a\\'0db\\'0ac\\'01d}", "abcd"},
      {"{\\rtf1 a\\u1 ?b\\u0 ?c}", "abc"},
      {std::string("{\\rtf1 a\x01" "b\x1f" "c\\'09d}"), "abc\td"},
      {"{\\rtf1 \\'e9\\'41}", "\xe9" "A"},
  };
  Hwnd e = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    ASSERT_TRUE(StreamIn(e, sf::Rtf, c.rtf));
    EXPECT_EQ(getWindowText(e), c.text);
  }
}

TEST_F(RichEditTest, GroupsNestedTooDeepAreSkippedAndTheRestIsRead) {
  Hwnd e = Make();
  // text at a depth readers keep, and a group far deeper that is skipped
  std::string rtf = "{\\rtf1 a";
  rtf += std::string(200, '{') + "kept" + std::string(200, '}');
  rtf += std::string(100000, '{') + "\\b lost\\}" + std::string(100000, '}');
  rtf += "b}";
  ASSERT_TRUE(StreamIn(e, sf::Rtf, rtf));
  EXPECT_EQ(getWindowText(e), "akeptb");
  EXPECT_EQ(FormatOf(e, 5, 6).effects & cfe::Bold, 0u);
  // unbalanced: braces that never close
  ASSERT_TRUE(StreamIn(e, sf::Rtf, "{\\rtf1 x" + std::string(1000000, '{')));
  EXPECT_EQ(getWindowText(e), "x");
}

TEST_F(RichEditTest, RtfStartsFromTheDefaultFormatNotTheOneSetForTyping) {
  Hwnd e = Make();
  SetEffects(e, 0, 0, cfm::Bold | cfm::Italic, cfe::Bold | cfe::Italic);   // on for typing
  ASSERT_TRUE(StreamIn(e, sf::Rtf, "{\\rtf1 a\\b b\\plain c}"));
  EXPECT_EQ(getWindowText(e), "abc");
  EXPECT_EQ(FormatOf(e, 0, 1).effects & (cfe::Bold | cfe::Italic), 0u);
  EXPECT_EQ(FormatOf(e, 1, 2).effects & (cfe::Bold | cfe::Italic), cfe::Bold);
  EXPECT_EQ(FormatOf(e, 2, 3).effects & (cfe::Bold | cfe::Italic), 0u);
}

TEST_F(RichEditTest, TheControlsOwnRtfComesBackExactlySaveAfterSave) {
  // texts that end with line ends keep every one of them
  for (const char* text : {"", "a", "a\r\n", "a\r\n\r\n", "\r\n", "a\r\nb"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    Hwnd e = Make();
    setWindowText(e, text);
    for (int round = 0; round < 3; ++round) {
      Hwnd back = Make();
      ASSERT_TRUE(StreamIn(back, sf::Rtf, StreamOut(e, sf::Rtf)));
      EXPECT_EQ(getWindowText(back), text) << "round " << round;
      destroyWindow(e);
      e = back;
    }
  }
  // sizes: whole and half points, and the size of a font of whole pixels
  Hwnd e = Make();
  LogFont lf;
  lf.height = -13;   // 10 points at 96 pixels per inch
  lf.faceName = "Arial";
  sendMessage(e, wm::SetFont, createFont(lf), 0);
  setWindowText(e, "abcd");
  EXPECT_EQ(FormatOf(e, 0, 1).height, 200);
  CharFormat size;
  size.mask = cfm::Size;
  for (int k : {1, 2, 3}) {
    size.height = 180 + 30 * k;   // 210, 240, 270
    Select(e, k, k + 1);
    sendMessage(e, emr::SetCharFormat, scf::Selection, reinterpret_cast<LParam>(&size));
  }
  for (int round = 0; round < 2; ++round) {
    Hwnd back = Make();
    ASSERT_TRUE(StreamIn(back, sf::Rtf, StreamOut(e, sf::Rtf)));
    const int want[] = {200, 210, 240, 270};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(FormatOf(back, k, k + 1).height, want[k]) << k << " round " << round;
    e = back;
  }
}

TEST_F(RichEditTest, ProtectedTextChangesOnlyWhenTheParentAgrees) {
  Hwnd e = Make();
  sendMessage(e, emr::SetEventMask, 0, enm::Protected);
  setWindowText(e, "keep this");
  SetEffects(e, 0, 4, cfm::Protected, cfe::Protected);
  gProtectedAnswer = 1;
  Select(e, 1, 3);
  sendMessage(e, em::ReplaceSel, 1, reinterpret_cast<LParam>("X"));
  EXPECT_EQ(getWindowText(e), "keep this");
  EXPECT_EQ(gProtectedCount, 1);
  // copying is no change; outside the protected run nothing is asked
  sendMessage(e, wm::Copy);
  Select(e, 5, 9);
  sendMessage(e, em::ReplaceSel, 1, reinterpret_cast<LParam>("that"));
  EXPECT_EQ(getWindowText(e), "keep that");
  EXPECT_EQ(gProtectedCount, 1);
  gProtectedAnswer = 0;
  Select(e, 0, 4);
  sendMessage(e, em::ReplaceSel, 1, reinterpret_cast<LParam>("drop"));
  EXPECT_EQ(getWindowText(e), "drop that");
}

TEST_F(RichEditTest, PagesOfARangeEndWhereTheTextStopsFitting) {
  setPrintersForTest(false, true);
  Hwnd e = Make();
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Line " + std::to_string(i) + "\n";
  setWindowText(e, text);
  const Hdc dc = createPrinterDc(kRecordingPrinterName, PrintSettings{});
  ASSERT_TRUE(dc);
  const int total = static_cast<int>(Range(e, 0, -1).size());
  FormatRange fr;
  fr.dc = dc;
  fr.rect = {1440, 1440, 1440 * 7, 1440 * 10};
  fr.page = {0, 0, 1440 * 8, 1440 * 11};
  fr.range = {0, total};
  int pages = 0;
  while (fr.range.min < total && pages < 50) {
    const int next = static_cast<int>(sendMessage(e, emr::FormatRange, 1, reinterpret_cast<LParam>(&fr)));
    ASSERT_GT(next, fr.range.min);
    // a page ends at a line's start
    EXPECT_TRUE(next == total || Range(e, next - 1, next) == "\r");
    fr.range.min = next;
    ++pages;
  }
  EXPECT_GT(pages, 1);
  EXPECT_LT(pages, 50);
  // a rectangle too small for a line takes nothing
  fr.rect = {1440, 1440, 1440 * 7, 1441};
  fr.range = {0, total};
  EXPECT_EQ(sendMessage(e, emr::FormatRange, 1, reinterpret_cast<LParam>(&fr)), 0);
  deleteDc(dc);
}

// Formats are kept by runs: every edit keeps the formats of the text it
// does not touch, undo of a deletion or an insertion brings back exactly
// what was there and redo what the edit made. A fixed sequence of formatting, deleting and inserting at
// run edges and inside runs, in both classes, checked character by
// character.
TEST_F(RichEditTest, EditsKeepTheFormatsOfUntouchedTextAndUndoRestoresThem) {
  constexpr uint32_t kLooks = cfe::Bold | cfe::Italic | cfe::Underline;
  for (const char* cls : {kRichEdit20Class, kRichEdit10Class}) {
    SCOPED_TRACE(cls);
    Hwnd e = Make(cls);
    setWindowText(e, "alpha beta gamma\ndelta epsilon\nzeta eta theta iota");
    auto looks = [&] {
      std::vector<uint32_t> out;
      const int n = static_cast<int>(Range(e, 0, -1).size());
      for (int i = 0; i < n; ++i) out.push_back(FormatOf(e, i, i + 1).effects & kLooks);
      return out;
    };
    // a position not inside a CR LF of the older class
    auto at = [&](uint32_t r) {
      const std::string t = Range(e, 0, -1);
      int p = static_cast<int>(r % (t.size() + 1));
      if (p > 0 && p < static_cast<int>(t.size()) && t[static_cast<size_t>(p)] == '\n') --p;
      return p;
    };
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE(step);
      int a = at(next()), b = at(next());
      if (a > b) std::swap(a, b);
      const std::vector<uint32_t> before = looks();
      const std::string text = Range(e, 0, -1);
      std::vector<uint32_t> expected = before;
      switch (step % 3) {
        case 0: {   // a look over [a, b)
          const uint32_t look = std::vector<uint32_t>{cfe::Bold, cfe::Italic, cfe::Underline}[next() % 3];
          const bool on = next() % 2 == 0;
          SetEffects(e, a, b, look, on ? look : 0);
          for (int i = a; i < b; ++i) expected[static_cast<size_t>(i)] = on ? (expected[static_cast<size_t>(i)] | look) : (expected[static_cast<size_t>(i)] & ~look);
          break;
        }
        case 1:     // [a, b) deleted
          Select(e, a, b);
          sendMessage(e, em::ReplaceSel, 1, reinterpret_cast<LParam>(""));
          expected.erase(expected.begin() + a, expected.begin() + b);
          break;
        default: {  // words put in at a: one look, the rest as it was
          Select(e, a, a);
          sendMessage(e, em::ReplaceSel, 1, reinterpret_cast<LParam>("new words"));
          const uint32_t look = FormatOf(e, a, a + 9).effects & kLooks;
          EXPECT_EQ(FormatOf(e, a, a + 9).mask & kLooks, kLooks) << "one look";
          expected.insert(expected.begin() + a, 9, look);
          break;
        }
      }
      const std::vector<uint32_t> after = looks();
      ASSERT_EQ(after, expected);
      const std::string edited = Range(e, 0, -1);
      // formatting is no undo step; an empty deletion changes nothing
      if (step % 3 == 0 || (step % 3 == 1 && a == b)) continue;
      sendMessage(e, em::Undo);
      ASSERT_EQ(Range(e, 0, -1), text);
      ASSERT_EQ(looks(), before);
      // the newer class redoes; the older redoes by undoing again
      if (cls == std::string(kRichEdit20Class)) sendMessage(e, emr::Redo);
      else sendMessage(e, em::Undo);
      ASSERT_EQ(Range(e, 0, -1), edited);
      ASSERT_EQ(looks(), after);
    }
    destroyWindow(e);
  }
}

// Wrapped lines are laid out again from where they start: every line the
// control gives back, joined, is the text; lines of a paragraph with a
// hanging indent and bullets start where the first layout put them and
// their positions go down the view line by line.
TEST_F(RichEditTest, WrappedLinesGiveBackTheWholeTextInOrder) {
  Hwnd e = Make(kRichEdit20Class, 0);
  std::string text;
  for (int p = 0; p < 6; ++p) {
    for (int w = 0; w < 40; ++w) text += "word" + std::to_string(p * 40 + w) + (w % 7 == 6 ? "\t" : " ");
    text += "\n";
  }
  setWindowText(e, text);
  SetEffects(e, 30, 400, cfm::Bold, cfe::Bold);
  Select(e, 500, 900);
  ParaFormat hanging;
  hanging.mask = pfm::StartIndent | pfm::Offset | pfm::Numbering;
  hanging.startIndent = 360;
  hanging.offset = 720;
  hanging.numbering = kBullets;
  sendMessage(e, emr::SetParaFormat, 0, reinterpret_cast<LParam>(&hanging));
  const int count = static_cast<int>(sendMessage(e, em::GetLineCount));
  ASSERT_GT(count, 12) << "the paragraphs wrap";
  std::string joined;
  int lastY = -1;
  for (int k = 0; k < count; ++k) {
    const int start = static_cast<int>(sendMessage(e, em::LineIndex, static_cast<WParam>(k)));
    EXPECT_EQ(start, static_cast<int>(joined.size())) << k;
    std::vector<char> buf(4096);
    std::memcpy(buf.data(), "\xff\x0f", 2);   // the room, as the message takes it
    const LResult n = sendMessage(e, em::GetLine, static_cast<WParam>(k), reinterpret_cast<LParam>(buf.data()));
    joined.append(buf.data(), static_cast<size_t>(n));
    EXPECT_EQ(sendMessage(e, em::LineFromChar, static_cast<WParam>(start)), k);
    const LResult pos = sendMessage(e, em::PosFromChar, static_cast<WParam>(start), 0);
    EXPECT_GT(yFromParam(static_cast<uintptr_t>(pos)), lastY) << k;
    lastY = yFromParam(static_cast<uintptr_t>(pos));
  }
  EXPECT_EQ(joined, Range(e, 0, -1));
}

TEST_F(RichEditTest, PositionsAnswerAsPointsOrPackedByTheModuleVersion) {
  offerRichEditModules(2);
  Hwnd packed = Make();
  setWindowText(packed, "ab");
  const LResult r = sendMessage(packed, emr::PosFromChar, 1, 0);
  EXPECT_GT(xFromParam(static_cast<uintptr_t>(r)), 0);
  offerRichEditModules(3);
  Hwnd points = Make();
  setWindowText(points, "ab");
  Point p{-99, -99};
  sendMessage(points, emr::PosFromChar, reinterpret_cast<WParam>(&p), 1);
  EXPECT_EQ(p.x, xFromParam(static_cast<uintptr_t>(r)));
}

// Keys and a click on a line that does not wrap, with the caret at its
// end and the repaint that follows: the character widths they look up
// grow with the line at most as the line does (a line four times as long
// costs at most about four times as much), and each lands where it should.
TEST_F(RichEditTest, KeysOnALongLineCostTheLineAtMostOnce) {
  struct Case {
    const char* name;
    std::function<void(Hwnd)> act;
    bool atEnd;   // the caret stays at the line's end (else: at the start)
  };
  const Point clickAt{200, 5};
  const Case cases[] = {
      {"Up", [](Hwnd) { test::key(vk::Up); }, true},
      {"Down", [](Hwnd) { test::key(vk::Down); }, true},
      {"Page Up", [](Hwnd) { test::key(vk::Prior); }, true},
      {"Page Down", [](Hwnd) { test::key(vk::Next); }, true},
      {"Shift+Up", [](Hwnd) { test::key(vk::Up, test::kShift); }, true},
      {"Home", [](Hwnd) { test::key(vk::Home); }, false},
      {"a character typed", [](Hwnd) { test::typeText("x"); }, true},
      {"a click", [&](Hwnd e) { test::click(test::Button::Left, test::at(e, clickAt)); }, false},
  };
  for (const Case& c : cases) {
    uint64_t cost[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const int n = k == 0 ? 4000 : 16000;
      Hwnd e = Make();
      std::string text;
      for (int i = 0; i < n; ++i) text += i % 2 ? ' ' : 'w';
      setWindowText(e, text);
      setFocus(e);
      test::key(vk::End, test::kCtrl);
      test::pump();
      updateWindow(e);
      const uint64_t before = textWork().widths;
      c.act(e);
      test::pump();
      updateWindow(e);
      cost[k] = textWork().widths - before;
      CharRange sel{-1, -1};
      sendMessage(e, emr::ExGetSel, 0, reinterpret_cast<LParam>(&sel));
      const int length = static_cast<int>(sendMessage(e, wm::GetTextLength));
      if (c.atEnd) {
        EXPECT_EQ(sel.max, length) << c.name << " on " << n;
      } else if (std::string(c.name) == "Home") {
        EXPECT_EQ(sel.max, 0) << c.name << " on " << n;
      } else {
        // the character nearest the click: its left edge within a
        // character's width of the point
        Point p{};
        sendMessage(e, emr::PosFromChar, reinterpret_cast<WParam>(&p), sel.max);
        EXPECT_LE(std::abs(p.x - clickAt.x), 16) << c.name << " on " << n << " at " << sel.max;
        EXPECT_GT(sel.max, 0) << c.name;
      }
      destroyWindow(e);
    }
    EXPECT_LE(cost[1], cost[0] * 9 / 2 + 64) << c.name << ": " << cost[0] << " widths on 4000, " << cost[1] << " on 16000";
  }
}

// Enter in a text of many short and empty lines (laid out in blocks of a
// few hundred lines each): at its start, in its middle, at its end, and
// three times in a row; each undone. The line is split where the line
// ends went in, every line starts and stands where a whole new layout of
// the same text puts it, and the undo gives the text back.
TEST_F(RichEditTest, EnterInATextOfManyShortLinesSplitsItsLineAndUndoJoinsIt) {
  std::string text;
  for (int k = 0; k < 3000; ++k) text += std::string(static_cast<size_t>(k % 3), static_cast<char>('a' + k % 26)) + "\n";
  Hwnd e = Make(), fresh = Make();
  for (Hwnd c : {e, fresh}) sendMessage(c, emr::ExLimitText, 0, 1 << 20);
  setWindowText(e, text);
  const std::string original = Range(e, 0, -1);
  const char mark = original[0];   // the first line is empty
  auto expectAWholeLayout = [&] {
    setWindowText(fresh, Range(e, 0, -1));
    const int count = static_cast<int>(sendMessage(e, em::GetLineCount));
    ASSERT_EQ(count, sendMessage(fresh, em::GetLineCount));
    Point p0{}, q0{};
    sendMessage(e, emr::PosFromChar, reinterpret_cast<WParam>(&p0), 0);
    sendMessage(fresh, emr::PosFromChar, reinterpret_cast<WParam>(&q0), 0);
    for (int k = 0; k < count; ++k) {
      const LResult start = sendMessage(e, em::LineIndex, static_cast<WParam>(k));
      ASSERT_EQ(start, sendMessage(fresh, em::LineIndex, static_cast<WParam>(k))) << "line " << k;
      Point p{}, q{};
      sendMessage(e, emr::PosFromChar, reinterpret_cast<WParam>(&p), start);
      sendMessage(fresh, emr::PosFromChar, reinterpret_cast<WParam>(&q), start);
      ASSERT_EQ(p.y - p0.y, q.y - q0.y) << "line " << k;
    }
  };
  const int length = static_cast<int>(original.size());
  struct Case {
    const char* where;
    int at;
    int enters;
  };
  for (const Case& c : {Case{"start", 0, 1}, {"middle", length / 2, 1}, {"end", length, 1}, {"three", length / 3, 3}}) {
    SCOPED_TRACE(c.where);
    const int line = static_cast<int>(sendMessage(e, em::LineFromChar, static_cast<WParam>(c.at)));
    Select(e, c.at, c.at);
    Type(e, std::string(static_cast<size_t>(c.enters), '\r'));
    EXPECT_EQ(Range(e, 0, -1), original.substr(0, static_cast<size_t>(c.at)) +
                                   std::string(static_cast<size_t>(c.enters), mark) + original.substr(static_cast<size_t>(c.at)));
    EXPECT_EQ(sendMessage(e, em::LineFromChar, static_cast<WParam>(c.at + c.enters)), line + c.enters);
    EXPECT_EQ(sendMessage(e, em::LineIndex, static_cast<WParam>(line + c.enters)), c.at + c.enters);
    expectAWholeLayout();
    sendMessage(e, em::Undo);
    EXPECT_EQ(Range(e, 0, -1), original);
    expectAWholeLayout();
  }
}

// Edits, format changes and undo in texts of several blocks of lines,
// wrapped and not: after each, every line starts and stands where a whole
// new layout of the same text and formats puts it. In prose that wraps,
// the start of a line is made shorter or split, so that a word may go up
// to the line before it.
TEST_F(RichEditTest, EditsLayOutAgainOnlyWhatTheyTouchAsAWholeLayoutWould) {
  std::string mixed, prose;
  for (int p = 0; p < 3000; ++p) {
    if (p % 97 == 0) {
      for (int w = 0; w < 60; ++w) mixed += "long" + std::to_string(w) + (w % 9 == 8 ? "\t" : " ");
    } else {
      mixed += std::string(static_cast<size_t>(p % 5), 'a' + static_cast<char>(p % 26));
    }
    mixed += "\n";
  }
  for (int p = 0; p < 12; ++p) {
    for (int w = 0; w < 500; ++w) prose += std::string(static_cast<size_t>(1 + (w * 7 + p) % 9), 'a' + static_cast<char>(w % 26)) + " ";
    prose += "\n";
  }
  for (const uint32_t style : {uint32_t{es::AutoHScroll}, uint32_t{0}}) {
    for (const std::string* text : {&mixed, &prose}) {
      Hwnd e = Make(kRichEdit20Class, style);
      Hwnd fresh = Make(kRichEdit20Class, style);
      for (Hwnd c : {e, fresh}) sendMessage(c, emr::ExLimitText, 0, 1 << 20);
      setWindowText(e, *text);
      std::mt19937 random(7);
      auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(std::max(1, below))); };
      const bool atLineStarts = text == &prose;
      for (int step = 0; step < (atLineStarts ? 300 : 120); ++step) {
        const int length = static_cast<int>(Range(e, 0, -1).size());
        int a = pick(length + 1), b = std::min(length, a + pick(step % 20 == 0 ? 1500 : 12));
        if (atLineStarts) {
          // every line in turn
          const int line = step * 3 % static_cast<int>(sendMessage(e, em::GetLineCount));
          a = static_cast<int>(sendMessage(e, em::LineIndex, static_cast<WParam>(line)));
          b = std::min(length, a + 1 + step % 3);
        }
        Select(e, a, b);
        switch (atLineStarts ? step % 2 + 2 * (step % 11 == 0) : step % 6) {
          case 0: Type(e, "xy z"); break;
          case 1: Select(e, a + 1, a + 1); Type(e, " "); break;
          case 2: sendMessage(e, wm::Char, 8, 0); break;   // Backspace (or the selection away)
          case 3: {
            CharFormat big;
            big.mask = cfm::Size | cfm::Bold;
            big.height = 200 + 40 * (step % 4);
            big.effects = step % 12 < 6 ? cfe::Bold : 0;
            sendMessage(e, emr::SetCharFormat, scf::Selection, reinterpret_cast<LParam>(&big));
            break;
          }
          case 4: {
            ParaFormat indent;
            indent.mask = pfm::StartIndent | pfm::Offset;
            indent.startIndent = 180 * (step % 3);
            indent.offset = 360;
            sendMessage(e, emr::SetParaFormat, 0, reinterpret_cast<LParam>(&indent));
            break;
          }
          default: sendMessage(e, em::Undo); break;
        }
        ASSERT_TRUE(StreamIn(fresh, sf::Rtf, StreamOut(e, sf::Rtf))) << step;
        const int count = static_cast<int>(sendMessage(e, em::GetLineCount));
        ASSERT_EQ(count, sendMessage(fresh, em::GetLineCount)) << "step " << step << " style " << style;
        ASSERT_GT(count, atLineStarts && style ? 10 : 300) << "lines of several blocks";
        // places from the text's first character: the edited control has
        // scrolled with its caret
        Point p0{}, q0{};
        sendMessage(e, emr::PosFromChar, reinterpret_cast<WParam>(&p0), 0);
        sendMessage(fresh, emr::PosFromChar, reinterpret_cast<WParam>(&q0), 0);
        for (int k = 0; k < count; ++k) {
          const LResult start = sendMessage(e, em::LineIndex, static_cast<WParam>(k));
          ASSERT_EQ(start, sendMessage(fresh, em::LineIndex, static_cast<WParam>(k))) << "line " << k << " step " << step;
          Point p{}, q{};
          sendMessage(e, emr::PosFromChar, reinterpret_cast<WParam>(&p), start);
          sendMessage(fresh, emr::PosFromChar, reinterpret_cast<WParam>(&q), start);
          ASSERT_EQ(p.x - p0.x, q.x - q0.x) << "line " << k << " step " << step;
          ASSERT_EQ(p.y - p0.y, q.y - q0.y) << "line " << k << " step " << step;
        }
      }
      destroyWindow(e);
      destroyWindow(fresh);
    }
  }
}

// Lines far longer than the view that do not wrap, with tabs and runs of
// blanks in them: random typing (tabs and blanks too), Backspace, ranges
// taken away (across lines too), Enter, pasted text with tabs and line
// ends, and Undo. After each, every line starts where a whole new layout
// of the same text puts it, sampled characters along every line (and its
// end) stand where it puts them, the widest line (the sideways bar's
// range, blanks at a line's end not counted) is as wide, and the
// character at the caret is found under its own place.
TEST_F(RichEditTest, EditsInLongLinesThatDoNotWrapPlaceCharactersAsAWholeLayoutWould) {
  std::mt19937 random(11);
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(std::max(1, below))); };
  auto words = [&](int chars, bool tabs) {
    std::string out;
    while (static_cast<int>(out.size()) < chars) {
      out += std::string(static_cast<size_t>(1 + pick(8)), static_cast<char>('a' + pick(26)));
      out += tabs && pick(9) == 0 ? "\t" : pick(7) == 0 ? "   " : " ";
    }
    return out;
  };
  const std::string one = "head\n" + words(12000, true) + std::string(2600, ' ') + "\nfoot";
  const std::string several = "a\n" + words(6000, true) + "\n" + words(9000, false) + "\n" + std::string(1500, ' ') + "x" +
                              std::string(1500, ' ') + "\n\t" + words(3000, true) + "\nend";
  for (const std::string* text : {&one, &several}) {
    Hwnd e = Make(kRichEdit20Class, es::AutoHScroll | ws::HScroll);
    Hwnd fresh = Make(kRichEdit20Class, es::AutoHScroll | ws::HScroll);
    for (Hwnd c : {e, fresh}) sendMessage(c, emr::ExLimitText, 0, 1 << 20);
    setWindowText(e, *text);
    setFocus(e);
    for (int step = 0; step < 250; ++step) {
      const int length = static_cast<int>(Range(e, 0, -1).size());
      const int a = pick(length + 1);
      std::string what;
      switch (step % 8) {
        case 0:
        case 1: {
          what = "typing";
          Select(e, a, a);
          for (int k = pick(3); k >= 0; --k) Type(e, std::string(1, "ab \t"[pick(4)]));
          break;
        }
        case 2: what = "Backspace"; Select(e, a, a); sendMessage(e, wm::Char, 8, 0); break;
        case 3: what = "a range away"; Select(e, a, std::min(length, a + pick(step % 3 ? 40 : 3000))); sendMessage(e, wm::Char, 8, 0); break;
        case 4: what = "Enter"; Select(e, a, a); Type(e, "\r"); break;
        case 5: {
          what = "a paste";
          Select(e, a, std::min(length, a + pick(20)));
          std::string paste = words(pick(2500), true);
          if (pick(2)) paste.insert(static_cast<size_t>(pick(static_cast<int>(paste.size()))), "\r\n");
          sendMessage(e, em::ReplaceSel, 1, reinterpret_cast<LParam>(paste.c_str()));
          break;
        }
        default: what = "Undo"; sendMessage(e, em::Undo); break;
      }
      SCOPED_TRACE("step " + std::to_string(step) + ": " + what + " at " + std::to_string(a));
      ASSERT_TRUE(StreamIn(fresh, sf::Rtf, StreamOut(e, sf::Rtf)));
      const int count = static_cast<int>(sendMessage(e, em::GetLineCount));
      ASSERT_EQ(count, sendMessage(fresh, em::GetLineCount));
      auto place = [](Hwnd c, int i) {
        Point p{};
        sendMessage(c, emr::PosFromChar, reinterpret_cast<WParam>(&p), i);
        return p;
      };
      const Point p0 = place(e, 0), q0 = place(fresh, 0);
      auto samePlace = [&](int i) {
        const Point p = place(e, i), q = place(fresh, i);
        ASSERT_EQ(p.x - p0.x, q.x - q0.x) << "character " << i;
        ASSERT_EQ(p.y - p0.y, q.y - q0.y) << "character " << i;
      };
      for (int k = 0; k < count; ++k) {
        const LResult start = sendMessage(e, em::LineIndex, static_cast<WParam>(k));
        ASSERT_EQ(start, sendMessage(fresh, em::LineIndex, static_cast<WParam>(k))) << "line " << k;
        ASSERT_NO_FATAL_FAILURE(samePlace(static_cast<int>(start + sendMessage(e, em::LineLength, static_cast<WParam>(start)))));
      }
      const int now = static_cast<int>(Range(e, 0, -1).size());
      for (int i = pick(53); i < now; i += 53) ASSERT_NO_FATAL_FAILURE(samePlace(i));
      for (int i = std::max(0, a - 3); i <= std::min(now, a + 3); ++i) ASSERT_NO_FATAL_FAILURE(samePlace(i));
      ScrollInfo se, sf;
      getScrollInfo(e, kSbHorz, se);
      getScrollInfo(fresh, kSbHorz, sf);
      ASSERT_EQ(se.max, sf.max) << "the widest line";
      CharRange sel{-1, -1};
      sendMessage(e, emr::ExGetSel, 0, reinterpret_cast<LParam>(&sel));
      const Point c = place(e, sel.max);
      Rect client;
      getClientRect(e, client);
      const Point after = place(e, std::min(now, sel.max + 1));
      const bool wide = after.y != c.y || after.x - c.x >= 2 || sel.max == now;   // its left edge nearer than its right
      if (wide && c.x >= 0 && c.x < client.right - 4 && c.y >= 0 && c.y < client.bottom - 4) {
        ASSERT_EQ(sendMessage(e, em::CharFromPos, 0, makeLParam(c.x, c.y + 1)), sel.max) << "the caret's character";
      }
    }
    destroyWindow(e);
    destroyWindow(fresh);
  }
}

// A long paragraph of words of one length, wrapped: a character typed or
// taken away near its start moves the break of every later line of it, so
// those lines are laid out when something asks for them. Several edits
// (typing, Backspace, Enter, Undo, many near the start, many some way past
// it), each followed by a look at a random line or place (which lays out
// only so far) answered as a whole new layout answers it, and then every
// line starts and stands where a whole new layout of the same text puts
// it.
TEST_F(RichEditTest, EditsInALongParagraphOfEvenWordsLayOutAsAWholeLayoutWould) {
  std::string text = "Before.\n";
  while (text.size() < 400000) text += "ww ";
  text += "\nAfter.";
  Hwnd e = Make(kRichEdit20Class, 0);
  Hwnd fresh = Make(kRichEdit20Class, 0);
  for (Hwnd c : {e, fresh}) sendMessage(c, emr::ExLimitText, 0, 1 << 20);
  setWindowText(e, text);
  setFocus(e);
  std::mt19937 random(5);
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(std::max(1, below))); };
  for (int step = 0; step < 60; ++step) {
    for (int edit = 0; edit < 1 + step % 4; ++edit) {
      const int length = static_cast<int>(Range(e, 0, -1).size());
      // near the start, or where a change near it left lines to be laid out
      const int where = pick(4);
      const int a = where < 2 ? pick(3000) : where == 2 ? 60000 + pick(140000) : pick(length + 1);
      Select(e, a, a);
      switch (pick(5)) {
        case 0: Type(e, "x"); break;
        case 1: Type(e, "yy "); break;
        case 2: sendMessage(e, wm::Char, 8, 0); break;
        case 3: Type(e, "\r"); break;
        default: sendMessage(e, em::Undo); break;
      }
      // a look at a random line or place, answered as a whole new layout
      // answers it
      SCOPED_TRACE("step " + std::to_string(step) + " edit " + std::to_string(edit) + " at " + std::to_string(a));
      ASSERT_TRUE(StreamIn(fresh, sf::Rtf, StreamOut(e, sf::Rtf)));
      const int line = pick(3) ? pick(200) : pick(4000), at = pick(3) ? pick(12000) : pick(length);
      switch (pick(3)) {
        case 0:
          ASSERT_EQ(sendMessage(e, em::LineIndex, static_cast<WParam>(line)), sendMessage(fresh, em::LineIndex, static_cast<WParam>(line)));
          break;
        case 1:
          ASSERT_EQ(sendMessage(e, em::LineFromChar, static_cast<WParam>(at)), sendMessage(fresh, em::LineFromChar, static_cast<WParam>(at)));
          break;
        default: test::key(vk::Next); break;
      }
    }
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_TRUE(StreamIn(fresh, sf::Rtf, StreamOut(e, sf::Rtf)));
    const int count = static_cast<int>(sendMessage(e, em::GetLineCount));
    ASSERT_EQ(count, sendMessage(fresh, em::GetLineCount));
    Point p0{}, q0{};
    sendMessage(e, emr::PosFromChar, reinterpret_cast<WParam>(&p0), 0);
    sendMessage(fresh, emr::PosFromChar, reinterpret_cast<WParam>(&q0), 0);
    for (int k = 0; k < count; ++k) {
      const LResult start = sendMessage(e, em::LineIndex, static_cast<WParam>(k));
      ASSERT_EQ(start, sendMessage(fresh, em::LineIndex, static_cast<WParam>(k))) << "line " << k;
      if (k % 97 == 0) {
        Point p{}, q{};
        sendMessage(e, emr::PosFromChar, reinterpret_cast<WParam>(&p), start);
        sendMessage(fresh, emr::PosFromChar, reinterpret_cast<WParam>(&q), start);
        ASSERT_EQ(p.y - p0.y, q.y - q0.y) << "line " << k;
      }
    }
  }
}

// A paragraph far longer than a screen of lines, wrapped: the first words
// of its lines well into it (past its first 64 KB) are made shorter one
// line after another, so that a word may go up to the line before, which
// can lie in the block of lines before. After each edit every line starts
// where a whole new layout of the same text puts it.
TEST_F(RichEditTest, AnEditFarIntoALongWrappedParagraphLaysOutAsAWholeLayoutWould) {
  std::string text = "A short paragraph first.\n";
  for (int w = 0; text.size() < 160000; ++w) text += std::string(static_cast<size_t>(1 + (w * 7) % 9), 'a' + static_cast<char>(w % 26)) + " ";
  text += "\nAnd one after it.";
  Hwnd e = Make(kRichEdit20Class, 0);
  Hwnd fresh = Make(kRichEdit20Class, 0);
  for (Hwnd c : {e, fresh}) sendMessage(c, emr::ExLimitText, 0, 1 << 20);
  setWindowText(e, text);
  const int first = static_cast<int>(sendMessage(e, em::LineFromChar, 100000));
  for (int step = 0; step < 160; ++step) {
    const int a = static_cast<int>(sendMessage(e, em::LineIndex, static_cast<WParam>(first + step)));
    ASSERT_GT(a, 90000);
    // the line's first word cut to its first letter (or taken away
    // with its blank when it has one letter)
    const std::string head = Range(e, a, a + 12);
    const int word = static_cast<int>(head.find(' '));
    Select(e, word > 1 ? a + 1 : a, word > 1 ? a + word : a + 2);
    sendMessage(e, wm::Char, 8, 0);
    ASSERT_TRUE(StreamIn(fresh, sf::Rtf, StreamOut(e, sf::Rtf))) << step;
    const int count = static_cast<int>(sendMessage(e, em::GetLineCount));
    ASSERT_EQ(count, sendMessage(fresh, em::GetLineCount)) << "step " << step;
    for (int k = 0; k < count; ++k)
      ASSERT_EQ(sendMessage(e, em::LineIndex, static_cast<WParam>(k)), sendMessage(fresh, em::LineIndex, static_cast<WParam>(k)))
          << "line " << k << " step " << step;
  }
}

}  // namespace
