// Answers of the print system that are easy to get wrong: a default queue
// far down a list longer than the program keeps, and an empty list beside
// a default that names a queue (a server that died in the middle of its
// answer). Each in both orders of the two lpstats' answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/print/PrintSystem.h"
#include "platform/print/Printer.h"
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

// An lpstat -e that ends well with nothing while lpstat -d names a queue
// did not answer: the asking is said not to have answered, and the next
// page set-up asks again (and finds the queue).
TEST(PrintSystemAnswersKept, AnEmptyListBesideANamedDefaultIsNoAnswer) {
  for (const bool defaultFirst : {false, true}) {
    SCOPED_TRACE(defaultFirst ? "the default answered first" : "the list answered first");
    const testsupport::StandInLpstat lpstat("", "system default destination: office\n", true);
    PrintSystemAsk ask(LetterFor);
    AnswerInTurn(ask, lpstat, defaultFirst);
    const AnsweredCatalogue made = catalogueOf(ask.answers());
    EXPECT_EQ(made.state, PrintSystemState::kSilent) << "the empty list was taken as the answer";
    EXPECT_EQ(made.defaultName, "");
  }
  // No default named, or none the list names: the list's answer stands.
  for (const char* defaultLine : {"no system default destination\n", ""}) {
    SCOPED_TRACE(defaultLine);
    const testsupport::StandInLpstat lpstat("", defaultLine, true);
    PrintSystemAsk ask(LetterFor);
    AnswerInTurn(ask, lpstat, false);
    EXPECT_EQ(catalogueOf(ask.answers()).state, PrintSystemState::kAnswered);
  }

  resetPrinters();
  setCupsMediaSourceForTest(LetterFor);
  {
    const testsupport::StandInLpstat broken("", "system default destination: office\n", false);
    refreshPrinters();
    waitForPrinters("");
    EXPECT_EQ(printSystemState(), PrintSystemState::kSilent);
    EXPECT_EQ(defaultPrinterName(), kFilePrinterName);
  }
  const testsupport::StandInLpstat whole("office\n", "system default destination: office\n", false);
  printerListForDialog();
  waitForPrinters("");
  EXPECT_EQ(defaultPrinterName(), "office") << "the page set-up did not ask again";
  resetPrinters();
}

}  // namespace
}  // namespace plat::print
