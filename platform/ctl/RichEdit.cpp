// The rich-edit control: text with a full character format per character
// and a paragraph format per paragraph (kept at the paragraph's end mark,
// the last paragraph's in the state), both kept as runs, a selection,
// grouped undo and redo, layout with the layer's fonts (lines wrap at the
// control's width unless it scrolls sideways; a line keeps only where it
// starts, in blocks), painting, keys and mouse, find, streams of plain text
// and RTF, and page layout onto any device context in twips. A text costs
// about a byte per character and a few bytes per block of lines; placing
// the caret or finding the character under a point costs its line once,
// and an edit lays out again the lines near it.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "platform/clip/Clipboard.h"
#include "platform/ctl/ControlsInternal.h"
#include "platform/ctl/Rtf.h"
#include "platform/ctl/TextWork.h"
#include "platform/dlg/Dialog.h"
#include "platform/win/Keys.h"

namespace plat {

namespace {
int gOfferedLevel = 3;
}

void offerRichEditModules(int level) { gOfferedLevel = (level == 1 || level == 2) ? level : 3; }
int offeredRichEditLevel() { return gOfferedLevel; }

TextWork& textWork() {
  static TextWork work;
  return work;
}

}  // namespace plat

namespace plat::detail {

namespace {

constexpr int kMargin = 2;            // pixels between the frame and the text
constexpr int kDefaultLimit = 32767;
constexpr int kLargest = 0x7FFFFFFE;
constexpr int kBulletIndent = 360;    // twips from a bullet to its text
constexpr int kDefaultTab = 720;      // twips between default tab stops
constexpr int kStreamBlock = 4096;

struct Slot {
  HFont font = 0;
  std::array<int, 256> widths{};
  int height = 1;
  int ascent = 1;
};

struct Line {
  int start = 0;    // first character
  int end = 0;      // past the last shown character (before a paragraph mark)
  int next = 0;     // where the next line starts
  int64_t y = 0;    // top, from the top of the text
  int height = 1;
  int ascent = 1;
  int x = 0;        // left of the first character (indent and alignment)
  bool bullet = false;   // the first line of a bulleted paragraph
  int bulletX = 0;
  int para = 0;     // the paragraph's format index
  int width = 0;    // right of its last shown character, from the text's left
};

// A value for every character position, kept as runs: where a run starts
// and its value, so that text of one format costs no memory per character.
// Positions past the text read whatever the last run holds.
class Runs {
 public:
  explicit Runs(uint32_t value = 0) : runs_{{0, value}} {}

  uint32_t at(int i) const { return runs_[find(i)].second; }
  // Where the run holding i ends (the next run's start, or INT_MAX).
  int runEnd(int i) const {
    const size_t k = find(i) + 1;
    return k < runs_.size() ? runs_[k].first : INT_MAX;
  }
  size_t count() const { return runs_.size(); }

  // [a, b) takes `value`.
  void set(int a, int b, uint32_t value) {
    if (a >= b) return;
    Build out;
    copyBefore(out, a);
    out.add(a, value);
    out.add(b, at(b));
    copyAfter(out, b, 0);
    take(out);
  }
  // [a, b) takes fn(its old value), run by run.
  template <class Fn>
  void map(int a, int b, Fn fn) {
    if (a >= b) return;
    Build out;
    copyBefore(out, a);
    for (size_t k = find(a); k < runs_.size() && runs_[k].first < b; ++k)
      out.add(std::max(a, runs_[k].first), fn(runs_[k].second));
    out.add(b, at(b));
    copyAfter(out, b, 0);
    take(out);
  }
  // The positions [a, a + count) go; later ones move down.
  void erase(int a, int count) {
    if (count <= 0) return;
    Build out;
    copyBefore(out, a);
    out.add(a, at(a + count));
    copyAfter(out, a + count, -count);
    take(out);
  }
  // `count` positions come in at a, with the values of `from` from 0.
  void insert(int a, const Runs& from, int count) {
    if (count <= 0) return;
    Build out;
    copyBefore(out, a);
    for (const auto& [start, value] : from.runs_) {
      if (start >= count) break;
      out.add(a + start, value);
    }
    out.add(a + count, at(a));
    copyAfter(out, a, count);
    take(out);
  }
  // The values of [a, b), from 0.
  Runs slice(int a, int b) const {
    Runs r(at(a));
    Build out;
    out.add(0, at(a));
    for (size_t k = find(a) + 1; k < runs_.size() && runs_[k].first < b; ++k) out.add(runs_[k].first - a, runs_[k].second);
    r.take(out);
    return r;
  }
  // Room for `count` runs: a text built run by run takes no more.
  void reserve(size_t count) { runs_.reserve(count); }
  // Values appended in order while a text is built: position i takes
  // `value` (positions only grow).
  void append(int i, uint32_t value) {
    if (i == 0) runs_ = {{0, value}};
    else if (runs_.back().second != value) runs_.emplace_back(i, value);
  }

 private:
  // Runs in the making: a run of the same value as the one before is none,
  // and a later run at the same start replaces the earlier.
  struct Build {
    std::vector<std::pair<int, uint32_t>> runs;
    void add(int start, uint32_t value) {
      while (!runs.empty() && runs.back().first >= start) runs.pop_back();
      if (runs.empty() || runs.back().second != value) runs.emplace_back(start, value);
    }
  };
  size_t find(int i) const {
    // the run looked at last, or the next one, serve walks through a text
    if (hint_ < runs_.size() && runs_[hint_].first <= i) {
      if (hint_ + 1 == runs_.size() || runs_[hint_ + 1].first > i) return hint_;
      if (hint_ + 2 == runs_.size() || runs_[hint_ + 2].first > i) return ++hint_;
    }
    const auto it = std::upper_bound(runs_.begin(), runs_.end(), i, [](int v, const auto& r) { return v < r.first; });
    hint_ = it == runs_.begin() ? 0 : static_cast<size_t>(it - runs_.begin()) - 1;
    return hint_;
  }
  void copyBefore(Build& out, int a) const {
    for (const auto& r : runs_) {
      if (r.first >= a) break;
      out.add(r.first, r.second);
    }
  }
  // The runs that start after `from`, moved by `shift`.
  void copyAfter(Build& out, int from, int shift) const {
    for (size_t k = runs_.size(); k-- > 0;) {
      if (runs_[k].first <= from) {
        for (size_t j = k + 1; j < runs_.size(); ++j) out.add(runs_[j].first + shift, runs_[j].second);
        return;
      }
    }
  }
  void take(Build& out) {
    if (out.runs.empty() || out.runs.front().first != 0) out.runs.insert(out.runs.begin(), {0, runs_.front().second});
    runs_ = std::move(out.runs);
    hint_ = 0;
  }

  std::vector<std::pair<int, uint32_t>> runs_;
  mutable size_t hint_ = 0;
};

// The screen's layout as it is kept: its lines in blocks of a few thousand
// characters (or of one longer line), each block with where its first line
// starts, how many lines it holds, their height and the widest of them,
// and (summed over the blocks before it) its first line's number and top.
// A block's lines are laid out again when they are asked for; the last few
// blocks asked for stay laid out until the text or the layout changes. A
// text of any number of lines costs a few bytes per block, and an edit
// lays out again only the blocks near it.
struct Block {
  int start = 0;
  int lines = 0;
  int height = 0;
  int width = 0;
  int firstLine = 0;
  int64_t top = 0;
};
constexpr int kBlockChars = 4096;
constexpr int kBlockLines = 256;
// A change in a wrapped paragraph lays it out again from its start when
// that is at most this far before the change; from a few lines before the
// change otherwise.
constexpr int kRelayParagraph = 1 << 16;
// Lines that wrap are laid out again at most this far past a change while
// their breaks keep moving (as they do through the rest of a paragraph of
// words of one length); the rest waits until something asks for it.
constexpr int kReflowAhead = 1 << 16;

struct LaidBlock {
  size_t block = SIZE_MAX;
  std::vector<Line> lines;
};

// A long line as it was last laid out on the screen, with marks along it
// at most kMarkSpan characters apart: a place on it is found from the
// nearest mark before it, and the line is not walked again until the
// layout changes. An edit in a line that does not wrap moves the marks
// past it instead of walking the line again.
constexpr int kMarkSpan = 1024;
static_assert((kMarkSpan & (kMarkSpan - 1)) == 0, "a power of two: marks are found by a mask");
struct Mark {
  int at = 0;           // characters from the line's start
  bool tab = false;     // a tab among the characters since the mark before
  bool ink = false;     // a character there that is not a blank
  int64_t x = 0;        // the edge after them
  int64_t shown = 0;    // the right edge of the last character so far that is not a blank
};
struct LongLine {
  bool valid = false;
  Line line;
  std::vector<Mark> marks;
};

struct Step {
  int pos = 0;
  std::string removed, inserted;
  Runs removedCf, insertedCf, removedPf, insertedPf;
  int group = 0;
  int anchor = 0, caret = 0;   // the selection before the change
};

struct RichState {
  bool crlf = false;          // the older class: line ends are CR LF
  bool packedPositions = false;
  std::string text;
  Runs cf;                    // per character: index into fmts
  Runs pf;                    // per character: index into paras (read at paragraph marks)
  std::vector<CharFormat> fmts;
  std::vector<ParaFormat> paras;
  uint32_t lastPara = 0;
  uint32_t defaultFmt = 0;
  int insertFmt = -1;         // the format the next typed text takes
  int anchor = 0, caret = 0;
  bool hideSel = false;
  bool modified = false;
  int limit = kDefaultLimit;
  uint32_t mask = 0;
  bool focused = false, dragging = false, overtype = false;
  std::vector<Step> undo, redo;
  int group = 0;
  bool typingOpen = false;
  int zoomNum = 0, zoomDen = 0;
  std::vector<Block> blocks;
  // The blocks before `pendingBlock` hold the layout up to `pendingFrom` (a
  // line start; -1 when the whole layout holds); from there on the text is
  // still to be laid out, and the blocks from `pendingBlock` on are the
  // layout it had before, moved with the text: where its lines start is
  // where a walk may meet it again. Their line numbers and tops count the
  // lines still to be laid out as none.
  int pendingFrom = -1;
  size_t pendingBlock = 0;
  std::array<LaidBlock, 4> laid;
  size_t laidNext = 0;
  // kept by the walks that lay the screen's lines out
  mutable std::array<LongLine, 3> longLines;
  mutable size_t longNext = 0;
  bool layoutValid = false;
  int layoutWidth = -2;
  int firstLine = 0;
  int scrollX = 0;
  int textWidth = 0;          // the widest line, in pixels
  // The scroll bars the control was made with: a bar hides while there is
  // nothing to scroll (which takes its style bit away) and must come back.
  bool vBar = false, hBar = false;
  std::map<uint32_t, Slot> slots;
};

StateTable<RichState>& richs() {
  static StateTable<RichState> t;
  return t;
}

void dropSlots(RichState& s) {
  for (auto& [k, slot] : s.slots) deleteObject(slot.font);
  s.slots.clear();
}
void resetRichs() {
  for (auto& [k, p] : richs().map) dropSlots(*p);
  richs().map.clear();
  offerRichEditModules(3);
}

RichState& st(Hwnd w) { return richs().make(w); }
int len(const RichState& s) { return static_cast<int>(s.text.size()); }
int selMin(const RichState& s) { return std::min(s.anchor, s.caret); }
int selMax(const RichState& s) { return std::max(s.anchor, s.caret); }
bool readOnly(Hwnd w) { return getWindowStyle(w) & es::ReadOnly; }
bool wraps(Hwnd w) {
  const uint32_t style = getWindowStyle(w);
  return !(style & es::AutoHScroll) && !(style & ws::HScroll) && !st(w).hBar;
}
void redraw(Hwnd w) { invalidateRect(w, nullptr, true); }

uint32_t intern(std::vector<CharFormat>& pool, CharFormat f) {
  f.mask = cfm::All;
  for (size_t i = 0; i < pool.size(); ++i) {
    const CharFormat& p = pool[i];
    if (p.effects == f.effects && p.height == f.height && p.colour == f.colour && p.backColour == f.backColour &&
        p.charSet == f.charSet && p.face == f.face && p.pitchAndFamily == f.pitchAndFamily)
      return static_cast<uint32_t>(i);
  }
  pool.push_back(f);
  return static_cast<uint32_t>(pool.size() - 1);
}
uint32_t intern(std::vector<ParaFormat>& pool, ParaFormat f) {
  f.mask = pfm::All;
  for (size_t i = 0; i < pool.size(); ++i) {
    const ParaFormat& p = pool[i];
    if (p.numbering == f.numbering && p.alignment == f.alignment && p.startIndent == f.startIndent &&
        p.rightIndent == f.rightIndent && p.offset == f.offset && p.tabs == f.tabs)
      return static_cast<uint32_t>(i);
  }
  pool.push_back(f);
  return static_cast<uint32_t>(pool.size() - 1);
}

// Paragraph marks: CR (the CR of CR LF in the older class).
int markLength(const RichState& s) { return s.crlf ? 2 : 1; }

// The first paragraph mark in [i, to), or -1; the bytes looked through
// are counted.
int markIn(const RichState& s, int i, int to) {
  if (i >= to) return -1;
  const char* t = s.text.data();
  const void* hit = std::memchr(t + i, '\r', static_cast<size_t>(to - i));
  const int at = hit ? static_cast<int>(static_cast<const char*>(hit) - t) : -1;
  textWork().scanned += static_cast<uint64_t>((at < 0 ? to : at + 1) - i);
  return at;
}
// The last paragraph mark in [from, i), or -1, counted.
int lastMarkIn(const RichState& s, int from, int i) {
  if (from >= i) return -1;
  const char* t = s.text.data();
  const void* hit = memrchr(t + from, '\r', static_cast<size_t>(i - from));
  const int at = hit ? static_cast<int>(static_cast<const char*>(hit) - t) : -1;
  textWork().scanned += static_cast<uint64_t>(i - (at < 0 ? from : at));
  return at;
}

// Every mark from position i on holds the last paragraph's format (as in
// a text of one paragraph format, plain text among them): the format of a
// paragraph there is known without its mark being found.
bool sameParagraphsFrom(const RichState& s, int i) { return s.pf.runEnd(i) == INT_MAX && s.pf.at(i) == s.lastPara; }

// The paragraph format index of the paragraph holding position i.
uint32_t paraAt(const RichState& s, int i) {
  i = std::max(0, i);
  if (sameParagraphsFrom(s, i)) return s.lastPara;
  const int p = markIn(s, i, len(s));
  return p < 0 ? s.lastPara : s.pf.at(p);
}
// First character of the paragraph holding i, looked for at most `within`
// characters back (-1 when it lies further), and its end mark (or the end).
int paraStart(const RichState& s, int i, int within = INT_MAX) {
  if (i <= 0) return 0;
  const int from = i - std::min(i, within);
  const int p = lastMarkIn(s, from, i);
  if (p < 0) return from == 0 ? 0 : -1;
  return p + markLength(s) <= i ? p + markLength(s) : paraStart(s, p, within - (i - p));
}
int paraEnd(const RichState& s, int i) {
  const int p = markIn(s, std::max(0, i), len(s));
  return p < 0 ? len(s) : p;
}

// The room a text set whole is given to grow into: typing into a text
// that fills its buffer would copy all of it to a new one (and touch every
// page of that). The room's pages are not touched until text goes there.
size_t growthRoom(size_t n) { return n / 8 + 4096; }
void keepRoom(std::string& t) {
  if (t.capacity() - t.size() >= growthRoom(t.size()) / 2) return;
  textWork().moved += t.size();
  t.reserve(t.size() + growthRoom(t.size()));
}

// Line ends as the class keeps them, in a string with `room` to spare.
std::string ownLineEnds(const RichState& s, std::string_view in, size_t room = 0) {
  std::string out;
  out.reserve(in.size() + room);
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
      out += s.crlf ? "\r\n" : "\r";
    } else {
      out += c;
    }
  }
  return out;
}
std::string crlfLineEnds(const RichState& s, std::string_view in) {
  if (s.crlf) return std::string(in);
  std::string out;
  out.reserve(in.size() + in.size() / 16);
  for (char c : in) {
    if (c == '\r') out += "\r\n";
    else out += c;
  }
  return out;
}

// ------------------------------------------------------------------ fonts

LogFont logFontOf(const CharFormat& f, int pixelsPerInch, int zoomNum, int zoomDen) {
  LogFont lf;
  long h = static_cast<long>(f.height) * pixelsPerInch / 1440;
  if (zoomNum > 0 && zoomDen > 0) h = h * zoomNum / zoomDen;
  lf.height = -static_cast<int>(std::clamp<long>(h, 1, 2000));
  lf.weight = (f.effects & cfe::Bold) ? 700 : 400;
  lf.italic = f.effects & cfe::Italic;
  lf.underline = f.effects & cfe::Underline;
  lf.strikeOut = f.effects & cfe::StrikeOut;
  lf.charSet = f.charSet;
  lf.pitchAndFamily = f.pitchAndFamily;
  lf.faceName = f.face;
  return lf;
}

Hdc measureDc() {
  static Hdc dc = 0;
  if (!dc || !isDc(dc)) dc = createCompatibleDc(0);
  return dc;
}

void fillSlot(Slot& slot, Hdc dc) {
  const GdiObj old = selectObject(dc, slot.font);
  std::vector<int> widths;
  getCharWidths(dc, 0, 255, widths);
  for (size_t k = 0; k < 256 && k < widths.size(); ++k) slot.widths[k] = widths[k];
  TextMetrics tm;
  getTextMetrics(dc, tm);
  slot.height = std::max(1, tm.height);
  slot.ascent = std::max(1, tm.ascent);
  selectObject(dc, old);
}

const Slot& screenSlot(RichState& s, uint32_t fmt) {
  auto it = s.slots.find(fmt);
  if (it != s.slots.end()) return it->second;
  Slot& slot = s.slots[fmt];
  slot.font = createFont(logFontOf(s.fmts[fmt], displayInfo().dpi, s.zoomNum, s.zoomDen));
  fillSlot(slot, measureDc());
  return slot;
}

// ----------------------------------------------------------------- layout

// How wide characters are and how tall lines are, on the screen or on a
// printer.
struct Metrics {
  std::function<const Slot&(uint32_t)> slot;
  int ppiX = 96;
};

int twipsToPx(int twips, int ppi) { return static_cast<int>(static_cast<long long>(twips) * ppi / 1440); }

int charWidth(const Slot& slot, char c) {
  ++textWork().widths;
  return slot.widths[static_cast<unsigned char>(c)];
}

// Pixels along a line add up in 64 bits; what is kept of them is pinned
// to what an int holds (a line wider than that shows its start).
int pinned(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kLargest, kLargest)); }

// The next tab stop after x (pixels from the paragraph's left edge).
int64_t nextTab(const ParaFormat& p, int64_t x, int ppi) {
  for (int t : p.tabs) {
    const int px = twipsToPx(t, ppi);
    if (px > x) return px;
  }
  const int64_t step = std::max(1, twipsToPx(kDefaultTab, ppi));
  return (x / step + 1) * step;
}

// The fonts of the characters of a walk along the text: a format's font
// changes only where its run ends.
class SlotWalk {
 public:
  SlotWalk(const RichState& s, const Metrics& m) : s_(s), m_(m) {}
  const Slot& at(int i) {
    if (!slot_ || i >= runEnd_ || i < runStart_) {
      slot_ = &m_.slot(s_.cf.at(i));
      runStart_ = i;
      runEnd_ = s_.cf.runEnd(i);
    }
    return *slot_;
  }
  // Where the run of the last character asked for ends.
  int runEnd() const { return runEnd_; }

 private:
  const RichState& s_;
  const Metrics& m_;
  const Slot* slot_ = nullptr;
  int runStart_ = 0, runEnd_ = -1;
};

// The x of the edge after character i of a line whose x is `x` before it
// (from the line's left, the line starting at `left` in its paragraph).
int64_t advance(const RichState& s, const ParaFormat& pf, SlotWalk& slots, int i, int64_t x, int left, int ppi) {
  const char c = s.text[static_cast<size_t>(i)];
  return c == '\t' ? nextTab(pf, left + x, ppi) - left : x + charWidth(slots.at(i), c);
}

// One line of the paragraph of format `para` whose mark (or the text's
// end) is at b, from pos; `first`: the paragraph's first line. Lines break
// at `width` pixels (no breaking below 1). Its top is left at 0. `marks`
// (when given) gets the x after every kMarkSpan-th character. The fonts
// come from `slots`, kept from line to line by the walk. The line is
// made in `l` (a line of many short ones costs more to copy than to lay out).
void layOne(const RichState& s, int pos, int b, bool first, uint32_t para, int width, const Metrics& m,
            SlotWalk& slots, Line& l, std::vector<Mark>* marks = nullptr) {
  ++textWork().lines;
  const int n = len(s);
  const ParaFormat& pf = s.paras[para];
  const int bulletPx = pf.numbering == kBullets ? twipsToPx(kBulletIndent, m.ppiX) : 0;
  const int firstLeft = twipsToPx(pf.startIndent, m.ppiX) + bulletPx;
  const int otherLeft = twipsToPx(pf.startIndent + pf.offset, m.ppiX) + bulletPx;
  const int right = twipsToPx(pf.rightIndent, m.ppiX);
  const int left = std::max(0, first ? firstLeft : otherLeft);
  const int64_t room = width > 0 ? std::max(1, width - left - right) : INT64_MAX;
  int64_t x = 0;
  // the right edge of the last character that is not a blank, and what it
  // was at the last place the line may break
  int64_t shown = 0, shownAtBreak = 0;
  int e = pos, lastBreak = -1;
  int inkAt = -1, tabAt = -1;   // the last character that is not a blank, the last tab
  int height = 0, ascent = 0;
  const char* text = s.text.data();
  bool fits = true;
  while (e < b && fits) {
    // a run of one format at a time
    const Slot& here = slots.at(e);
    const int runEnd = std::min(b, slots.runEnd());
    const int* widths = here.widths.data();
    for (; e < runEnd; ++e) {
      const char c = text[e];
      const int64_t nx = c == '\t' ? nextTab(pf, left + x, m.ppiX) - left : x + widths[static_cast<unsigned char>(c)];
      if (nx > room && e > pos) {
        fits = false;
        break;
      }
      x = nx;
      height = std::max(height, here.height);
      ascent = std::max(ascent, here.ascent);
      if (c != ' ') {
        shown = x;
        inkAt = e;
      }
      if (c == ' ' || c == '\t') {
        lastBreak = e;
        shownAtBreak = shown;
        if (c == '\t') tabAt = e;
      }
      if (marks && ((e + 1 - pos) & (kMarkSpan - 1)) == 0)
        marks->push_back({e + 1 - pos, tabAt > e - kMarkSpan, inkAt > e - kMarkSpan, x, shown});
    }
  }
  textWork().widths += static_cast<uint64_t>(e - pos) + (fits ? 0 : 1);
  l.start = pos;
  if (e >= b) {
    l.end = b;
    l.next = b < n ? b + markLength(s) : n;
  } else {
    int next = lastBreak >= pos ? lastBreak + 1 : e;
    while (lastBreak >= pos && next < b && s.text[static_cast<size_t>(next)] == ' ') ++next;
    l.end = next;
    l.next = next;
    if (lastBreak >= pos) shown = shownAtBreak;
  }
  if (height == 0) {
    // an empty line is as tall as the format at its mark (or before it)
    const int k = l.start < n ? l.start : l.start - 1;
    const Slot& empty = k >= 0 ? slots.at(k) : m.slot(s.defaultFmt);
    height = empty.height;
    ascent = empty.ascent;
  }
  l.x = left;
  l.width = pinned(left + shown);
  if (width > 0 && pf.alignment == kAlignCentre) l.x += pinned(std::max<int64_t>(0, (room - shown) / 2));
  if (width > 0 && pf.alignment == kAlignRight) l.x += pinned(std::max<int64_t>(0, room - shown));
  l.height = height;
  l.ascent = ascent;
  l.bullet = first && pf.numbering == kBullets;
  l.bulletX = std::max(0, firstLeft - bulletPx);
  l.para = static_cast<int>(para);
}

// The empty paragraph after a final mark.
Line finalLine(const RichState& s, const Metrics& m) {
  ++textWork().lines;
  const int n = len(s);
  Line l;
  l.start = l.end = l.next = n;
  const Slot& slot = m.slot(n > 0 ? s.cf.at(n - 1) : s.defaultFmt);
  l.height = slot.height;
  l.ascent = slot.ascent;
  l.x = twipsToPx(s.paras[s.lastPara].startIndent, m.ppiX);
  l.para = static_cast<int>(s.lastPara);
  return l;
}

// The long line of the screen's layout that starts at `start`, if kept.
const LongLine* longLineAt(const RichState& s, int start) {
  for (const LongLine& c : s.longLines)
    if (c.valid && c.line.start == start) return &c;
  return nullptr;
}
const LongLine* longLineOf(const RichState& s, const Line& l) {
  const LongLine* c = longLineAt(s, l.start);
  return c && c->line.end == l.end ? c : nullptr;
}

// The lines of the text one after another from a line start, broken at
// `width` pixels (none below 1). Each paragraph's end is looked for once:
// lines that wrap look a stretch at a time (a line of a long paragraph does
// not need to know how far it goes) where the paragraphs share one format.
// A walk of the screen's layout (`screen`) keeps the long lines it lays
// out (not in place of a kept one ahead of it, when `sparesAhead`), and
// takes a kept one as it is.
class LineWalk {
 public:
  LineWalk(const RichState& s, int pos, int width, const Metrics& m, bool screen, bool sparesAhead = false)
      : s_(s), m_(m), slots_(s, m), pos_(pos), width_(width), screen_(screen), sparesAhead_(sparesAhead) {}
  bool done() const { return done_; }
  int pos() const { return pos_; }
  // The next line, made in `l`.
  void next(Line& l) {
    const int n = len(s_);
    if (pos_ >= n && n > 0) {
      done_ = true;
      l = finalLine(s_, m_);
      return;
    }
    if (const LongLine* kept = screen_ ? longLineAt(s_, pos_) : nullptr) {
      l = kept->line;
    } else {
      if (pos_ > paraTo_ || (paraOpen_ && pos_ >= paraTo_)) findEnd(pos_, true);
      const bool first = pos_ == 0 || s_.text[static_cast<size_t>(pos_ - 1)] == (s_.crlf ? '\n' : '\r');
      lay(l, first);
      // a line that ran to where the look for its paragraph's end stopped
      // is laid out again once that end is known further on
      while (paraOpen_ && l.end >= paraTo_) {
        findEnd(paraTo_, false);
        lay(l, first);
      }
      if (screen_ && l.end - l.start >= kMarkSpan) keep(l);
    }
    pos_ = l.next;
    done_ = l.next > n || l.end >= n;
  }

 private:
  static constexpr int kFirstStretch = 4 * kBlockChars;

  void lay(Line& l, bool first) {
    marks_.clear();
    layOne(s_, pos_, paraTo_, first, para_, width_, m_, slots_, l, screen_ ? &marks_ : nullptr);
  }
  // Looks for the end of the paragraph on from `from` (a new paragraph's
  // first line when `fresh`).
  void findEnd(int from, bool fresh) {
    const int n = len(s_);
    if (fresh) stretch_ = kFirstStretch;
    int to = n;
    if (width_ > 0 && n - from > stretch_ && sameParagraphsFrom(s_, from)) {
      to = from + stretch_;
      stretch_ = std::min(stretch_, 1 << 29) * 2;
    }
    const int mark = markIn(s_, from, to);
    paraOpen_ = mark < 0 && to < n;
    paraTo_ = mark >= 0 ? mark : to;
    para_ = mark >= 0 ? s_.pf.at(mark) : s_.lastPara;
  }
  void keep(const Line& l) {
    const size_t count = s_.longLines.size();
    for (size_t k = 0; k < count; ++k) {
      LongLine& slot = s_.longLines[(s_.longNext + k) % count];
      if (sparesAhead_ && slot.valid && slot.line.start > pos_) continue;
      s_.longNext += k + 1;
      slot.valid = true;
      slot.line = l;
      slot.marks.swap(marks_);
      std::vector<Mark>().swap(marks_);
      return;
    }
  }

  const RichState& s_;
  const Metrics& m_;
  SlotWalk slots_;
  int pos_;
  int width_;
  bool screen_;
  bool sparesAhead_;
  int paraTo_ = -1;
  bool paraOpen_ = false;   // paraTo_ is only where the look stopped
  int stretch_ = kFirstStretch;
  uint32_t para_ = 0;
  bool done_ = false;
  std::vector<Mark> marks_;
};

// Where a walk along line l can start to reach position i: the last mark
// at or before it (the line's start when it has none).
std::pair<int, int64_t> walkStart(const RichState& s, const Line& l, int i) {
  const LongLine* c = longLineOf(s, l);
  if (!c) return {l.start, 0};
  const int at = std::min(i, l.end) - l.start;
  const auto k = std::upper_bound(c->marks.begin(), c->marks.end(), at, [](int v, const Mark& m) { return v < m.at; });
  if (k == c->marks.begin()) return {l.start, 0};
  return {l.start + std::prev(k)->at, std::prev(k)->x};
}
// The same for the last mark whose x is below `x`.
std::pair<int, int64_t> walkStartX(const RichState& s, const Line& l, int64_t x) {
  const LongLine* c = longLineOf(s, l);
  if (!c) return {l.start, 0};
  const auto k = std::lower_bound(c->marks.begin(), c->marks.end(), x, [](const Mark& m, int64_t v) { return m.x < v; });
  if (k == c->marks.begin()) return {l.start, 0};
  return {l.start + std::prev(k)->at, std::prev(k)->x};
}

// Lays out the text from `from` (a paragraph start) while lines start before
// `to`, breaking lines at `width` pixels, the whole paragraph of `to`
// included; each line goes to `sink` in order. Stops once a line's top
// passes `maxY` (when >= 0).
template <class Sink>
void layoutLines(const RichState& s, int from, int to, int width, const Metrics& m, int maxY, Sink&& sink) {
  LineWalk walk(s, from, width, m, false);
  int64_t y = 0;
  while (!walk.done()) {
    const int at = walk.pos();
    // a new paragraph past `to` is not wanted
    if (to >= 0 && at > to && at > from && (s.text[static_cast<size_t>(at - 1)] == (s.crlf ? '\n' : '\r'))) break;
    Line l;
    walk.next(l);
    l.y = y;
    sink(l);
    y += l.height;
    if (maxY >= 0 && y > maxY) return;
  }
}

Rect formatRect(Hwnd w) {
  Rect r;
  getClientRect(w, r);
  r.left += kMargin;
  r.top += 1;
  r.right = std::max(r.left + 1, r.right - kMargin);
  return r;
}

Metrics screenMetrics(RichState& s) {
  Metrics m;
  m.slot = [&s](uint32_t f) -> const Slot& { return screenSlot(s, f); };
  m.ppiX = displayInfo().dpi;
  return m;
}

// Lays out lines from the line start `pos` into blocks appended to `out`,
// until the text ends or `stop` says so of a line start. Where it stopped,
// or -1 at the text's end.
template <class Stop>
int buildBlocks(const RichState& s, int pos, int width, const Metrics& m, std::vector<Block>& out, Stop&& stop,
                bool sparesAhead = false) {
  LineWalk walk(s, pos, width, m, true, sparesAhead);
  Block b;
  b.start = pos;
  Line l;
  while (!walk.done()) {
    if (stop(walk.pos())) break;
    walk.next(l);
    ++b.lines;
    b.height += l.height;
    b.width = std::max(b.width, l.width);
    if (!walk.done() && (b.lines >= kBlockLines || walk.pos() - b.start >= kBlockChars)) {
      out.push_back(b);
      b = Block{};
      b.start = walk.pos();
    }
  }
  if (b.lines > 0) out.push_back(b);
  return walk.done() ? -1 : walk.pos();
}

// The running line numbers and tops of the blocks from `from` on, and the
// widest line.
void sumBlocks(RichState& s, size_t from) {
  int line = 0;
  int64_t top = 0;
  if (from > 0 && from <= s.blocks.size()) {
    const Block& b = s.blocks[from - 1];
    line = b.firstLine + b.lines;
    top = b.top + b.height;
  }
  for (size_t k = from; k < s.blocks.size(); ++k) {
    s.blocks[k].firstLine = line;
    s.blocks[k].top = top;
    line += s.blocks[k].lines;
    top += s.blocks[k].height;
  }
  int widest = 0;
  for (const Block& b : s.blocks) widest = std::max(widest, b.width);
  s.textWidth = widest;
}

void dropLaid(RichState& s) {
  for (LaidBlock& d : s.laid) d.block = SIZE_MAX;
  for (LongLine& c : s.longLines) {
    c.valid = false;
    std::vector<Mark>().swap(c.marks);
  }
}

// The layout at the control's present width, made whole when it is not.
void ensureLayout(Hwnd w) {
  RichState& s = st(w);
  const int width = wraps(w) ? formatRect(w).width() : -1;
  if (s.layoutValid && s.layoutWidth == width && !s.blocks.empty()) return;
  std::vector<Block>().swap(s.blocks);
  dropLaid(s);
  s.pendingFrom = -1;
  buildBlocks(s, 0, width, screenMetrics(s), s.blocks, [](int) { return false; });
  // Room to grow: an edit that makes lines (Enter) adds blocks, and blocks
  // without room would all be copied to a new buffer, whose pages are then
  // touched for the first time, for each such edit: about a block per 256
  // lines, so a file of short lines has hundreds of thousands of them.
  const size_t room = s.blocks.size() + s.blocks.size() / 16 + 64;
  if (s.blocks.capacity() > 2 * room) s.blocks.shrink_to_fit();
  s.blocks.reserve(room);
  sumBlocks(s, 0);
  s.layoutValid = true;
  s.layoutWidth = width;
}

void changed(RichState& s) {
  s.layoutValid = false;
  s.pendingFrom = -1;
  dropLaid(s);
}

// The block holding position i, line k, or the pixel row y (from the top
// of the text): the last one that starts at or before it.
template <class Key>
size_t blockBy(const RichState& s, Key key) {
  size_t lo = 0, hi = s.blocks.size() - 1;
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (key(s.blocks[mid])) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}
size_t blockOfPos(const RichState& s, int i) { return blockBy(s, [i](const Block& b) { return b.start <= i; }); }

// The lines of block j, laid out.
const std::vector<Line>& blockLines(RichState& s, size_t j) {
  for (LaidBlock& d : s.laid)
    if (d.block == j) return d.lines;
  LaidBlock& d = s.laid[s.laidNext++ % s.laid.size()];
  d.block = SIZE_MAX;
  d.lines.clear();
  const Block& b = s.blocks[j];
  const Metrics m = screenMetrics(s);
  LineWalk walk(s, b.start, s.layoutWidth, m, true);
  int64_t y = b.top;
  for (int k = 0; k < b.lines && !walk.done(); ++k) {
    Line& l = d.lines.emplace_back();
    walk.next(l);
    l.y = y;
    y += l.height;
  }
  if (d.lines.empty()) {
    Line l;
    l.start = l.end = l.next = b.start;
    l.y = b.top;
    d.lines.push_back(l);
  }
  d.block = j;
  return d.lines;
}

// The kept layout of the long line [start, end) of a changed text whose
// lines do not wrap and whose paragraphs share one format: the marks of
// `prefix` (the kept line that started at `start`) up to `pos` (where the
// text began to change) as they were; a walk from the last of them (or
// from the line's start) up to the first mark of `suffix` (a kept line of
// the text before the change) at or after `resume` (where, in that text,
// it stopped changing), which now lies `shift` characters later; and the
// marks after that one moved by what the change added to the line's width.
// A tab takes up a move that is not a whole number of tab steps, so the
// marks of the first stretch that holds one after the change are walked
// again. Not kept (`valid` false) when the line is short or changes format
// along its length: it is then laid out as any other.
LongLine spliceLine(RichState& s, int start, int end, const LongLine* prefix, int pos, const LongLine* suffix, int resume,
                    int shift) {
  LongLine out;
  if (end - start < kMarkSpan || s.cf.runEnd(start) < end) return out;
  const Metrics m = screenMetrics(s);
  SlotWalk slots(s, m);
  const ParaFormat& pf = s.paras[s.lastPara];
  // the line's indents and bullet as a line of its paragraph is laid out
  Line& l = out.line;
  layOne(s, start, start, true, s.lastPara, -1, m, slots, l);
  const int left = l.x;
  const int64_t tabStep = std::max(1, twipsToPx(kDefaultTab, m.ppiX));
  std::vector<Mark>& marks = out.marks;
  Mark edge;   // where the walk stands, with what it met since the last mark
  if (prefix) {
    for (const Mark& k : prefix->marks) {
      if (start + k.at > pos) break;
      marks.push_back(k);
    }
    if (!marks.empty()) edge = marks.back();
    edge.tab = edge.ink = false;
  }
  // the new text from the edge up to `to`, marked every kMarkSpan
  // characters before it
  auto walk = [&](int to) {
    for (int i = start + edge.at; i < to; ++i) {
      const char c = s.text[static_cast<size_t>(i)];
      edge.x = advance(s, pf, slots, i, edge.x, left, m.ppiX);
      if (c != ' ') {
        edge.shown = edge.x;
        edge.ink = true;
      }
      if (c == '\t') edge.tab = true;
      edge.at = i + 1 - start;
      if (i + 1 < to && edge.at - (marks.empty() ? 0 : marks.back().at) >= kMarkSpan) {
        marks.push_back(edge);
        edge.tab = edge.ink = false;
      }
    }
  };
  // the edge at `at`, made a mark (in place of one already there)
  auto markEdge = [&] {
    if (!marks.empty() && marks.back().at == edge.at) marks.pop_back();
    marks.push_back(edge);
    edge.tab = edge.ink = false;
  };
  if (suffix) {
    const std::vector<Mark>& old = suffix->marks;
    const int oldStart = suffix->line.start;
    size_t k = static_cast<size_t>(
        std::lower_bound(old.begin(), old.end(), resume - oldStart, [](const Mark& o, int v) { return o.at < v; }) - old.begin());
    if (k < old.size()) {
      // the first mark after the change: its new x tells how far the rest moved
      walk(oldStart + old[k].at + shift);
      markEdge();
      int64_t moved = edge.x - old[k].x;
      for (++k; k < old.size(); ++k) {
        const Mark& o = old[k];
        const int at = oldStart + o.at + shift - start;
        if (moved % tabStep != 0 && o.tab) {
          edge = marks.back();
          edge.tab = edge.ink = false;
          walk(start + at);
          markEdge();
          moved = marks.back().x - o.x;
        } else {
          Mark e = o;
          e.at = at;
          e.x = o.x + moved;
          e.shown = o.ink ? o.shown + moved : marks.back().shown;
          marks.push_back(e);
        }
      }
      edge = marks.back();
      edge.tab = edge.ink = false;
    }
  }
  walk(end);
  const int n = len(s);
  l.start = start;
  l.end = end;
  l.next = end < n ? end + markLength(s) : n;
  l.width = pinned(left + edge.shown);
  const Slot& slot = slots.at(start);
  l.height = slot.height;
  l.ascent = slot.ascent;
  out.valid = true;
  return out;
}

// The text [pos, pos + removed) became [pos, pos + inserted) in a layout
// whose lines do not wrap: the long lines the change made, put together
// from the kept long lines it touched, the old ones dropped. False when no
// kept line was touched or the lines cannot be put together so (they are
// then laid out again as any others).
bool spliceLongLines(RichState& s, int pos, int removed, int inserted) {
  if (s.layoutWidth > 0 || !sameParagraphsFrom(s, 0) || !s.paras[s.lastPara].tabs.empty()) return false;
  const LongLine *a = nullptr, *b = nullptr;   // the kept lines that held the change's start and end
  for (const LongLine& c : s.longLines) {
    if (!c.valid) continue;
    if (c.line.start <= pos && pos <= c.line.end) a = &c;
    if (c.line.start <= pos + removed && pos + removed <= c.line.end) b = &c;
  }
  if (!a && !b) return false;
  const int n = len(s), shift = inserted - removed;
  // a line that is not kept is walked from its start to the change, or
  // from the change to its end: it must be short there
  const int start = a ? a->line.start : paraStart(s, pos, kMarkSpan);
  if (start < 0) return false;
  int end = b ? b->line.end + shift : markIn(s, pos + inserted, std::min(n, pos + inserted + kMarkSpan));
  if (end < 0) {
    if (n - (pos + inserted) > kMarkSpan) return false;
    end = n;
  }
  // the lines the change made: one, or the first and last of those its
  // new paragraph marks made
  const int firstMark = markIn(s, pos, pos + inserted);
  std::array<LongLine, 2> made;
  if (firstMark < 0) {
    made[0] = spliceLine(s, start, end, a, pos, b, pos + removed, shift);
  } else {
    made[0] = spliceLine(s, start, firstMark, a, pos, nullptr, 0, 0);
    const int lastStart = lastMarkIn(s, firstMark, pos + inserted) + markLength(s);
    made[1] = spliceLine(s, lastStart, end, nullptr, lastStart, b, pos + removed, shift);
  }
  dropLaid(s);
  for (size_t k = 0; k < made.size(); ++k) s.longLines[k] = std::move(made[k]);
  s.longNext = 0;
  return true;
}

// Lays the lines out again from `start` (a line start) in place of the
// blocks from j0 on: the old ones from jFirst on start (those at or past
// `oldFrom`) `delta` characters later now. The walk stops where a line
// starts past `changeEnd` where one of them does, or, in lines that wrap,
// `reach` characters past it: what follows is then laid out when asked for.
void relayFrom(RichState& s, int start, size_t j0, size_t jFirst, int oldFrom, int delta, int changeEnd, int reach,
               bool sparesAhead) {
  const bool pending = s.pendingFrom >= 0;
  const size_t heldTo = pending ? s.pendingBlock : SIZE_MAX;
  size_t jOld = jFirst;
  // where an old block starts in the new text (-1: inside what changed)
  auto moved = [&](const Block& b) { return b.start < oldFrom ? -1 : b.start + delta; };
  bool ahead = false;
  auto stop = [&](int p) {
    if (p <= changeEnd) return false;
    while (jOld < s.blocks.size() && moved(s.blocks[jOld]) < p) ++jOld;
    if (jOld < s.blocks.size() && moved(s.blocks[jOld]) == p) return true;
    if (s.layoutWidth > 0 && p - changeEnd > reach) return ahead = true;
    return false;
  };
  std::vector<Block> fresh;
  const int stopped = buildBlocks(s, start, s.layoutWidth, screenMetrics(s), fresh, stop, sparesAhead);
  // the old blocks passed go; stopping short of text still to be laid out,
  // those up to it go too (to be laid out with it)
  size_t jEnd = stopped < 0 ? s.blocks.size() : jOld;
  if (ahead && pending) jEnd = std::max(jEnd, heldTo);
  for (size_t k = jEnd; k < s.blocks.size(); ++k) s.blocks[k].start += delta;
  // The fresh blocks take the place of those passed: the blocks after them
  // move once, and not at all when as many come as go.
  const size_t gone = jEnd - j0, common = std::min(gone, fresh.size());
  std::copy_n(fresh.begin(), common, s.blocks.begin() + static_cast<std::ptrdiff_t>(j0));
  const auto at = s.blocks.begin() + static_cast<std::ptrdiff_t>(j0 + common);
  if (fresh.size() > gone)
    s.blocks.insert(at, fresh.begin() + static_cast<std::ptrdiff_t>(common), fresh.end());
  else
    s.blocks.erase(at, s.blocks.begin() + static_cast<std::ptrdiff_t>(jEnd));
  if (stopped < 0 || (!ahead && pending && jOld >= heldTo)) {
    s.pendingFrom = -1;   // the lines met the old layout where it holds to the end
  } else if (ahead) {
    s.pendingFrom = stopped;
    s.pendingBlock = j0 + fresh.size();
  } else if (pending) {
    s.pendingFrom += delta;
    s.pendingBlock = heldTo - (jEnd - j0) + fresh.size();
  }
  sumBlocks(s, j0);
}

// The lines of the layout that holds so far, and the height they take.
int heldLines(const RichState& s) {
  if (s.pendingFrom < 0 || s.pendingBlock == 0) return s.pendingFrom < 0 ? INT_MAX : 0;
  const Block& b = s.blocks[s.pendingBlock - 1];
  return b.firstLine + b.lines;
}
int64_t heldHeight(const RichState& s) {
  if (s.pendingFrom < 0 || s.pendingBlock == 0) return s.pendingFrom < 0 ? INT64_MAX : 0;
  const Block& b = s.blocks[s.pendingBlock - 1];
  return b.top + b.height;
}

// Lays out what a change left to be laid out while `wanted` (asked of the
// layout that holds so far) says more is needed, in stretches that double.
template <class Wanted>
void settle(RichState& s, Wanted&& wanted) {
  int reach = 16 * kReflowAhead;
  while (s.layoutValid && s.pendingFrom >= 0 && wanted()) {
    relayFrom(s, s.pendingFrom, s.pendingBlock, s.pendingBlock, s.pendingFrom, 0, s.pendingFrom, reach, false);
    reach = std::min(reach, 1 << 29) * 2;
  }
}
// The layout holds up to position i (before a change there).
void settleTo(RichState& s, int i) {
  settle(s, [&] { return s.pendingFrom <= i; });
}

// The text [pos, pos + removed) became [pos, pos + inserted): the lines
// from a little before it are laid out again until they meet a block of
// the old layout past it, and the later blocks move. A change of the
// paragraph's format (a mark removed) lays out its paragraph again.
void relayEdit(RichState& s, int pos, int removed, int inserted, bool paragraphChanged) {
  if (!s.layoutValid || s.blocks.empty()) return;
  // a long line that does not wrap is put together from what was kept of it
  const bool spliced = !paragraphChanged && spliceLongLines(s, pos, removed, inserted);
  if (!spliced) dropLaid(s);
  size_t j0 = blockOfPos(s, pos);
  if (s.layoutWidth > 0 || paragraphChanged) {
    // Breaks before a change can move with it: a word made shorter may go
    // up to the line before.
    const int from = paraStart(s, pos, paragraphChanged ? INT_MAX : kRelayParagraph + 2);
    if (paragraphChanged || (from >= 0 && pos - from <= kRelayParagraph)) {
      j0 = blockOfPos(s, from);
    } else {
      for (int back = 0; j0 > 0 && back < 2;) back += s.blocks[--j0].lines;
    }
  }
  relayFrom(s, s.blocks[j0].start, j0, j0 + 1, pos + removed, inserted - removed, pos + inserted, kReflowAhead, spliced);
}

// The lines of the layout, those still to be laid out counted as none.
int linesSoFar(const RichState& s) {
  const Block& b = s.blocks.back();
  return b.firstLine + b.lines;
}
// The number of lines once the layout holds through line k: exact when
// it is not above k.
int linesThrough(Hwnd w, int k) {
  ensureLayout(w);
  RichState& s = st(w);
  settle(s, [&] { return k >= heldLines(s); });
  return linesSoFar(s);
}
int lineCount(Hwnd w) { return linesThrough(w, INT_MAX); }

// Line k of the screen's layout.
Line lineAt(Hwnd w, int k) {
  RichState& s = st(w);
  k = std::max(0, k);
  k = std::min(k, linesThrough(w, k) - 1);
  const size_t j = blockBy(s, [k](const Block& b) { return b.firstLine <= k; });
  const auto& lines = blockLines(s, j);
  return lines[static_cast<size_t>(std::clamp(k - s.blocks[j].firstLine, 0, static_cast<int>(lines.size()) - 1))];
}

// The line holding position i.
int lineOf(Hwnd w, int i) {
  ensureLayout(w);
  RichState& s = st(w);
  settleTo(s, i);
  const size_t j = blockOfPos(s, i);
  const auto& lines = blockLines(s, j);
  const auto after = std::upper_bound(lines.begin() + 1, lines.end(), i, [](int v, const Line& l) { return v < l.start; });
  return s.blocks[j].firstLine + static_cast<int>(after - lines.begin()) - 1;
}

// The last line whose top is at or above y (the first line when none is).
int lineAtY(Hwnd w, int64_t y) {
  ensureLayout(w);
  RichState& s = st(w);
  settle(s, [&] { return y >= heldHeight(s); });
  const size_t j = blockBy(s, [y](const Block& b) { return b.top <= y; });
  const auto& lines = blockLines(s, j);
  const auto after = std::upper_bound(lines.begin() + 1, lines.end(), y, [](int64_t v, const Line& l) { return v < l.y; });
  return s.blocks[j].firstLine + static_cast<int>(after - lines.begin()) - 1;
}

int64_t lineTop(Hwnd w, int k) { return lineAt(w, k).y; }
int64_t lineBottom(Hwnd w, int k) {
  const Line l = lineAt(w, k);
  return l.y + l.height;
}
// The top of the first line shown.
int64_t viewTop(Hwnd w) { return lineTop(w, st(w).firstLine); }

// The x of position i on its line, from the line's left.
int64_t xOnLine(RichState& s, const Line& l, int i, const Metrics& m) {
  const ParaFormat& pf = s.paras[static_cast<size_t>(l.para)];
  SlotWalk slots(s, m);
  auto [k, x] = walkStart(s, l, i);
  for (; k < i && k < l.end; ++k) x = advance(s, pf, slots, k, x, l.x, m.ppiX);
  return x;
}

Point posFromChar(Hwnd w, int i) {
  RichState& s = st(w);
  i = std::clamp(i, 0, len(s));
  const Line l = lineAt(w, lineOf(w, i));
  const Metrics m = screenMetrics(s);
  const Rect f = formatRect(w);
  return {pinned(f.left + l.x + xOnLine(s, l, i, m) - s.scrollX), pinned(f.top + l.y - viewTop(w))};
}

// The character nearest the point, along its line in one walk.
int charFromPos(Hwnd w, Point p) {
  RichState& s = st(w);
  const Rect f = formatRect(w);
  const Line l = lineAt(w, lineAtY(w, p.y - f.top + viewTop(w)));
  const Metrics m = screenMetrics(s);
  const ParaFormat& pf = s.paras[static_cast<size_t>(l.para)];
  SlotWalk slots(s, m);
  const int64_t x = static_cast<int64_t>(p.x) - f.left + s.scrollX - l.x;
  // no character before the last mark left of x is nearer
  auto [i, a] = walkStartX(s, l, x);
  for (; i < l.end; ++i) {
    const int64_t b = advance(s, pf, slots, i, a, l.x, m.ppiX);
    if (x < (a + b) / 2) return i;
    a = b;
  }
  return l.end;
}

int visibleHeight(Hwnd w) { return std::max(1, formatRect(w).height()); }

void updateBars(Hwnd w) {
  RichState& s = st(w);
  // the lines still to be laid out past the view count as none
  const int count = linesThrough(w, s.firstLine);
  s.firstLine = std::clamp(s.firstLine, 0, count - 1);
  if (s.vBar) {
    ScrollInfo si;
    si.mask = sif::Range | sif::Page | sif::Pos;
    si.max = count - 1;
    const Line l = lineAt(w, 0);
    si.page = static_cast<unsigned>(std::max(1, visibleHeight(w) / std::max(1, l.height)));
    si.pos = s.firstLine;
    setScrollInfo(w, kSbVert, si, true);
  }
  if (s.hBar) {
    // pixels: the widest line and room for the caret after it
    const int view = std::max(1, formatRect(w).width());
    ScrollInfo si;
    si.mask = sif::Range | sif::Page | sif::Pos;
    si.max = wraps(w) ? 0 : pinned(static_cast<int64_t>(s.textWidth) + 8);
    si.page = static_cast<unsigned>(view);
    s.scrollX = std::clamp(s.scrollX, 0, std::max(0, si.max - view + 1));
    si.pos = s.scrollX;
    setScrollInfo(w, kSbHorz, si, true);
  }
}

void setScrollX(Hwnd w, int x) {
  RichState& s = st(w);
  const int old = s.scrollX;
  s.scrollX = wraps(w) ? 0 : std::max(0, x);   // wrapped lines never run past the right edge
  updateBars(w);
  if (old != s.scrollX) redraw(w);
}

void notifyScroll(Hwnd w) {
  if (st(w).mask & enm::Scroll) notifyCommand(w, en::VScroll);
}

void setFirstLine(Hwnd w, int line) {
  RichState& s = st(w);
  const int count = linesThrough(w, line);
  const int old = s.firstLine;
  s.firstLine = std::clamp(line, 0, std::max(0, count - 1));
  updateBars(w);
  if (old != s.firstLine) {
    redraw(w);
    notifyScroll(w);
  }
}

// Lines that fit the view from line `first`.
int linesInView(Hwnd w, int first) {
  const int64_t h = visibleHeight(w);
  const int64_t top = lineTop(w, first);
  int k = first;
  while (k < linesThrough(w, k) && lineBottom(w, k) - top <= h) ++k;
  return std::max(1, k - first);
}

void scrollCaret(Hwnd w) {
  RichState& s = st(w);
  const int line = lineOf(w, s.caret);
  int first = s.firstLine;
  if (line < first) {
    first = line;
  } else if (line >= first + linesInView(w, first)) {
    // the first line from which the caret's line shows whole (or the
    // caret's line itself when it is taller than the view)
    const int64_t want = lineBottom(w, line) - visibleHeight(w);
    int k = lineAtY(w, want);
    if (lineTop(w, k) < want) ++k;
    first = std::min(k, line);
  }
  setFirstLine(w, first);
  if (!wraps(w)) {
    const Rect f = formatRect(w);
    const int x = posFromChar(w, s.caret).x;
    if (x < f.left) s.scrollX -= f.left - x;
    if (x >= f.right) s.scrollX = pinned(static_cast<int64_t>(s.scrollX) + x - f.right + 8);
    s.scrollX = std::max(0, s.scrollX);
    updateBars(w);
  }
  redraw(w);
}

// ------------------------------------------------------------- selection

void selectionChanged(Hwnd w, int oldA, int oldB) {
  RichState& s = st(w);
  redraw(w);
  if (oldA == selMin(s) && oldB == selMax(s)) return;
  if (s.mask & enm::SelChange) {
    SelChange sc;
    sc.range = {selMin(s), selMax(s)};
    notifyParent(w, sc.hdr, ren::SelChange);
  }
}

// A position never splits a CR LF of the older class.
int onBoundary(const RichState& s, int i) {
  i = std::clamp(i, 0, len(s));
  if (s.crlf && i > 0 && i < len(s) && s.text[static_cast<size_t>(i - 1)] == '\r' && s.text[static_cast<size_t>(i)] == '\n') --i;
  return i;
}

void setSelection(Hwnd w, int anchor, int caret) {
  RichState& s = st(w);
  const int oa = selMin(s), ob = selMax(s);
  s.anchor = onBoundary(s, anchor);
  s.caret = onBoundary(s, caret);
  s.insertFmt = -1;
  s.typingOpen = false;
  selectionChanged(w, oa, ob);
}

// ------------------------------------------------------------ text changes

bool protectedRange(const RichState& s, int a, int b) {
  auto prot = [&](int i) { return i >= 0 && i < len(s) && (s.fmts[s.cf.at(i)].effects & cfe::Protected); };
  if (a == b) return prot(a - 1) && prot(a);
  for (int i = a; i < b; i = s.cf.runEnd(i))
    if (prot(i)) return true;
  return false;
}

// Asks the parent whether protected text in [a, b) may change.
bool mayChange(Hwnd w, int a, int b, uint32_t msg) {
  RichState& s = st(w);
  if (!(s.mask & enm::Protected) || !protectedRange(s, a, b)) return true;
  EnProtected p;
  p.msg = msg;
  p.range = {a, b};
  return notifyParent(w, p.hdr, ren::Protected) == 0;
}

// Replaces [pos, pos + count) with `ins` whose formats are given (from 0).
void rawReplace(RichState& s, int pos, int count, std::string_view ins, const Runs& cfs, const Runs& pfs) {
  settleTo(s, pos + count);   // the layout holds where the text changes
  const uint32_t paraBefore = paraAt(s, pos);
  const size_t p = static_cast<size_t>(pos);
  const char* buffer = s.text.data();
  const size_t after = s.text.size() - p - static_cast<size_t>(count);
  s.text.replace(p, static_cast<size_t>(count), ins);
  // the text after the change moves up or down; all of it moves when it
  // outgrew its buffer
  if (s.text.data() != buffer) textWork().moved += s.text.size() - ins.size();
  else if (ins.size() != static_cast<size_t>(count)) textWork().moved += after;
  const int added = static_cast<int>(ins.size());
  s.cf.erase(pos, count);
  s.cf.insert(pos, cfs, added);
  s.pf.erase(pos, count);
  s.pf.insert(pos, pfs, added);
  relayEdit(s, pos, count, added, paraAt(s, pos) != paraBefore);
}

void textChangedNotice(Hwnd w) {
  RichState& s = st(w);
  s.modified = true;
  if (s.mask & enm::Change) notifyCommand(w, en::Change);
}

// Replaces the selection with `ins` (line ends of any kind), formatted as
// the insertion point is. Cut at the limit. `undoable`: recorded as a step;
// `typing` joins the open typing group.
bool replaceSelection(Hwnd w, std::string_view raw, bool undoable, bool typing, uint32_t msg) {
  RichState& s = st(w);
  const int a = selMin(s), b = selMax(s);
  // a text put in whole is given room to grow
  std::string ins = ownLineEnds(s, raw, a == 0 && b == len(s) ? growthRoom(raw.size()) : 0);
  const int room = s.limit - (len(s) - (b - a));
  if (room < static_cast<int>(ins.size())) ins.resize(static_cast<size_t>(std::max(0, room)));
  if (s.crlf && !ins.empty() && ins.back() == '\r') ins.pop_back();
  if (ins.empty() && a == b) return false;
  if (!mayChange(w, a, b, msg)) return false;
  uint32_t fmt = s.insertFmt >= 0 ? static_cast<uint32_t>(s.insertFmt)
                 : a > 0           ? s.cf.at(a - 1)
                 : a < len(s)      ? s.cf.at(a)
                                   : s.defaultFmt;
  if (a > 0 && s.insertFmt < 0 && s.text[static_cast<size_t>(a - 1)] == (s.crlf ? '\n' : '\r') && a < len(s))
    fmt = s.cf.at(a);
  // New marks split the paragraph: both halves keep its format.
  const uint32_t para = paraAt(s, a);
  Step step;
  step.pos = a;
  step.insertedCf = Runs(fmt);
  step.insertedPf = Runs(para);
  step.anchor = s.anchor;
  step.caret = s.caret;
  const int inserted = static_cast<int>(ins.size());
  if (undoable) {
    step.removed = s.text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    step.removedCf = s.cf.slice(a, b);
    step.removedPf = s.pf.slice(a, b);
  }
  if (a == 0 && b == len(s)) {
    // the whole text replaced: the new text is taken, not copied
    s.text.clear();
    s.text.shrink_to_fit();
    s.text = std::move(ins);
    s.cf = step.insertedCf;
    s.pf = step.insertedPf;
    changed(s);
    if (undoable) step.inserted = s.text;
  } else {
    rawReplace(s, a, b - a, ins, step.insertedCf, step.insertedPf);
    if (undoable) step.inserted = std::move(ins);
  }
  std::string().swap(ins);   // not held while the text is laid out again
  const int oa = selMin(s), ob = selMax(s);
  s.anchor = s.caret = a + inserted;
  if (undoable) {
    if (s.crlf) {
      // one step: a new change replaces the one there was
      s.undo.clear();
      step.group = ++s.group;
      s.undo.push_back(std::move(step));
    } else {
      if (!(typing && s.typingOpen)) ++s.group;
      step.group = s.group;
      s.undo.push_back(std::move(step));
      s.typingOpen = typing;
    }
    s.redo.clear();
  } else {
    s.undo.clear();
    s.redo.clear();
  }
  textChangedNotice(w);
  updateBars(w);
  selectionChanged(w, oa, ob);
  return true;
}

// Undoes (or redoes) the last group of steps.
bool undoGroup(Hwnd w, bool redo) {
  RichState& s = st(w);
  auto& from = redo ? s.redo : s.undo;
  auto& to = redo ? s.undo : s.redo;
  if (from.empty()) return false;
  const int g = from.back().group;
  std::vector<Step> done;
  while (!from.empty() && from.back().group == g) {
    Step step = std::move(from.back());
    from.pop_back();
    rawReplace(s, step.pos, static_cast<int>(step.inserted.size()), step.removed, step.removedCf, step.removedPf);
    const int oa = selMin(s), ob = selMax(s);
    std::swap(step.inserted, step.removed);
    std::swap(step.insertedCf, step.removedCf);
    std::swap(step.insertedPf, step.removedPf);
    // the caret after what came back, nothing selected (undone or redone)
    s.anchor = s.caret = step.pos + static_cast<int>(step.inserted.size());
    (void)oa;
    (void)ob;
    done.push_back(std::move(step));
  }
  s.typingOpen = false;
  if (s.crlf) {
    // the older class: undoing again redoes
    s.undo = std::move(done);
    s.redo.clear();
  } else {
    // the steps come back in the order they were first made
    for (auto& step : done) to.push_back(std::move(step));
  }
  textChangedNotice(w);
  updateBars(w);
  scrollCaret(w);
  selectionChanged(w, -1, -1);
  return true;
}

// The control's format indexes of a document's formats.
std::vector<uint32_t> internAll(RichState& s, const RichText& doc) {
  std::vector<uint32_t> map(doc.formats.size());
  for (size_t k = 0; k < map.size(); ++k) map[k] = intern(s.fmts, doc.formats[k]);
  return map;
}

void setWholeText(Hwnd w, const RichText& doc) {
  RichState& s = st(w);
  s.text.clear();
  s.cf = Runs(s.defaultFmt);
  s.pf = Runs(s.lastPara);
  const std::vector<uint32_t> fmts = internAll(s, doc);
  std::vector<uint32_t> paras(doc.paraFormats.size());
  for (size_t k = 0; k < paras.size(); ++k) paras[k] = intern(s.paras, doc.paraFormats[k]);
  const uint32_t plainPara = intern(s.paras, ParaFormat{});
  auto paraOf = [&](size_t p) { return p < doc.paras.size() ? paras[doc.paras[p]] : plainPara; };
  const size_t marks = static_cast<size_t>(std::count(doc.text.begin(), doc.text.end(), '\r'));
  const size_t size = doc.text.size() + (s.crlf ? marks : 0);
  s.text.reserve(size + growthRoom(size));
  s.cf.reserve(doc.runs.size());
  size_t para = 0, run = 0;
  for (size_t i = 0; i < doc.text.size(); ++i) {
    while (run + 1 < doc.runs.size() && doc.runs[run + 1].first <= i) ++run;
    const uint32_t f = fmts[doc.runs[run].second];
    const uint32_t p = paraOf(para);
    const int at = static_cast<int>(s.text.size());
    s.cf.append(at, f);
    s.pf.append(at, p);
    s.text += doc.text[i];
    if (doc.text[i] == '\r') {
      if (s.crlf) s.text += '\n';
      ++para;
    }
  }
  s.lastPara = para < doc.paras.size() ? paras[doc.paras[para]] : s.lastPara;
  changed(s);
}

// The control's text and formats as a document (CR paragraph ends) for the
// range [a, b).
RichText documentOf(const RichState& s, int a, int b) {
  RichText d;
  d.formats = s.fmts;
  d.paraFormats = s.paras;
  for (int i = a; i < b; ++i) {
    const char c = s.text[static_cast<size_t>(i)];
    if (s.crlf && c == '\n' && i > 0 && s.text[static_cast<size_t>(i - 1)] == '\r') continue;
    d.add(c, s.cf.at(i));
    if (c == '\r') d.paras.push_back(s.pf.at(i));
  }
  d.paras.push_back(paraAt(s, b));
  return d;
}

// CR LF, CR and LF become one CR each, as a document keeps paragraph ends.
// A CR LF pair is judged by the characters as they came (the one before
// may already have been rewritten: an LF before it became a CR).
void paragraphMarksInPlace(std::string& t) {
  size_t out = 0;
  char before = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    const bool pairEnd = c == '\n' && before == '\r';
    before = c;
    if (pairEnd) continue;
    t[out++] = c == '\n' ? '\r' : c;
  }
  t.resize(out);
}

// The whole text becomes plain `text` (CR paragraph ends) in format `fmt`,
// its paragraphs in the format of the last one.
void setWholePlain(Hwnd w, std::string&& text, uint32_t fmt) {
  RichState& s = st(w);
  s.text.clear();
  s.text.shrink_to_fit();
  if (s.crlf) {
    // the older class keeps CR LF
    const size_t size = text.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
    s.text.reserve(size + growthRoom(size));
    for (char c : text) {
      s.text += c;
      if (c == '\r') s.text += '\n';
    }
    std::string().swap(text);
  } else {
    s.text = std::move(text);
    keepRoom(s.text);
  }
  s.cf = Runs(fmt);
  s.pf = Runs(s.lastPara);
  changed(s);
}

bool looksLikeRtf(std::string_view t) { return t.substr(0, 5) == "{\\rtf"; }

void resetAfterWholeText(Hwnd w) {
  RichState& s = st(w);
  s.anchor = s.caret = 0;
  s.firstLine = 0;
  s.scrollX = 0;
  s.undo.clear();
  s.redo.clear();
  s.typingOpen = false;
  s.insertFmt = -1;
  s.modified = false;
  updateBars(w);
  redraw(w);
  if (s.mask & enm::Change) notifyCommand(w, en::Change);
}

// ----------------------------------------------------------------- formats

// The format of [a, b) with the mask of the fields that are uniform there.
CharFormat formatOfRange(const RichState& s, int a, int b) {
  if (a == b) {
    const uint32_t f = s.insertFmt >= 0 ? static_cast<uint32_t>(s.insertFmt)
                       : a > 0          ? s.cf.at(a - 1)
                       : a < len(s)     ? s.cf.at(a)
                                        : s.defaultFmt;
    CharFormat out = s.fmts[f];
    out.mask = cfm::All;
    return out;
  }
  CharFormat out = s.fmts[s.cf.at(a)];
  out.mask = cfm::All;
  for (int i = s.cf.runEnd(a); i < b; i = s.cf.runEnd(i)) {
    const CharFormat& f = s.fmts[s.cf.at(i)];
    for (uint32_t bit : {cfm::Bold, cfm::Italic, cfm::Underline, cfm::StrikeOut, cfm::Protected})
      if ((f.effects & bit) != (out.effects & bit)) out.mask &= ~bit;
    if (f.height != out.height) out.mask &= ~cfm::Size;
    if (f.face != out.face) out.mask &= ~cfm::Face;
    if (f.charSet != out.charSet) out.mask &= ~cfm::CharSet;
    if ((f.effects & cfe::AutoColour) != (out.effects & cfe::AutoColour) || f.colour != out.colour) out.mask &= ~cfm::Colour;
    if ((f.effects & cfe::AutoBackColour) != (out.effects & cfe::AutoBackColour) || f.backColour != out.backColour)
      out.mask &= ~cfm::BackColour;
  }
  return out;
}

CharFormat applied(CharFormat f, const CharFormat& c) {
  for (uint32_t bit : {cfm::Bold, cfm::Italic, cfm::Underline, cfm::StrikeOut, cfm::Protected})
    if (c.mask & bit) f.effects = (f.effects & ~bit) | (c.effects & bit);
  if (c.mask & cfm::Size) f.height = std::clamp(c.height, 20, 32760);
  if (c.mask & cfm::Face) {
    f.face = c.face;
    f.pitchAndFamily = c.pitchAndFamily;
  }
  if (c.mask & cfm::CharSet) f.charSet = c.charSet;
  if (c.mask & cfm::Colour) {
    f.effects = (f.effects & ~cfe::AutoColour) | (c.effects & cfe::AutoColour);
    f.colour = c.colour;
  }
  if (c.mask & cfm::BackColour) {
    f.effects = (f.effects & ~cfe::AutoBackColour) | (c.effects & cfe::AutoBackColour);
    f.backColour = c.backColour;
  }
  return f;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0xC0; }

LResult setCharFormat(Hwnd w, uint32_t which, const CharFormat* c) {
  RichState& s = st(w);
  if (!c) return 0;
  if (which & scf::All) which = scf::Selection, s.anchor = 0, s.caret = len(s);
  if (!(which & scf::Selection)) {
    s.defaultFmt = intern(s.fmts, applied(s.fmts[s.defaultFmt], *c));
    if (s.text.empty()) s.insertFmt = -1;
    dropSlots(s);
    changed(s);
    redraw(w);
    return 1;
  }
  int a = selMin(s), b = selMax(s);
  if (a == b && (which & scf::Word)) {
    while (a > 0 && isWordChar(s.text[static_cast<size_t>(a - 1)])) --a;
    while (b < len(s) && isWordChar(s.text[static_cast<size_t>(b)])) ++b;
  }
  if (a == b) {
    s.insertFmt = static_cast<int>(intern(s.fmts, applied(formatOfRange(s, a, a), *c)));
    return 1;
  }
  if (!mayChange(w, a, b, emr::SetCharFormat)) return 0;
  settleTo(s, b);
  s.cf.map(a, b, [&](uint32_t f) { return intern(s.fmts, applied(s.fmts[f], *c)); });
  relayEdit(s, a, b - a, b - a, false);
  s.modified = true;
  updateBars(w);
  redraw(w);
  return 1;
}

// The paragraphs touched by [a, b): their mark positions (-1 for the last).
std::vector<int> paragraphMarks(const RichState& s, int a, int b) {
  std::vector<int> marks;
  int p = paraStart(s, a);
  while (true) {
    const int e = paraEnd(s, p);
    marks.push_back(e < len(s) ? e : -1);
    if (e >= len(s) || e >= b) break;
    p = e + markLength(s);
    if (p > b) break;
  }
  return marks;
}

LResult setParaFormat(Hwnd w, const ParaFormat* p) {
  RichState& s = st(w);
  if (!p) return 0;
  settleTo(s, paraEnd(s, selMax(s)));
  for (int mark : paragraphMarks(s, selMin(s), selMax(s))) {
    ParaFormat f = s.paras[mark < 0 ? s.lastPara : s.pf.at(mark)];
    if (p->mask & pfm::Numbering) f.numbering = p->numbering;
    if (p->mask & pfm::Alignment) f.alignment = p->alignment;
    if (p->mask & pfm::StartIndent) f.startIndent = p->startIndent;
    if (p->mask & pfm::RightIndent) f.rightIndent = p->rightIndent;
    if (p->mask & pfm::Offset) f.offset = p->offset;
    if (p->mask & pfm::TabStops) f.tabs = p->tabs;
    const uint32_t k = intern(s.paras, f);
    if (mark < 0) s.lastPara = k;
    else s.pf.set(mark, mark + markLength(s), k);
  }
  // the paragraphs touched, laid out again whole
  const int from = paraStart(s, selMin(s)), to = paraEnd(s, selMax(s));
  relayEdit(s, from, to - from, to - from, true);
  s.modified = true;
  updateBars(w);
  redraw(w);
  return 1;
}

ParaFormat getParaFormat(const RichState& s) {
  const auto marks = paragraphMarks(s, selMin(s), selMax(s));
  auto at = [&](int m) -> const ParaFormat& { return s.paras[m < 0 ? s.lastPara : s.pf.at(m)]; };
  ParaFormat out = at(marks[0]);
  out.mask = pfm::All;
  for (size_t k = 1; k < marks.size(); ++k) {
    const ParaFormat& f = at(marks[k]);
    if (f.numbering != out.numbering) out.mask &= ~pfm::Numbering;
    if (f.alignment != out.alignment) out.mask &= ~pfm::Alignment;
    if (f.startIndent != out.startIndent) out.mask &= ~pfm::StartIndent;
    if (f.rightIndent != out.rightIndent) out.mask &= ~pfm::RightIndent;
    if (f.offset != out.offset) out.mask &= ~pfm::Offset;
    if (f.tabs != out.tabs) out.mask &= ~pfm::TabStops;
  }
  return out;
}

// ------------------------------------------------------------------- find

LResult findText(const RichState& s, uint32_t flags, FindTextEx* f) {
  if (!f || !f->text || !*f->text) return -1;
  const std::string key = ownLineEnds(s, f->text);
  const bool down = s.crlf || (flags & ft::Down);
  const bool matchCase = flags & ft::MatchCase;
  const bool whole = flags & ft::WholeWord;
  const int n = len(s), k = static_cast<int>(key.size());
  auto eq = [&](char a, char b) {
    return matchCase ? a == b : std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  auto matchAt = [&](int p) {
    if (p < 0 || p + k > n) return false;
    for (int j = 0; j < k; ++j)
      if (!eq(s.text[static_cast<size_t>(p + j)], key[static_cast<size_t>(j)])) return false;
    if (whole) {
      if (p > 0 && isWordChar(s.text[static_cast<size_t>(p - 1)])) return false;
      if (p + k < n && isWordChar(s.text[static_cast<size_t>(p + k)])) return false;
    }
    return true;
  };
  const int from = std::clamp(f->range.min, 0, n);
  if (down) {
    const int to = f->range.max < 0 ? n : std::min(f->range.max, n);
    for (int p = from; p + k <= to; ++p) {
      if (matchAt(p)) {
        f->found = {p, p + k};
        return p;
      }
    }
  } else {
    const int to = f->range.max < 0 ? 0 : std::clamp(f->range.max, 0, n);
    for (int p = from - k; p >= to; --p) {
      if (matchAt(p)) {
        f->found = {p, p + k};
        return p;
      }
    }
  }
  f->found = {-1, -1};
  return -1;
}

// --------------------------------------------------------------- streams

LResult streamIn(Hwnd w, uint32_t flags, EditStream* es) {
  RichState& s = st(w);
  if (!es || !es->callback) return 0;
  std::string data;
  std::vector<uint8_t> block(kStreamBlock);
  es->error = 0;
  while (true) {
    int32_t done = 0;
    const uint32_t r = es->callback(es->cookie, block.data(), kStreamBlock, &done);
    if (r != 0) {
      es->error = r;
      break;
    }
    if (done <= 0) break;
    data.append(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(std::min(done, kStreamBlock)));
    if (data.size() > static_cast<size_t>(kLargest)) break;
  }
  if (es->error != 0) return 0;
  RichText doc;
  const uint32_t fmt = s.insertFmt >= 0 ? static_cast<uint32_t>(s.insertFmt) : s.defaultFmt;
  if (!(flags & sf::Rtf)) {
    // Plain text goes in as it came, its line ends made paragraph marks in
    // place: no copy and no format per character.
    paragraphMarksInPlace(data);
    if (static_cast<int>(data.size()) > s.limit) data.resize(static_cast<size_t>(s.limit));
    const LResult count = static_cast<LResult>(data.size());
    if (flags & sf::Selection) {
      replaceSelection(w, data, true, false, emr::StreamIn);
      return count;
    }
    setWholePlain(w, std::move(data), fmt);
    resetAfterWholeText(w);
    return count;
  }
  // Rich text starts from the control's default format, whatever is set
  // for typing: \plain in the file means that format.
  if (!readRtf(data, s.fmts[s.defaultFmt], s.paras[s.lastPara], doc)) {
    es->error = kStreamNotRichText;
    return 0;
  }
  std::string().swap(data);   // not held while the control takes the text
  if (static_cast<int>(doc.text.size()) > s.limit) doc.cut(static_cast<size_t>(s.limit));
  if (flags & sf::Selection) {
    // in place of the selection, as plain text in the document's first format
    replaceSelection(w, doc.text, true, false, emr::StreamIn);
    return static_cast<LResult>(doc.text.size());
  }
  setWholeText(w, doc);
  resetAfterWholeText(w);
  return static_cast<LResult>(doc.text.size());
}

LResult streamOut(Hwnd w, uint32_t flags, EditStream* es) {
  RichState& s = st(w);
  if (!es || !es->callback) return 0;
  const int a = (flags & sf::Selection) ? selMin(s) : 0;
  const int b = (flags & sf::Selection) ? selMax(s) : len(s);
  es->error = 0;
  size_t given = 0;
  // Hands bytes to the callback a block at a time; false once it failed.
  auto give = [&](std::string& bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
      const int32_t count = static_cast<int32_t>(std::min<size_t>(kStreamBlock, bytes.size() - pos));
      int32_t done = 0;
      const uint32_t r = es->callback(es->cookie, reinterpret_cast<uint8_t*>(bytes.data() + pos), count, &done);
      if (r != 0) {
        es->error = r;
        return false;
      }
      if (done <= 0) {
        es->error = 1;
        return false;
      }
      pos += static_cast<size_t>(std::min(done, count));
      given += static_cast<size_t>(std::min(done, count));
    }
    return true;
  };
  if (flags & sf::Rtf) {
    std::string out = writeRtf(documentOf(s, a, b));
    give(out);
    return static_cast<LResult>(given);
  }
  // Plain text with CR LF line ends, made a block at a time: the text is
  // never copied whole.
  std::string block;
  block.reserve(kStreamBlock + 1);
  for (int i = a; i < b;) {
    block.clear();
    while (i < b && block.size() < static_cast<size_t>(kStreamBlock)) {
      const char c = s.text[static_cast<size_t>(i++)];
      block += c;
      if (c == '\r' && !s.crlf) block += '\n';
    }
    if (!give(block)) break;
  }
  return static_cast<LResult>(given);
}

// ------------------------------------------------------------ drawing text

// Draws lines [first, last) of a layout at (ox, oy) (the first line's top
// at oy); fonts from `m`. Selection [sa, sb) in highlight colours. Only
// what meets the clip is drawn: the characters of a long line before its
// left edge are passed over, and the line stops at its right edge.
void drawLines(const RichState& s, Hdc dc, const std::vector<Line>& lines, size_t first, size_t last, int ox, int oy,
               const Metrics& m, int sa, int sb, const Rect& clip, bool screen) {
  setBkMode(dc, kTransparent);
  setTextAlign(dc, kTaLeft | kTaTop);
  const int64_t top = first < lines.size() ? lines[first].y : 0;
  for (size_t k = first; k < last && k < lines.size(); ++k) {
    const Line& l = lines[k];
    const int y = pinned(oy + l.y - top);
    if (screen && y >= clip.bottom) break;
    const ParaFormat& pf = s.paras[static_cast<size_t>(l.para)];
    if (l.bullet) {
      const Slot& slot = m.slot(l.start < len(s) ? s.cf.at(l.start) : s.defaultFmt);
      const int d = std::max(5, slot.height * 2 / 5);
      const int cx = ox + l.bulletX + d, cy = y + l.ascent - slot.ascent + slot.height / 2;
      const HBrush b = createSolidBrush(sysColor(SysColor::kWindowText));
      const GdiObj oldBrush = selectObject(dc, b);
      const GdiObj oldPen = selectObject(dc, getStockObject(Stock::kNullPen));
      ellipse(dc, cx - d / 2, cy - d / 2, cx + d / 2 + 1, cy + d / 2 + 1);
      selectObject(dc, oldPen);
      selectObject(dc, oldBrush);
      deleteObject(b);
    }
    // a glyph may reach beyond its cell: a line's height of room is left
    const int64_t lineLeft = static_cast<int64_t>(ox) + l.x;
    const int64_t from = static_cast<int64_t>(clip.left) - l.height, to = static_cast<int64_t>(clip.right) + l.height;
    SlotWalk slots(s, m);
    auto [i, x] = screen ? walkStartX(s, l, from - lineLeft) : std::pair<int, int64_t>{l.start, 0};
    while (i < l.end) {
      const int64_t nx = advance(s, pf, slots, i, x, l.x, m.ppiX);
      if (lineLeft + nx >= from) break;
      x = nx;
      ++i;
    }
    while (i < l.end || (i == l.end && i < sb && i >= sa && l.end < l.next && screen)) {
      if (lineLeft + x > to) break;
      if (i == l.end) {
        // a selected paragraph mark shows as a blank cell
        const Slot& slot = m.slot(s.cf.at(i));
        const int px = pinned(lineLeft + x);
        fillSolid(dc, Rect{px, y, px + charWidth(slot, ' '), y + l.height}, sysColor(SysColor::kHighlight));
        break;
      }
      // A run: one format, one side of the selection, no tab inside, not
      // past the clip.
      const uint32_t f = s.cf.at(i);
      const bool sel = i >= sa && i < sb;
      const Slot& slot = m.slot(f);
      const CharFormat& cf = s.fmts[f];
      int j = i;
      int w = 0;
      if (s.text[static_cast<size_t>(i)] != '\t') {
        const int runEnd = std::min(l.end, s.cf.runEnd(i));
        while (j < runEnd && (j >= sa && j < sb) == sel && s.text[static_cast<size_t>(j)] != '\t' && lineLeft + x + w <= to)
          w += charWidth(slot, s.text[static_cast<size_t>(j++)]);
      } else {
        j = i + 1;
        w = pinned(nextTab(pf, l.x + x, m.ppiX) - l.x - x);
      }
      const int px = pinned(lineLeft + x);
      const int py = y + l.ascent - slot.ascent;
      if (sel) fillSolid(dc, Rect{px, y, px + w, y + l.height}, sysColor(SysColor::kHighlight));
      else if (!(cf.effects & cfe::AutoBackColour)) fillSolid(dc, Rect{px, y, px + w, y + l.height}, cf.backColour);
      if (s.text[static_cast<size_t>(i)] != '\t') {
        const GdiObj old = selectObject(dc, slot.font);
        setTextColor(dc, sel ? sysColor(SysColor::kHighlightText)
                             : (cf.effects & cfe::AutoColour) ? sysColor(SysColor::kWindowText) : cf.colour);
        extTextOut(dc, px, py, kEtoClipped, &clip, std::string_view(s.text).substr(static_cast<size_t>(i), static_cast<size_t>(j - i)));
        selectObject(dc, old);
      }
      x += w;
      i = j;
    }
  }
}

void paintRich(Hwnd w, Hdc dc, const Rect& c) {
  RichState& s = st(w);
  const HBrush bg = controlColours(w, dc, wm::CtlColorEdit, SysColor::kWindowText, SysColor::kWindow);
  fillRect(dc, c, bg);
  const Rect f = formatRect(w);
  const bool showSel = !s.hideSel && (s.focused || (getWindowStyle(w) & es::NoHideSel));
  const int sa = showSel ? selMin(s) : 0, sb = showSel ? selMax(s) : 0;
  Rect clip = f;
  clip.top = c.top;
  clip.bottom = c.bottom;
  intersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  const Metrics m = screenMetrics(s);
  // the lines from the first shown down to the clip's bottom
  std::vector<Line> shown;
  const int64_t top = viewTop(w);
  for (int k = std::max(0, s.firstLine); k < linesThrough(w, k); ++k) {
    const Line l = lineAt(w, k);
    if (f.top + l.y - top >= clip.bottom) break;
    shown.push_back(l);
  }
  drawLines(s, dc, shown, 0, shown.size(), f.left - s.scrollX, f.top, m, sa, sb, clip, true);
  if (s.focused && sa == sb && !s.hideSel) {
    const Point p = posFromChar(w, s.caret);
    const Line l = lineAt(w, lineOf(w, s.caret));
    if (p.x >= f.left && p.x < f.right) lineSolid(dc, p.x, p.y, p.x, p.y + l.height, sysColor(SysColor::kWindowText));
  }
}

// Lays out and (when `draw`) draws the range onto the device context of a
// printer in twips; the first character that did not fit.
LResult formatRange(Hwnd w, bool draw, FormatRange* fr) {
  RichState& s = st(w);
  if (!fr) return 0;
  if (!isDc(fr->dc)) return fr->range.min;
  const int ppiX = std::max(1, getDeviceCaps(fr->dc, Cap::kLogPixelsX));
  const int ppiY = std::max(1, getDeviceCaps(fr->dc, Cap::kLogPixelsY));
  std::map<uint32_t, Slot> slots;
  Metrics m;
  m.ppiX = ppiX;
  m.slot = [&](uint32_t f) -> const Slot& {
    auto it = slots.find(f);
    if (it != slots.end()) return it->second;
    Slot& slot = slots[f];
    slot.font = createFont(logFontOf(s.fmts[f], ppiY, 0, 0));
    fillSlot(slot, fr->dc);
    return slot;
  };
  const int left = twipsToPx(fr->rect.left, ppiX), right = twipsToPx(fr->rect.right, ppiX);
  const int top = twipsToPx(fr->rect.top, ppiY), bottom = twipsToPx(fr->rect.bottom, ppiY);
  const int end = fr->range.max < 0 ? len(s) : std::min(fr->range.max, len(s));
  int start = std::clamp(fr->range.min, 0, end);
  LResult result = start;
  if (start < end && right > left && bottom > top) {
    const int from = paraStart(s, start);
    std::vector<Line> lines;
    layoutLines(s, from, end, right - left, m, bottom - top + 1, [&lines](const Line& l) { lines.push_back(l); });
    size_t k = 0;
    while (k < lines.size() && lines[k].next <= start && lines[k].start < start) ++k;
    const size_t first = k;
    const int oy = top;
    int used = 0;
    size_t last = first;
    while (last < lines.size() && lines[last].start < end) {
      const int64_t h = lines[last].y + lines[last].height - lines[first].y;
      if (h > bottom - top) break;
      used = h;
      ++last;
    }
    (void)used;
    if (draw && last > first) {
      const Rect clip{left, top, right, bottom};
      // A range that starts inside a line draws from its start only.
      drawLines(s, fr->dc, lines, first, last, left, oy, m, -1, -1, clip, false);
    }
    result = last > first ? std::min(end, lines[last - 1].next) : start;
  }
  for (auto& [k, slot] : slots) deleteObject(slot.font);
  return result;
}

// ---------------------------------------------------------------- keys

void moveCaret(Hwnd w, int to, bool extend) {
  RichState& s = st(w);
  setSelection(w, extend ? s.anchor : to, to);
  scrollCaret(w);
}

bool filtered(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  RichState& s = st(w);
  const bool key = message == wm::KeyDown || message == wm::KeyUp || message == wm::Char;
  const bool mouse = message == wm::LButtonDown || message == wm::LButtonUp || message == wm::RButtonDown ||
                     message == wm::RButtonUp || message == wm::MouseMove || message == wm::LButtonDblClk;
  if (!((key && (s.mask & enm::KeyEvents)) || (mouse && (s.mask & enm::MouseEvents)))) return false;
  MsgFilter f;
  f.msg = message;
  f.wParam = wp;
  f.lParam = lp;
  return notifyParent(w, f.hdr, ren::MsgFilter) != 0;
}

void copySelection(Hwnd w) {
  RichState& s = st(w);
  if (selMin(s) == selMax(s)) return;
  if (!openClipboard(w)) return;
  emptyClipboard();
  setClipboardData(kCfText, crlfLineEnds(s, std::string_view(s.text).substr(static_cast<size_t>(selMin(s)), static_cast<size_t>(selMax(s) - selMin(s)))));
  closeClipboard();
}

void paste(Hwnd w) {
  if (readOnly(w)) return;
  std::string t;
  if (!openClipboard(w)) return;
  const bool got = getClipboardData(kCfText, t);
  closeClipboard();
  if (got) {
    replaceSelection(w, t, true, false, wm::Paste);
    scrollCaret(w);
  }
}

LResult keyDown(Hwnd w, WParam key) {
  RichState& s = st(w);
  const bool shift = getKeyState(vk::Shift) < 0;
  const bool ctrl = getKeyState(vk::Control) < 0;
  const int line = lineOf(w, s.caret);
  const int step = s.crlf ? 2 : 1;
  switch (key) {
    case vk::Left: {
      int to = s.caret > 0 ? s.caret - 1 : 0;
      if (s.crlf && to > 0 && s.text[static_cast<size_t>(to)] == '\n') --to;
      if (!shift && selMin(s) != selMax(s)) to = selMin(s);
      moveCaret(w, to, shift);
      return 0;
    }
    case vk::Right: {
      int to = std::min(len(s), s.caret + (s.caret < len(s) && s.text[static_cast<size_t>(s.caret)] == '\r' ? step : 1));
      if (!shift && selMin(s) != selMax(s)) to = selMax(s);
      moveCaret(w, to, shift);
      return 0;
    }
    case vk::Home: moveCaret(w, ctrl ? 0 : lineAt(w, line).start, shift); return 0;
    case vk::End: moveCaret(w, ctrl ? len(s) : lineAt(w, line).end, shift); return 0;
    case vk::Up:
    case vk::Down:
    case vk::Prior:
    case vk::Next: {
      const int page = linesInView(w, s.firstLine);
      const int delta = key == vk::Up ? -1 : key == vk::Down ? 1 : key == vk::Prior ? -page : page;
      const int target = std::clamp(line + delta, 0, linesThrough(w, line + delta) - 1);
      const Point p = posFromChar(w, s.caret);
      const Point q = posFromChar(w, lineAt(w, target).start);
      moveCaret(w, charFromPos(w, {p.x, q.y}), shift);
      return 0;
    }
    case vk::Delete: {
      if (readOnly(w)) return 0;
      if (shift) {
        copySelection(w);
        replaceSelection(w, {}, true, false, wm::KeyDown);
        return 0;
      }
      if (selMin(s) == selMax(s)) {
        if (s.caret >= len(s)) return 0;
        setSelection(w, s.caret, s.caret + (s.text[static_cast<size_t>(s.caret)] == '\r' ? step : 1));
      }
      replaceSelection(w, {}, true, false, wm::KeyDown);
      scrollCaret(w);
      return 0;
    }
    case vk::Insert:
      if (shift) paste(w);
      else if (ctrl) copySelection(w);
      else s.overtype = !s.overtype;
      return 0;
    default:
      return 0;
  }
}

LResult character(Hwnd w, WParam ch) {
  RichState& s = st(w);
  const char c = static_cast<char>(ch);
  switch (ch) {
    case 1: setSelection(w, 0, len(s)); return 0;    // Ctrl+A
    case 3: copySelection(w); return 0;              // Ctrl+C
    case 22: paste(w); return 0;                     // Ctrl+V
    case 24:                                         // Ctrl+X
      if (!readOnly(w)) {
        copySelection(w);
        replaceSelection(w, {}, true, false, wm::Cut);
      }
      return 0;
    case 26: undoGroup(w, false); return 0;          // Ctrl+Z
    case 25: if (!s.crlf) undoGroup(w, true); return 0;   // Ctrl+Y
    case 8:                                          // Backspace
      if (readOnly(w)) return 0;
      if (selMin(s) == selMax(s)) {
        if (s.caret == 0) return 0;
        int from = s.caret - 1;
        if (s.crlf && from > 0 && s.text[static_cast<size_t>(from)] == '\n') --from;
        setSelection(w, from, s.caret);
      }
      replaceSelection(w, {}, true, false, wm::Char);
      scrollCaret(w);
      return 0;
    default: break;
  }
  if (readOnly(w)) return 0;
  if (c == '\r' || c == '\t' || static_cast<unsigned char>(c) >= 32) {
    const int fmt = s.insertFmt;
    if (s.overtype && selMin(s) == selMax(s) && s.caret < len(s) && s.text[static_cast<size_t>(s.caret)] != '\r') {
      s.anchor = s.caret + 1;
    }
    s.insertFmt = fmt;
    const bool open = s.typingOpen;
    const int g = s.group;
    if (replaceSelection(w, std::string(1, c == '\r' ? '\r' : c), true, true, wm::Char)) {
      (void)open;
      (void)g;
      s.insertFmt = fmt;
    }
    scrollCaret(w);
  }
  return 0;
}

LResult richProc(Hwnd w, uint32_t message, WParam wp, LParam lp) {
  if (message != wm::Create && message != wm::NcCreate && !richs().get(w) && message != wm::NcDestroy) {
    st(w);
  }
  if (filtered(w, message, wp, lp)) return 0;
  if (paintMessage(w, message, wp, [&](Hdc dc, const Rect& r) { paintRich(w, dc, r); })) return 0;
  switch (message) {
    case wm::Create: {
      RichState& s = st(w);
      s.crlf = getClassName(w) == kRichEdit10Class;
      s.vBar = getWindowStyle(w) & ws::VScroll;
      s.hBar = getWindowStyle(w) & ws::HScroll;
      s.packedPositions = !s.crlf && offeredRichEditLevel() == 2;
      CharFormat base;
      base.mask = cfm::All;
      base.height = 200;
      base.face = "Arial";
      base.effects = cfe::AutoColour | cfe::AutoBackColour;
      s.defaultFmt = intern(s.fmts, base);
      s.lastPara = intern(s.paras, ParaFormat{});
      updateBars(w);
      return 0;
    }
    case wm::NcDestroy:
      if (RichState* s = richs().get(w)) dropSlots(*s);
      richs().drop(w);
      return defWindowProc(w, message, wp, lp);
    case wm::EraseBkgnd:
      return 1;
    case wm::SetFont: {
      RichState& s = st(w);
      LogFont lf;
      if (!getLogFont(handleFrom<HFont>(wp), lf)) getLogFont(static_cast<HFont>(getStockObject(Stock::kDefaultGuiFont)), lf);
      CharFormat f = s.fmts[s.defaultFmt];
      if (lf.height == 0) lf.height = -16;
      TextMetrics tm;
      if (lf.height > 0) {
        const GdiObj old = selectObject(measureDc(), handleFrom<HFont>(wp));
        getTextMetrics(measureDc(), tm);
        selectObject(measureDc(), old);
        lf.height = -(tm.height - tm.internalLeading);
      }
      // to the nearest half point: a font of whole pixels (13 pixels at 96
      // per inch for 10 points) is the size it was asked for, not 9.75 points
      f.height = static_cast<int>((static_cast<long>(-lf.height) * 1440 / displayInfo().dpi + 5) / 10 * 10);
      f.face = lf.faceName;
      f.charSet = lf.charSet;
      f.pitchAndFamily = lf.pitchAndFamily;
      f.effects = (f.effects & ~(cfe::Bold | cfe::Italic | cfe::Underline | cfe::StrikeOut)) |
                  (lf.weight >= 600 ? cfe::Bold : 0) | (lf.italic ? cfe::Italic : 0) |
                  (lf.underline ? cfe::Underline : 0) | (lf.strikeOut ? cfe::StrikeOut : 0);
      // the font of the whole text and of what is typed
      const uint32_t k = intern(s.fmts, f);
      s.defaultFmt = k;
      s.cf = Runs(k);
      s.insertFmt = -1;
      dropSlots(s);
      changed(s);
      updateBars(w);
      if (lp) redraw(w);
      return 0;
    }
    case wm::GetFont: return 0;
    case wm::SetText: {
      RichState& s = st(w);
      const char* t = reinterpret_cast<const char*>(lp);
      const std::string_view in = t ? t : "";
      RichText doc;
      if (!s.crlf && looksLikeRtf(in) && readRtf(in, s.fmts[s.defaultFmt], s.paras[s.lastPara], doc)) {
        if (static_cast<int>(doc.text.size()) > s.limit) doc.cut(static_cast<size_t>(s.limit));
        setWholeText(w, doc);
      } else {
        std::string plain(in);
        paragraphMarksInPlace(plain);
        if (static_cast<int>(plain.size()) > s.limit) plain.resize(static_cast<size_t>(s.limit));
        setWholePlain(w, std::move(plain), s.defaultFmt);
      }
      resetAfterWholeText(w);
      return 1;
    }
    case wm::GetText: {
      RichState& s = st(w);
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf || wp == 0) return 0;
      const std::string t = crlfLineEnds(s, s.text);
      const size_t n = std::min(t.size(), static_cast<size_t>(wp) - 1);
      std::copy_n(t.data(), n, buf);
      buf[n] = '\0';
      return static_cast<LResult>(n);
    }
    case wm::GetTextLength: {
      RichState& s = st(w);
      if (s.crlf) return len(s);
      return len(s) + static_cast<LResult>(std::count(s.text.begin(), s.text.end(), '\r'));
    }
    case wm::GetDlgCode:
      return dlgc::WantChars | dlgc::HasSetSel | dlgc::WantArrows | dlgc::WantAllKeys;
    case wm::SetFocus:
      st(w).focused = true;
      redraw(w);
      notifyCommand(w, en::SetFocus);
      return 0;
    case wm::KillFocus:
      st(w).focused = false;
      st(w).dragging = false;
      redraw(w);
      notifyCommand(w, en::KillFocus);
      return 0;
    case wm::Size:
      // a layout of another width is made again when it is next needed
      updateBars(w);
      redraw(w);
      return 0;
    case wm::VScroll: {
      RichState& s = st(w);
      const int page = linesInView(w, s.firstLine);
      switch (loWord(wp)) {
        case kSbLineUp: setFirstLine(w, s.firstLine - 1); break;
        case kSbLineDown: setFirstLine(w, s.firstLine + 1); break;
        case kSbPageUp: setFirstLine(w, s.firstLine - page); break;
        case kSbPageDown: setFirstLine(w, s.firstLine + page); break;
        case kSbThumbTrack:
        case kSbThumbPosition: {
          // the bar's own position: the message's word holds 16 bits only
          ScrollInfo si;
          si.mask = sif::TrackPos;
          setFirstLine(w, getScrollInfo(w, kSbVert, si) ? si.trackPos : hiWord(wp));
          break;
        }
        case kSbTop: setFirstLine(w, 0); break;
        case kSbBottom: setFirstLine(w, lineCount(w)); break;
        default: break;
      }
      return 0;
    }
    case wm::HScroll: {
      RichState& s = st(w);
      const int view = std::max(1, formatRect(w).width());
      switch (loWord(wp)) {
        case kSbLineUp: setScrollX(w, s.scrollX - 8); break;
        case kSbLineDown: setScrollX(w, s.scrollX + 8); break;
        case kSbPageUp: setScrollX(w, s.scrollX - view); break;
        case kSbPageDown: setScrollX(w, s.scrollX + view); break;
        case kSbThumbTrack:
        case kSbThumbPosition: {
          ScrollInfo si;
          si.mask = sif::TrackPos;
          setScrollX(w, getScrollInfo(w, kSbHorz, si) ? si.trackPos : hiWord(wp));
          break;
        }
        case kSbTop: setScrollX(w, 0); break;
        case kSbBottom: setScrollX(w, s.textWidth); break;
        default: break;
      }
      return 0;
    }
    case wm::MouseWheel: {
      RichState& s = st(w);
      const int clicks = static_cast<int16_t>(hiWord(wp)) / 120;
      if (loWord(wp) & kMkControl) {
        // Ctrl with the wheel zooms by tenths
        int num = s.zoomNum > 0 ? s.zoomNum : 10, den = s.zoomDen > 0 ? s.zoomDen : 10;
        num = std::clamp(num * 10 / den + clicks, 1, 64);
        s.zoomNum = num;
        s.zoomDen = 10;
        dropSlots(s);
        changed(s);
        updateBars(w);
        redraw(w);
        return 0;
      }
      setFirstLine(w, s.firstLine - clicks * 3);
      return 0;
    }
    case wm::LButtonDown: {
      setFocus(w);
      const int i = charFromPos(w, pointFromParam(static_cast<uintptr_t>(lp)));
      moveCaret(w, i, (wp & kMkShift) != 0);
      st(w).dragging = true;
      setCapture(w);
      return 0;
    }
    case wm::MouseMove:
      if (st(w).dragging && getCapture() == w) moveCaret(w, charFromPos(w, pointFromParam(static_cast<uintptr_t>(lp))), true);
      return 0;
    case wm::LButtonUp:
      if (st(w).dragging) {
        st(w).dragging = false;
        if (getCapture() == w) releaseCapture();
      }
      return 0;
    case wm::LButtonDblClk: {
      RichState& s = st(w);
      const int i = charFromPos(w, pointFromParam(static_cast<uintptr_t>(lp)));
      int a = i, b = i;
      while (a > 0 && isWordChar(s.text[static_cast<size_t>(a - 1)])) --a;
      while (b < len(s) && isWordChar(s.text[static_cast<size_t>(b)])) ++b;
      setSelection(w, a, b);
      return 0;
    }
    case wm::KeyDown: return keyDown(w, wp);
    case wm::Char: return character(w, wp);
    case wm::Cut:
      if (!readOnly(w) && selMin(st(w)) != selMax(st(w)) && mayChange(w, selMin(st(w)), selMax(st(w)), message)) {
        copySelection(w);
        replaceSelection(w, {}, true, false, message);
      }
      return 0;
    case wm::Copy: copySelection(w); return 0;
    case wm::Paste: paste(w); return 0;
    case wm::Clear:
      if (!readOnly(w) && selMin(st(w)) != selMax(st(w))) replaceSelection(w, {}, true, false, message);
      return 0;
    case wm::Undo:
    case em::Undo: return undoGroup(w, false) ? 1 : 0;
    case emr::Redo: return !st(w).crlf && undoGroup(w, true) ? 1 : 0;
    case em::CanUndo: return st(w).undo.empty() ? 0 : 1;
    case emr::CanRedo: return st(w).redo.empty() ? 0 : 1;
    case em::EmptyUndoBuffer:
      st(w).undo.clear();
      st(w).redo.clear();
      st(w).typingOpen = false;
      return 0;
    case emr::StopGroupTyping: st(w).typingOpen = false; return 0;
    case em::GetSel: {
      RichState& s = st(w);
      if (int* p = reinterpret_cast<int*>(wp)) *p = selMin(s);
      if (int* p = reinterpret_cast<int*>(lp)) *p = selMax(s);
      return makeLParam(selMin(s), selMax(s));
    }
    case emr::ExGetSel:
      if (CharRange* r = reinterpret_cast<CharRange*>(lp)) *r = {selMin(st(w)), selMax(st(w))};
      return 0;
    case em::SetSel:
    case emr::ExSetSel: {
      RichState& s = st(w);
      int a = 0, b = 0;
      if (message == em::SetSel) {
        a = static_cast<int>(static_cast<intptr_t>(wp));
        b = static_cast<int>(lp);
      } else if (const CharRange* r = reinterpret_cast<const CharRange*>(lp)) {
        a = r->min;
        b = r->max;
      }
      if (a == -1) setSelection(w, s.caret, s.caret);
      else if (a == 0 && b == -1) setSelection(w, 0, len(s));
      else setSelection(w, a, b < 0 ? len(s) : b);
      return selMax(s);
    }
    case emr::HideSelection:
      st(w).hideSel = wp != 0;
      redraw(w);
      return 0;
    case em::ReplaceSel: {
      RichState& s = st(w);
      const char* t = reinterpret_cast<const char*>(lp);
      const std::string_view in = t ? t : "";
      RichText doc;
      if (!s.crlf && looksLikeRtf(in) && readRtf(in, s.fmts[s.defaultFmt], s.paras[s.lastPara], doc)) {
        // rich text given as text goes in with its formats
        const int a = selMin(s);
        if (!replaceSelection(w, doc.text, wp != 0, false, message) && !doc.text.empty()) return 0;
        const std::vector<uint32_t> fmts = internAll(s, doc);
        const int count = std::min(static_cast<int>(doc.text.size()), len(s) - a);
        Runs taken;
        for (const auto& [start, f] : doc.runs)
          if (static_cast<int>(start) < count) taken.append(static_cast<int>(start), fmts[f]);
        s.cf.erase(a, count);
        s.cf.insert(a, taken, count);
        relayEdit(s, a, count, count, false);
        redraw(w);
        return 0;
      }
      replaceSelection(w, in, wp != 0, false, message);
      return 0;
    }
    case emr::GetSelText: {
      RichState& s = st(w);
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf) return 0;
      const int n = selMax(s) - selMin(s);
      std::copy_n(s.text.data() + selMin(s), n, buf);
      buf[n] = '\0';
      return n;
    }
    case emr::GetTextRange: {
      RichState& s = st(w);
      TextRange* r = reinterpret_cast<TextRange*>(lp);
      if (!r || !r->text) return 0;
      const int a = std::clamp(r->range.min, 0, len(s));
      const int b = r->range.max < 0 ? len(s) : std::clamp(r->range.max, a, len(s));
      std::copy_n(s.text.data() + a, b - a, r->text);
      r->text[b - a] = '\0';
      return b - a;
    }
    case em::LimitText:
    case emr::ExLimitText: {
      const LParam v = message == em::LimitText ? static_cast<LParam>(wp) : lp;
      st(w).limit = v <= 0 ? 65535 : static_cast<int>(std::min<LParam>(v, kLargest));
      return 0;
    }
    case em::GetLimitText: return st(w).limit;
    case emr::SetEventMask: {
      const uint32_t old = st(w).mask;
      st(w).mask = static_cast<uint32_t>(lp);
      return old;
    }
    case emr::GetEventMask: return st(w).mask;
    case emr::FindTextEx: return findText(st(w), static_cast<uint32_t>(wp), reinterpret_cast<FindTextEx*>(lp));
    case emr::GetCharFormat: {
      RichState& s = st(w);
      CharFormat* f = reinterpret_cast<CharFormat*>(lp);
      if (!f) return 0;
      if (wp & scf::Selection) *f = formatOfRange(s, selMin(s), selMax(s));
      else {
        *f = s.fmts[s.defaultFmt];
        f->mask = cfm::All;
      }
      return static_cast<LResult>(f->mask);
    }
    case emr::SetCharFormat: return setCharFormat(w, static_cast<uint32_t>(wp), reinterpret_cast<const CharFormat*>(lp));
    case emr::GetParaFormat:
      if (ParaFormat* p = reinterpret_cast<ParaFormat*>(lp)) *p = getParaFormat(st(w));
      return 0;
    case emr::SetParaFormat: return setParaFormat(w, reinterpret_cast<const ParaFormat*>(lp));
    case em::GetLineCount: return static_cast<LResult>(lineCount(w));
    case em::LineIndex: {
      RichState& s = st(w);
      int line = static_cast<int>(static_cast<intptr_t>(wp));
      if (line < 0) line = lineOf(w, s.caret);
      return line < linesThrough(w, line) ? lineAt(w, line).start : -1;
    }
    case em::LineLength: {
      RichState& s = st(w);
      int idx = static_cast<int>(static_cast<intptr_t>(wp));
      if (idx < 0) idx = s.caret;
      const Line l = lineAt(w, lineOf(w, std::clamp(idx, 0, len(s))));
      return l.end - l.start;
    }
    case em::LineFromChar: {
      RichState& s = st(w);
      int idx = static_cast<int>(static_cast<intptr_t>(wp));
      if (idx < 0) idx = s.caret;
      return lineOf(w, std::clamp(idx, 0, len(s)));
    }
    case em::GetLine: {
      RichState& s = st(w);
      const int line = static_cast<int>(wp);
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf || line < 0 || line >= linesThrough(w, line)) return 0;
      const Line l = lineAt(w, line);
      // the line with its paragraph mark
      return copyToLineBuffer(buf, s.text.data() + l.start, l.next - l.start);
    }
    case em::GetFirstVisibleLine: return st(w).firstLine;
    case emr::LineScroll: {
      RichState& s = st(w);
      setScrollX(w, s.scrollX + static_cast<int>(static_cast<intptr_t>(wp)) * 8);
      setFirstLine(w, s.firstLine + static_cast<int>(lp));
      redraw(w);
      return 1;
    }
    case emr::Scroll: {
      RichState& s = st(w);
      const int before = s.firstLine;
      const int page = linesInView(w, s.firstLine);
      switch (wp) {
        case kSbLineUp: setFirstLine(w, s.firstLine - 1); break;
        case kSbLineDown: setFirstLine(w, s.firstLine + 1); break;
        case kSbPageUp: setFirstLine(w, s.firstLine - page); break;
        case kSbPageDown: setFirstLine(w, s.firstLine + page); break;
        default: return 0;
      }
      return makeLParam(std::abs(s.firstLine - before), 1);
    }
    case em::ScrollCaret:
      scrollCaret(w);
      return 0;
    case em::GetModify: return st(w).modified ? 1 : 0;
    case em::SetModify: st(w).modified = wp != 0; return 0;
    case em::SetReadOnly: {
      const uint32_t s0 = getWindowStyle(w);
      setWindowStyle(w, wp ? (s0 | es::ReadOnly) : (s0 & ~es::ReadOnly));
      redraw(w);
      return 1;
    }
    case emr::GetZoom: {
      RichState& s = st(w);
      if (int* p = reinterpret_cast<int*>(wp)) *p = s.zoomNum;
      if (int* p = reinterpret_cast<int*>(lp)) *p = s.zoomDen;
      return 1;
    }
    case emr::SetZoom: {
      RichState& s = st(w);
      const int num = static_cast<int>(wp), den = static_cast<int>(lp);
      if (!((num == 0 && den == 0) || (num > 0 && den > 0 && num * 64 >= den && num <= den * 64))) return 0;
      s.zoomNum = num;
      s.zoomDen = den;
      dropSlots(s);
      changed(s);
      updateBars(w);
      redraw(w);
      return 1;
    }
    case emr::PosFromChar: {
      RichState& s = st(w);
      if (s.packedPositions) {
        const int i = static_cast<int>(wp);
        if (wp > static_cast<WParam>(len(s))) return -1;
        const Point p = posFromChar(w, i);
        return makeLParam(p.x, p.y);
      }
      Point* out = reinterpret_cast<Point*>(wp);
      if (!out || lp < 0 || lp > len(s)) return 0;
      *out = posFromChar(w, static_cast<int>(lp));
      return 0;
    }
    case em::PosFromChar: {
      const Point p = posFromChar(w, static_cast<int>(wp));
      return makeLParam(p.x, p.y);
    }
    case em::CharFromPos: {
      const Point p{xFromParam(static_cast<uintptr_t>(lp)), yFromParam(static_cast<uintptr_t>(lp))};
      return charFromPos(w, p);
    }
    case emr::StreamIn: return streamIn(w, static_cast<uint32_t>(wp), reinterpret_cast<EditStream*>(lp));
    case emr::StreamOut: return streamOut(w, static_cast<uint32_t>(wp), reinterpret_cast<EditStream*>(lp));
    case emr::FormatRange: return formatRange(w, wp != 0, reinterpret_cast<FormatRange*>(lp));
    default:
      return defWindowProc(w, message, wp, lp);
  }
}

}  // namespace

void registerRichEditClasses() {
  for (const char* name : {kRichEdit20Class, kRichEdit10Class}) {
    WindowClass wc;
    wc.name = name;
    wc.proc = richProc;
    wc.style = cs::DblClks;
    wc.cursor = loadCursor(SysCursor::IBeam);
    registerClass(wc);
  }
  onControlsReset(resetRichs);
}

}  // namespace plat::detail
