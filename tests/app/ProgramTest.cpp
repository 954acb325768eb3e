// The program from start-up to shutdown in the test's process: menu check
// marks, commands, the pointer on the page, the settings it keeps.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/Strings.h"
#include "app/DrawLabel.h"
#include "app/IniFile.h"
#include "platform/help/Help.h"
#include "app/Refresh1d.h"
#include "tests/app/AppFixture.h"
#include "tests/support/OrdinaryUser.h"

namespace {

using apptest::AppTest;
using apptest::FileNotices;

class ProgramTest : public AppTest {
 protected:
  void TearDown() override {
    plat::setCupsMediaSourceForTest(nullptr);
    AppTest::TearDown();
  }
  // A print queue `queue`, the system's default as CUPS's own tools list it,
  // on A4 paper, whose lp is a shell script of `lp` (stand-ins for lpstat
  // and lp first on the PATH: no real printer is needed).
  void WithQueue(const std::string& queue, const std::string& lp) {
    const std::string bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    testsupport::WriteFile(bin + "/lpstat", "#!/bin/sh\ncase \"$1\" in -e) echo '" + queue +
                                                "';; -d) echo 'system default destination: " + queue + "';; esac\n");
    testsupport::WriteFile(bin + "/lp", "#!/bin/sh\n" + lp);
    ::chmod((bin + "/lpstat").c_str(), 0755);
    ::chmod((bin + "/lp").c_str(), 0755);
    path_.emplace("PATH", (bin + ":" + std::string(std::getenv("PATH"))).c_str());
    plat::resetPrinters();
    plat::setCupsMediaSourceForTest([](const std::string&, plat::PrinterMedia& media, bool& colour,
                                       std::chrono::steady_clock::time_point) {
      media = plat::paperSheet(plat::kPaperA4);
      colour = true;
      return true;
    });
    plat::publishDefaultPrinter();
    // (asked beside the program: its answers in)
    plat::waitForPrinters("");
  }
  std::optional<testsupport::EnvOverride> path_;
};

TEST_F(ProgramTest, StartUpOpensTheWindowWithItsChecksAndAPage) {
  Start();
  // Half the 1280 x 1024 screen, a quarter of it from the top-left corner.
  EXPECT_EQ(WInfoWindowItem(1), 640);
  EXPECT_EQ(WInfoWindowItem(5), 320);
  EXPECT_EQ(WInfoWindowItem(6), 256);
  EXPECT_EQ(WInfoWindowItem(9), 1);
  EXPECT_TRUE(Checked(40024));
  EXPECT_TRUE(Checked(40020));
  EXPECT_FALSE(Checked(40008));
  // The suite of the start-up labels its curves: the check mark says so.
  EXPECT_TRUE(DisplaySettings().LLABELS);
  EXPECT_TRUE(Checked(40019));
  EXPECT_EQ(plat::test::toolbarButtonState(Toolbar(), 40024) & plat::tbstate::Checked, plat::tbstate::Checked);
}

TEST_F(ProgramTest, ANewSuiteIsDrawnWithoutWaitingForARepaint) {
  Start();
  Menu(40019);  // labels off: the new suite turns them on again
  EXPECT_FALSE(Checked(40019));
  DefaultSuitePages();
  // The command alone, with no repaint handled after it.
  HandleEvent(EventMenuCommand, EventRecord{0, 40014});
  EXPECT_TRUE(StepsDone());
  const plat::Surface drawn = Picture();
  int32_t inked = 0;
  for (uint32_t px : drawn.pixels) inked += (px & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  EXPECT_GT(inked, 1000);
  REFRESHSUITE(SuiteBaseModel().Primary, SuiteBaseModel().Partner);
  EXPECT_EQ(Picture().pixels, drawn.pixels);
  EXPECT_TRUE(Checked(40019));
}

TEST_F(ProgramTest, PrintWithoutAPrinterPrintsNothing) {
  Start();
  // A confirmed file dialog leaves its answer behind ...
  plat::test::answerFileDialog({true, {"suite.PRT"}});
  Steps({[] { plat::test::key(plat::vk::Return); }});
  Menu(40016);
  ASSERT_TRUE(Exists("suite.PRT"));
  ASSERT_EQ(WDialogInfoItem(4), 1);
  // ... which a print whose options could not be shown does not take.
  plat::setPrintersForTest(false, false);
  const plat::Surface page = Picture();
  Menu(40023);
  EXPECT_FALSE(DisplaySettings().LPRINTING);
  EXPECT_EQ(Picture().pixels, page.pixels);
  EXPECT_FALSE(Exists("quillon-print-1.pdf"));
  EXPECT_FALSE(MainState().Ended);
}

// A print into a folder the user may not write: no PDF, and the user is
// told which file and why in a box, though the program's report mode (0)
// shows the toolkit's errors nowhere; the status bar names no file.
// Checked as an ordinary user, since root may write anywhere.
TEST_F(ProgramTest, APrintThatCannotBeWrittenIsToldWithTheSystemsReason) {
  Start();
  ASSERT_EQ(ErrorState().ReportMode, 0);
  ErrorReportHooksRecord().fileNotice = [](std::string_view text, std::string_view) {
    FileNotices().emplace_back(text);
  };
  testsupport::GiveToOrdinaryUser(dir_.path());
  ::chmod(dir_.path().c_str(), 0555);
  const std::string pdf = dir_ / "quillon-print-1.pdf";
  const auto outcome = testsupport::CheckAsOrdinaryUser([&] {
    FileNotices().clear();
    plat::test::answerPageSetup({true, 1, 0, false, {}});
    if (!plat::test::chooseMenu(Frame(), 40023)) return false;
    Drain();
    const bool told = FileNotices().size() == 1 &&
                      FileNotices()[0] == "The file could not be written:\r" + pdf +
                                                "\rThe folder does not take a new file (a save first writes a new file there)";
    if (!told) std::fprintf(stderr, "notices: %zu %s\n", FileNotices().size(), FileNotices().empty() ? "" : FileNotices()[0].c_str());
    return told && !Exists("quillon-print-1.pdf") && Status(1).rfind("Printed", 0) == std::string::npos &&
           !DisplaySettings().LPRINTING;
  });
  ::chmod(dir_.path().c_str(), 0755);
  ErrorReportHooksRecord().fileNotice = nullptr;
  if (outcome == testsupport::UserCheck::kNoOrdinaryUser) GTEST_SKIP() << "no ordinary user to run as";
  EXPECT_EQ(outcome, testsupport::UserCheck::kPassed);
}

// A print to a printer queue names the queue in the status bar, as a print
// to the PDF file printer names the file. The queue is the system's default
// as CUPS's own tools list it (stand-ins for lpstat and lp on the PATH: no
// real printer is needed); the page reaches lp as a PDF.
TEST_F(ProgramTest, APrintToAQueueNamesTheQueueInTheStatusBar) {
  const std::string spooled = dir_ / "spooled.pdf";
  WithQueue("office", "eval last=\\${$#}\ncp \"$last\" '" + spooled + "'\n");
  ASSERT_EQ(plat::defaultPrinterName(), "office");
  Start();
  plat::test::answerPageSetup({true, 2, 0, false, {}});
  Menu(40023);
  EXPECT_EQ(Status(1), "Sent to the printer office");
  EXPECT_EQ(testsupport::ReadFile(spooled).substr(0, 5), "%PDF-");
  EXPECT_FALSE(Exists("quillon-print-1.pdf"));

  // A queue that refuses the job is told, and the status bar no longer
  // names the queue of the print before.
  testsupport::WriteFile(dir_ / "bin/lp", "#!/bin/sh\nexit 1\n");
  FileNotices().clear();
  ErrorReportHooksRecord().fileNotice = [](std::string_view text, std::string_view) {
    FileNotices().emplace_back(text);
  };
  plat::test::answerPageSetup({true, 2, 0, false, {}});
  Menu(40023);
  ErrorReportHooksRecord().fileNotice = nullptr;
  ASSERT_EQ(FileNotices().size(), 1u);
  EXPECT_NE(FileNotices()[0].find("office"), std::string::npos) << FileNotices()[0];
  EXPECT_EQ(Status(1), "");
}

// Prints to one queue on the first start's window (520 pixels wide on a
// 1024 x 768 screen), the queue named briefly or at a length such names
// have: the first runs past its time, the second is handed to lp meanwhile
// and runs past its time too, then the first is taken and the second
// refused; a third alone is taken at once. From the second on, the status
// bar and the boxes name each print that is out beside another by its
// number, so that the first's end does not read as the second's outcome;
// every message stands whole in the bar's message part.
class PrintsToOneQueue : public ProgramTest {
 protected:
  void TearDown() override {
    plat::displayInfo() = saved_;
    plat::setQueueJobsWatchableForTest(-1);
    ErrorReportHooksRecord().fileNotice = nullptr;
    ProgramTest::TearDown();
  }
  // The message part shows its text whole: the text is narrower than the
  // part less its edges, and its ink as drawn ends where the whole text
  // ends, short of the part's edge.
  void ExpectWholeInStatus() {
    Drain();
    const std::string shown = Status(1);
    const plat::Rect part = plat::statusBarPartRect(StatusBar(), 0);
    EXPECT_LE(apptest::StatusBarTextWidth(shown), part.width() - 8) << shown;
    plat::Surface bar;
    ASSERT_TRUE(plat::test::windowPicture(StatusBar(), false, bar));
    int left = bar.width, right = -1;
    for (int y = part.top + 2; y < std::min(part.bottom - 2, bar.height); ++y)
      for (int x = part.left + 2; x < std::min(part.right - 2, bar.width); ++x) {
        const uint32_t p = bar.at(x, y);
        if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    EXPECT_LT(right, part.right - 4) << "\"" << shown << "\" is drawn up to the part's edge";
    EXPECT_GE(right - left + 3, apptest::StatusBarTextWidth(shown)) << "\"" << shown << "\" is not drawn whole";
  }
  // The queue's name as the bar shows it: whole, or its start and its end
  // (two characters at least each) about "...".
  static bool NamesQueue(const std::string& shown, const std::string& queue) {
    if (shown.find(queue) != std::string::npos) return true;
    const size_t dots = shown.find("...");
    if (dots == std::string::npos) return false;
    const size_t from = shown.rfind(' ', dots) + 1, to = std::min(shown.find(' ', dots), shown.size());
    const std::string head = shown.substr(from, dots - from), tail = shown.substr(dots + 3, to - dots - 3);
    return head.size() >= 2 && tail.size() >= 2 && queue.starts_with(head) && queue.ends_with(tail);
  }
  plat::DisplayInfo saved_ = plat::displayInfo();
};

TEST_F(PrintsToOneQueue, SayWhichPrintTheyMeanWholeOnTheFirstWindow) {
  for (const std::string queue : {"office", "HP_LaserJet_Pro_MFP_M428fdw_5C3A9B"}) {
    SCOPED_TRACE(queue);
    if (started_) EndRun();
    BeginRun();
    plat::SetProgramPathForTest(program_);
    plat::displayInfo().width = 1024;
    plat::displayInfo().height = 768;
    const std::string go = dir_ / "go";
    for (const char* f : {"go1", "go2", "started1", "started2", "started3"}) std::filesystem::remove(dir_ / f);
    // The n-th lp takes the page once "go<n>" is there (the third at once);
    // the second refuses it.
    WithQueue(queue, "n=1; while [ -e '" + dir_.path() + "/started'$n ]; do n=$((n+1)); done\n"
                     "touch '" + dir_.path() + "/started'$n\n"
                     "while [ $n -lt 3 ] && [ ! -e '" + go + "'$n ] && kill -0 " + std::to_string(::getpid()) +
                     " 2>/dev/null; do sleep 0.05; done\n"
                     "[ $n = 2 ] && { echo 'lp: Forbidden' >&2; exit 1; }\nexit 0\n");
    // (a second for the two that run past it, a minute for the third)
    auto seconds = std::make_optional<testsupport::EnvOverride>("QUILLON_TEST_QUEUE_SECONDS", "1");
    plat::setQueueJobsWatchableForTest(1);
    std::filesystem::remove(program_ + ".INI");
    Start();
    plat::Rect window;
    plat::getWindowRect(Frame(), window);
    ASSERT_EQ(window.width(), 520);
    FileNotices().clear();
    ErrorReportHooksRecord().fileNotice = [](std::string_view text, std::string_view) {
      FileNotices().emplace_back(text);
    };
    // The status bar once it shows what `told` looks for, the watch's
    // timer run as the event loop runs it.
    auto statusOnce = [&](const std::function<bool(const std::string&)>& told) {
      return testsupport::PollUntil([&] {
        plat::test::advance(100);
        plat::test::pump();
        Drain();
        return told(Status(1));
      }, std::chrono::seconds(60));
    };
    auto print = [&] {
      plat::test::answerPageSetup({true, 2, 0, false, {}});
      Menu(40023);
      return LastQueuePrint().number;
    };
    auto has = [](const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; };
    auto numbered = [](const std::string& text) { return std::regex_search(text, std::regex("[Pp]rint [0-9]")); };

    const std::string first = std::to_string(print());
    EXPECT_TRUE(Status(1).starts_with("Sending ") && !numbered(Status(1))) << Status(1);
    EXPECT_TRUE(NamesQueue(Status(1), queue)) << Status(1);
    ExpectWholeInStatus();
    ASSERT_TRUE(statusOnce([&](const std::string& s) { return s.starts_with("No answer yet"); })) << Status(1);
    EXPECT_FALSE(numbered(Status(1))) << Status(1);
    EXPECT_TRUE(NamesQueue(Status(1), queue)) << Status(1);
    ExpectWholeInStatus();

    const std::string second = std::to_string(print());
    EXPECT_TRUE(has(Status(1), "print " + second) && Status(1).starts_with("Sending ")) << Status(1);
    EXPECT_TRUE(NamesQueue(Status(1), queue)) << Status(1);
    ExpectWholeInStatus();
    ASSERT_TRUE(statusOnce([&](const std::string& s) { return has(s, "o answer yet"); })) << Status(1);
    EXPECT_TRUE(has(Status(1), "rint " + second)) << Status(1);
    EXPECT_TRUE(NamesQueue(Status(1), queue)) << Status(1);
    ExpectWholeInStatus();

    testsupport::WriteFile(go + "1", "go");
    ASSERT_TRUE(statusOnce([&](const std::string& s) { return has(s, " sent to "); })) << Status(1);
    EXPECT_TRUE(Status(1).starts_with("Print " + first + " sent to ")) << "the first's end: " << Status(1);
    EXPECT_TRUE(NamesQueue(Status(1), queue)) << Status(1);
    ExpectWholeInStatus();
    testsupport::WriteFile(go + "2", "go");
    ASSERT_TRUE(statusOnce([&](const std::string& s) { return has(s, "not printed"); })) << Status(1);
    EXPECT_TRUE(Status(1).starts_with("Print " + second + " not printed on ")) << Status(1);
    EXPECT_TRUE(NamesQueue(Status(1), queue)) << Status(1);
    ExpectWholeInStatus();

    seconds.emplace("QUILLON_TEST_QUEUE_SECONDS", "60");
    print();
    ASSERT_TRUE(statusOnce([&](const std::string& s) { return s.starts_with("Sent to "); })) << Status(1);
    EXPECT_FALSE(numbered(Status(1))) << "a print alone: " << Status(1);
    ExpectWholeInStatus();
    EXPECT_EQ(FileNotices(),
              (std::vector<std::string>{
                  "The printer " + queue + " did not answer within 1 s:\rlp still has the page and may yet print it.",
                  "The printer " + queue + " did not answer within 1 s:\rlp still has print " + second +
                      " and may yet print it.",
                  "The printer " + queue + " refused print " + second + ":\rlp ended with status 1:\rlp: Forbidden"}));
    ErrorReportHooksRecord().fileNotice = nullptr;
    EndRun();
  }
}

TEST_F(ProgramTest, GridCommandsKeepAMinorGridWithItsMajor) {
  Start();
  const DisplaySettingsRecord& d = DisplaySettings();
  Menu(40011);  // minor while major is off: both stay off
  EXPECT_FALSE(d.LGRIDND || d.LGRIDJD);
  EXPECT_FALSE(Checked(40011) || Checked(40008));
  Menu(40008);
  Menu(40011);
  EXPECT_TRUE(d.LGRIDND && d.LGRIDJD);
  EXPECT_TRUE(Checked(40011) && Checked(40008));
  Menu(40008);  // major off takes the minor with it
  EXPECT_FALSE(d.LGRIDND || d.LGRIDJD);
  EXPECT_FALSE(Checked(40011) || Checked(40008));
  Menu(40012);
  Menu(40013);
  EXPECT_TRUE(d.LGRIDJM && d.LGRIDNM);
  Menu(40012);
  EXPECT_FALSE(d.LGRIDJM || d.LGRIDNM);
}

TEST_F(ProgramTest, CommandsWithoutAHandlerChangeNothing) {
  Start();
  const DisplaySettingsRecord before = DisplaySettings();
  const plat::Surface page = Picture();
  for (int32_t command : {40003, 40005}) Menu(command);
  HandleEvent(EventMenuCommand, EventRecord{0, 40058});
  HandleEvent(EventMenuCommand, EventRecord{0, 39999});
  EXPECT_FALSE(MainState().Ended);
  EXPECT_EQ(Picture().pixels, page.pixels);
  EXPECT_EQ(DisplaySettings().LZOOM, before.LZOOM);
  EXPECT_TRUE(apptest::Notices().empty());
}

TEST_F(ProgramTest, HelpWithAndWithoutItsFile) {
  Start();
  plat::test::recordSpawns({});
  Menu(40057);
  ASSERT_EQ(apptest::Notices().size(), 1u);
  const std::string name = program_ + ".HLP";
  EXPECT_EQ(apptest::Notices()[0], "HELP FILE NOT FOUND:\r\n" + name);
  testsupport::WriteFile(name, testsupport::ReadFile(QUILLON_SOURCE_DIR "/resources/ProgramHelp.hlp"));
  apptest::Notices().clear();
  Menu(40057);
  EXPECT_TRUE(apptest::Notices().empty());
  // The help viewer shows the file's contents in a window of its own.
  EXPECT_NE(plat::test::windowTree().find("Contents"), std::string::npos);
}

// Help, Contents on a help file that is no help file, or one over the size
// limit, says so in a box naming the file; no viewer opens.
TEST_F(ProgramTest, HelpOnAFileThatIsNoHelpSaysSoByName) {
  Start();
  const std::string name = program_ + ".HLP";
  const std::string big = "QUILLON HELP 1\n#topic 1 Contents\n" + std::string(plat::kLargestHelpFile, 'x') + "\n";
  for (const std::string& contents : {std::string("MZ not a help file"), big}) {
    testsupport::WriteFile(name, contents);
    plat::test::clearShownDialogs();
    plat::test::answerMessageBox(plat::kIdOk);
    Menu(40057);
    ASSERT_EQ(plat::test::shownDialogs().size(), 1u);
    EXPECT_EQ(plat::test::shownDialogs()[0].caption, "Help");
    EXPECT_TRUE(plat::test::shownDialogs()[0].text.ends_with("\n" + name)) << plat::test::shownDialogs()[0].text;
    EXPECT_FALSE(plat::helpViewerState().window);
  }
}

TEST_F(ProgramTest, ACloseRequestForAnotherWindowIsIgnored) {
  Start();
  HandleEvent(EventCloseAsked, EventRecord{3});
  EXPECT_FALSE(MainState().Ended);
  HandleEvent(EventCloseAsked, EventRecord{0});
  EXPECT_TRUE(MainState().Ended);
  EXPECT_TRUE(Exists("quillon.INI"));
}

}  // namespace

namespace {

TEST_F(ProgramTest, AHandDamagedSettingsFileStartsAUsableProgram) {
  std::string file =
      "[Windows]\r\n"
      "Dialog X=   -1\r\n"
      "Dialog Y=   -1\r\n"
      "Window X=    5\r\n"
      "Window Y=    5\r\n"
      "Window W=100000\r\n"
      "Window H=100000\r\n"
      "Window State=    3\r\n"
      "KGRID=  blue\r\n"                                         // a bad value
      "CLDEPT=" + std::string(70000, '#') + "\r\n"               // an overlong line
      "LGRIDJM=T\r\n"
      "LGRIDNM=T\r\n"
      "LDInFeet=T\r\n";
  testsupport::WriteFile(program_ + ".INI", file);
  Start();
  // The screen's default size at the place read, shown normally.
  EXPECT_EQ(WInfoWindowItem(9), 1);
  EXPECT_TRUE(plat::isWindowVisible(Frame()));
  EXPECT_EQ(WInfoWindowItem(1), 640);
  EXPECT_EQ(WInfoWindowItem(5), 5);
  // What came after the damage was read.
  EXPECT_EQ(DisplaySettings().KGRID, 4);
  EXPECT_TRUE(Checked(40012) && Checked(40013));
  EXPECT_TRUE(DisplaySettings().LDInFeet);
  EXPECT_EQ(AxisCaptionTable().CLDEPT, std::string(40, '#'));
  // The program answers: a command, a pointer move on the page.
  Menu(40012);
  EXPECT_FALSE(Checked(40012) || Checked(40013));
  plat::test::mouseMove(At(8.5f, 4.0f));
  Drain();
  EXPECT_NE(Status(3).find(" ft"), std::string::npos) << Status(3);
  Menu(40001);
  // The read-only key is not written back; the geometry is the window's.
  const std::string written = File("quillon.INI");
  EXPECT_EQ(written.find("LDInFeet"), std::string::npos);
  EXPECT_NE(written.find("Window State=    1\r\n"), std::string::npos);
  EXPECT_NE(written.find("Window W=  640\r\n"), std::string::npos);
}

TEST_F(ProgramTest, DisplayValuesBeyondTheirRangesInTheSettingsFileNeverReachThePage) {
  // A width and a member colour whose arithmetic (five times the width,
  // the colour's successors) would overflow: their lines are skipped, and
  // the suite is computed and drawn with the defaults. Under the sanitizer
  // build an overflow on the way ends the test with a report.
  testsupport::WriteFile(program_ + ".INI", "Line Width=999999999\r\nKCALC=2147483645\r\nKBEST=    1\r\n");
  Start();
  const DisplaySettingsRecord& d = DisplaySettings();
  EXPECT_EQ(d.KBEST, 1);  // the line after them was read
  EXPECT_EQ(d.LineWidth, 2);
  EXPECT_EQ(d.KCALC[0], 2);
  ASSERT_TRUE(SuiteResults().Snapshot.Valid);
  REFRESHSUITE(SuiteBaseModel().Primary, SuiteBaseModel().Partner);
  const plat::Surface page = Picture();
  int32_t inked = 0;
  for (uint32_t px : page.pixels) inked += (px & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  EXPECT_GT(inked, 1000);
  // Written back at exit as the page had them.
  Menu(40001);
  const std::string written = File("quillon.INI");
  EXPECT_NE(written.find("Line Width=    2\r\n"), std::string::npos);
  EXPECT_EQ(written.find("2147483645"), std::string::npos);
}

TEST_F(ProgramTest, ClosingMaximisedOrMinimisedKeepsTheNormalGeometry) {
  for (int32_t state : {2, 0}) {
    SCOPED_TRACE(state);
    BeginRun();
    testsupport::WriteFile(program_ + ".INI",
                           "[Windows]\r\nDialog X=   -1\r\nDialog Y=   -1\r\nWindow X=   30\r\nWindow Y=   40\r\n"
                           "Window W=  500\r\nWindow H=  400\r\nWindow State=    " +
                               std::to_string(state) + "\r\n");
    Start();
    EXPECT_EQ(WInfoWindowItem(9), state);
    if (state == 2) {
      // Maximised, it fills the screen with its bars on it.
      plat::Rect frame, bar;
      plat::getWindowRect(Frame(), frame);
      plat::getWindowRect(StatusBar(), bar);
      const plat::Rect screen = plat::workArea();
      EXPECT_LE(frame.width(), screen.width() + 16);
      EXPECT_LE(frame.height(), screen.height() + 16);
      EXPECT_LE(bar.bottom, screen.bottom);
    }
    HandleEvent(EventCloseAsked, EventRecord{0});
    const std::string written = File("quillon.INI");
    EXPECT_NE(written.find("Window X=   30\r\nWindow Y=   40\r\nWindow W=  500\r\nWindow H=  400\r\nWindow State=    " +
                           std::to_string(state) + "\r\n"),
              std::string::npos)
        << written.substr(0, 300);
    EndRun();
  }
}

// Started maximised, restored by the user, closed: the normal geometry
// read at start-up is the one written back.
TEST_F(ProgramTest, AWindowStartedMaximisedAndRestoredKeepsItsNormalGeometry) {
  testsupport::WriteFile(program_ + ".INI",
                         "[Windows]\r\nDialog X=   -1\r\nDialog Y=   -1\r\nWindow X=  320\r\nWindow Y=  256\r\n"
                         "Window W=  640\r\nWindow H=  512\r\nWindow State=    2\r\n");
  Start();
  ASSERT_EQ(WInfoWindowItem(9), 2);
  plat::test::clickMaximizeBox(Frame());  // the restore box of a maximised window
  Drain();
  ASSERT_EQ(WInfoWindowItem(9), 1);
  HandleEvent(EventCloseAsked, EventRecord{0});
  const std::string written = File("quillon.INI");
  EXPECT_NE(written.find("Window X=  320\r\nWindow Y=  256\r\nWindow W=  640\r\nWindow H=  512\r\nWindow State=    1\r\n"),
            std::string::npos)
      << written.substr(0, 300);
}

TEST_F(ProgramTest, StartedAndClosedWithoutAChangeTheHeightStaysTheSame) {
  Start();
  Menu(40001);
  const std::string first = File("quillon.INI");
  EndRun();
  BeginRun();
  Start();
  Menu(40001);
  EXPECT_EQ(File("quillon.INI"), first);
}


// The number and unit of a readout part ("1.234E-05 nV/m").
bool Readout(const std::string& text, float& value, std::string& unit) {
  char u[32] = {};
  if (std::sscanf(text.c_str(), "%f %31s", &value, u) != 2) return false;
  unit = u;
  return true;
}

TEST_F(ProgramTest, TheFieldDisplayNamesItsUnitOnThePageAndInTheReadout) {
  // The first page: the electric field shown; the rest as they open.
  Steps({[] {
           ClickField(1006);  // Ex
           ClickField(1067);
           ClickField(kNext);
         },
         Press(kNext), Press(kNext), Press(kNext)});
  Start();
  ASSERT_EQ(SuiteResults().Snapshot.IDisplay, 3);
  EXPECT_EQ(TrimTrailingBlanks(AxisCaptionTable().CLEFLD), "Electric Field (nV/m)");
  // The readout over the curve graph: the graph's own unit and a value that
  // reads as the value under the pointer, however small.
  const GraphFrame& c = CurveGraphFrame()[0];
  for (const float y : {1.4f, 4.0f, 7.0f}) {
    SCOPED_TRACE(y);
    plat::test::mouseMove(At(3.5f, y));
    Drain();
    const std::array<int32_t, 2> p = MainState().LastPointer;
    const float expected = YOFPL(8.0f * (10000.0f - static_cast<float>(p[1])) / 10000.0f, c);
    float value = 0.0f;
    std::string unit;
    ASSERT_TRUE(Readout(Status(3), value, unit)) << Status(3);
    EXPECT_EQ(unit, "nV/m");
    EXPECT_NEAR(value, expected, 1.0e-3f * std::fabs(expected)) << Status(3);
  }
}

TEST_F(ProgramTest, AZoomBoxReleasedOutsideTheWindowStaysInItsGraph) {
  Start();
  const GraphFrame model = ModelGraphFrame()[0];
  ASSERT_FALSE(model.YLog);  // depths from the surface down, linear
  const float shallow = std::min(model.YStart, model.YStart + static_cast<float>(model.YDivisions) * model.YStep);
  const float right = model.OriginX + static_cast<float>(model.XDivisions) * model.XDivLength;
  const float topEdge = model.OriginY + std::max(0.0f, static_cast<float>(model.YDivisions) * model.YDivLength);
  // A held drag from the model graph's middle to beyond the window's
  // upper right corner.
  plat::test::mouseMove(At(8.5f, 4.0f));
  Drain();
  plat::test::mouseDown(plat::test::Button::Left, At(8.5f, 4.0f));
  Drain();
  plat::test::advance(400);
  plat::test::mouseMove(At(12.0f, 9.5f));
  Drain();
  ASSERT_TRUE(MainState().ZoomBoxShown);
  // The box drawn reaches no further than the graph's frame.
  const std::array<int32_t, 2> corner = MainState().BoxCorner;
  EXPECT_LE(10.0f * static_cast<float>(corner[0]) / 10000.0f, right + 1e-3f);
  EXPECT_LE(8.0f * (10000.0f - static_cast<float>(corner[1])) / 10000.0f, topEdge + 1e-3f);
  plat::test::mouseUp(plat::test::Button::Left, At(12.0f, 9.5f));
  Drain();
  // Zoomed within the graph: no depth above the surface.
  const GraphFrame& zoomed = ModelGraphFrame()[0];
  const float zoomedShallow =
      std::min(zoomed.YStart, zoomed.YStart + static_cast<float>(zoomed.YDivisions) * zoomed.YStep);
  EXPECT_GE(zoomedShallow, shallow - 1e-3f * std::fabs(model.YStep));
  EXPECT_GE(zoomedShallow, 0.0f);
}

TEST_F(ProgramTest, AThousandMemberSuiteReachesItsPageWithOneClick) {
  // The notices as a user meets them: boxes with an OK button to click.
  SetWinMsgHook(nullptr);
  plat::test::clearShownDialogs();
  int32_t clicks = 0;
  // The type page with its member count typed; the base model and the
  // member values (1..1000) as they open; the time range, and Finish.
  Steps({MemberCount("1000"),
         Press(kNext), Press(kNext), Press(kNext),
         // Whatever waits for the user after the computation: one click.
         ClickOk(clicks)});
  QuillonStartup();
  started_ = true;
  Drain();
  EXPECT_TRUE(StepsDone());
  EXPECT_EQ(clicks, 1);
  const SuiteSnapshotRecord& s = SuiteResults().Snapshot;
  ASSERT_TRUE(s.Valid);
  EXPECT_EQ(s.NSuite, 1000);
  EXPECT_EQ(s.Computed, 1000);
  // One box, the labels' notice: the store holds 50 labels, so every few
  // members get one, and the page says which.
  std::vector<std::string> boxes;
  for (const plat::test::ShownDialog& d : plat::test::shownDialogs())
    if (d.kind == "message box") boxes.push_back(d.text);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Too many labels: the graph labels every ", 0), 0u) << boxes[0];
  EXPECT_LE(LabelStore().LabelCount, kMaxLabels);
  EXPECT_EQ(TrimTrailingBlanks(LabelStore().Slot(2).LabelText).rfind("every ", 0), 0u);
  // The page is there: curves and labels drawn, the loop running.
  const plat::Surface page = Picture();
  int32_t inked = 0;
  for (uint32_t px : page.pixels) inked += (px & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  EXPECT_GT(inked, 5000);
  EXPECT_FALSE(MainState().Ended);
}

}  // namespace

// The page inches of a label's box as drawn (left, right, bottom, top) on a
// frame.
std::array<float, 4> LabelOnPage(const LabelRecord& l, const GraphFrame& f) {
  std::array<float, 4> b{};
  EXPECT_TRUE(apptest::DrawnBox(l, f, b));
  return {b[0] + f.OriginX, b[1] + f.OriginX, b[2] + f.OriginY, b[3] + f.OriginY};
}

// The slot of the label with this text (a label the user placed moves to
// the last slot, drawn over the others).
LabelRecord& LabelNamed(std::string_view text) {
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i)
    if (TrimTrailingBlanks(LabelStore().Slot(i).LabelText) == text) return LabelStore().Slot(i);
  ADD_FAILURE() << "no label " << text;
  return LabelStore().Slot(1);
}

TEST_F(ProgramTest, ALabelSizedBySidesAndCornersKeepsItsPlaceOnThePage) {
  Start();
  ASSERT_TRUE(DisplaySettings().LLABELS);
  const GraphFrame& f = CurveGraphFrame()[0];
  // The room labels take: inside the frame, clear of its line and ticks.
  const LabelRoomBox room = LabelRoom(f);
  const float left = f.OriginX + room.x1, right = f.OriginX + room.x2;
  const float bottom = f.OriginY + room.y1, top = f.OriginY + room.y2;
  plat::Rect client;
  plat::getClientRect(Client(), client);
  const float inchPerPixel = 10.0f / static_cast<float>(client.width());
  auto pointer = [this](float x, float y) {
    plat::test::mouseMove(At(x, y));
    Drain();
  };
  auto drag = [&](float x1, float y1, float x2, float y2) {
    pointer(x1, y1);
    plat::test::mouseDown(plat::test::Button::Left, At(x1, y1));
    Drain();
    plat::test::advance(400);
    pointer(x2, y2);
    plat::test::mouseUp(plat::test::Button::Left, At(x2, y2));
    Drain();
  };
  // The suite's caption, "Resistivity of layer 1", moved by its body to the
  // middle of the graph, clear of the other labels.
  const std::string_view name = "Resistivity of layer 1";
  ASSERT_EQ(TrimTrailingBlanks(LabelStore().Slot(1).LabelText), name);
  {
    const std::array<float, 4> b = LabelOnPage(LabelNamed(name), f);
    drag((b[0] + b[1]) / 2.0f, (b[2] + b[3]) / 2.0f, 3.5f, 4.0f);
  }
  // Picked at its middle: drawn, and drawn whole inside the graph.
  auto shown = [&] {
    const std::array<float, 4> b = LabelOnPage(LabelNamed(name), f);
    pointer((b[0] + b[1]) / 2.0f, (b[2] + b[3]) / 2.0f);
    const int32_t i = MainState().PickedLabel;
    const bool picked = i >= 1 && TrimTrailingBlanks(LabelStore().Slot(i).LabelText) == name;
    pointer(0.2f, 0.2f);
    return picked;
  };
  ASSERT_TRUE(shown());
  // The caption alone on the page: no edge of another label lies nearer
  // the pointer wherever the sizing takes the caption.
  while (LabelStore().LabelCount > 1)
    RemoveLabel(TrimTrailingBlanks(LabelStore().Slot(1).LabelText) == name ? 2 : 1);

  // The side or corner picked (x: -1 left, 1 right, 0 neither; y likewise)
  // and the pointer's way in window pixels (y up).
  struct Case {
    const char* what;
    int sx, sy;
    float dx, dy;
  };
  const Case cases[] = {
      {"right side out 45 px", 1, 0, 45, 0},       {"left side out 45 px", -1, 0, -45, 0},
      {"top side out 45 px", 0, 1, 0, 45},         {"bottom side out 45 px", 0, -1, 0, -45},
      {"top-right corner out", 1, 1, 30, 20},      {"bottom-left corner out", -1, -1, -30, -20},
      {"top-left corner out", -1, 1, -25, 15},     {"bottom-right corner out", 1, -1, 25, -15},
      {"right side in 30 px", 1, 0, -30, 0},       {"top side past the bottom", 0, 1, 0, -400},
      {"left side past the right", -1, 0, 900, 0}, {"right side to the edge", 1, 0, 2000, 0},
      {"left side to the edge", -1, 0, -2000, 0},  {"top side to the edge", 0, 1, 0, 2000},
      {"bottom side to the edge", 0, -1, 0, -2000}, {"corner beyond the window", 1, 1, 3000, 3000},
      {"corner beyond the other", -1, -1, -3000, -3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::array<float, 4> b = LabelOnPage(LabelNamed(name), f);
    const float x = c.sx < 0 ? b[0] : c.sx > 0 ? b[1] : (b[0] + b[1]) / 2.0f;
    const float y = c.sy < 0 ? b[2] : c.sy > 0 ? b[3] : (b[2] + b[3]) / 2.0f;
    pointer(x, y);
    ASSERT_EQ(MainState().PickedLabel, LabelStore().LabelCount);  // the caption, placed last
    // The part picked: a lower or upper side -2, a left or right side 2, a
    // corner 1 where its sides lie the same way from the middle (bottom
    // left, top right), else -1.
    ASSERT_EQ(MainState().HandleMode, c.sx == 0 ? -2 : c.sy == 0 ? 2 : c.sx == c.sy ? 1 : -1);
    const float tx = x + c.dx * inchPerPixel, ty = y + c.dy * inchPerPixel;
    drag(x, y, tx, ty);
    const LabelRecord& caption = LabelNamed(name);
    const std::array<float, 4> a = LabelOnPage(caption, f);
    constexpr float e = 0.004f;
    // Inside the graph.
    EXPECT_GE(a[0], left - e);
    EXPECT_LE(a[1], right + e);
    EXPECT_GE(a[2], bottom - e);
    EXPECT_LE(a[3], top + e);
    // The edge picked went with the pointer, as far as the graph and the
    // text's room allow; the opposite edge stayed.
    const float px = 10.0f * static_cast<float>(MainState().LastPointer[0]) / 10000.0f;
    const float py = 8.0f * (10000.0f - static_cast<float>(MainState().LastPointer[1])) / 10000.0f;
    if (c.sx > 0) {
      EXPECT_NEAR(a[0], b[0], e);
      if (px > a[0] + 0.5f) {
        EXPECT_NEAR(a[1], std::min(px, right), e);
      }
    } else if (c.sx < 0) {
      EXPECT_NEAR(a[1], b[1], e);
      if (px < a[1] - 0.5f) {
        EXPECT_NEAR(a[0], std::max(px, left), e);
      }
    } else {
      EXPECT_NEAR(a[0], b[0], e);
      EXPECT_NEAR(a[1], b[1], e);
    }
    if (c.sy > 0) {
      EXPECT_NEAR(a[2], b[2], e);
      if (py > a[2] + 0.3f) {
        EXPECT_NEAR(a[3], std::min(py, top), e);
      }
    } else if (c.sy < 0) {
      EXPECT_NEAR(a[3], b[3], e);
      if (py < a[3] - 0.3f) {
        EXPECT_NEAR(a[2], std::max(py, bottom), e);
      }
    } else {
      EXPECT_NEAR(a[2], b[2], e);
      EXPECT_NEAR(a[3], b[3], e);
    }
    // Still on the page, and after the labels are hidden and shown again.
    EXPECT_TRUE(shown());
    Menu(40019);
    Menu(40019);
    EXPECT_TRUE(shown());
    // At its anchor still: no leader line appears.
    EXPECT_TRUE(LabelAtItsAnchor(caption));
  }
}

TEST_F(ProgramTest, ASuiteWithoutAValueToDrawSaysSoOnItsPage) {
  Start();
  // The engine gave nothing usable: every stored value missing, the range
  // left empty, as the suite computation leaves it then.
  SuiteResultsRecord& r = SuiteResults();
  std::fill(r.SuiteCurves.begin(), r.SuiteCurves.end(), kSuiteMissing);
  r.SuiteYMin = kSuiteMissing;
  r.SuiteYMax = -kSuiteMissing;
  for (const bool log : {true, false}) {
    SCOPED_TRACE(log ? "logarithmic" : "linear");
    SuiteSettings().LogData = log;
    Menu(40018);  // UnZoom: the axes from the kept ranges, and the page
    const GraphFrame& f = CurveGraphFrame()[0];
    // No axis from the missing value: one plain decade (one higher for the
    // display that shows three curves), or 0 to 1.
    if (log) {
      EXPECT_LE(f.YExponentOrMinor, 1);
      EXPECT_EQ(f.YDivisions, 1);
    } else {
      EXPECT_LE(std::fabs(f.YStart), 1.0f);
      EXPECT_LE(std::fabs(f.YStart + static_cast<float>(f.YDivisions) * f.YStep), 1.0f);
    }
    // The page says so in the middle of the curve graph, where no curve
    // and no label stands.
    const plat::Surface page = Picture();
    plat::Rect client;
    plat::getClientRect(Client(), client);
    const float cx = f.OriginX + 2.5f, cy = f.OriginY + 3.0f;
    const int x0 = static_cast<int>((cx - 2.0f) / 10.0f * static_cast<float>(client.width()));
    const int x1 = static_cast<int>((cx + 2.0f) / 10.0f * static_cast<float>(client.width()));
    const int y0 = static_cast<int>((8.0f - cy - 0.3f) / 8.0f * static_cast<float>(client.height()));
    const int y1 = static_cast<int>((8.0f - cy + 0.3f) / 8.0f * static_cast<float>(client.height()));
    int inked = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        inked += (page.pixels[static_cast<size_t>(y) * static_cast<size_t>(page.width) + static_cast<size_t>(x)] &
                  0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, 100);
  }
}

// A print into folders too long for the status bar's first part: the bar
// still names the file, whole, leaving out folders that do not fit.
TEST_F(ProgramTest, APrintNamesItsFileInTheStatusBarWhateverItsFolders) {
  Start();
  const std::filesystem::path folder = std::filesystem::path(dir_ / "a folder with a rather long name for printed pages") /
                                       "and another one beneath it";
  std::filesystem::create_directories(folder);
  const std::string pdf = (folder / "suite-page.pdf").string();
  plat::setFilePrinterPath(pdf);
  plat::test::answerPageSetup({true, 2, 0, false, {}});
  Menu(40023);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string shown = Status(1);
  // Its name whole: after "Printed to " where that fits too.
  EXPECT_TRUE(shown.rfind("Printed to ", 0) == 0 || shown == "suite-page.pdf") << shown;
  EXPECT_TRUE(shown.ends_with("suite-page.pdf")) << shown;
  // The text fits its part, measured in the bar's own font.
  const plat::Hdc dc = plat::createCompatibleDc(0);
  plat::Size s{};
  ASSERT_TRUE(plat::getTextExtent(dc, shown, s));
  plat::deleteDc(dc);
  EXPECT_LE(s.cx, plat::statusBarPartRect(StatusBar(), 0).width() - 4) << shown;
  plat::setFilePrinterPath("");  // the automatic names again
}
