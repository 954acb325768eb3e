// Answers of the print system that are easy to get wrong: a default queue
// far down a list longer than the program keeps (in both orders of the two
// lpstats' answers), and answers that are not whole, which are kept no
// longer than until the next page set-up asks again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/dlg/CommonDialogs.h"
#include "platform/print/PrintSystem.h"
#include "platform/print/Printer.h"
#include "platform/test/Test.h"
#include "tests/platform/print/StandInLpstat.h"

namespace plat::print {
namespace {

// A server that tells Letter for every queue.
bool LetterFor(const std::string&, PrinterMedia& media, bool& colour, std::chrono::steady_clock::time_point) {
  media = {21590, 27940, 635, 635, 635, 635};
  colour = true;
  return true;
}

// The asking once both lpstats have answered, in the order given.
void AnswerInTurn(PrintSystemAsk& ask, const testsupport::StandInLpstat& lpstat, bool defaultFirst) {
  const Asked& first = defaultFirst ? ask.answers().defaultQueue : ask.answers().list;
  defaultFirst ? lpstat.letDefault() : lpstat.letList();
  ASSERT_TRUE(testsupport::PollUntil([&] {
    ask.poll(0);
    return first != Asked::kOut;
  }));
  defaultFirst ? lpstat.letList() : lpstat.letDefault();
  ASSERT_TRUE(testsupport::PollUntil([&] {
    ask.poll(0);
    return ask.over();
  }));
}

// The default queue is kept wherever it stands in the list, with the paper
// its server tells; the list keeps its first kMostQueues queues beside it.
TEST(PrintSystemAnswersKept, TheDefaultQueueFarDownALongListIsKeptWithItsPaper) {
  std::string list;
  for (int i = 0; i < 100; ++i) list += "queue" + std::to_string(i) + "\n";
  for (const bool defaultFirst : {false, true}) {
    SCOPED_TRACE(defaultFirst ? "the default answered first" : "the list answered first");
    const testsupport::StandInLpstat lpstat(list, "system default destination: queue90\n", true);
    PrintSystemAsk ask(LetterFor);
    AnswerInTurn(ask, lpstat, defaultFirst);
    const AnsweredCatalogue made = catalogueOf(ask.answers());
    EXPECT_EQ(made.state, PrintSystemState::kAnswered);
    EXPECT_EQ(made.defaultName, "queue90") << "the page would go to the file printer";
    ASSERT_EQ(made.queues.size(), kMostQueues + 1);
    for (size_t i = 0; i < kMostQueues; ++i) EXPECT_EQ(made.queues[i].name, "queue" + std::to_string(i));
    const auto kept = std::find_if(made.queues.begin(), made.queues.end(),
                                   [](const PrinterInfo& q) { return q.name == "queue90"; });
    ASSERT_NE(kept, made.queues.end());
    EXPECT_EQ(kept->paper, kPaperLetter) << "the default queue's paper was not asked";
  }
}

// The first answer of an lpstat gone wrong (ended by a signal or with an
// error, or cut short mid-line), a default that the list does not hold (an
// empty list among them: a server that died in the middle of its answer;
// and a default named longer than a queue's name may be, which no list
// holds) and a list that names no queue: the asking says what went
// unanswered, the file printer is the default, and nothing is asked again
// until a page set-up opens; settings taken from the default meanwhile
// follow it. The page set-up asks again, finds the queue, and its print
// goes there; whole answers are kept from then on.
TEST(PrintSystemAnswersKept, WhatWasNotAnsweredWholeIsAskedAgainAtTheNextPageSetUp) {
  struct Case {
    const char* name;
    std::string firstList, firstDefault;  // the first answers' shell commands ("" whole)
    PrintSystemState state;
  } cases[] = {
      {"lpstat -e killed after writing part of a name", "printf offi; kill -KILL $$", "", PrintSystemState::kFailed},
      {"lpstat -e ending with status 1", "echo office; exit 1", "", PrintSystemState::kFailed},
      {"lpstat -e cut mid-line", "printf 'lab\\noffice'; exit 0", "", PrintSystemState::kFailed},
      {"lpstat -d ending with status 1", "", "echo 'system default destination: office'; exit 1",
       PrintSystemState::kFailed},
      {"lpstat -d cut mid-line", "", "printf 'system default destination: off'; exit 0", PrintSystemState::kFailed},
      {"an empty list beside a named default", "exit 0", "", PrintSystemState::kUnlisted},
      {"a default that the list does not hold", "echo lab; exit 0", "", PrintSystemState::kUnlisted},
      {"a default named longer than a queue's name may be", "",
       "echo 'system default destination: " + std::string(128, 'q') + "'; exit 0", PrintSystemState::kUnlisted},
      {"no queue named", "exit 0", "echo 'no system default destination'; exit 0", PrintSystemState::kNoQueues},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testsupport::StandInLpstatGoingWrongFirst lpstat(c.firstList, c.firstDefault);
    const auto asked = [&] { return lpstat.Asked(); };
    resetPrinters();
    setCupsMediaSourceForTest(LetterFor);
    refreshPrinters();
    ASSERT_TRUE(testsupport::PollUntil([] {
      takePrintSystemAnswers();
      return printSystemState() != PrintSystemState::kAsking;
    }));
    EXPECT_EQ(printSystemState(), c.state);
    EXPECT_EQ(defaultPrinterName(), kFilePrinterName);
    PrinterSettings taken;
    ASSERT_TRUE(defaultPrinter(taken));
    EXPECT_TRUE(taken.followsDefault) << "settings taken now would stay with the file printer";
    waitForPrinters("");
    printerList();
    EXPECT_EQ(asked(), "\n|\n") << "asked again outside a page set-up";

    PageSetup ps;
    ps.hasPrinter = true;
    ps.printer = taken;
    test::answerPageSetup({});
    ASSERT_TRUE(pageSetupDialog(ps));
    EXPECT_EQ(asked(), "\n\n|\n\n") << "the page set-up did not ask again";
    EXPECT_EQ(printSystemState(), PrintSystemState::kAnswered);
    EXPECT_EQ(ps.printer.device, "office");
    EXPECT_EQ(ps.printer.paperSize, kPaperLetter);
    test::answerPageSetup({});
    ASSERT_TRUE(pageSetupDialog(ps));
    EXPECT_EQ(asked(), "\n\n|\n\n") << "whole answers were asked again";
  }
  setCupsMediaSourceForTest(nullptr);
  resetPrinters();
  test::reset();
}

}  // namespace
}  // namespace plat::print
