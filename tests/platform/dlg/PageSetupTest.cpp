// The page set-up as a real dialog, driven by mouse and keys: it answers as
// the queued answer of the same choices; its printer list, output file and
// paper choice; its golden (QUILLON_UPDATE_GOLDENS=1 writes it again).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/ctl/Controls.h"
#include "platform/dlg/CommonDialogs.h"
#include "platform/print/Printer.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "tests/platform/dlg/DialogDriver.h"
#include "tests/platform/print/StandInLpstat.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SilentPrintServer.h"

namespace plat {
namespace {

using testing::activeDialog;
using testing::clickItem;
using testing::DialogDriver;
using testing::retype;
using testing::typeInto;

constexpr int kPrinters = 1136, kOutput = 1159, kPaper = 1137, kCopies = 1160, kPortraitRadio = 1056, kLandscapeRadio = 1057,
              kLeft = 1155, kTop = 1156, kRight = 1157, kBottom = 1158, kAskingNote = 1082;

// Chooses an entry of a drop-down list by its first letter.
void chooseByKey(int combo, char first) {
  clickItem(combo);
  test::typeText(std::string(1, first));
  test::key(vk::Return);
}

// A stand-in lpstat first on PATH while it lives: it names the queue
// "office" and makes it the default, once the file `go()` is there where
// `waitForGo` (else at once).
class OfficeLpstat {
 public:
  explicit OfficeLpstat(bool waitForGo = false) : path_("PATH", Bin(dir_, waitForGo).c_str()) {}
  std::filesystem::path go() const { return dir_ / "go"; }

 private:
  static std::string Bin(const testsupport::ScratchDir& dir, bool waitForGo) {
    std::filesystem::create_directories(dir / "bin");
    testsupport::WriteFile(dir / "bin/lpstat", "#!/bin/sh\n" +
                                                   (waitForGo ? testsupport::ShellWaitingFor(dir / "go") : "") +
                                                   "case \"$1\" in -e) echo office ;; "
                                                   "-d) echo 'system default destination: office' ;; esac\n");
    ::chmod((dir / "bin/lpstat").c_str(), 0755);
    return (dir / "bin") + ":" + std::getenv("PATH");
  }
  testsupport::ScratchDir dir_;
  testsupport::EnvOverride path_;
};

class PageSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset();
    setPrintersForTest(true, true);
    setFilePrinterPath("/tmp/page-setup-test.pdf");
    publishDefaultPrinter();
    owner = testing::openPlainOwner("Quillon", 100, 100, 600, 450);
  }
  void TearDown() override {
    setIdleHook({});
    test::reset();
  }
  PageSetup request(uint32_t unit) {
    PageSetup ps;
    ps.owner = owner;
    ps.flags = unit | psd::Margins;
    ps.margins = unit == psd::InThousandthsOfInches ? Rect{1000, 1000, 1000, 1000} : Rect{2500, 2500, 2500, 2500};
    return ps;
  }
  Hwnd owner;
};

void expectSame(const PageSetup& a, const PageSetup& b) {
  const PrinterSettings &p = a.printer, &q = b.printer;
  EXPECT_EQ(p.device, q.device);
  EXPECT_EQ(p.driver, q.driver);
  EXPECT_EQ(p.port, q.port);
  EXPECT_EQ(p.orientation, q.orientation);
  EXPECT_EQ(p.paperSize, q.paperSize);
  EXPECT_EQ(p.paperWidth, q.paperWidth);
  EXPECT_EQ(p.paperLength, q.paperLength);
  EXPECT_EQ(p.copies, q.copies);
  EXPECT_EQ(p.colours, q.colours);
  EXPECT_EQ(a.paper, b.paper);
  EXPECT_EQ(a.margins, b.margins);
}

TEST_F(PageSetupTest, ChoicesMadeInTheDialogAnswerAsTheirQueuedAnswers) {
  struct Case {
    const char* name;
    uint32_t unit;
    test::PageSetupAnswer queued;
    std::function<void(DialogDriver&)> drive;
  } cases[] = {
      {"OK as it stands", psd::InHundredthsOfMillimeters, {},
       [](DialogDriver& d) { d.then([] { clickItem(kIdOk); }); }},
      {"landscape and three copies", psd::InHundredthsOfMillimeters, {true, 2, 3, false, {}},
       [](DialogDriver& d) {
         d.then([] { clickItem(kLandscapeRadio); }).then([] { typeInto(kCopies, "3"); }).then([] {
           test::key(vk::Return);
         });
       }},
      {"margins in millimetres", psd::InHundredthsOfMillimeters, {true, 0, 0, true, {2000, 1250, 2500, 3005}},
       [](DialogDriver& d) {
         d.then([] { typeInto(kLeft, "20"); })
             .then([] { typeInto(kTop, "12.5"); })
             .then([] { typeInto(kBottom, "30.05"); })
             .then([] { test::key(vk::Return); });
       }},
      {"margins in inches, portrait again", psd::InThousandthsOfInches, {true, 1, 0, true, {750, 1000, 1250, 1000}},
       [](DialogDriver& d) {
         d.then([] { clickItem(kLandscapeRadio); })
             .then([] { clickItem(kPortraitRadio); })
             .then([] { typeInto(kLeft, "0.75"); })
             .then([] { typeInto(kRight, "1.25"); })
             .then([] { test::key(vk::Return); });
       }},
      {"a margin that is no length, then one", psd::InHundredthsOfMillimeters, {true, 0, 0, true, {1500, 2500, 2500, 2500}},
       [](DialogDriver& d) {
         d.then([] { typeInto(kLeft, "wide"); })
             .then([] { test::key(vk::Return); })
             .then([] { test::key(vk::Return); })   // the notice; the field has the focus
             .then([] { retype("15"); })
             .then([] { test::key(vk::Return); });
       }},
      {"margins that leave no paper, then fewer", psd::InHundredthsOfMillimeters, {true, 0, 2, false, {}},
       [](DialogDriver& d) {
         d.then([] { typeInto(kLeft, "150"); })
             .then([] { typeInto(kRight, "100"); })
             .then([] { test::key(vk::Return); })
             .then([] { test::key(vk::Return); })
             .then([] { retype("25"); })
             .then([] { typeInto(kRight, "25"); })
             .then([] { typeInto(kCopies, "2"); })
             .then([] { test::key(vk::Return); });
       }},
      {"Cancel", psd::InHundredthsOfMillimeters, {false, 0, 0, false, {}},
       [](DialogDriver& d) { d.then([] { clickItem(kLandscapeRadio); }).then([] { clickItem(kIdCancel); }); }},
      {"Escape", psd::InThousandthsOfInches, {false, 0, 0, false, {}},
       [](DialogDriver& d) { d.then([] { test::key(vk::Escape); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageSetup real = request(c.unit);
    DialogDriver d;
    c.drive(d);
    d.install();
    const bool realOk = pageSetupDialog(real);
    setIdleHook({});
    EXPECT_EQ(d.done(), d.size()) << "every step was taken";
    PageSetup queued = request(c.unit);
    test::answerPageSetup(c.queued);
    EXPECT_EQ(pageSetupDialog(queued), realOk);
    EXPECT_EQ(realOk, c.queued.ok);
    if (realOk) expectSame(real, queued);
  }
}

TEST_F(PageSetupTest, ThePrinterListTheOutputFileAndThePaper) {
  PageSetup ps = request(psd::InHundredthsOfMillimeters);
  std::vector<std::string> printers;
  bool outputOn = false, outputOff = true;
  std::string output;
  DialogDriver d;
  d.then([&] {
     Hwnd list = getDlgItem(activeDialog(), kPrinters);
     for (int i = 0; i < sendMessage(list, cb::GetCount); ++i) {
       char name[128] = {};
       sendMessage(list, cb::GetLBText, static_cast<WParam>(i), reinterpret_cast<LParam>(name));
       printers.emplace_back(name);
     }
     output = getDlgItemText(activeDialog(), kOutput);
     outputOn = isWindowEnabled(getDlgItem(activeDialog(), kOutput));
     typeInto(kOutput, "/tmp/suite page.pdf");
   })
      .then([] { chooseByKey(kPaper, 'L'); })
      .then([] { clickItem(kIdOk); });
  d.install();
  ASSERT_TRUE(pageSetupDialog(ps));
  EXPECT_EQ(printers, (std::vector<std::string>{kFilePrinterName, kRecordingPrinterName}));
  EXPECT_EQ(output, "/tmp/page-setup-test.pdf");
  EXPECT_TRUE(outputOn);
  EXPECT_EQ(ps.printer.device, kFilePrinterName);
  EXPECT_EQ(ps.printer.port, "/tmp/suite page.pdf");
  EXPECT_EQ(ps.printer.paperSize, kPaperLetter);
  EXPECT_EQ(ps.paper, (Size{21590, 27940}));
  EXPECT_EQ(test::shownDialogs().back().output, "/tmp/page-setup-test.pdf");

  // Another printer: its own settings, no output file; orientation and
  // copies stay as chosen.
  DialogDriver d2;
  d2.then([] { clickItem(kLandscapeRadio); })
      .then([] { chooseByKey(kPrinters, 'Q'); })   // the first of them again ...
      .then([] {
        test::key(vk::Down);                       // ... and the recording printer
      })
      .then([&] {
        outputOff = isWindowEnabled(getDlgItem(activeDialog(), kOutput));
        clickItem(kIdOk);
      });
  d2.install();
  ASSERT_TRUE(pageSetupDialog(ps));
  EXPECT_FALSE(outputOff);
  EXPECT_EQ(ps.printer.device, kRecordingPrinterName);
  EXPECT_EQ(ps.printer.port, "none");
  EXPECT_EQ(ps.printer.orientation, kLandscape);
  EXPECT_EQ(ps.printer.paperSize, kPaperA4);
  EXPECT_EQ(ps.paper, (Size{29700, 21000}));
}

// A print server's answer for a queue: Letter paper, in colour.
bool letterPaper(const std::string&, PrinterMedia& media, bool& colour, std::chrono::steady_clock::time_point) {
  media = {21590, 27940, 635, 635, 635, 635};
  colour = true;
  return true;
}

// A page set-up opened while the print system is still being asked (an
// lpstat that answers once the test lets it: the queue "office", the
// default, whose server tells Letter paper) opens with the file printer
// and says that the print system is being asked. It follows the answers:
// the list fills in and the selection moves to the default queue, unless
// the user chose a printer; an OK pressed before the answers waits for them
// (the dialog open, saying so) and then takes the default queue.
TEST_F(PageSetupTest, ItFollowsThePrintSystemsAnswers) {
  const OfficeLpstat lpstat(true);
  const std::string asking = "Asking the print system for its printers...";
  const std::string waiting = "Waiting for the print system's answer (at most " + std::to_string(kQuestionSeconds) + " s)...";
  struct Case {
    const char* name;
    std::function<void()> first;  // what the user does while the print system is asked
    bool okFirst;                 // that is pressing OK
    const char* device;
    const char* port;
  } cases[] = {
      {"left to follow", [] {}, false, "office", "lp"},
      {"OK before the answers", [] { clickItem(kIdOk); }, true, "office", "lp"},
      {"the file printer chosen", [] { chooseByKey(kPrinters, 'Q'); }, false, kFilePrinterName, "quillon-print-1.pdf"},
      {"a file named", [] { typeInto(kOutput, "/tmp/named.pdf"); }, false, kFilePrinterName, "/tmp/named.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(lpstat.go());
    resetPrinters();
    setCupsMediaSourceForTest(letterPaper);
    publishDefaultPrinter();
    PageSetup ps = request(psd::InHundredthsOfMillimeters);
    std::vector<std::string> before, after;
    std::string selectedBefore, selectedAfter, noteBefore, noteWaiting, noteAfter;
    bool openWhileWaiting = false;
    DialogDriver d;
    d.then([&] {
      before = testing::comboEntries(kPrinters, selectedBefore);
      noteBefore = getDlgItemText(activeDialog(), kAskingNote);
      c.first();
    });
    d.then([&] {
      openWhileWaiting = getDlgItemText(activeDialog(), kAskingNote) == waiting;
      noteWaiting = getDlgItemText(activeDialog(), kAskingNote);
      testsupport::WriteFile(lpstat.go(), "go");
      waitForPrinters("");
      if (c.okFirst) return;   // the dialog ends by itself at its next look
      d.then([&] {
        after = testing::comboEntries(kPrinters, selectedAfter);
        noteAfter = getDlgItemText(activeDialog(), kAskingNote);
        clickItem(kIdOk);
      });
    });
    d.install();
    ASSERT_TRUE(pageSetupDialog(ps));
    EXPECT_EQ(d.done(), d.size());
    EXPECT_EQ(before, std::vector<std::string>{kFilePrinterName});
    EXPECT_EQ(selectedBefore, kFilePrinterName);
    EXPECT_EQ(noteBefore, asking);
    if (c.okFirst) {
      EXPECT_TRUE(openWhileWaiting) << noteWaiting;
    } else {
      EXPECT_EQ(after, (std::vector<std::string>{kFilePrinterName, "office"}));
      EXPECT_EQ(selectedAfter, c.device);
      EXPECT_EQ(noteAfter, "");
    }
    EXPECT_EQ(ps.printer.device, c.device);
    EXPECT_EQ(ps.printer.port, c.port);
    EXPECT_EQ(ps.printer.paperSize, std::string(c.device) == "office" ? kPaperLetter : kPaperA4);
  }
  resetPrinters();
}

// The queue's paper told only once the page set-up has opened on the
// default queue (its list and default already answered): the paper shown
// moves from the A4 the queue has meanwhile to the Letter its server
// tells, and the print takes it.
std::atomic<bool> gPaperMayBeTold{false};

TEST_F(PageSetupTest, TheDefaultQueuesPaperToldWhileItIsOpenIsShown) {
  const OfficeLpstat lpstat;
  gPaperMayBeTold = false;
  resetPrinters();
  setCupsMediaSourceForTest([](const std::string&, PrinterMedia& media, bool& colour,
                               std::chrono::steady_clock::time_point deadline) {
    testsupport::PollUntil([] { return gPaperMayBeTold.load(); },
                           std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    media = {21590, 27940, 635, 635, 635, 635};
    colour = true;
    return true;
  });
  ASSERT_TRUE(testsupport::PollUntil([] {
    takePrintSystemAnswers();
    return defaultPrinterName() == "office";
  }));
  PageSetup ps = request(psd::InHundredthsOfMillimeters);
  const auto paper = [] {
    char name[128] = {};
    Hwnd list = getDlgItem(activeDialog(), kPaper);
    sendMessage(list, cb::GetLBText, static_cast<WParam>(sendMessage(list, cb::GetCurSel)), reinterpret_cast<LParam>(name));
    return std::string(name);
  };
  std::string before, after;
  DialogDriver d;
  d.then([&] {
     before = paper();
     gPaperMayBeTold = true;
     waitForPrinters("office");
   }).then([&] {
    after = paper();
    clickItem(kIdOk);
  });
  d.install();
  ASSERT_TRUE(pageSetupDialog(ps));
  EXPECT_EQ(before, "A4 (210 x 297 mm)");
  EXPECT_EQ(after, "Letter (8.5 x 11 in)");
  EXPECT_EQ(ps.printer.device, "office");
  EXPECT_EQ(ps.printer.paperSize, kPaperLetter);
  resetPrinters();
}

// A print takes the default printer without showing anything, then opens
// its page set-up with it, answered with OK (queued, or the dialog's own
// button). The default was taken while the print system was asked (the
// file printer, following the default); the queues and the default queue
// are told in between (the test lets lpstat answer there), and taken in
// by the page set-up itself, or before it opens (the asking over): either
// way the OK settles on the default queue and its paper.
TEST_F(PageSetupTest, ADefaultTakenWhileAskedFollowsTheAnswersThatComeBeforeItsPageSetUp) {
  for (const bool takenBefore : {false, true})
    for (const bool queued : {true, false}) {
      SCOPED_TRACE(std::string(takenBefore ? "the answers taken in before" : "the answers taken in by the page set-up") +
                   (queued ? ", its answer queued" : ", its OK clicked"));
      const OfficeLpstat lpstat(true);
      resetPrinters();
      setCupsMediaSourceForTest(letterPaper);
      publishDefaultPrinter();
      PageSetup silent = request(psd::InHundredthsOfMillimeters);
      silent.flags |= psd::ReturnDefault;
      ASSERT_TRUE(pageSetupDialog(silent));
      EXPECT_EQ(silent.printer.device, kFilePrinterName);
      EXPECT_TRUE(silent.printer.followsDefault);

      testsupport::WriteFile(lpstat.go(), "go");
      ASSERT_TRUE(testsupport::PollUntil([] { return testsupport::ChildrenRunning("lpstat") == 0; }));
      if (takenBefore) {
        waitForPrinters("");
        ASSERT_EQ(printSystemState(), PrintSystemState::kAnswered);
      }
      PageSetup ps = request(psd::InHundredthsOfMillimeters);
      ps.hasPrinter = true;
      ps.printer = silent.printer;
      DialogDriver d;
      if (queued) {
        test::answerPageSetup({});
      } else {
        d.then([] { clickItem(kIdOk); });
        d.install();
      }
      ASSERT_TRUE(pageSetupDialog(ps));
      setIdleHook({});
      EXPECT_EQ(ps.printer.device, "office");
      EXPECT_EQ(ps.printer.paperSize, kPaperLetter);
      EXPECT_FALSE(ps.printer.followsDefault) << "the print system has answered";
    }
  resetPrinters();
}

// A print server that takes the question for a queue's paper and never
// answers. Once the question's time has run out, a page set-up says that
// the paper was not told and that it asks again; when that asking runs out
// too, it says that A4 is taken for the queue, which stays the default:
// the OK takes it, on A4.
TEST_F(PageSetupTest, AQueueWhosePaperIsNotToldIsOfferedOnA4) {
  const OfficeLpstat lpstat;
  testsupport::SilentPrintServer silent;
  ASSERT_TRUE(silent.listening());
  resetPrinters();
  waitForPrinters("");
  ASSERT_EQ(printSystemState(), PrintSystemState::kPaperUntold);
  PageSetup ps = request(psd::InHundredthsOfMillimeters);
  std::string again, notAnswered, selectedAfter;
  DialogDriver d;
  d.then([&] {
     again = getDlgItemText(activeDialog(), kAskingNote);
     waitForPrinters("");
   }).then([&] {
    notAnswered = getDlgItemText(activeDialog(), kAskingNote);
    testing::comboEntries(kPrinters, selectedAfter);
    clickItem(kIdOk);
  });
  d.install();
  ASSERT_TRUE(pageSetupDialog(ps));
  EXPECT_EQ(again, "A printer's paper was not told in time; it is being asked again...");
  EXPECT_EQ(notAnswered, "A printer's paper was not told in time: A4 is taken for it.");
  EXPECT_EQ(selectedAfter, "office");
  EXPECT_EQ(ps.printer.device, "office");
  EXPECT_EQ(ps.printer.paperSize, kPaperA4);
  resetPrinters();
}

// Answers that are not whole, let come while a page set-up is open (the
// first lpstat -e answers once the test lets it), and the next page set-up:
// the first says what went unanswered and offers the file printer (nothing
// said where the print system names no queue: no failure); the next says
// that it asks again, finds the queue (the later answers whole) and moves
// to it.
TEST_F(PageSetupTest, WhatWentUnansweredIsSaidAndTheNextPageSetUpAsksAgain) {
  struct Case {
    const char* name;
    std::string firstList, firstDefault;  // the first answers' shell commands ("" whole)
    std::string over, again;              // the notes
  } cases[] = {
      {"lpstat -e ending with status 1", "exit 1", "", "The print system's answer failed: the PDF file printer is offered.",
       "The print system's answer failed; it is being asked again..."},
      {"a default that the list does not hold", "echo lab; exit 0", "",
       "The default printer was not listed: the PDF file printer is offered.",
       "The default printer was not listed; it is being asked again..."},
      {"no queue named", "exit 0", "echo 'no system default destination'; exit 0", "",
       "Asking the print system for its printers..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testsupport::StandInLpstatGoingWrongFirst lpstat(c.firstList, c.firstDefault, true);
    resetPrinters();
    setCupsMediaSourceForTest(letterPaper);
    publishDefaultPrinter();
    std::string over = "(not looked at)", again = over, selectedOver, selectedAgain;
    for (std::string* note : {&over, &again}) {
      PageSetup ps = request(psd::InHundredthsOfMillimeters);
      std::string& selected = note == &over ? selectedOver : selectedAgain;
      DialogDriver d;
      d.then([&] {
         if (note == &again) *note = getDlgItemText(activeDialog(), kAskingNote);
         lpstat.letFirst();
         testsupport::PollUntil([] {
           takePrintSystemAnswers();
           return printSystemState() != PrintSystemState::kAsking;
         });
       }).then([&] {
        if (note == &over) *note = getDlgItemText(activeDialog(), kAskingNote);
        testing::comboEntries(kPrinters, selected);
        clickItem(kIdCancel);
      });
      d.install();
      EXPECT_FALSE(pageSetupDialog(ps));
      EXPECT_EQ(d.done(), d.size());
    }
    EXPECT_EQ(over, c.over);
    EXPECT_EQ(selectedOver, kFilePrinterName);
    EXPECT_EQ(again, c.again);
    EXPECT_EQ(selectedAgain, "office");
  }
  setIdleHook({});
  resetPrinters();
}

TEST_F(PageSetupTest, LooksLikeItsGolden) {
  PageSetup ps = request(psd::InHundredthsOfMillimeters);
  ps.margins = {2000, 1500, 2000, 2500};
  Surface picture;
  DialogDriver d;
  d.then([] { clickItem(kLandscapeRadio); })
      .then([&] { ASSERT_TRUE(test::windowPicture(activeDialog(), true, picture)); })
      .then([] { test::key(vk::Escape); });
  d.install();
  pageSetupDialog(ps);
  testsupport::ExpectGoldenPicture(picture, "platform_page_setup.png");
}

}  // namespace
}  // namespace plat
