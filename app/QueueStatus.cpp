/*
 * Builds the status bar's candidate texts for a print handed to a print queue. QueueStatusOf turns
 * the queue's news into a status, WordingsOf gives that status's wordings fullest first, and
 * QueueStatusTexts fills each one with the queue's name and the print's number. NameCutShort gives
 * a shortened queue name that a caller can pass back in as `queue`.
 */
#include "app/QueueStatus.h"

#include "platform/print/Printer.h"

namespace {

// A wording of the print alone and of the print named by its number; "%q"
// stands for the queue's name, "%n" for the print's number.
struct Wording {
  const char* alone;
  const char* named;
};

// Each state's wordings, fullest first.
std::vector<Wording> WordingsOf(QueueStatus status) {
  switch (status) {
    case QueueStatus::kSending:
      return {{"Sending the page to the printer %q", "Sending print %n to the printer %q"},
              {"Sending to %q", "Sending print %n to %q"}};
    case QueueStatus::kSent:
      return {{"Sent to the printer %q", "Print %n sent to the printer %q"}, {"Sent to %q", "Print %n sent to %q"}};
    case QueueStatus::kNotPrinted:
      return {{"Not printed on the printer %q", "Print %n not printed on the printer %q"},
              {"Not printed on %q", "Print %n not printed on %q"}};
    case QueueStatus::kNoAnswerYet:
      return {{"No answer yet from the printer %q: lp still has the page",
               "No answer yet from the printer %q: lp still has print %n"},
              {"No answer yet from the printer %q", "Print %n: no answer yet from the printer %q"},
              {"No answer yet from %q", "Print %n: no answer yet from %q"}};
  }
  // A status outside the listed cases gets no wordings, so QueueStatusTexts returns an empty list
  // for it.
  return {};
}

}  // namespace

QueueStatus QueueStatusOf(PrintQueueNews news) {
  switch (news) {
    case PrintQueueNews::kTaken: return QueueStatus::kSent;
    case PrintQueueNews::kNotPrinted: return QueueStatus::kNotPrinted;
    case PrintQueueNews::kStillWithLp: return QueueStatus::kNoAnswerYet;
  }
  // A news value outside the enumerators falls past the switch and reads as not printed.
  return QueueStatus::kNotPrinted;
}

std::vector<std::string> QueueStatusTexts(QueueStatus status, const QueuePrint& print, const std::string& queue) {
  std::vector<std::string> texts;
  for (const Wording& w : WordingsOf(status)) {
    const std::string wording = print.named ? w.named : w.alone;
    std::string text;
    for (size_t i = 0; i < wording.size(); ++i) {
      // A "%" followed by anything other than q or n, or at the very end, is copied as it is.
      // Skipping past the letter means inserted names are never scanned again.
      if (wording[i] == '%' && i + 1 < wording.size() && (wording[i + 1] == 'q' || wording[i + 1] == 'n')) {
        text += wording[++i] == 'q' ? plat::queueNameShown(queue) : std::to_string(print.number);
      } else {
        text += wording[i];
      }
    }
    texts.push_back(text);
  }
  return texts;
}

std::string NameCutShort(const std::string& name, size_t keep) {
  if (keep >= name.size()) return name;
  // Cut between characters, never inside one's UTF-8 bytes.
  auto inside = [&](size_t at) { return at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80; };
  // For keep 5 and a 10-byte name: start 3, end 10-2=8, giving name[0,3)+"..."+name[8,10). Moving
  // start back and end forward past UTF-8 continuation bytes can keep fewer bytes than that.
  size_t start = (keep + 1) / 2, end = name.size() - (keep - (keep + 1) / 2);
  while (start > 0 && inside(start)) --start;
  while (inside(end)) ++end;
  return name.substr(0, start) + "..." + name.substr(end);
}
