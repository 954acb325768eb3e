#include "platform/print/ShownText.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace plat {

namespace {

constexpr size_t kWordsShown = 1000;
constexpr const char* kWordsCut = "\n[... lp said more]";

// One character of UTF-8 text at `at`, which moves past it: its code, or -1
// for a byte that starts no whole character (then that byte alone is
// taken). Only a character's shortest form counts, and no surrogate, so
// that every run of bytes reads one way only.
long takeCharacter(std::string_view s, size_t& at) {
  const auto lead = static_cast<unsigned char>(s[at++]);
  if (lead < 0x80) return lead;
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length - 1 > s.size()) return -1;
  long code = lead & (0x7F >> length);
  for (size_t k = 0; k + 1 < length; ++k) {
    const auto next = static_cast<unsigned char>(s[at + k]);
    if ((next & 0xC0) != 0x80) return -1;
    code = (code << 6) | (next & 0x3F);
  }
  constexpr long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  at += length - 1;
  return code;
}

// Whether Latin-1 holds the character as one that shows.
bool latin1Shows(long code) { return (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF); }

// One line of lp's (no line end) in Latin-1, and whether it holds a word: a
// letter or a digit, a character beyond Latin-1 counting as one (the
// letters of other scripts).
std::pair<std::string, bool> latin1Line(std::string_view raw) {
  std::string out;
  bool words = false;
  for (size_t i = 0; i < raw.size();) {
    const long code = takeCharacter(raw, i);
    if (code >= 0 && code < 0x80) {
      if (code >= 0x20) out += code == 0x7F ? ' ' : static_cast<char>(code);
      else if (code == '\t') out += ' ';
      words = words || std::isalnum(static_cast<int>(code)) != 0;
      continue;
    }
    out += code >= 0xA0 && code <= 0xFF ? static_cast<char>(code) : '?';
    // Latin-1's letters: ª, µ, º and À to ÿ but × and ÷.
    const bool letter = code == 0xAA || code == 0xB5 || code == 0xBA || (code >= 0xC0 && code != 0xD7 && code != 0xF7);
    words = words || (code >= 0 && letter);
  }
  return {out, words};
}

// `value` in `digits` upper-case hexadecimal digits.
std::string hex(unsigned long value, int digits) {
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) s[static_cast<size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
  return s;
}

}  // namespace

namespace print {

std::string shownLpWords(const std::string& raw) {
  std::string out;
  bool gap = false;  // lines without words since the last one with words
  // Something left out: lp wrote beyond what was read, or the box's share
  // leaves out what was read.
  bool cut = raw.size() > kLpWordsRead;
  for (size_t start = 0; start < raw.size();) {
    const size_t end = std::min(raw.find('\n', start), raw.size());
    auto [line, words] = latin1Line(std::string_view(raw).substr(start, end - start));
    start = end + 1;
    if (!words) {
      gap = !out.empty();
      continue;
    }
    if (out.size() > kWordsShown) {
      cut = true;
      break;
    }
    if (!out.empty()) out += gap ? "\n\n" : "\n";
    out += line;
    gap = false;
  }
  if (out.size() > kWordsShown) {
    cut = true;
    const size_t line = out.rfind('\n', kWordsShown);
    const size_t blank = out.rfind(' ', kWordsShown);
    out.resize(line != std::string::npos && line >= kWordsShown / 2    ? line
               : blank != std::string::npos && blank >= kWordsShown / 2 ? blank
                                                                        : kWordsShown);
  }
  const size_t first = out.find_first_not_of(" \n");
  const size_t last = out.find_last_not_of(" \n");
  std::string shown = first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
  return cut ? shown + kWordsCut : shown;
}

}  // namespace print

// A character Latin-1 shows stands as itself; any other as its code ("\u"
// and four hexadecimal digits, "\U" and eight beyond them), a byte that is
// no UTF-8 as "\x" and two, and the backslash itself doubled: no two names
// are shown alike.
std::string queueNameShown(const std::string& queue) {
  std::string shown;
  for (size_t i = 0; i < queue.size();) {
    const size_t at = i;
    const long code = takeCharacter(queue, i);
    if (code == '\\') shown += "\\\\";
    else if (latin1Shows(code)) shown += static_cast<char>(code);
    else if (code < 0) shown += "\\x" + hex(static_cast<unsigned char>(queue[at]), 2);
    else shown += code > 0xFFFF ? "\\U" + hex(static_cast<unsigned long>(code), 8)
                                : "\\u" + hex(static_cast<unsigned long>(code), 4);
  }
  return shown;
}

}  // namespace plat
