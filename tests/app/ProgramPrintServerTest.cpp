// The program printing through a real print scheduler, the test's own
// (tests/platform/print/PrintScheduler.h), with the system's lp and lpstat:
// the queue lpstat lists, the default queue, the paper the server gives
// the queue and lp, as on a user's machine. The page set-up offers the
// server's paper, and the page the queue's device file receives is read
// back with poppler's tools.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <string>
#include <vector>

#include "tests/app/AppFixture.h"
#include "tests/platform/print/PrintScheduler.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

using apptest::AppTest;

constexpr int kPrinterCombo = 1136, kPaperCombo = 1137;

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

// A click on a button of the dialog the user faces.
void ClickButton(int id) {
  const plat::Hwnd button = plat::getDlgItem(plat::getActiveWindow(), id);
  ASSERT_TRUE(button) << "no button " << id;
  plat::Rect r;
  plat::getClientRect(button, r);
  plat::test::click(plat::test::Button::Left, plat::test::at(button, {r.width() / 2, r.height() / 2}));
}

class ProgramPrintServer : public AppTest {
 protected:
  ProgramPrintServer()
      : scheduler_(dir_ / "cups"),
        server_("CUPS_SERVER", scheduler_.Server().c_str()),
        lpdest_("LPDEST", nullptr),
        printer_("PRINTER", nullptr) {}
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(scheduler_.Problem(), "");
    ASSERT_EQ(scheduler_.AddLetterQueue("office", Printed()), "");
    // The catalogue as a fresh process finds it (not yet asked for), and
    // libcups's server named again by CUPS_SERVER, as in a fresh process.
    plat::resetPrinters();
    cupsSetServer(nullptr);
  }
  // The file the queue's device writes.
  std::string Printed() const { return dir_ / "cups/office.pdf"; }
  std::string Output(const std::string& command) { return testsupport::RunShell(command).output; }

  testsupport::PrintScheduler scheduler_;
  testsupport::EnvOverride server_, lpdest_, printer_;
};

// The start lists the queue and takes it as the default; the page set-up
// preselects it with the paper the server gives it (Letter, not the A4
// the program takes for a queue the server does not describe); the page
// goes to lp, and the scheduler writes it to the queue's device file: one
// Letter page with the page's texts.
TEST_F(ProgramPrintServer, ThePagePrintsOnTheQueuesOwnPaperThroughLp) {
  Start();
  std::string printer, paper;
  Steps({[&] {
    printer = Chosen(kPrinterCombo);
    paper = Chosen(kPaperCombo);
    ClickButton(plat::kIdOk);
  }});
  Menu(40023);
  EXPECT_TRUE(StepsDone());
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

}  // namespace
