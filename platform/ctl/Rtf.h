// Rich text (RTF) of the rich-edit control: a writer of the control's own
// model and a reader of the common subset (fonts, colours, character and
// paragraph words, bullets, tables as tab-separated rows; groups it does
// not know are skipped). Internal to platform/ctl.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ctl/Controls.h"

namespace plat::detail {

// Text with CR paragraph ends, a character format for each character and a
// paragraph format per paragraph (one more than the CR count). The formats
// are kept once each; the characters name theirs by runs (where a run of
// one format starts and its index), and the paragraphs by index, so that a
// document takes about a byte per character.
struct RichText {
  std::string text;
  std::vector<CharFormat> formats;      // full formats (every mask bit set)
  // Runs of characters of one format, in order: a run's first character
  // and its index into formats (the first run at 0 when there is text).
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  std::vector<ParaFormat> paraFormats;
  std::vector<uint32_t> paras;          // per paragraph: index into paraFormats
  const ParaFormat& paraFormat(size_t p) const { return paraFormats[paras[p]]; }
  // Appends a character of format f (an index into formats).
  void add(char c, uint32_t f) {
    if (runs.empty() || runs.back().second != f) runs.emplace_back(static_cast<uint32_t>(text.size()), f);
    text += c;
  }
  // Keeps the first n characters.
  void cut(size_t n) {
    if (n >= text.size()) return;
    text.resize(n);
    while (!runs.empty() && runs.back().first >= n) runs.pop_back();
  }
};

std::string writeRtf(const RichText& doc);
// Reads `rtf` into `out`; text without format words (and after \plain)
// takes `base`, paragraphs start from `basePara`. Groups nested deeper
// than kRtfMaxDepth are skipped whole. False when it is no RTF (it must
// open with "{\rtf").
inline constexpr size_t kRtfMaxDepth = 256;
bool readRtf(std::string_view rtf, const CharFormat& base, const ParaFormat& basePara, RichText& out);

}  // namespace plat::detail
