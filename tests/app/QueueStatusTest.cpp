// The status bar's words for a print handed to a queue: every wording names
// the queue, and the print's number exactly where the print is named; each
// is no longer than the one before it. A name cut short keeps its ends and
// whole characters.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/QueueStatus.h"

namespace {

TEST(QueueStatusWords, NameTheQueueAndTheNumberedPrintFullestFirst) {
  for (const QueueStatus status :
       {QueueStatus::kSending, QueueStatus::kSent, QueueStatus::kNotPrinted, QueueStatus::kNoAnswerYet})
    for (const bool named : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(status)) + (named ? " named" : " alone"));
      const std::vector<std::string> texts = QueueStatusTexts(status, {"office", 12, named}, "off...ce");
      ASSERT_GE(texts.size(), 2u);
      for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(texts[i].find("off...ce"), std::string::npos) << texts[i];
        EXPECT_EQ(std::regex_search(texts[i], std::regex("[Pp]rint 12\\b")), named) << texts[i];
        EXPECT_EQ(texts[i].find('%'), std::string::npos) << texts[i];
        if (i > 0) {
          EXPECT_LE(texts[i].size(), texts[i - 1].size()) << texts[i];
        }
      }
    }
  // The wordings a print alone had before prints were numbered.
  EXPECT_EQ(QueueStatusTexts(QueueStatus::kSent, {"office", 1, false}, "office")[0], "Sent to the printer office");
  EXPECT_EQ(QueueStatusTexts(QueueStatus::kNoAnswerYet, {"office", 1, false}, "office")[0],
            "No answer yet from the printer office: lp still has the page");
  EXPECT_EQ(QueueStatusOf(PrintQueueNews::kTaken), QueueStatus::kSent);
  EXPECT_EQ(QueueStatusOf(PrintQueueNews::kNotPrinted), QueueStatus::kNotPrinted);
  EXPECT_EQ(QueueStatusOf(PrintQueueNews::kStillWithLp), QueueStatus::kNoAnswerYet);
}

TEST(QueueStatusWords, ANameCutShortKeepsItsEndsAndWholeCharacters) {
  struct Case {
    std::string name;
    size_t keep;
    std::string cut;
  } cases[] = {
      {"HP_LaserJet_Pro_M404dn", 8, "HP_L...04dn"},
      {"HP_LaserJet_Pro_M404dn", 7, "HP_L...4dn"},
      {"office", 2, "o...e"},
      {"office", 6, "office"},
      {"office", 60, "office"},
      // "ü" is two bytes: the start and the end give way rather than
      // split it
      {"B\xC3\xBCro_Drucker_\xC3\xBC" "b", 4, "B...b"},
      {"B\xC3\xBCro_Drucker", 4, "B...er"},
      {"B\xC3\xBCro_Drucker", 5, "B\xC3\xBC...er"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameCutShort(c.name, c.keep), c.cut) << c.name << " " << c.keep;
}

}  // namespace
