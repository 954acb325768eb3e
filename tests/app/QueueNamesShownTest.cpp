// Print queues named in UTF-8 in the status bar's words and the boxes: a
// name shown in the program's Latin-1, a character Latin-1 shows as itself
// and any other by its code, so that no two queues look alike; whole or cut
// short, never as its UTF-8 bytes read one by one.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/QueueStatus.h"
#include "platform/print/Printer.h"
#include "toolkit/hardcopy/PrintManagerDriver.h"

namespace queue_names_shown {

const std::string kOwnName = "B\xC3\xBCro-Drucker-\xC3\x84rger";  // "Büro-Drucker-Ärger" in UTF-8
const std::string kShownName = "B\xFCro-Drucker-\xC4rger";        // the same in Latin-1

// Names that read alike where a character beyond Latin-1 is shown as one
// mark, each with how it is shown.
struct Named {
  std::string own;
  std::string shown;
};
const Named kNames[] = {
    {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBD\xD1\x82\xD0\xB5\xD1\x80", "\\u041F\\u0440\\u0438\\u043D\\u0442\\u0435\\u0440"},  // Принтер
    {"\xD0\x94\xD1\x80\xD0\xB0\xD0\xB9\xD0\xB2\xD0\xB5\xD1\x80", "\\u0414\\u0440\\u0430\\u0439\\u0432\\u0435\\u0440"},  // Драйвер
    {"\xE6\x89\x93\xE5\x8D\xB0\xE6\x9C\xBA", "\\u6253\\u5370\\u673A"},                                                  // 打印机
    {"\xE5\xA4\x8D\xE5\x8D\xB0\xE6\x9C\xBA", "\\u590D\\u5370\\u673A"},                                                  // 复印机
    {"lab-\xF0\x9F\x96\xA8", "lab-\\U0001F5A8"},                  // a character beyond four digits
    {"lab-\\u0001F5A8", "lab-\\\\u0001F5A8"},                     // its shown form, typed
    {"lab-\xFF", "lab-\\xFF"},                                    // a byte that is no UTF-8
    {"lab-\xC0\xBF", "lab-\\xC0\\xBF"},                           // a character's longer form
    {"lab-\xED\xA0\x80", "lab-\\xED\\xA0\\x80"},                  // a surrogate
    {"lab-\xC2\x85", "lab-\\u0085"},                              // a control character of Latin-1's
    {"lab-?", "lab-?"},
    {kOwnName, kShownName},
};

TEST(QueueNamesShown, EveryNameIsShownApartFromEveryOther) {
  std::map<std::string, std::string> shownFor;
  for (const Named& n : kNames) {
    SCOPED_TRACE(n.shown);
    const std::string shown = plat::queueNameShown(n.own);
    EXPECT_EQ(shown, n.shown);
    const auto [other, added] = shownFor.emplace(shown, n.own);
    EXPECT_TRUE(added) << "shown as the queue " << other->second << " is";
  }
}

TEST(QueueNamesShown, InTheStatusBarAndTheBoxesAsTheProgramShowsThem) {
  for (const Named& n : {kNames[0], kNames[11]}) {
    for (const QueueStatus status :
         {QueueStatus::kSending, QueueStatus::kSent, QueueStatus::kNotPrinted, QueueStatus::kNoAnswerYet}) {
      SCOPED_TRACE(n.shown + " " + std::to_string(static_cast<int>(status)));
      const QueuePrint print{n.own, 3, true};
      for (const std::string& text : QueueStatusTexts(status, print, n.own)) {
        EXPECT_NE(text.find(n.shown), std::string::npos) << text;
        EXPECT_EQ(text.find(n.own), std::string::npos) << text;
      }
    }
  }
  // cut short between whole characters, then shown
  const std::string cut = QueueStatusTexts(QueueStatus::kSent, {kOwnName, 3, true}, NameCutShort(kOwnName, 5)).back();
  EXPECT_NE(cut.find("B\xFC...er"), std::string::npos) << cut;
  const std::string cyrillic =
      QueueStatusTexts(QueueStatus::kSent, {kNames[0].own, 3, true}, NameCutShort(kNames[0].own, 8)).back();
  EXPECT_NE(cyrillic.find("\\u041F\\u0440...\\u0435\\u0440"), std::string::npos) << cyrillic;

  struct Case {
    plat::QueueOutcome::Kind kind;
    const char* lead;  // what the box says before the name
  } cases[] = {
      {plat::QueueOutcome::kRefused, "The printer "},
      {plat::QueueOutcome::kNotStarted, "the printer "},
      {plat::QueueOutcome::kNoAnswer, "The printer "},
  };
  for (const Named& n : {kNames[2], kNames[11]}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(n.shown + " " + std::to_string(c.kind));
      plat::QueueOutcome o;
      o.kind = c.kind;
      o.queue = n.own;
      o.status = 1;
      o.error = 2;
      o.seconds = 120;
      o.words = "lp: it is not accepting jobs";
      o.print = 3;
      const std::string text = PrintQueueBoxOf(o).text;
      EXPECT_NE(text.find(c.lead + n.shown), std::string::npos) << text;
      EXPECT_EQ(text.find(n.own), std::string::npos) << text;
    }
  }
}

}  // namespace queue_names_shown
