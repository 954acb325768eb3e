// A print queue named in UTF-8 in the status bar's words and the boxes: its
// name shown as lp's own words are (in the program's Latin-1), whole or cut
// short, never as its UTF-8 bytes read one by one.
#include <gtest/gtest.h>

#include <string>

#include "app/QueueStatus.h"
#include "platform/print/Printer.h"
#include "toolkit/hardcopy/PrintManagerDriver.h"

namespace queue_names_shown {

const std::string kOwnName = "B\xC3\xBCro-Drucker-\xC3\x84rger";  // "Büro-Drucker-Ärger" in UTF-8
const std::string kShownName = "B\xFCro-Drucker-\xC4rger";        // the same in Latin-1

TEST(QueueNamesShown, InTheStatusBarAndTheBoxesAsLpsWordsAre) {
  for (const QueueStatus status :
       {QueueStatus::kSending, QueueStatus::kSent, QueueStatus::kNotPrinted, QueueStatus::kNoAnswerYet}) {
    SCOPED_TRACE(static_cast<int>(status));
    const QueuePrint print{kOwnName, 3, true};
    for (const std::string& text : QueueStatusTexts(status, print, kOwnName)) {
      EXPECT_NE(text.find(kShownName), std::string::npos) << text;
      EXPECT_EQ(text.find('\xC3'), std::string::npos) << text;
    }
    // cut short between whole characters, then shown
    const std::string cut = QueueStatusTexts(status, print, NameCutShort(kOwnName, 5)).back();
    EXPECT_NE(cut.find("B\xFC...er"), std::string::npos) << cut;
  }

  struct Case {
    plat::QueueOutcome::Kind kind;
    const char* lead;  // what the box says before the name
  } cases[] = {
      {plat::QueueOutcome::kRefused, "The printer "},
      {plat::QueueOutcome::kNotStarted, "the printer "},
      {plat::QueueOutcome::kNoAnswer, "The printer "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    plat::QueueOutcome o;
    o.kind = c.kind;
    o.queue = kOwnName;
    o.status = 1;
    o.error = 2;
    o.seconds = 120;
    o.words = "lp: " + kShownName + " is not accepting jobs";  // lp's words, as the box takes them
    o.print = 3;
    const std::string text = PrintQueueBoxOf(o).text;
    EXPECT_NE(text.find(c.lead + kShownName), std::string::npos) << text;
    EXPECT_EQ(text.find('\xC3'), std::string::npos) << text;
  }
}

}  // namespace queue_names_shown
