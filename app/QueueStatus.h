// The status bar's words for a print handed to a print queue's lp: where
// it stands, the queue, and which print it is where another is out beside
// it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/hardcopy/PrintManagerDriver.h"

enum class QueueStatus {
  kSending,      // lp has the page and runs on: its outcome is still to come
  kSent,         // lp took the page
  kNotPrinted,   // lp refused it (a box has said why)
  kNoAnswerYet,  // lp did not end within its time and runs on with the page
};
QueueStatus QueueStatusOf(PrintQueueNews news);

// The texts for the print in that state, fullest first, the queue's name
// shown as `queue` (the whole name, or one cut short, in UTF-8 as the print
// system names it; the texts have it as the program shows it, in Latin-1):
// the status bar shows the first that fits it.
std::vector<std::string> QueueStatusTexts(QueueStatus status, const QueuePrint& print, const std::string& queue);

// A name cut short to about `keep` of its bytes: its start and its end
// about "..." (the longer start where they differ), each of whole UTF-8
// characters.
std::string NameCutShort(const std::string& name, size_t keep);
