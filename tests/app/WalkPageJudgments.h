// What the page's walk judges of a page as read off the window and the
// printed page, as functions of plain data (what was read), and the
// readers that give them that data from the program's page:
// - the labels all left out where one of them would read;
// - the block's heading or the row under it drawn without a member;
// - an axis with fewer than two numbers (from the least window up, every
//   axis numbers at least its two ends);
// - a label the screen leaves out, printed elsewhere than at its place;
// - a sizing that asks for free room, which must take.
// Each judgement gives what it finds wrong, one sentence a fault (none:
// the page holds; for a sizing, why it does not ask for free room, none
// where it does).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "VOZUVar/Gngrid.h"
#include "VOZUVar/PlotText.h"
#include "VOZUVar/Strings.h"
#include "app/DisplaySettings.h"
#include "app/DrawLabel.h"
#include "app/LabelBox.h"
#include "app/PageLayout.h"
#include "app/SuiteLabelPlacement.h"
#include "platform/gdi/Gdi.h"
#include "tests/app/AppFixture.h"
#include "tests/app/PageInk.h"

namespace walkpage {

// A box: left, right, bottom, top (inches).
using Box = std::array<float, 4>;

// ---- the labels all left out where one would read

// What a label is to the block.
enum class Role { kHeading, kNoteRow, kMember };

// A label as the block counts it: its box at its wanted size, centred at
// the place the block counts it at (the program's place, or for a label
// the user moved or sized the place and size the program gave it), and
// how high its text is at that size.
struct CountedLabel {
  std::string text;
  Role role = Role::kMember;
  Box box{};
  float textHeight = 0.0f;
  bool onFrame = false;  // that place lies on the graph's frame
  bool userPlaced = false;  // the user moved or sized it: drawn elsewhere, by its own rule
  bool drawn = false;
};

// The largest factor of at most 1 at which two boxes, each made that many
// times as large about its middle, lie over one another no more than
// touching (apart across or up).
inline float FactorApart(const Box& a, const Box& b) {
  const float dx = std::fabs((a[0] + a[1]) - (b[0] + b[1])) / 2.0f,
              dy = std::fabs((a[2] + a[3]) - (b[2] + b[3])) / 2.0f;
  const float w = ((a[1] - a[0]) + (b[1] - b[0])) / 2.0f, h = ((a[3] - a[2]) + (b[3] - b[2])) / 2.0f;
  const float k = std::max(w > 0.0f ? (dx + kTouch) / w : 1.0f, h > 0.0f ? (dy + kTouch) / h : 1.0f);
  return std::min(1.0f, k);
}
// The same for a box made larger about its middle and a box that keeps
// its size (a text of the page).
inline float FactorClearOf(const Box& a, const Box& text) {
  const float cx = (a[0] + a[1]) / 2.0f, cy = (a[2] + a[3]) / 2.0f;
  const float gx = std::max({text[0] - cx, cx - text[1], 0.0f}), gy = std::max({text[2] - cy, cy - text[3], 0.0f});
  const float w = a[1] - a[0], h = a[3] - a[2];
  const float k = std::max(w > 0.0f ? 2.0f * (gx + kTouch) / w : 1.0f, h > 0.0f ? 2.0f * (gy + kTouch) / h : 1.0f);
  return std::min(1.0f, k);
}
// The largest factor of at most 1 at which a box made that many times as
// large about its middle lies inside the room.
inline float FactorInside(const Box& a, const Box& room) {
  const float cx = (a[0] + a[1]) / 2.0f, cy = (a[2] + a[3]) / 2.0f, w = a[1] - a[0], h = a[3] - a[2];
  const float x = std::min(cx - room[0], room[1] - cx), y = std::min(cy - room[2], room[3] - cy);
  if (x < 0.0f || y < 0.0f) return 0.0f;
  return std::min({1.0f, w > 0.0f ? 2.0f * (x + kTouch) / w : 1.0f, h > 0.0f ? 2.0f * (y + kTouch) / h : 1.0f});
}

// Where no label is drawn, none would read: the block is drawn at least
// as large as the factor at which every box it counts (those whose place
// lies on the frame; the heading and the row under it only beside a
// member there), made that many times as large about its middle, lies
// apart from every other and from the page's texts. A label of the block
// is drawn at that factor or larger, up to its wanted size, unless its box
// would cross the room's side, where it is drawn no smaller than it stands
// inside the room at its place. So a member of the block (of a block
// without members, any label) whose text reads at every size between
// those is drawn. `reads` tells whether a text that high reads on the
// window (the program's own test, CellReadsText). Gives the label that
// would read, told with its sizes, or nothing.
inline std::string LabelThatWouldRead(const std::vector<CountedLabel>& labels, const Box& room,
                                      const std::vector<Box>& texts,
                                      const std::function<bool(float, const std::string&)>& reads) {
  if (std::any_of(labels.begin(), labels.end(), [](const CountedLabel& l) { return l.drawn; })) return {};
  const bool members = std::any_of(labels.begin(), labels.end(), [](const CountedLabel& l) { return l.role == Role::kMember; });
  const bool memberOn = std::any_of(labels.begin(), labels.end(),
                                    [](const CountedLabel& l) { return l.role == Role::kMember && l.onFrame; });
  std::vector<const CountedLabel*> counted;
  for (const CountedLabel& l : labels)
    if (l.onFrame && (l.role == Role::kMember || !members || memberOn)) counted.push_back(&l);
  float block = 1.0f;
  for (size_t i = 0; i < counted.size(); ++i) {
    for (size_t j = i + 1; j < counted.size(); ++j) block = std::min(block, FactorApart(counted[i]->box, counted[j]->box));
    for (const Box& t : texts) block = std::min(block, FactorClearOf(counted[i]->box, t));
  }
  for (const CountedLabel* l : counted) {
    if (l->userPlaced || (members && l->role != Role::kMember)) continue;
    const float least = std::min(block, FactorInside(l->box, room));
    if (!(least > 0.0f)) continue;
    // (every size from a little under the least up to the wanted one, in
    // steps of under a tenth of a pixel of a cell of a few dozen)
    constexpr int kSteps = 400;
    const float from = 0.98f * least;
    bool always = true;
    for (int s = 0; s <= kSteps && always; ++s)
      always = reads(l->textHeight * (from + (1.0f - from) * static_cast<float>(s) / kSteps), l->text);
    if (always)
      return "no label is drawn, though \"" + l->text + "\" reads at every size from " + std::to_string(from) +
             " of its wanted text height (" + std::to_string(l->textHeight) + " in) up to it, and the block is drawn at " +
             std::to_string(block) + " of its wanted size at least";
  }
  return {};
}

// ---- the block's heading and the row under it

struct BlockLabel {
  std::string text;
  Role role = Role::kMember;
  bool drawn = false;
};
// The heading and the row that says which members are labelled speak of
// the members' labels: where the suite labels members and none of them is
// drawn, neither is. Gives one sentence each drawn without a member.
inline std::vector<std::string> AboutMembersWithoutAMember(const std::vector<BlockLabel>& labels) {
  const bool members = std::any_of(labels.begin(), labels.end(), [](const BlockLabel& l) { return l.role == Role::kMember; });
  const bool memberDrawn = std::any_of(labels.begin(), labels.end(),
                                       [](const BlockLabel& l) { return l.role == Role::kMember && l.drawn; });
  std::vector<std::string> out;
  if (!members || memberDrawn) return out;
  for (const BlockLabel& l : labels)
    if (l.drawn)
      out.push_back(std::string(l.role == Role::kHeading ? "the heading" : "the row under the heading") + " \"" +
                    l.text + "\" is drawn, though no member's label is");
  return out;
}

// ---- the axes' numbers

// A graph's frame in the window's pixels, and its name.
struct FrameOnWindow {
  std::string name;
  plat::Rect frame;
};
// A number the page draws: its text and its ink.
struct NumberOnWindow {
  std::string text;
  plat::Rect ink;
};
// Every axis numbers at least its two ends: each graph shows two numbers
// at least under its frame (their ink below the frame, their middle
// across its width) and two left of it (their ink left of the frame,
// their middle up its height; a number stands within a pixel or two of its
// tick's place), each number counted for the nearest of the axes it may be
// of (the graph on the right has the other's numbers to its left too).
// Gives one sentence an axis with fewer.
inline std::vector<std::string> AxesWithoutTwoNumbers(const std::vector<FrameOnWindow>& frames,
                                                      const std::vector<NumberOnWindow>& numbers) {
  // (axis 2 k: under frame k; 2 k + 1: left of it)
  std::vector<int> count(2 * frames.size(), 0);
  std::vector<std::string> read(2 * frames.size());
  for (const NumberOnWindow& n : numbers) {
    if (n.ink.empty()) continue;
    const int cx = (n.ink.left + n.ink.right) / 2, cy = (n.ink.top + n.ink.bottom) / 2;
    size_t axis = count.size();
    int nearest = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
      const plat::Rect& r = frames[k].frame;
      if (n.ink.top >= r.bottom && cx >= r.left - 2 && cx <= r.right + 2 &&
          (axis == count.size() || n.ink.top - r.bottom < nearest)) {
        axis = 2 * k;
        nearest = n.ink.top - r.bottom;
      }
      if (n.ink.right <= r.left && cy >= r.top - 2 && cy <= r.bottom + 2 &&
          (axis == count.size() || r.left - n.ink.right < nearest)) {
        axis = 2 * k + 1;
        nearest = r.left - n.ink.right;
      }
    }
    if (axis == count.size()) continue;
    ++count[axis];
    read[axis] += " \"" + n.text + "\"";
  }
  std::vector<std::string> out;
  for (size_t axis = 0; axis < count.size(); ++axis) {
    if (count[axis] >= 2) continue;
    const plat::Rect& r = frames[axis / 2].frame;
    out.push_back("the " + frames[axis / 2].name + "'s " + (axis % 2 == 0 ? "x" : "y") + " axis (frame " +
                  std::to_string(r.left) + "," + std::to_string(r.top) + ".." + std::to_string(r.right) + "," +
                  std::to_string(r.bottom) + ") shows " + std::to_string(count[axis]) + " number" +
                  (count[axis] == 1 ? "" : "s") + (read[axis].empty() ? "" : ":" + read[axis]) + ", not its two ends");
  }
  return out;
}

// ---- a label the screen leaves out, on paper

// A label to find on the printed page: its text and its place on paper,
// and half its box at its size on the page (paper draws it no larger).
struct OnPaper {
  std::string text;
  float x = 0.0f, y = 0.0f, halfW = 0.0f, halfH = 0.0f;
};
// Where the graph stands on paper: its lower-left corner and its size.
struct PaperGraph {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};
// A text as the printed page's reader reads it: the words that follow one
// another on one line and together read it (blanks aside: the reader
// breaks spaced glyphs into words where it will), the nearest to (x, y):
// the first word, how many, and their box; none (count 0) where no words
// read it. `Word` has a text and a box (left, right, bottom, top).
struct WordsRead {
  size_t from = 0, count = 0;
  Box box{};
};
template <class Word>
WordsRead NearestReading(const std::vector<Word>& words, const std::string& text, float x, float y) {
  std::string wanted;
  for (const char c : text)
    if (c != ' ') wanted += c;
  float nearest = std::numeric_limits<float>::max();
  WordsRead found;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string read;
    Box b = words[i].box;
    for (size_t k = i; k < words.size() && std::fabs(words[k].box[2] - words[i].box[2]) < 0.02f; ++k) {
      read += words[k].text;
      b = {std::min(b[0], words[k].box[0]), std::max(b[1], words[k].box[1]), std::min(b[2], words[k].box[2]),
           std::max(b[3], words[k].box[3])};
      if (wanted.compare(0, read.size(), read) != 0) break;
      const float d = std::hypot((b[0] + b[1]) / 2.0f - x, (b[2] + b[3]) / 2.0f - y);
      if (read == wanted && d < nearest) {
        nearest = d;
        found = {i, k - i + 1, b};
      }
    }
  }
  return found;
}

// Each label is printed centred at its place (within kAcross across, or a
// twentieth of its height for a large one, and a third of its height up:
// the words' boxes are their glyphs' advances and the font's ascent and
// descent, which stand off the text's cell by a share of its size), or
// slid from it towards the inside of the frame no farther than its box at
// its size on the page needs to stand inside the room, which lies within
// kRoomIn inside the frame: whether the words' box `at` is so for a label
// placed at (x, y) on paper whose box there is 2 halfW x 2 halfH.
inline constexpr float kAcross = 0.04f, kAcrossShare = 0.05f, kRoomIn = 0.2f;
inline bool PrintedAtItsPlace(const Box& at, float x, float y, float halfW, float halfH, const PaperGraph& graph) {
  const float cx = (at[0] + at[1]) / 2.0f, cy = (at[2] + at[3]) / 2.0f, h = at[3] - at[2];
  const float across = std::max(kAcross, kAcrossShare * h);
  const auto slid = [&](float c, float p, float half, float lo, float hi) {
    return c > p ? p - half < lo + kRoomIn && c <= lo + kRoomIn + half + across
                 : p + half > hi - kRoomIn && c >= hi - kRoomIn - half - across;
  };
  const bool atX = std::fabs(cx - x) < across || slid(cx, x, halfW, graph.x, graph.x + graph.width);
  const bool atY = std::fabs(cy - y) < 0.3f * h || slid(cy, y, halfH, graph.y, graph.y + graph.height);
  return atX && atY;
}

// A label's text is read as words that follow one another on one line and
// together read it (blanks aside: the printed page's reader breaks spaced
// glyphs into words where it will), the nearest to its place, and judged
// by PrintedAtItsPlace. `Word` has a text and a box (left, right, bottom,
// top, inches of the paper). Gives one sentence a label not printed, or
// printed away from its place.
template <class Word>
std::vector<std::string> PrintedAwayFromTheirPlaces(const std::vector<OnPaper>& labels, const std::vector<Word>& words,
                                                    const PaperGraph& graph) {
  std::vector<std::string> out;
  for (const OnPaper& l : labels) {
    const WordsRead read = NearestReading(words, l.text, l.x, l.y);
    if (read.count == 0) {
      out.push_back("\"" + l.text + "\", which the screen leaves out, is not printed");
      continue;
    }
    const Box& at = read.box;
    const float cx = (at[0] + at[1]) / 2.0f, cy = (at[2] + at[3]) / 2.0f;
    if (!PrintedAtItsPlace(at, l.x, l.y, l.halfW, l.halfH, graph))
      out.push_back("\"" + l.text + "\", which the screen leaves out, is printed centred at " + std::to_string(cx) +
                    "," + std::to_string(cy) + " in, its place on paper is " + std::to_string(l.x) + "," +
                    std::to_string(l.y));
  }
  return out;
}

// ---- labels drawn over one another on paper

// Of the labels the user acted on (`acted`: slot, and place on paper as x,
// y inches), those whose place lies in another label's box as printed
// (`printed`: slot and box): paper draws every label the screen draws, and
// one whose place lies in a label the screen leaves out (where the user
// saw free room) is printed over it.
inline std::vector<int32_t> OverOthersOnPaper(const std::vector<std::pair<int32_t, std::array<float, 2>>>& acted,
                                              const std::vector<std::pair<int32_t, apptest::InchBox>>& printed) {
  std::vector<int32_t> out;
  for (const auto& [slot, at] : acted)
    if (std::any_of(printed.begin(), printed.end(), [&](const auto& p) {
          return p.first != slot && at[0] >= p.second[0] && at[0] <= p.second[1] && at[1] >= p.second[2] &&
                 at[1] <= p.second[3];
        }))
      out.push_back(slot);
  return out;
}

// Whether a word read off the printed page is made of the characters of
// the texts that mix there (`mixed`), each no more often than they hold
// it: the reader reads the glyphs of labels printed over one another in
// whatever order it meets them.
inline bool ReadsAsMixed(const std::string& word, const std::string& mixed) {
  std::array<int, 256> left{};
  for (const char c : mixed) ++left[static_cast<unsigned char>(c)];
  return std::all_of(word.begin(), word.end(), [&](char c) { return left[static_cast<unsigned char>(c)]-- > 0; });
}

// ---- a sizing into free room

// A label's side or corner dragged, as the window showed it (boxes in
// inches: left, right, bottom, top): the label's box as shown when it was
// taken, the sides the handle moves (across: -1 the left, 1 the right;
// up: -1 the bottom, 1 the top; 0 neither), the point the pointer let go
// at, the least box its text is legible in (no larger than it was shown),
// the labels' room, and a pixel of the window (inches across and up).
struct Sizing {
  Box shown{};
  int across = 0, up = 0;
  float toX = 0.0f, toY = 0.0f;
  float leastW = 0.0f, leastH = 0.0f;
  Box room{};
  float pixelX = 0.0f, pixelY = 0.0f;
};

// The box the user asks for: each side the handle moves at the pointer,
// inside the room, and no nearer the side that stays than the least size
// (where the room's side stops that, the side that stays gives way).
inline Box AskedBox(const Sizing& s) {
  Box b = s.shown;
  const auto along = [](float& stays, float& moves, int side, float to, float lo, float hi, float least) {
    if (side == 0 || hi - lo < least) return;
    const float sign = static_cast<float>(side);
    const float nearest = stays + sign * least;  // (the nearest the moved side comes to the one that stays)
    moves = std::clamp(sign * (to - nearest) < 0.0f ? nearest : to, lo, hi);
    if (sign * (moves - stays) < least) stays = moves - sign * least;
  };
  if (s.across < 0) along(b[1], b[0], -1, s.toX, s.room[0], s.room[1], s.leastW);
  if (s.across > 0) along(b[0], b[1], 1, s.toX, s.room[0], s.room[1], s.leastW);
  if (s.up < 0) along(b[3], b[2], -1, s.toY, s.room[2], s.room[3], s.leastH);
  if (s.up > 0) along(b[2], b[3], 1, s.toY, s.room[2], s.room[3], s.leastH);
  return b;
}

// A sizing into free room, which must take: its asked box differs from
// the shown one by kFreeSizingPixels or more on a side, and lies clear of
// every other label shown and every other text (`others`): the sides the
// handle moves (and any other the least size or the room moved) by a
// pixel at least, however little they moved (the box is read off the
// window a pixel or so larger than the page has it, so the pointer may
// put a side over a neighbour short of the side as read); a side that
// stays is taken as shown, where a neighbour laid edge to edge with it
// reads up to kShownOverlapPixels over it (the screen fills a box's edge
// pixels on both sides of the line). So the reading does not tell a side
// that stays edge to edge with a neighbour from one a pixel or two over
// it (where the screen drew a label the user put a pixel into another
// rather than leave it out, or a sizing takes the box under a neighbour
// a little over that side's line): where the page's own boxes are given
// (`onPage`: the sizing with the label's box as the page has it;
// `othersOnPage`: every other label shown, as the page has it), the box
// asked there lies over none of them either (more than touching). Gives
// why it is not, or nothing.
inline constexpr float kFreeSizingPixels = 3.0f, kShownOverlapPixels = 3.0f;
inline std::string NotIntoFreeRoom(const Sizing& s, const std::vector<Box>& others, const Sizing* onPage = nullptr,
                                   const std::vector<Box>& othersOnPage = {}) {
  const Box asked = AskedBox(s);
  const std::array<float, 4> pixel{s.pixelX, s.pixelX, s.pixelY, s.pixelY};
  float most = 0.0f;
  for (size_t i = 0; i < 4; ++i) most = std::max(most, std::fabs(asked[i] - s.shown[i]) / pixel[i]);
  if (most < kFreeSizingPixels) return "it asks for a box within a few pixels of the one shown";
  // (outwards: -1 for the left and bottom sides, 1 for the right and top)
  const std::array<int, 4> handle{s.across < 0, s.across > 0, s.up < 0, s.up > 0};
  Box judged = asked;
  for (size_t i = 0; i < 4; ++i) {
    const float outwards = i % 2 == 0 ? -1.0f : 1.0f;
    const bool moved = handle[i] != 0 || std::fabs(asked[i] - s.shown[i]) > 0.5f * pixel[i];
    judged[i] += outwards * pixel[i] * (moved ? 1.0f : -kShownOverlapPixels);
  }
  for (const Box& o : others)
    if (judged[0] < o[1] && o[0] < judged[1] && judged[2] < o[3] && o[2] < judged[3])
      return "it asks for a box over another label or text";
  if (onPage != nullptr) {
    const Box there = AskedBox(*onPage);
    for (const Box& o : othersOnPage)
      if (there[0] < o[1] - kTouch && o[0] < there[1] - kTouch && there[2] < o[3] - kTouch && o[2] < there[3] - kTouch)
        return "it asks for a box over another label as the page has them (a side that stays, where the page drew "
               "it, lies over that label)";
  }
  return {};
}

// ---- read off the program's page

inline Role RoleOf(const LabelRecord& l) {
  return l.LabelMember == 0 ? Role::kHeading : l.LabelMember == kLabelNoteRow ? Role::kNoteRow : Role::kMember;
}
inline bool SuiteLabel(const LabelRecord& l) { return l.LabelType == 0; }
inline bool Drawn(const std::vector<apptest::DrawnText>& texts, int32_t slot) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const apptest::DrawnText& t) { return apptest::IsLabel(t) && t.label == slot; });
}

// The curve graph's suite labels as its block counts them, on the window
// the page is drawn on now, and whether each is drawn among `texts`.
inline std::vector<CountedLabel> CountedLabels(const std::vector<apptest::DrawnText>& texts) {
  const GraphFrame& f = CurveGraphFrame()[0];
  const LabelRoomBox frame = FrameBox(f);
  const float least = CurrentTextDrawable().least;
  constexpr float e = 0.002f;  // (a place on the frame's line, to rounding, is on it)
  std::vector<CountedLabel> out;
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    const LabelRecord& l = LabelStore().Slot(i);
    if (!SuiteLabel(l)) continue;
    const bool user = l.LabelPlacedBy != FitKind::kBlock;
    const LabelRecord home = LabelAtHome(l);
    const float units = TextUnits(l.LabelText);
    const LabelBox page = PlottedBox(home, f);
    const LabelBox wanted = RaisedToLegible(page, units, least);
    CountedLabel& c = out.emplace_back();
    c.text = std::string(TrimTrailingBlanks(l.LabelText));
    c.role = RoleOf(l);
    c.box = {wanted.x1, wanted.x2, wanted.y1, wanted.y2};
    c.textHeight = TextHeight(wanted, units);
    c.onFrame = page.valid && wanted.Cx() >= frame.x1 - e && wanted.Cx() <= frame.x2 + e &&
                wanted.Cy() >= frame.y1 - e && wanted.Cy() <= frame.y2 + e;
    c.userPlaced = user;
    c.drawn = Drawn(texts, i);
  }
  return out;
}

// Where the page shows its labels and draws none of the curve graph's,
// none would read there (LabelThatWouldRead).
inline void ExpectNoLabelLeftOutThatWouldRead(const std::vector<apptest::DrawnText>& texts) {
  if (!DisplaySettings().LLABELS) return;
  const GraphFrame& f = CurveGraphFrame()[0];
  const LabelRoomBox r = LabelRoom(f);
  const TextDrawable on = CurrentTextDrawable();
  if (!(on.widthPixels > 0.0f)) return;
  std::vector<Box> others;
  for (const LabelBox& b : CurveGraphTextBoxes(f, on))
    if (b.valid) others.push_back({b.x1, b.x2, b.y1, b.y2});
  const std::string found = LabelThatWouldRead(CountedLabels(texts), {r.x1, r.x2, r.y1, r.y2}, others,
                                               [&](float h, const std::string& text) {
                                                 return CellReadsText(4.0f * h * kCentredTextWidthFactor * on.widthPixels,
                                                                      4.0f * h * kTextHeightFactor * on.heightPixels, text);
                                               });
  EXPECT_TRUE(found.empty()) << found;
}

// The heading and the row under it never drawn without a member
// (AboutMembersWithoutAMember), where the page shows its labels.
inline void ExpectNoHeadingWithoutAMember(const std::vector<apptest::DrawnText>& texts) {
  if (!DisplaySettings().LLABELS) return;
  std::vector<BlockLabel> labels;
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    const LabelRecord& l = LabelStore().Slot(i);
    if (SuiteLabel(l)) labels.push_back({std::string(TrimTrailingBlanks(l.LabelText)), RoleOf(l), Drawn(texts, i)});
  }
  for (const std::string& fault : AboutMembersWithoutAMember(labels)) ADD_FAILURE() << fault;
}

// Each axis of both graphs numbered at least at its two ends
// (AxesWithoutTwoNumbers), on a window `window` (its frame, menu and bars
// with the page) from the least the program promises this for, 400 x 320.
inline void ExpectEveryAxisNumberedAtItsEnds(const std::vector<apptest::DrawnText>& texts, const plat::Surface& page,
                                             plat::Hwnd window) {
  plat::Rect outer;
  if (!plat::getWindowRect(window, outer) || outer.width() < 400 || outer.height() < 320) return;
  std::vector<NumberOnWindow> numbers;
  for (const apptest::DrawnText& t : texts)
    if (t.kind == apptest::TextKind::kNumber) numbers.push_back({t.text, t.ink});
  for (const std::string& fault :
       AxesWithoutTwoNumbers({{"curve graph", apptest::FramePixels(CurveGraphFrame()[0], page)},
                              {"model graph", apptest::FramePixels(ModelGraphFrame()[0], page)}},
                             numbers))
    ADD_FAILURE() << fault;
}

// The labels the screen leaves out (`leftOut`: their texts, of labels
// whose places lie on the frame), where paper draws them apart from every
// other label, each printed at its place on paper
// (PrintedAwayFromTheirPlaces): one that paper draws over another mixes
// its words with that one's, and is not read. Paper draws every label
// whose place lies on the frame, but the heading and the row under it
// where no member's does, and a label the user moved or sized whose place
// lies in another label's box as printed: no size of it lies apart from
// that one, and it gives way (one put over another is drawn over it).
// The labels the user acted on that paper draws over others
// (OverOthersOnPaper), of the labels as printed (DrawnLabelBoxesOnPaper).
inline std::vector<int32_t> DrawnOverOnPaper(const std::vector<std::pair<int32_t, apptest::InchBox>>& printed) {
  const GraphFrame onPaper = apptest::CurveGraphOnPaper();
  std::vector<std::pair<int32_t, std::array<float, 2>>> acted;
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    const LabelRecord& l = LabelStore().Slot(i);
    if (l.LabelPlacedBy == FitKind::kBlock) continue;
    const LabelBox at = PlottedBox(l, onPaper);
    if (at.valid) acted.push_back({i, {at.Cx(), at.Cy()}});
  }
  return OverOthersOnPaper(acted, printed);
}

template <class Word>
void ExpectLeftOutPrintedAtTheirPlaces(const std::vector<std::string>& leftOut, const std::vector<Word>& words) {
  const GraphFrame& f = CurveGraphFrame()[0];
  const FramePlace& place = kCurveGraphPlace;
  const float w = static_cast<float>(f.XDivisions) * f.XDivLength, h = static_cast<float>(f.YDivisions) * f.YDivLength;
  const float x0 = std::min(0.0f, w), x1 = std::max(0.0f, w), y0 = std::min(0.0f, h), y1 = std::max(0.0f, h);
  constexpr float e = 0.002f;  // (a place on the frame's line, to rounding, is on it)
  bool members = false, memberOn = false;
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    const LabelRecord& l = LabelStore().Slot(i);
    if (!SuiteLabel(l) || RoleOf(l) != Role::kMember) continue;
    const float x = PLOFX(l.LabelX, f), y = PLOFY(l.LabelY, f);
    members = true;
    memberOn = memberOn || (x >= x0 - e && x <= x1 + e && y >= y0 - e && y <= y1 + e);
  }
  const std::vector<std::pair<int32_t, apptest::InchBox>> paper = apptest::DrawnLabelBoxesOnPaper();
  const GraphFrame onPaper = apptest::CurveGraphOnPaper();
  // (a label the user moved whose place lies in the box of one it does not
  // lie over, as printed)
  const auto noRoomOnPaper = [&](int32_t i, const LabelRecord& l) {
    if (l.LabelPlacedBy == FitKind::kBlock) return false;
    const std::vector<uint32_t>& over = LabelMemoryOf(l.LabelId).over;
    const LabelBox at = PlottedBox(l, onPaper);
    const apptest::InchBox middle{at.Cx(), at.Cx(), at.Cy(), at.Cy()};
    return std::any_of(paper.begin(), paper.end(), [&](const auto& p) {
      const bool under = l.LabelPlacedBy == FitKind::kAsPut &&
                         std::find(over.begin(), over.end(), LabelStore().Slot(p.first).LabelId) != over.end();
      return p.first != i && !under && apptest::BoxesMeet(middle, p.second, e);
    });
  };
  std::vector<OnPaper> labels;
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    const LabelRecord& l = LabelStore().Slot(i);
    const std::string text(TrimTrailingBlanks(l.LabelText));
    if (std::find(leftOut.begin(), leftOut.end(), text) == leftOut.end()) continue;
    if (SuiteLabel(l) && RoleOf(l) != Role::kMember && members && !memberOn) continue;
    const auto own = std::find_if(paper.begin(), paper.end(), [&](const auto& p) { return p.first == i; });
    if (own == paper.end() && noRoomOnPaper(i, l)) continue;
    if (own != paper.end() && std::any_of(paper.begin(), paper.end(), [&](const auto& p) {
          return p.first != i && apptest::BoxesMeet(own->second, p.second, -kTouch);
        }))
      continue;
    const LabelBox b = PlottedBox(l, f);
    labels.push_back({text, place.x + place.width * (PLOFX(l.LabelX, f) - x0) / (x1 - x0),
                      place.y + place.height * (PLOFY(l.LabelY, f) - y0) / (y1 - y0),
                      0.5f * place.width * b.Width() / (x1 - x0), 0.5f * place.height * b.Height() / (y1 - y0)});
  }
  for (const std::string& fault :
       PrintedAwayFromTheirPlaces(labels, words, PaperGraph{place.x, place.y, place.width, place.height}))
    ADD_FAILURE() << fault;
}

}  // namespace walkpage
