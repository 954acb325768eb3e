// The printer catalogue, printer contexts and PDF documents.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/dlg/CommonDialogs.h"
#include "platform/gdi/Gdi.h"
#include "platform/print/Capture.h"
#include "platform/print/PrintSystem.h"
#include "platform/print/Printer.h"
#include "platform/test/Test.h"
#include "tests/platform/os/HeldFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SilentPrintServer.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// Until every question to the print system is over (no lpstat left, so
// that a test's look at this process's children sees only its lp).
void WaitForEveryAnswer() {
  EXPECT_TRUE(testsupport::PollUntil([] {
    takePrintSystemAnswers();
    return printSystemState() != PrintSystemState::kAsking;
  }));
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quillon-print-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    resetGdi();
    resetPrinters();
    if (!oldPath_.empty()) setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
  }
  // Puts a shell script of that name first on PATH. Each script goes into
  // a folder of its own: a tool made anew never changes the script that a
  // shell started a moment ago has yet to read.
  void fakeTool(const std::string& name, const std::string& body) {
    const fs::path bin = dir_ / ("bin" + std::to_string(++tools_));
    const fs::path p = bin / name;
    fs::create_directories(bin);
    std::ofstream(p) << "#!/bin/sh\n" << body;
    fs::permissions(p, fs::perms::owner_all);
    if (oldPath_.empty()) oldPath_ = std::getenv("PATH");
    setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // A page with lines, shapes and text in each face.
  static void drawPage(Hdc dc, int n) {
    HPen pen = createPen(kPenDash, 3, makeRgb(200, 0, 0));
    HBrush brush = createHatchBrush(kHatchCross, makeRgb(0, 0, 160));
    selectObject(dc, pen);
    selectObject(dc, brush);
    moveTo(dc, 100, 100);
    lineTo(dc, 2000, 900);
    rectangle(dc, 200, 1000, 1400, 1800);
    ellipse(dc, 1600, 1000, 2800, 1800);
    pie(dc, 200, 2000, 1400, 3200, 1400, 2600, 800, 2000);
    const Point star[] = {{2200, 2000}, {2700, 3200}, {1700, 2500}, {2800, 2500}, {1800, 3200}};
    polygon(dc, star);
    const char* faces[] = {"Arial", "Times New Roman", "Courier New", "Symbol"};
    int y = 3600;
    for (const char* face : faces) {
      LogFont lf;
      lf.faceName = face;
      lf.height = -120;
      lf.weight = n == 2 ? 700 : 400;
      lf.charSet = std::string(face) == "Symbol" ? kSymbolCharSet : kAnsiCharSet;
      HFont f = createFont(lf);
      HFont old = selectObject(dc, f);
      textOut(dc, 200, y, "Page " + std::to_string(n) + " abg");
      selectObject(dc, old);
      deleteObject(f);
      y += 200;
    }
    selectObject(dc, getStockObject(Stock::kBlackPen));
    selectObject(dc, getStockObject(Stock::kWhiteBrush));
    deleteObject(pen);
    deleteObject(brush);
  }

  fs::path dir_;
  std::string oldPath_;
  int tools_ = 0;
};

TEST_F(PrinterTest, CatalogueHasTheFilePrinterFirst) {
  // a print system with no queue, as lpstat tells it where no scheduler runs
  fakeTool("lpstat", "[ \"$1\" = -d ] && echo 'no system default destination'\nexit 0\n");
  refreshPrinters();
  waitForPrinters("");
  EXPECT_EQ(printSystemState(), PrintSystemState::kNoQueues);
  ASSERT_EQ(printerList().size(), 1u);
  EXPECT_EQ(printerList()[0].name, kFilePrinterName);
  EXPECT_TRUE(printerList()[0].isDefault);
  EXPECT_EQ(defaultPrinterName(), kFilePrinterName);
}

TEST_F(PrinterTest, CupsQueuesAndTheirDefaultComeFromLpstat) {
  fakeTool("lpstat",
           "case \"$1\" in\n"
           "  -e) printf 'office\\nlab_colour\\nbad name\\n' ;;\n"
           "  -d) echo 'system default destination: lab_colour' ;;\n"
           "esac\n");
  refreshPrinters();
  waitForPrinters("");
  const std::vector<PrinterInfo>& list = printerList();
  ASSERT_EQ(list.size(), 3u);  // the name with a blank is not a queue name
  EXPECT_EQ(list[1].name, "office");
  EXPECT_EQ(list[2].name, "lab_colour");
  EXPECT_EQ(defaultPrinterName(), "lab_colour");
  EXPECT_TRUE(list[2].isDefault);
  EXPECT_FALSE(list[0].isDefault);
}

// The list a caller holds is the list as it was when taken: the answers
// taken in later change the catalogue, never the list held.
TEST_F(PrinterTest, AListHeldStaysAsItWasTaken) {
  fakeTool("lpstat", testsupport::ShellWaitingFor((dir_ / "go").string()) +
                         "case \"$1\" in -e) echo office ;; -d) echo 'system default destination: office' ;; esac\n");
  refreshPrinters();
  const std::vector<PrinterInfo>& held = printerList();
  ASSERT_EQ(held.size(), 1u);
  std::ofstream(dir_ / "go") << "go";
  waitForPrinters("");
  ASSERT_EQ(printerList().size(), 2u) << "the answers did not come";
  ASSERT_EQ(held.size(), 1u) << "the list held changed with the answers";
  EXPECT_EQ(held[0].name, kFilePrinterName);
  EXPECT_TRUE(held[0].isDefault);
}

// The catalogue the print system's answers make as they come in, and
// whether a print on the default or on "office" has the answers it needs:
// the file printer is the default only where the queues or the default
// were not told (or no default is named that the list holds); a queue
// whose paper was not told keeps A4 and stays the default. Where the
// asking stands says what went unanswered; answers that can no longer be
// whole are asked again at the next page set-up, also while a queue's
// paper is still out.
TEST(PrintSystemAnswersTest, TheCatalogueAndWhatAPrintWaitsFor) {
  using print::Asked;
  const PrinterMedia letter{21590, 27940, 318, 423, 318, 1270};
  auto paper = [&](Asked asked, PrinterMedia m = {}) { return print::PaperAnswer{asked, m, false}; };
  const auto kAsking = PrintSystemState::kAsking, kAnswered = PrintSystemState::kAnswered,
             kSilent = PrintSystemState::kSilent, kFailed = PrintSystemState::kFailed,
             kUnlisted = PrintSystemState::kUnlisted, kPaperUntold = PrintSystemState::kPaperUntold,
             kNoQueues = PrintSystemState::kNoQueues;
  struct Case {
    const char* name;
    print::PrintSystemAnswers answers;
    size_t queues;
    std::string defaultName;  // "" the file printer
    PrintSystemState state;
    bool notWhole;  // asked again at the next page set-up, whatever is still out
    bool enoughForDefault, enoughForOffice;
    int officeWidth;  // the sheet office is given (0: not listed)
  } cases[] = {
      {"nothing answered yet", {}, 0, "", kAsking, false, false, false, 0},
      {"the default named, the list out", {Asked::kOut, {}, Asked::kAnswered, "office", {}}, 0, "", kAsking, false, false,
       false, 0},
      {"the list in, the default out",
       {Asked::kAnswered, {"office", "lab"}, Asked::kOut, "", {{"office", paper(Asked::kOut)}, {"lab", paper(Asked::kOut)}}},
       2, "", kAsking, false, false, false, 21000},
      {"both in, the default's paper out",
       {Asked::kAnswered, {"office", "lab"}, Asked::kAnswered, "office",
        {{"office", paper(Asked::kOut)}, {"lab", paper(Asked::kAnswered, letter)}}},
       2, "office", kAsking, false, false, false, 21000},
      {"the default's paper in, another's out",
       {Asked::kAnswered, {"office", "lab"}, Asked::kAnswered, "office",
        {{"office", paper(Asked::kAnswered, letter)}, {"lab", paper(Asked::kOut)}}},
       2, "office", kAsking, false, true, true, 21590},
      {"everything in",
       {Asked::kAnswered, {"office", "lab"}, Asked::kAnswered, "office",
        {{"office", paper(Asked::kAnswered, letter)}, {"lab", paper(Asked::kRefused)}}},
       2, "office", kAnswered, false, true, true, 21590},
      {"no queue named", {Asked::kAnswered, {}, Asked::kAnswered, "", {}}, 0, "", kNoQueues, true, true, true, 0},
      {"no default", {Asked::kAnswered, {"office"}, Asked::kAnswered, "", {{"office", paper(Asked::kAnswered, letter)}}},
       1, "", kAnswered, false, true, true, 21590},
      {"the default not listed",
       {Asked::kAnswered, {"lab"}, Asked::kAnswered, "office", {{"lab", paper(Asked::kAnswered, letter)}}}, 1, "",
       kUnlisted, true, true, true, 0},
      {"an empty list beside a named default", {Asked::kAnswered, {}, Asked::kAnswered, "office", {}}, 0, "", kUnlisted, true,
       true, true, 0},
      {"the list silent", {Asked::kSilent, {}, Asked::kAnswered, "office", {}}, 0, "", kSilent, true, true, true, 0},
      {"the list failed", {Asked::kFailed, {}, Asked::kAnswered, "office", {}}, 0, "", kFailed, true, true, true, 0},
      {"the default silent", {Asked::kAnswered, {"office"}, Asked::kSilent, "", {{"office", paper(Asked::kRefused)}}}, 1,
       "", kSilent, true, true, true, 21000},
      {"the default failed", {Asked::kAnswered, {"office"}, Asked::kFailed, "", {{"office", paper(Asked::kRefused)}}}, 1,
       "", kFailed, true, true, true, 21000},
      {"one failed, the other silent", {Asked::kFailed, {}, Asked::kSilent, "", {}}, 0, "", kSilent, true, true, true, 0},
      {"the default's paper silent",
       {Asked::kAnswered, {"office"}, Asked::kAnswered, "office", {{"office", paper(Asked::kSilent)}}}, 1, "office",
       kPaperUntold, true, true, true, 21000},
      {"another queue's paper silent",
       {Asked::kAnswered, {"office", "lab"}, Asked::kAnswered, "office",
        {{"office", paper(Asked::kAnswered, letter)}, {"lab", paper(Asked::kSilent)}}},
       2, "office", kPaperUntold, true, true, true, 21590},
      {"a paper beyond reason",
       {Asked::kAnswered, {"office"}, Asked::kAnswered, "office", {{"office", paper(Asked::kAnswered, {-5, 27940})}}},
       1, "office", kAnswered, false, true, true, 21000},
      {"the default failed, a queue's paper still out",
       {Asked::kAnswered, {"office"}, Asked::kFailed, "", {{"office", paper(Asked::kOut)}}}, 1, "", kAsking, true, true,
       false, 21000},
      {"the list failed, the default still out", {Asked::kFailed, {}, Asked::kOut, "", {}}, 0, "", kAsking, true, false,
       true, 0},
      {"the default not listed, a queue's paper still out",
       {Asked::kAnswered, {"lab"}, Asked::kAnswered, "office", {{"lab", paper(Asked::kOut)}}}, 1, "", kAsking, true, true,
       true, 0},
      {"the default named with a control character",
       {Asked::kAnswered, {"office"}, Asked::kAnswered, "office\x1B[2J", {{"office", paper(Asked::kAnswered, letter)}}},
       1, "", kUnlisted, true, true, true, 21590},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const print::AnsweredCatalogue made = print::catalogueOf(c.answers);
    EXPECT_EQ(made.queues.size(), c.queues);
    EXPECT_EQ(made.defaultName, c.defaultName);
    EXPECT_EQ(made.state, c.state);
    EXPECT_EQ(made.notWhole, c.notWhole);
    EXPECT_EQ(print::answersEnoughFor(c.answers, ""), c.enoughForDefault);
    EXPECT_EQ(print::answersEnoughFor(c.answers, "office"), c.enoughForOffice);
    int width = 0;
    for (const PrinterInfo& q : made.queues) {
      if (q.name != "office") continue;
      width = q.media.width;
      EXPECT_EQ(q.paper, width == 21590 ? kPaperLetter : kPaperA4);
      EXPECT_EQ(q.media.left, width == 21590 ? 318 : 635);
    }
    EXPECT_EQ(width, c.officeWidth);
  }
}

// Whether the program takes the default queue lpstat -d names, whatever the
// bytes of its name: one whose name cannot be a queue's (longer than 127
// bytes, a blank or a control character in it), listed or not, and one
// the list does not hold are not taken, each said with why; a byte beyond
// ASCII is a queue name's as any other.
TEST(PrintSystemAnswersTest, ADefaultIsTakenOnlyWhereItsNameIsAQueuesAndTheListHoldsIt) {
  const std::string unlisted = "which lpstat -e does not list";
  const std::string control = "whose name holds a blank or a control character, which a queue's may not";
  const std::string longer = "whose name is longer than the 127 bytes a queue's may have";
  struct Case {
    std::string name;
    bool listed;
    std::string why;  // "" taken
  } cases[] = {
      {"", false, ""},
      {"office", true, ""},
      {"office", false, unlisted},
      {std::string(127, 'q'), true, ""},
      {std::string(128, 'q'), true, longer},
      {"q\x1B" + std::string(127, 'q'), false, longer},
      {"q\x9B[2J", true, ""},
      {"q\x9B[2J", false, unlisted},
      {"q\xFF", true, ""},
      {"\xD0\x9F\xD1\x80", true, ""},
      {"q\xFF", false, unlisted},
      {"q\x1B[2J", true, control},
      {"q\x1B[2J", false, control},
      {"q\tx", true, control},
      {"q\x07", false, control},
      {"\x1B]0;owned\x07q", true, control},
      {"q\x7F", true, control},
      {"my queue", true, control},
      {"q\r", true, control},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(queueNameShown(c.name) + (c.listed ? " listed" : ""));
    std::vector<std::string> queues = {"lab"};
    if (c.listed) queues.push_back(c.name);
    EXPECT_EQ(print::whyDefaultNotTaken(c.name, queues), c.why);
  }
}

using Clock = std::chrono::steady_clock;

// Whether the asking that refreshPrinters() started between `before` and
// `after` gave its questions their time from its start.
void ExpectQuestionsTimedFromTheAsking(Clock::time_point before, Clock::time_point after) {
  const Clock::time_point deadline = printSystemDeadline();
  EXPECT_GE(deadline, before + std::chrono::seconds(kQuestionSeconds));
  EXPECT_LE(deadline, after + std::chrono::seconds(kQuestionSeconds));
}

// An lpstat that does not end: one that names a queue, closes its output
// and lives on, and one that says nothing and lives on. A look at the
// catalogue waits for neither (it still finds the asking out); each
// question is given up in its own time, not before the deadline the asking
// set (lpstat ended with what it started), the list holds the file printer
// alone and says that the print system did not answer; a print dialog asks
// again, and finds the queues of an lpstat that answers then.
TEST_F(PrinterTest, AnLpstatThatDoesNotEndIsEndedInItsTime) {
  const std::string pids = (dir_ / "lpstat").string();
  struct Case {
    const char* name;
    std::string lpstat;
  } cases[] = {
      {"closes its output and lives on", "echo $$ > '" + pids + "'.\"$1\"\necho office\nexec >&-\n" +
                                             testsupport::ShellLivingWithTest()},
      {"says nothing and lives on", "echo $$ > '" + pids + "'.\"$1\"\n" + testsupport::ShellLivingWithTest()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakeTool("lpstat", c.lpstat);
    const pid_t child = testsupport::ForkChild([&]() -> int {
      const auto before = Clock::now();
      refreshPrinters();
      ExpectQuestionsTimedFromTheAsking(before, Clock::now());
      EXPECT_EQ(printerList().size(), 1u);
      EXPECT_EQ(defaultPrinterName(), kFilePrinterName);
      EXPECT_EQ(printSystemState(), PrintSystemState::kAsking) << "the look at the catalogue waited for lpstat";
      waitForPrinters("");
      EXPECT_GE(Clock::now(), printSystemDeadline()) << "lpstat was given up before its time";
      EXPECT_EQ(printSystemState(), PrintSystemState::kSilent);
      EXPECT_EQ(printerList().size(), 1u);
      EXPECT_EQ(defaultPrinterName(), kFilePrinterName);
      for (const char* question : {"-e", "-d"}) {
        const std::string pid = testsupport::ReadFile(pids + "." + question);
        EXPECT_FALSE(pid.empty()) << "lpstat " << question << " did not run";
        if (!pid.empty()) {
          EXPECT_TRUE(testsupport::PollUntil([&] { return testsupport::ProcessGone(std::stoi(pid)); },
                                             testsupport::kGonePatience))
              << "lpstat " << question << " lives on";
        }
      }
      fakeTool("lpstat", "case \"$1\" in -e) echo office ;; -d) echo 'system default destination: office' ;; esac\n");
      EXPECT_EQ(printerList().size(), 1u) << "asked again outside a print dialog";
      printerListForDialog();
      waitForPrinters("");
      if (printerList().size() != 2u) {
        ADD_FAILURE() << "a print dialog did not ask again";
        return 1;
      }
      EXPECT_EQ(printerList()[1].name, "office");
      EXPECT_EQ(defaultPrinterName(), "office");
      return 0;
    });
    EXPECT_TRUE(testsupport::ExitedWith(testsupport::WaitChild(child, std::chrono::seconds(90)), 0))
        << "the list was still being read after a minute and a half: lpstat's end was waited for without a limit";
  }
}

// An lpstat -e that names its queue and ends at once, leaving a process
// that holds its output open: its answer is what it wrote until its end,
// taken then (not given up at the end of its time, as it would be had the
// list waited for what it left running), and what it left running goes
// with it.
TEST_F(PrinterTest, AnLpstatThatLeavesAProcessHoldingItsOutputIsAnsweredAtItsEnd) {
  const std::string left = (dir_ / "left.pid").string();
  fakeTool("lpstat", "case \"$1\" in\n"
                     "  -e) echo office\n"
                     "      sh -c 'echo $$ > \"" + left + "\"; " + testsupport::ShellLivingWithTest() + "' &\n"
                     "      while [ ! -s '" + left + "' ]; do sleep 0.01; done\n"
                     "      exit 0 ;;\n"
                     "  -d) echo 'system default destination: office' ;;\n"
                     "esac\n");
  const pid_t child = testsupport::ForkChild([&]() -> int {
    refreshPrinters();
    waitForPrinters("");
    EXPECT_EQ(printSystemState(), PrintSystemState::kAnswered) << "the list waited for what lpstat left running";
    EXPECT_EQ(printerList().size(), 2u);
    EXPECT_EQ(defaultPrinterName(), "office");
    const std::string pid = testsupport::ReadFile(left);
    EXPECT_FALSE(pid.empty()) << "lpstat left nothing running";
    if (!pid.empty()) {
      EXPECT_TRUE(testsupport::PollUntil([&] { return testsupport::ProcessGone(std::stoi(pid)); },
                                         testsupport::kGonePatience))
          << "what lpstat left running lives on";
    }
    return 0;
  });
  EXPECT_TRUE(testsupport::ExitedWith(testsupport::WaitChild(child, std::chrono::seconds(90)), 0));
}

// A print server that takes the question for a queue's paper and never
// answers (through libcups), and a question that does not end by itself
// (held until the test lets it go): the look at the catalogue waits for
// neither; the question is given up in its time, at the deadline the
// asking set and not before, never waited for past it (the question still
// out when it is given up), and the queue, listed with A4 and a
// quarter-inch edge, stays the default: the print goes to it, and lp tells
// its own refusal if it has one.
TEST_F(PrinterTest, APrintServerThatDoesNotAnswerIsGivenUpInItsTime) {
  fakeTool("lpstat", "case \"$1\" in -e) echo office ;; -d) echo 'system default destination: office' ;; esac\n");
  // (shared with the held question's thread, which may outlive the test)
  struct Held {
    std::atomic<bool> asked{false}, let{false}, told{false};
  };
  const auto held = std::make_shared<Held>();
  for (const bool throughLibcups : {true, false}) {
    SCOPED_TRACE(throughLibcups ? "a print server that never answers" : "a question that does not end by itself");
    std::optional<testsupport::SilentPrintServer> silent;
    if (throughLibcups) {
      silent.emplace();
      ASSERT_TRUE(silent->listening());
    } else {
      setCupsMediaSourceForTest([held](const std::string&, PrinterMedia&, bool&, Clock::time_point) {
        held->asked = true;
        testsupport::PollUntil([&] { return held->let.load(); }, std::chrono::minutes(1));
        held->told = true;
        return false;
      });
    }
    const auto before = Clock::now();
    refreshPrinters();
    ExpectQuestionsTimedFromTheAsking(before, Clock::now());
    EXPECT_EQ(printSystemState(), PrintSystemState::kAsking) << "the look at the catalogue waited for the paper";
    waitForPrinters("");
    EXPECT_GE(Clock::now(), printSystemDeadline()) << "the paper was given up before its time";
    if (!throughLibcups) {
      EXPECT_TRUE(held->asked) << "the paper was not asked";
      EXPECT_FALSE(held->told) << "the paper was waited for past its time";
      held->let = true;
      setCupsMediaSourceForTest(nullptr);
    }
    EXPECT_EQ(printSystemState(), PrintSystemState::kPaperUntold);
    EXPECT_EQ(defaultPrinterName(), "office");
    ASSERT_EQ(printerList().size(), 2u);
    EXPECT_EQ(printerList()[1].name, "office");
    const PrinterMedia m = printerList()[1].media;
    EXPECT_EQ((std::vector<int>{m.width, m.length, m.left, m.top, m.right, m.bottom}),
              (std::vector<int>{21000, 29700, 635, 635, 635, 635}));
    resetPrinters();
  }
}

TEST_F(PrinterTest, PrinterContextReportsItsPage) {
  setPrintersForTest(true, false);
  PrintSettings s;
  Hdc dc = createPrinterDc(kFilePrinterName, s);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(getDeviceCaps(dc, Cap::kLogPixelsX), 600);
  EXPECT_EQ(getDeviceCaps(dc, Cap::kPhysicalWidth), 4961);   // 210 mm
  EXPECT_EQ(getDeviceCaps(dc, Cap::kPhysicalHeight), 7016);  // 297 mm
  EXPECT_EQ(getDeviceCaps(dc, Cap::kPhysicalOffsetX), 0);
  EXPECT_EQ(getDeviceCaps(dc, Cap::kNumColors), -1);  // more than 256
  EXPECT_EQ(getDeviceCaps(dc, Cap::kTechnology), kTechRasterPrinter);
  deleteDc(dc);
  s.orientation = kLandscape;
  s.paper = kPaperLetter;
  dc = createPrinterDc(kFilePrinterName, s);
  EXPECT_EQ(getDeviceCaps(dc, Cap::kPhysicalWidth), 6600);  // 11 inches
  EXPECT_EQ(getDeviceCaps(dc, Cap::kHorzRes), 6600);
  EXPECT_EQ(getDeviceCaps(dc, Cap::kVertRes), 5100);
  deleteDc(dc);
  EXPECT_EQ(createPrinterDc("no such printer", s), 0u);
}

TEST_F(PrinterTest, TwoPageDocumentIsAValidPdf) {
  setPrintersForTest(true, false);
  const std::string pdf = (dir_ / "test.pdf").string();
  Hdc dc = createPrinterDc(kFilePrinterName, PrintSettings{});
  ASSERT_GT(startDoc(dc, "Quillon test", pdf), 0) << lastPrintError();
  for (int page = 1; page <= 2; ++page) {
    ASSERT_GT(startPage(dc), 0);
    drawPage(dc, page);
    ASSERT_GT(endPage(dc), 0) << lastPrintError();
  }
  ASSERT_GT(endDoc(dc), 0) << lastPrintError();
  deleteDc(dc);
  ASSERT_TRUE(fs::exists(pdf));

  std::string out;
  EXPECT_EQ(print::runCapture({"qpdf", "--check", pdf}, out, 60), 0) << out;
  ASSERT_EQ(print::runCapture({"pdfinfo", pdf}, out, 60), 0);
  EXPECT_NE(out.find("Pages:           2"), std::string::npos) << out;
  EXPECT_NE(out.find("595.276 x 841.89 pts (A4)"), std::string::npos) << out;
  EXPECT_NE(out.find("Title:           Quillon test"), std::string::npos) << out;
  const std::string prefix = (dir_ / "page").string();
  ASSERT_EQ(print::runCapture({"pdftoppm", "-r", "20", "-png", pdf, prefix}, out, 60), 0);
  EXPECT_TRUE(fs::exists(prefix + "-1.png"));
  EXPECT_TRUE(fs::exists(prefix + "-2.png"));
  // the fonts went into the file
  ASSERT_EQ(print::runCapture({"pdffonts", pdf}, out, 60), 0);
  EXPECT_NE(out.find("LiberationSerif"), std::string::npos) << out;
  EXPECT_NE(out.find("StandardSymbolsPS"), std::string::npos) << out;
}

// A long text clipped to a box puts into the PDF only the glyphs that can
// show there, and the sheet is the sheet of the part of it that shows,
// drawn where it stood.
TEST_F(PrinterTest, AClippedTextPrintsWhatShowsOfIt) {
  setPrintersForTest(true, false);
  std::string text;
  while (text.size() < 100000) text += "Resistivity of layer 2 (ohm-m); ";
  const Rect box{1000, 1000, 2200, 1400};
  // Prints `part` of the text as if the whole text began at x = -400000.
  auto print = [&](const std::string& name, size_t from, size_t count) {
    const std::string pdf = (dir_ / name).string();
    Hdc dc = createPrinterDc(kFilePrinterName, PrintSettings{});
    EXPECT_GT(startDoc(dc, "clip", pdf), 0) << lastPrintError();
    startPage(dc);
    LogFont lf;
    lf.faceName = "Arial";
    lf.height = -150;
    HFont f = createFont(lf);
    HFont old = selectObject(dc, f);
    Size before;
    getTextExtent(dc, std::string_view(text).substr(0, from), before);
    setBkMode(dc, kTransparent);
    extTextOut(dc, -400000 + before.cx, 1200, kEtoClipped, &box, std::string_view(text).substr(from, count));
    selectObject(dc, old);
    deleteObject(f);
    endPage(dc);
    EXPECT_GT(endDoc(dc), 0) << lastPrintError();
    deleteDc(dc);
    return pdf;
  };
  // The part that reaches the box, and some glyphs either side of it.
  HFont probe = createFont([] {
    LogFont lf;
    lf.faceName = "Arial";
    lf.height = -150;
    return lf;
  }());
  Hdc measure = createPrinterDc(kFilePrinterName, PrintSettings{});
  selectObject(measure, probe);
  size_t from = 0;
  Size w;
  while (getTextExtent(measure, std::string_view(text).substr(0, from + 1), w) && -400000 + w.cx < box.left - 600) ++from;
  deleteDc(measure);
  deleteObject(probe);
  const std::string whole = print("whole.pdf", 0, text.size());
  const std::string part = print("part.pdf", from, 60);
  EXPECT_LT(fs::file_size(whole), fs::file_size(part) + 2000) << "only the glyphs that show are in the file";
  std::string out;
  for (const std::string& pdf : {whole, part})
    ASSERT_EQ(print::runCapture({"pdftoppm", "-r", "40", "-png", "-singlefile", pdf, pdf}, out, 60), 0) << out;
  std::ifstream a(whole + ".png", std::ios::binary), b(part + ".png", std::ios::binary);
  const std::string pa((std::istreambuf_iterator<char>(a)), {}), pb((std::istreambuf_iterator<char>(b)), {});
  EXPECT_TRUE(pa == pb) << "the sheets differ";
  ASSERT_EQ(print::runCapture({"pdftotext", part, "-"}, out, 60), 0);
  EXPECT_NE(out.find_first_not_of(" \n\f"), std::string::npos) << "the part shows";
}

TEST_F(PrinterTest, AnOldFileIsReplacedOnlyByAFinishedDocument) {
  setPrintersForTest(true, false);
  const fs::path pdf = dir_ / "keep.pdf";
  std::ofstream(pdf) << "old";
  Hdc dc = createPrinterDc(kFilePrinterName, PrintSettings{});
  ASSERT_GT(startDoc(dc, "x", pdf.string()), 0);
  startPage(dc);
  drawPage(dc, 1);
  endPage(dc);
  abortDoc(dc);
  EXPECT_EQ(slurp(pdf), "old");
  startDoc(dc, "x", pdf.string());
  startPage(dc);
  deleteDc(dc);  // a context deleted mid-document prints nothing
  EXPECT_EQ(slurp(pdf), "old");
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "temporary files left behind";
}

// The file printer's PDF is the user's file like any other: a new one gets
// 0666 less the umask, a replaced one keeps its bits and the link to it.
TEST_F(PrinterTest, PdfFilesGetTheUsersPermissionBits) {
  setPrintersForTest(true, false);
  const mode_t mask = ::umask(022);
  auto print = [](const std::string& path) {
    Hdc dc = createPrinterDc(kFilePrinterName, PrintSettings{});
    ASSERT_GT(startDoc(dc, "x", path), 0) << lastPrintError();
    startPage(dc);
    drawPage(dc, 1);
    endPage(dc);
    ASSERT_GT(endDoc(dc), 0) << lastPrintError();
    deleteDc(dc);
  };
  const fs::path pdf = dir_ / "new.pdf";
  print(pdf.string());
  struct stat st {};
  ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ASSERT_EQ(::chmod(pdf.c_str(), 0600), 0);
  fs::create_symlink(pdf, dir_ / "link.pdf");
  print((dir_ / "link.pdf").string());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.pdf"));
  ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(slurp(pdf).substr(0, 5), "%PDF-");
  ::umask(mask);
}

TEST_F(PrinterTest, CallsOutOfOrderFail) {
  setPrintersForTest(true, true);
  Hdc dc = createPrinterDc(kRecordingPrinterName, PrintSettings{});
  EXPECT_LE(startPage(dc), 0);
  EXPECT_LE(endDoc(dc), 0);
  EXPECT_GT(startDoc(dc, "doc"), 0);
  EXPECT_LE(startDoc(dc, "doc"), 0);
  EXPECT_LE(endPage(dc), 0);
  EXPECT_EQ(lastPrintError(), "no page is open");
  deleteDc(dc);
  EXPECT_LE(startDoc(dc, "doc"), 0);  // a deleted context

  setPrintersForTest(false, false);
  EXPECT_EQ(defaultPrinterName(), "");
  EXPECT_EQ(createPrinterDc(kFilePrinterName, PrintSettings{}), 0u);
  PrinterSettings none;
  EXPECT_FALSE(defaultPrinter(none));  // page set-up has no printer to start from
}

TEST_F(PrinterTest, PageSetupStartsFromTheDefaultPrinter) {
  fakeTool("lpstat", "exit 1\n");
  refreshPrinters();
  PrinterSettings p;
  ASSERT_TRUE(defaultPrinter(p));
  EXPECT_EQ(p.device, kFilePrinterName);
  EXPECT_EQ(p.paperWidth, 2100);
  EXPECT_EQ(p.printQuality, 600);
  p.orientation = kLandscape;
  Hdc dc = createPrinterDc(p);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(getDeviceCaps(dc, Cap::kPhysicalWidth), 7016);
  deleteDc(dc);
}

TEST_F(PrinterTest, RecordingPrinterKeepsEachPagesCalls) {
  setPrintersForTest(false, true);
  Hdc dc = createPrinterDc(kRecordingPrinterName, PrintSettings{});
  startDoc(dc, "Plot");
  moveTo(dc, 0, 0);
  lineTo(dc, 5, 5);  // between pages: not on any page
  startPage(dc);
  moveTo(dc, 10, 10);
  lineTo(dc, 20, 10);
  endPage(dc);
  startPage(dc);
  rectangle(dc, 1, 2, 3, 4);
  endDoc(dc);  // ends the open page too
  deleteDc(dc);
  ASSERT_EQ(recordedPages().size(), 2u);
  EXPECT_EQ(recordedDocName(), "Plot");
  ASSERT_EQ(recordedPages()[0].size(), 1u);
  EXPECT_EQ(describeCall(recordedPages()[0][0]), "line 10,10 20,10 pen=0/1/#000000 rop=13");
  EXPECT_EQ(describeCall(recordedPages()[1][0]), "rectangle 1,2,3,4 pen=0/1/#000000 brush=#ffffff rop=13");
}

TEST_F(PrinterTest, CupsJobsAreHandedToLpWithAnArgumentVector) {
  const fs::path log = dir_ / "lp.log";
  fakeTool("lpstat", "[ \"$1\" = -e ] && echo office\nexit 0\n");
  fakeTool("lp", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log.string() + "'; done\n"
                 "test -s \"$8\" || exit 3\n");
  refreshPrinters();
  WaitForEveryAnswer();
  PrintSettings s;
  s.copies = 2;
  Hdc dc = createPrinterDc("office", s);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(getDeviceCaps(dc, Cap::kPhysicalOffsetX), 150);
  ASSERT_GT(startDoc(dc, "Suite; rm -rf $HOME"), 0);
  startPage(dc);
  drawPage(dc, 1);
  endPage(dc);
  ASSERT_GT(endDoc(dc), 0) << lastPrintError();
  deleteDc(dc);
  std::istringstream args(slurp(log));
  std::vector<std::string> words;
  for (std::string w; std::getline(args, w);) words.push_back(w);
  ASSERT_EQ(words.size(), 8u) << slurp(log);
  EXPECT_EQ(words[0], "-d");
  EXPECT_EQ(words[1], "office");
  EXPECT_EQ(words[3], "2");
  EXPECT_EQ(words[5], "Suite; rm -rf $HOME");  // one word, never a shell command
  EXPECT_EQ(words[6], "--");
  EXPECT_FALSE(fs::exists(words[7])) << "the spooled file is removed";

  fakeTool("lp", "exit 1\n");
  dc = createPrinterDc("office", s);
  startDoc(dc, "x");
  startPage(dc);
  lineTo(dc, 10, 10);
  EXPECT_LE(endDoc(dc), 0);
  EXPECT_NE(lastPrintError().find("lp refused"), std::string::npos);
  deleteDc(dc);
}

// Whether a process this one started (an lp) has ended and waits to be
// reaped.
bool ALpEnded() {
  std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
  for (pid_t pid; children >> pid;)
    if (testsupport::ProcessState(pid) == 'Z') return true;
  return false;
}

// A queue's job: a context on "office" with one line drawn, its document
// started (the copy for the queue made in the temporary folder `temp`).
class QueueJobTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    fs::create_directories(dir_ / "temp");
    if (const char* t = std::getenv("TEMP")) oldTemp_ = t, hadTemp_ = true;
    setenv("TEMP", (dir_ / "temp").c_str(), 1);
    fakeTool("lpstat", "[ \"$1\" = -e ] && echo office\nexit 0\n");
  }
  void TearDown() override {
    setQueueJobsWatchableForTest(-1);
    unsetenv("QUILLON_TEST_QUEUE_SECONDS");
    if (hadTemp_) setenv("TEMP", oldTemp_.c_str(), 1);
    else unsetenv("TEMP");
    // lp goes on waiting: it is let go before its folder goes
    std::ofstream(dir_ / "go") << "go";
    leaveQueueJobs();
    testsupport::PollUntil([&] { return !testsupport::SomeFileHeld((dir_ / "temp").string()); });
    PrinterTest::TearDown();
  }
  // lp as a script of `body`; the job ready to end.
  Hdc Job(const std::string& lp) {
    fakeTool("lp", lp);
    refreshPrinters();
    WaitForEveryAnswer();
    Hdc dc = createPrinterDc("office", PrintSettings{});
    EXPECT_NE(dc, 0u);
    EXPECT_GT(startDoc(dc, "Suite"), 0);
    startPage(dc);
    lineTo(dc, 100, 100);
    return dc;
  }
  std::vector<std::string> Temp() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "temp")) names.push_back(e.path().string());
    return names;
  }
  // lp that waits until the test lets it go (or its process is gone).
  std::string Waiting(const std::string& then) { return testsupport::ShellWaitingFor((dir_ / "go").string()) + then; }
  std::string oldTemp_;
  bool hadTemp_ = false;
};

// A refusal comes with lp's status and its own words (in Latin-1, lines
// kept, blank ends gone); the copy goes with lp.
TEST_F(QueueJobTest, ARefusalCarriesLpsStatusAndWords) {
  Hdc dc = Job("echo 'lp: The printer or class does not exist.' >&2\nprintf '\\n\\302\\251 CUPS \\342\\204\\242\\n\\n'\nexit 1\n");
  EXPECT_LE(endDoc(dc), 0);
  const QueueOutcome& o = lastQueueOutcome();
  EXPECT_EQ(o.kind, QueueOutcome::kRefused);
  EXPECT_EQ(o.queue, "office");
  EXPECT_EQ(o.document, "Suite");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.words, "lp: The printer or class does not exist.\n\n\xA9 CUPS ?");
  EXPECT_EQ(lastPrintError(), "lp refused the job (status 1): " + o.words);
  EXPECT_TRUE(lastPrintedQueue().empty());
  EXPECT_TRUE(Temp().empty());
  deleteDc(dc);

  dc = Job("kill -TERM $$\n");
  EXPECT_LE(endDoc(dc), 0);
  EXPECT_EQ(lastQueueOutcome().kind, QueueOutcome::kRefused);
  EXPECT_EQ(lastQueueOutcome().signal, SIGTERM);
  EXPECT_EQ(lastQueueOutcome().status, -1);
  EXPECT_TRUE(Temp().empty());
  deleteDc(dc);
}

// Watched where the platform can watch, a job's endDoc returns once lp
// runs, the copy held by lp; the outcome comes when lp ends, and the copy
// goes. Where it cannot, endDoc waits as it always does.
TEST_F(QueueJobTest, AWatchedJobIsToldWhenLpEnds) {
  setQueueJobsWatchableForTest(1);
  Hdc dc = Job(Waiting("echo 'request id is office-7 (1 file(s))'\n"));
  ASSERT_GT(endDoc(dc, true), 0) << lastPrintError();
  deleteDc(dc);
  EXPECT_EQ(lastWatchedQueue(), "office");
  EXPECT_EQ(lastQueueOutcome().kind, QueueOutcome::kNone);
  EXPECT_TRUE(lastPrintedQueue().empty());
  ASSERT_EQ(Temp().size(), 1u);
  EXPECT_EQ(fs::path(Temp()[0]).filename().string().substr(0, 3), "qpr");
  EXPECT_TRUE(testsupport::HeldByAProcess(Temp()[0]));
  EXPECT_EQ(queueJobsRunning(), 1u);
  EXPECT_TRUE(takeQueueOutcomes(0).empty());

  std::ofstream(dir_ / "go") << "go";
  std::vector<QueueOutcome> told;
  ASSERT_TRUE(testsupport::PollUntil([&] { return !(told = takeQueueOutcomes(100)).empty(); }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].kind, QueueOutcome::kTaken);
  EXPECT_EQ(told[0].queue, "office");
  EXPECT_EQ(told[0].words, "request id is office-7 (1 file(s))");
  EXPECT_EQ(queueJobsRunning(), 0u);
  EXPECT_TRUE(Temp().empty());

  setQueueJobsWatchableForTest(0);
  dc = Job("exit 0\n");
  EXPECT_GT(endDoc(dc, true), 0);
  EXPECT_TRUE(lastWatchedQueue().empty());
  EXPECT_EQ(lastPrintedQueue(), "office");
  EXPECT_EQ(lastQueueOutcome().kind, QueueOutcome::kTaken);
  EXPECT_EQ(queueJobsRunning(), 0u);
  deleteDc(dc);
}

// lp that does not end within its time: the job fails as not answered, and
// its copy stays held while lp runs on; its end is told when it comes (the
// page taken or refused after all), and the copy goes then. One still
// running when the program ends keeps its copy; one that has ended by then
// loses it.
TEST_F(QueueJobTest, LpThatDoesNotAnswerInItsTimeKeepsItsCopyAndIsToldWhenItEnds) {
  setenv("QUILLON_TEST_QUEUE_SECONDS", "1", 1);
  struct Case {
    const char* then;
    QueueOutcome::Kind kind;
    int status;
    const char* words;
  } cases[] = {
      {"echo 'request id is office-9'\nexit 0\n", QueueOutcome::kTaken, 0, "request id is office-9"},
      {"echo 'lp: Forbidden' >&2\nexit 1\n", QueueOutcome::kRefused, 1, "lp: Forbidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    fs::remove(dir_ / "go");
    Hdc dc = Job(Waiting(c.then));
    EXPECT_LE(endDoc(dc), 0);
    deleteDc(dc);
    ASSERT_EQ(lastQueueOutcome().kind, QueueOutcome::kNoAnswer) << "endDoc waited for lp past its time";
    EXPECT_EQ(lastQueueOutcome().seconds, 1);
    EXPECT_EQ(lastPrintError(), "lp did not end within 1 s");
    ASSERT_EQ(Temp().size(), 1u);
    EXPECT_TRUE(testsupport::HeldByAProcess(Temp()[0]));
    EXPECT_EQ(queueJobsRunning(), 1u);
    EXPECT_TRUE(takeQueueOutcomes(0).empty()) << "its no-answer was told by endDoc";
    std::ofstream(dir_ / "go") << "go";
    std::vector<QueueOutcome> told;
    ASSERT_TRUE(testsupport::PollUntil([&] { return !(told = takeQueueOutcomes(100)).empty(); },
                                       std::chrono::seconds(60)))
        << "lp ended after its time and its end was never told";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, c.kind);
    EXPECT_EQ(told[0].queue, "office");
    EXPECT_EQ(told[0].status, c.status);
    EXPECT_EQ(told[0].words, c.words);
    EXPECT_EQ(queueJobsRunning(), 0u);
    EXPECT_TRUE(Temp().empty());
    EXPECT_TRUE(takeQueueOutcomes(0).empty()) << "told once";
  }

  fs::remove(dir_ / "go");
  setQueueJobsWatchableForTest(1);
  Hdc dc = Job(Waiting("exit 0\n"));
  ASSERT_GT(endDoc(dc, true), 0);
  deleteDc(dc);
  dc = Job("exit 0\n");
  ASSERT_GT(endDoc(dc, true), 0);
  deleteDc(dc);
  ASSERT_EQ(Temp().size(), 2u);
  ASSERT_TRUE(testsupport::PollUntil(ALpEnded));
  leaveQueueJobs();
  ASSERT_EQ(Temp().size(), 1u) << "the copy of the job whose lp has ended goes";
  EXPECT_TRUE(testsupport::HeldByAProcess(Temp()[0]));
  EXPECT_EQ(queueJobsRunning(), 0u);
}

// lp's words longer than a box shows are cut at the end of a line where
// one is near, else at a blank, else where they reach the box's share, and
// end with the mark that lp said more; words that fit are not marked.
TEST_F(QueueJobTest, LongWordsAreCutWithAMark) {
  struct Case {
    const char* name;
    std::string lp;
    std::string start;    // what the words begin with
    std::string last;     // how they end before the mark ("" cut where they reach the box's share)
  } cases[] = {
      {"2000 lines", "i=0; while [ $i -lt 2000 ]; do echo \"line $i of lp's long complaint\"; i=$((i+1)); done\nexit 1\n",
       "line 0 of lp's long complaint\nline 1 of", "line 31 of lp's long complaint"},
      {"one long line of words", "i=0; while [ $i -lt 400 ]; do printf 'word%03d ' $i; i=$((i+1)); done\nexit 1\n",
       "word000 word001", "word124"},
      {"one word", "head -c 3000 /dev/zero | tr '\\0' x\nexit 1\n", "xxxxxxxx", ""},
      {"words that fit", "echo 'lp: Forbidden'\nprintf '\\n\\n\\n\\n'\nexit 1\n", "lp: Forbidden", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hdc dc = Job(c.lp);
    EXPECT_LE(endDoc(dc), 0);
    deleteDc(dc);
    const std::string& words = lastQueueOutcome().words;
    EXPECT_EQ(words.rfind(c.start, 0), 0u) << words;
    EXPECT_LE(words.size(), 1000u + 20u);
    const std::string mark = "\n[... lp said more]";
    const bool marked = words.size() >= mark.size() && words.compare(words.size() - mark.size(), mark.size(), mark) == 0;
    if (std::string(c.name) == "words that fit") {
      EXPECT_EQ(words, "lp: Forbidden");
      continue;
    }
    ASSERT_TRUE(marked) << "cut with no mark: ..." << words.substr(words.size() - std::min<size_t>(words.size(), 60));
    const std::string shown = words.substr(0, words.size() - mark.size());
    if (c.last.empty()) {
      EXPECT_EQ(shown.size(), 1000u);
    } else {
      EXPECT_TRUE(shown.ends_with(c.last)) << "not cut at a line's or a word's end: ..."
                                               << shown.substr(shown.size() - std::min<size_t>(shown.size(), 60));
    }
  }
}

// Lines without words give way to those with words, whatever their number:
// a run of them stands as one blank line between two lines with words, and
// as nothing before the first or after the last.
TEST_F(QueueJobTest, LinesWithoutWordsGiveWayToTheReason) {
  struct Case {
    const char* name;
    std::string lp;
    std::string words;
  } cases[] = {
      {"999 blank lines first",
       "i=0; while [ $i -lt 999 ]; do echo; i=$((i+1)); done\necho 'lp: The printer is out of paper' >&2\nexit 1\n",
       "lp: The printer is out of paper"},
      {"blanks, tabs, returns and rules between",
       "echo 'lp: Forbidden'\ni=0; while [ $i -lt 300 ]; do printf ' \\t \\r\\n-----\\n\\n'; i=$((i+1)); done\n"
       "echo 'Ask the office (room 2)'\nprintf '***\\n\\n'\nexit 1\n",
       "lp: Forbidden\n\nAsk the office (room 2)"},
      // a letter of Latin-1, and letters beyond it (told as "?"), are words
      {"letters of other scripts", "printf '\\n\\303\\251\\n...\\n\\343\\202\\250\\343\\203\\251\\n' >&2\nexit 1\n",
       "\xE9\n\n??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hdc dc = Job(c.lp);
    EXPECT_LE(endDoc(dc), 0);
    deleteDc(dc);
    EXPECT_EQ(lastQueueOutcome().words, c.words);
  }
}

// The file printer's automatic output names take the first free number of
// the current directory, and never replace a file, even one that appears
// while the document is being drawn.
TEST_F(PrinterTest, AutomaticOutputNamesNeverReplaceAFile) {
  struct Name {
    const char* path;
    bool automatic;
  } names[] = {{"quillon-print-1.pdf", true}, {"quillon-print-120.pdf", true}, {"quillon-print-.pdf", false},
               {"quillon-print-1x.pdf", false}, {"dir/quillon-print-1.pdf", false}, {"quillon-print-1.pdf.pdf", false}};
  for (const Name& n : names) EXPECT_EQ(isAutomaticPrintName(n.path), n.automatic) << n.path;

  const fs::path old = fs::current_path();
  fs::current_path(dir_);
  setPrintersForTest(true, false);
  EXPECT_EQ(filePrinterOutput(), "quillon-print-1.pdf");
  PrinterSettings shown;
  ASSERT_TRUE(defaultPrinter(shown));
  EXPECT_EQ(shown.port, "quillon-print-1.pdf") << "the page set-up starts from it";
  auto print = [](const std::string& output) {
    Hdc dc = createPrinterDc(kFilePrinterName, PrintSettings{});
    startDoc(dc, "doc", output);
    startPage(dc);
    lineTo(dc, 100, 100);
    return dc;
  };
  Hdc dc = print("");
  EXPECT_GT(endDoc(dc), 0) << lastPrintError();
  deleteDc(dc);
  EXPECT_TRUE(fs::exists(dir_ / "quillon-print-1.pdf"));
  EXPECT_EQ(filePrinterOutput(), "quillon-print-2.pdf");
  dc = print("quillon-print-2.pdf");
  std::ofstream(dir_ / "quillon-print-2.pdf") << "someone else's";
  EXPECT_GT(endDoc(dc), 0) << lastPrintError();
  deleteDc(dc);
  EXPECT_EQ(slurp(dir_ / "quillon-print-2.pdf"), "someone else's");
  EXPECT_TRUE(fs::exists(dir_ / "quillon-print-3.pdf"));

  // The page set-up shows the next free name when the one it kept is taken.
  PageSetup ps;
  ps.hasPrinter = true;
  ps.printer = shown;
  test::answerPageSetup({});
  ASSERT_TRUE(pageSetupDialog(ps));
  EXPECT_EQ(ps.printer.port, "quillon-print-4.pdf");
  EXPECT_EQ(test::shownDialogs().back().output, "quillon-print-4.pdf");
  // A name of the user's own is kept as it is.
  ps.printer.port = "mine.pdf";
  test::answerPageSetup({});
  ASSERT_TRUE(pageSetupDialog(ps));
  EXPECT_EQ(ps.printer.port, "mine.pdf");
  fs::current_path(old);
}

// A file printer path set after the catalogue was published, with the
// default printer's settings taken before (their port an automatic name),
// is where the document goes; the default printer then shows it.
TEST_F(PrinterTest, TheSetFilePrinterPathTakesEffectAfterTheCatalogue) {
  const fs::path old = fs::current_path();
  fs::current_path(dir_);
  setPrintersForTest(true, false);
  PrinterSettings before;
  ASSERT_TRUE(defaultPrinter(before));
  ASSERT_EQ(before.port, "quillon-print-1.pdf");
  const std::string path = (dir_ / "set.pdf").string();
  setFilePrinterPath(path);
  PrinterSettings after;
  ASSERT_TRUE(defaultPrinter(after));
  EXPECT_EQ(after.port, path);
  for (const PrinterSettings& s : {before, after}) {
    fs::remove(path);
    Hdc dc = createPrinterDc(s);
    ASSERT_NE(dc, 0);
    ASSERT_GT(startDoc(dc, "doc"), 0) << lastPrintError();
    startPage(dc);
    lineTo(dc, 100, 100);
    EXPECT_GT(endDoc(dc), 0) << lastPrintError();
    deleteDc(dc);
    EXPECT_TRUE(fs::exists(path)) << s.port;
    EXPECT_EQ(lastPrintedFile(), path);
  }
  EXPECT_FALSE(fs::exists(dir_ / "quillon-print-1.pdf"));
  // A name of the user's own in the port still wins.
  PrinterSettings mine = after;
  mine.port = (dir_ / "mine.pdf").string();
  Hdc dc = createPrinterDc(mine);
  ASSERT_GT(startDoc(dc, "doc"), 0) << lastPrintError();
  startPage(dc);
  EXPECT_GT(endDoc(dc), 0) << lastPrintError();
  deleteDc(dc);
  EXPECT_TRUE(fs::exists(dir_ / "mine.pdf"));
  setFilePrinterPath("");
  fs::current_path(old);
}

bool FakeCupsMedia(const std::string& queue, PrinterMedia& media, bool& colour, std::chrono::steady_clock::time_point) {
  if (queue == "letter_mono") {
    media = {21590, 27940, 318, 423, 318, 1270};  // letter; 1/8, 1/6 and 1/2 inch edges
    colour = false;
    return true;
  }
  if (queue == "broken") {
    media = {-5, 27940, 0, 0, 0, 0};
    return true;
  }
  return false;
}

// A CUPS queue's sheet and printable area are what the CUPS server tells
// of it; a queue it cannot describe gets A4 with a quarter-inch edge.
TEST_F(PrinterTest, CupsQueuesTellTheirSheetAndPrintableArea) {
  fakeTool("lpstat", "[ \"$1\" = -e ] && printf 'letter_mono\\nunknown\\nbroken\\n'\nexit 0\n");
  setCupsMediaSourceForTest(FakeCupsMedia);
  refreshPrinters();
  WaitForEveryAnswer();
  struct Case {
    const char* queue;
    int orientation;
    int physicalWidth, physicalHeight, offsetX, offsetY, width, height, colours;
  } cases[] = {
      {"letter_mono", kPortrait, 5100, 6600, 75, 100, 4950, 6200, 2},
      {"letter_mono", kLandscape, 6600, 5100, 300, 75, 6200, 4950, 2},
      {"unknown", kPortrait, 4961, 7016, 150, 150, 4661, 6716, -1},
      {"broken", kPortrait, 4961, 7016, 150, 150, 4661, 6716, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.queue) + " " + std::to_string(c.orientation));
    PrintSettings s;
    s.orientation = c.orientation;
    Hdc dc = createPrinterDc(c.queue, s);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(getDeviceCaps(dc, Cap::kPhysicalWidth), c.physicalWidth);
    EXPECT_EQ(getDeviceCaps(dc, Cap::kPhysicalHeight), c.physicalHeight);
    EXPECT_EQ(getDeviceCaps(dc, Cap::kPhysicalOffsetX), c.offsetX);
    EXPECT_EQ(getDeviceCaps(dc, Cap::kPhysicalOffsetY), c.offsetY);
    EXPECT_EQ(getDeviceCaps(dc, Cap::kHorzRes), c.width);
    EXPECT_EQ(getDeviceCaps(dc, Cap::kVertRes), c.height);
    EXPECT_EQ(getDeviceCaps(dc, Cap::kNumColors), c.colours);
    deleteDc(dc);
  }
  setCupsMediaSourceForTest(nullptr);
}

}  // namespace
}  // namespace plat
