// A headless run driven by an input script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/dlg/CommonDialogs.h"
#include "platform/menu/Menu.h"
#include "platform/res/Resources.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/ScratchDir.h"

namespace plat {
namespace {

std::vector<std::string> events;
// Characters are only counted, not logged, while this is set.
bool counting = false;
std::size_t charsTyped = 0;

LResult appProc(Hwnd w, uint32_t m, WParam wp, LParam lp) {
  switch (m) {
    case wm::Char:
      ++charsTyped;
      if (counting) return 0;
      events.push_back("char " + std::string(1, static_cast<char>(wp)));
      return 0;
    case wm::LButtonDown:
      events.push_back("click " + std::to_string(xFromParam(static_cast<uintptr_t>(lp))) + "," +
                       std::to_string(yFromParam(static_cast<uintptr_t>(lp))) + " at " + std::to_string(tickCount()));
      return 0;
    case wm::Command:
      if (loWord(wp) == 101) {
        int a = messageBox(w, "Really?", "App", mb::YesNo);
        events.push_back(a == kIdYes ? "answered yes" : "answered no");
      }
      return 0;
    case wm::Destroy:
      postQuitMessage(0);
      return 0;
    default:
      return defWindowProc(w, m, wp, lp);
  }
}

// The program: a frame with a menu, then its message loop until it quits.
void openApp() {
  WindowClass wc;
  wc.name = "App";
  wc.proc = appProc;
  registerClass(wc);
  res::pushOverlay("MENU 1\n POPUP \"&File\"\n  ITEM \"&Ask\" 101\n END\nEND\n");
  Hwnd f = createWindow("App", "App", ws::OverlappedWindow | ws::Visible, 0, 0, 300, 200, {}, loadMenu(1));
  setFocus(f);
}
void loop() {
  Msg m;
  while (getMessage(m)) {
    translateMessage(m);
    dispatchMessage(m);
  }
}
void runApp() {
  openApp();
  loop();
}

class InputScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset();
    events.clear();
  }
  void TearDown() override {
    setIdleHook({});
    test::reset();
  }
};

TEST_F(InputScriptTest, ScriptDrivesAHeadlessRunToItsEnd) {
  std::string error;
  ASSERT_TRUE(test::loadInputScriptText(R"(# a session
text "ok"
wait 250
click 10 20
menu 101
msgbox yes
close
)",
                                        "session", error))
      << error;
  runApp();
  EXPECT_EQ(events, (std::vector<std::string>{"char o", "char k", "click 10,20 at 250", "answered yes"}));
}

TEST_F(InputScriptTest, AScriptThatEndsTooSoonStarvesTheLoop) {
  std::string error;
  ASSERT_TRUE(test::loadInputScriptText("text \"a\"\n", "short", error));
  EXPECT_THROW(runApp(), FatalError);
  EXPECT_EQ(events, (std::vector<std::string>{"char a"}));
}

TEST_F(InputScriptTest, ScriptFromAFile) {
  const auto path = std::filesystem::temp_directory_path() / ("script_" + std::to_string(::getpid()));
  std::ofstream(path) << "key Shift+B\nclose\n";
  std::string error;
  ASSERT_TRUE(test::loadInputScript(path.string(), error)) << error;
  runApp();
  EXPECT_EQ(events, (std::vector<std::string>{"char B"}));
  std::filesystem::remove(path);
  EXPECT_FALSE(test::loadInputScript(path.string(), error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST_F(InputScriptTest, MalformedLinesAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"jump 1", "s:1: unknown action jump"},
      {"wait\n", "s:1: a number is missing"},
      {"\nkey Hyper+A", "s:2: unknown modifier hyper"},
      {"key Nokey", "s:1: unknown key Nokey"},
      {"text hello", "s:1: a text in quotes is missing"},
      {"click 1 2 sideways", "s:1: unknown button sideways"},
      {"msgbox maybe", "s:1: unknown message box answer maybe"},
      {"colour 12345", "s:1: bad colour 12345"},
      {"text \"open", "s:1: unterminated text"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(test::loadInputScriptText(c.text, "s", error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

// A long text is typed whole and in order, and the lines after it run
// after its last character, although it is given a piece per wait.
TEST_F(InputScriptTest, ALongTextIsTypedWholeBeforeTheNextLine) {
  std::string typed;
  for (int i = 0; i < 3000; ++i) typed += static_cast<char>('a' + i % 26);
  std::string error;
  ASSERT_TRUE(test::loadInputScriptText("text \"" + typed + "\"\nclick 10 20\nclose\n", "long", error)) << error;
  runApp();
  ASSERT_EQ(events.size(), typed.size() + 1);
  std::string got;
  for (size_t i = 0; i < typed.size(); ++i) got += events[i].substr(5);
  EXPECT_EQ(got, typed);
  EXPECT_EQ(events.back(), "click 10,20 at 0");
}

// What is no script is refused by its name before anything runs, without
// waiting (a pipe) and without reading more than the limit allows.
TEST_F(InputScriptTest, WhatIsNoScriptIsRefusedByName) {
  testsupport::ScratchDir dir;
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  {
    std::ofstream huge(dir / "huge");   // 3 GB, none of it on the disk
  }
  std::filesystem::resize_file(dir / "huge", std::uintmax_t{3} << 30);
  std::ofstream(dir / "over", std::ios::binary) << std::string((std::size_t{16} << 20) + 1, '#');
  std::ofstream(dir / "binary", std::ios::binary) << std::string("wait 1\nELF\x02\x01\x01\0\0\0ab\n", 19);
  std::ofstream(dir / "long", std::ios::binary) << std::string(100000, '\xE9') << "\n";
  std::ofstream(dir / "crlf", std::ios::binary) << "wait 1\r\nmsgbox ok\r\n";
  struct Case {
    std::string path;
    std::string error;   // empty: taken
  } cases[] = {
      {dir / "folder", dir / "folder: cannot read the input script: it is a folder"},
      {"/dev/zero", "/dev/zero: cannot read the input script: it is not a regular file"},
      {dir / "pipe", dir / "pipe: cannot read the input script: it is not a regular file"},
      {dir / "missing", dir / "missing: cannot read the input script: No such file or directory"},
      {dir / "huge", dir / "huge: the input script is larger than 16 MB, the most a run reads"},
      {dir / "over", dir / "over: the input script is larger than 16 MB, the most a run reads"},
      {dir / "binary", dir / "binary:2: not text (the byte \\x02)"},
      {dir / "long", "(a line's worth of it)"},
      {dir / "crlf", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    const bool taken = test::loadInputScript(c.path, error);
    setIdleHook({});
    EXPECT_EQ(taken, c.error.empty()) << error;
    if (c.path.ends_with("long")) {
      // At most a line's worth of the line, each byte made printable.
      const std::string head = dir / "long:1: unknown action ";
      ASSERT_EQ(error.substr(0, head.size()), head);
      EXPECT_LE(error.size(), head.size() + 130);
      EXPECT_EQ(error.substr(head.size(), 12), "\\xE9\\xE9\\xE9");
      EXPECT_TRUE(error.ends_with("..."));
    } else if (!taken) {
      EXPECT_EQ(error, c.error);
    }
  }
  // The same limits hold for a script held in memory.
  std::string error;
  EXPECT_FALSE(test::loadInputScriptText(std::string((std::size_t{16} << 20) + 1, '#'), "big", error));
  EXPECT_EQ(error, "big: the input script is larger than 16 MB, the most a run reads");
  EXPECT_FALSE(test::loadInputScriptText(std::string("text \"a\0b\"", 10), "nul", error));
  EXPECT_EQ(error, "nul:1: not text (the byte \\x00)");
}

// A script as large as a run reads, of the shortest lines, and a long text
// typed by a running program take memory of the order of their size (they
// once took about 13 and 130 times it). The bounds are generous: the
// figures themselves are measured by script_bench.
TEST_F(InputScriptTest, MemoryFollowsTheScriptsSize) {
  testsupport::ScratchDir dir;
  constexpr std::size_t kLimit = std::size_t{16} << 20;
  {
    std::string waits;
    waits.reserve(kLimit);
    while (waits.size() + 7 <= kLimit) waits += "wait 1\n";
    waits.append(kLimit - waits.size(), '#');
    std::ofstream(dir / "waits", std::ios::binary) << waits;
  }
  // The program's window is open and painted before the count begins.
  auto open = [] {
    openApp();
    updateWindow(getActiveWindow());
  };
  const long waitsKb = testsupport::ChildPeakGrowthKb(open, [&] {
    std::string error;
    if (!test::loadInputScript(dir / "waits", error)) ::_exit(2);
    try {
      loop();
    } catch (const FatalError&) {
      // the script has ended: the loop starves
    }
  });
  if (waitsKb == testsupport::kPeakNotMeasured) GTEST_SKIP() << "the peak of resident memory cannot be measured here";
  ASSERT_GT(waitsKb, 0);
  EXPECT_LT(waitsKb, 4 * static_cast<long>(kLimit >> 10)) << "peak growth " << waitsKb << " kB";

  constexpr std::size_t kTyped = 256 << 10;
  std::string typing;
  const long textKb = testsupport::ChildPeakGrowthKb(
      [&] {
        open();
        counting = true;
        charsTyped = 0;
        typing = "text \"" + std::string(kTyped, 'q') + "\"\n";
      },
      [&] {
        std::string error;
        if (!test::loadInputScriptText(typing, "text", error)) ::_exit(2);
        try {
          loop();
        } catch (const FatalError&) {
        }
        if (charsTyped != kTyped) ::_exit(3);
      });
  ASSERT_GT(textKb, 0);
  EXPECT_LT(textKb, 16 * static_cast<long>(kTyped >> 10)) << "peak growth " << textKb << " kB";
}

}  // namespace
}  // namespace plat
