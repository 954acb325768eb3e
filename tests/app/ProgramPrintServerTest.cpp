// The program printing through a real print scheduler, the test's own
// (tests/platform/print/PrintScheduler.h), with the system's lp and lpstat:
// the queue lpstat lists, the default queue, the paper the server gives
// the queue and lp, as on a user's machine. The page set-up offers the
// server's paper, and the page the queue's device file receives is read
// back with poppler's tools. The same scheduler stopped is a server that
// never answers: it holds neither the start, nor the page set-up, nor the
// exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dlg/Dialog.h"
#include "tests/app/AppFixture.h"
#include "tests/platform/print/PrintScheduler.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

using apptest::AppTest;
constexpr int kPrinterCombo = 1136, kPaperCombo = 1137, kAskingNote = 1082;

// The chosen entry of a drop-down list of the dialog the user faces.
std::string Chosen(int combo) {
  const plat::Hwnd list = plat::getDlgItem(plat::getActiveWindow(), combo);
  const plat::LResult i = plat::sendMessage(list, plat::cb::GetCurSel);
  if (i < 0) return "(nothing chosen)";
  char text[256] = {};
  if (plat::sendMessage(list, plat::cb::GetLBTextLen, static_cast<plat::WParam>(i)) >= 255) return "(too long)";
  plat::sendMessage(list, plat::cb::GetLBText, static_cast<plat::WParam>(i), reinterpret_cast<plat::LParam>(text));
  return text;
}

// What the page set-up says of the print system ("" once it has answered).
std::string Note() { return plat::getDlgItemText(plat::getActiveWindow(), kAskingNote); }

class ProgramPrintServer : public AppTest {
 protected:
  ProgramPrintServer() : server_("CUPS_SERVER", scheduler_.Server().c_str()) {}
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(scheduler_.Problem(), "");
    ASSERT_EQ(scheduler_.AddLetterQueue("office", Printed()), "");
    FreshCatalogue();
  }
  // The catalogue as a fresh process finds it: not yet asked for.
  void FreshCatalogue() { plat::resetPrinters(); }
  // The file the queue's device writes.
  std::string Printed() const { return scheduler_.Folder() + "/office.pdf"; }
  std::string Output(const std::string& command) { return testsupport::RunShell(command).output; }

  testsupport::PrintScheduler scheduler_;
  testsupport::EnvOverride server_;
};

// The start lists the queue and takes it as the default; the page set-up,
// once the answers are in, preselects it with the paper the server gives it
// (Letter, not the A4 the program takes for a queue the server does not
// describe); the page goes to lp, and the scheduler writes it to the
// queue's device file: one Letter page with the page's texts.
TEST_F(ProgramPrintServer, ThePagePrintsOnTheQueuesOwnPaperThroughLp) {
  Start();
  std::string note = "(not looked at)", printer, paper;
  int32_t confirmed = 0;
  LookAgainUntil([] { return Note().empty(); },
        [&] {
          note = Note();
          printer = Chosen(kPrinterCombo);
          paper = Chosen(kPaperCombo);
          ClickOk(confirmed)();
        });
  InstallSteps();
  Menu(40023);
  EXPECT_TRUE(StepsDone());
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(note, "") << "the print system's answers did not come";
  EXPECT_EQ(printer, "office");
  EXPECT_EQ(paper, "Letter (8.5 x 11 in)");
  EXPECT_EQ(Status(1), "Sent to the printer office");
  ASSERT_TRUE(scheduler_.JobsEnded(1)) << "the job did not end\n" << scheduler_.Log();

  const std::string info = Output("pdfinfo '" + Printed() + "' 2>&1");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info << scheduler_.Log();
  // (a Letter sheet, turned: the page is printed in landscape)
  EXPECT_NE(info.find("Page size:       792 x 612 pts (letter)"), std::string::npos) << info;
  // The page's texts, as pdftotext reads them (it breaks the stroke
  // font's spaced glyphs into words where it will: the blanks go).
  std::string words;
  for (const char c : Output("pdftotext '" + Printed() + "' - 2>&1"))
    if (c != ' ' && c != '\n') words += c;
  for (const char* text : {"NewQuillon*", "ApparentResistivity(Ohm-m)", "Time(Sec)", "Depth(m)", "Resistivity(Ohm-m)",
                           "Resistivityoflayer1"})
    EXPECT_NE(words.find(text), std::string::npos) << text << " is not on the page: " << words;

  // The paper as the program took it from the server: Letter, and the
  // queue's own edges.
  plat::PrinterInfo office;
  ASSERT_TRUE(plat::findPrinter("office", office));
  const plat::PrinterMedia& m = office.media;
  EXPECT_EQ((std::vector<int>{m.width, m.length, m.left, m.top, m.right, m.bottom}),
            (std::vector<int>{testsupport::kSchedulerSheet[0], testsupport::kSchedulerSheet[1],
                              testsupport::kSchedulerEdges[0], testsupport::kSchedulerEdges[1],
                              testsupport::kSchedulerEdges[2], testsupport::kSchedulerEdges[3]}));
}

// The scheduler gone while the start asks (stopped, then killed while the
// lpstats wait on it) and back before the print: the start's asking finds
// no queue, which is said to be no failure or is said once, and the
// print's page set-up asks again: the page goes to the queue, through lp.
TEST_F(ProgramPrintServer, AServerThatComesBackDuringTheRunIsUsed) {
  ASSERT_TRUE(scheduler_.Stop());
  Start();
  ASSERT_TRUE(testsupport::PollUntil([] { return testsupport::ChildrenRunning("lpstat") == 2; }))
      << "the start did not ask";
  ASSERT_TRUE(scheduler_.Kill());
  ASSERT_TRUE(testsupport::PollUntil([] {
    plat::takePrintSystemAnswers();
    return plat::printSystemState() != plat::PrintSystemState::kAsking;
  }));
  EXPECT_NE(plat::printSystemState(), plat::PrintSystemState::kAnswered);
  EXPECT_EQ(plat::defaultPrinterName(), plat::kFilePrinterName);
  ASSERT_EQ(scheduler_.Restart(), "");

  std::string printer;
  int32_t confirmed = 0;
  LookAgainUntil([] { return Note().empty(); },
                 [&] {
                   printer = Chosen(kPrinterCombo);
                   ClickOk(confirmed)();
                 });
  InstallSteps();
  Menu(40023);
  EXPECT_TRUE(StepsDone());
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(printer, "office");
  EXPECT_EQ(Status(1), "Sent to the printer office");
  EXPECT_FALSE(Exists("quillon-print-1.pdf"));
  ASSERT_TRUE(scheduler_.JobsEnded(1)) << "the job did not end\n" << scheduler_.Log();
}

// The same scheduler stopped (SIGSTOP): a print server that holds its
// socket and never answers. An exit right after the start lets the
// questions go (they are still out, not given up in their time), with no
// question left running. The start does not wait for it either: the page
// set-up, opened at once, says that the print system is being asked, goes
// on drawing and taking input while the questions are out (looked at again
// and again while it says so; each question is given up in its own time),
// then says that the print system did not answer and offers the file
// printer, to which the page goes. The stopped scheduler is killed at the
// end.
TEST_F(ProgramPrintServer, AServerThatNeverAnswersHoldsNeitherTheStartNorThePageSetUpNorTheExit) {
  ASSERT_TRUE(scheduler_.Stop());

  // (a start or an exit that waited would find the questions given up)
  Start();
  EXPECT_EQ(plat::printSystemState(), plat::PrintSystemState::kAsking) << "the start waited for the print system";
  QuillonShutdown();
  EXPECT_EQ(plat::printSystemState(), plat::PrintSystemState::kAsking) << "the exit waited for the print system";
  EndRun();
  EXPECT_TRUE(testsupport::PollUntil([] { return testsupport::ChildrenRunning("lpstat") == 0; }, testsupport::kGonePatience))
      << "the exit left lpstat running";

  BeginRun();
  FreshCatalogue();
  Start();
  EXPECT_EQ(plat::printSystemState(), plat::PrintSystemState::kAsking) << "the start waited for the print system";
  std::string first = "(not looked at)", last = "(not looked at)", printer;
  int asking = 0;  // looks while the page set-up said the print system was being asked
  int32_t confirmed = 0;
  const std::string silent = "The print system did not answer in time: the PDF file printer is offered.";
  Steps({[&] { first = Note(); }});
  LookAgainUntil(
      [&] {
        asking += Note() == "Asking the print system for its printers..." ? 1 : 0;
        return Note() == silent;
      },
      [&] {
        last = Note();
        printer = Chosen(kPrinterCombo);
        ClickOk(confirmed)();
      });
  Menu(40023);
  EXPECT_TRUE(StepsDone());
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(first, "Asking the print system for its printers...");
  EXPECT_EQ(last, silent);
  EXPECT_GE(asking, 2) << "the page set-up stood still while the print system was asked";
  EXPECT_EQ(printer, plat::kFilePrinterName);
  EXPECT_TRUE(Exists("quillon-print-1.pdf")) << Status(1);
  EXPECT_EQ(Status(1).rfind("Printed to ", 0), 0u) << Status(1);

  EndRun();
  const pid_t stopped = scheduler_.Pid();
  EXPECT_EQ(testsupport::ProcessState(stopped), 'T') << "the scheduler was not stopped throughout";
  EXPECT_TRUE(scheduler_.Kill()) << "the stopped scheduler lives on";
}

}  // namespace
