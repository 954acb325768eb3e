// The walk's judgements of a page on pages made up as data: each finds
// the fault it is for, and passes a page that holds.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/app/WalkPageJudgments.h"

namespace {

using walkpage::Box;
using walkpage::CountedLabel;
using walkpage::Role;

// A box w x h inches about (x, y).
Box About(float x, float y, float w, float h) { return {x - w / 2.0f, x + w / 2.0f, y - h / 2.0f, y + h / 2.0f}; }

// Members 0.4 x 0.25 in, their text 0.2 in high, that read from 0.1 in up.
CountedLabel Member(const std::string& text, float x, float y) {
  return {text, Role::kMember, About(x, y, 0.4f, 0.25f), 0.2f, true, false, false};
}
bool ReadsFromATenth(float h, const std::string&) { return h >= 0.1f; }

TEST(WalkPageJudgments, NoLabelDrawnWhereOneWouldRead) {
  const Box room{0.1f, 4.9f, 0.1f, 5.9f};
  struct Case {
    const char* what;
    std::vector<CountedLabel> labels;
    std::vector<Box> texts;
    std::string found;  // the label the judgement names; empty: the page holds
  };
  CountedLabel drawn = Member("51", 2.5f, 1.0f);
  drawn.drawn = true;
  CountedLabel home = Member("101", 2.5f, 1.0f);  // moved by the user from the place "1" stands at
  home.userPlaced = true;
  CountedLabel heading{"Layer 2", Role::kHeading, About(2.0f, 2.1f, 2.0f, 0.3f), 0.24f, true, false, false};
  CountedLabel offFrame = Member("1", 2.0f, 3.0f);
  offFrame.onFrame = false;
  const std::vector<Case> cases = {
      {"two members a box apart, neither drawn", {Member("1", 2.0f, 1.0f), Member("51", 2.5f, 1.0f)}, {}, "1"},
      {"one of them drawn", {Member("1", 2.0f, 1.0f), drawn}, {}, ""},
      // (at the factor that keeps them apart, a quarter, the text is 0.05 in high)
      {"two members a quarter of a box apart", {Member("1", 2.0f, 1.0f), Member("51", 2.1f, 1.0f)}, {}, ""},
      {"a member whose home, where the block counts it, crowds another",
       {Member("1", 2.45f, 1.0f), home}, {}, ""},
      {"the heading crowding the members", {Member("1", 2.0f, 1.98f), Member("51", 2.5f, 1.98f), heading}, {}, ""},
      {"the heading without a member on the frame", {offFrame, heading}, {}, ""},
      {"a text of the page on the member's place", {Member("1", 2.0f, 1.0f)}, {About(2.0f, 1.0f, 0.5f, 0.1f)}, ""},
      {"a member at the room's side", {Member("1", 0.1f, 1.0f)}, {}, ""},
      {"a member a little inside the room's side", {Member("1", 0.25f, 1.0f)}, {}, "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(walkpage::LabelThatWouldRead(c.labels, room, c.texts, ReadsFromATenth).find("\"" + c.found + "\"") !=
                  std::string::npos,
              !c.found.empty())
        << c.what << ": " << walkpage::LabelThatWouldRead(c.labels, room, c.texts, ReadsFromATenth);
  // A text that does not read at some size between the block's and its
  // wanted one may be left out there.
  EXPECT_EQ(walkpage::LabelThatWouldRead({Member("1", 2.0f, 1.0f), Member("51", 2.3f, 1.0f)}, room, {},
                                         [](float h, const std::string&) { return h < 0.15f || h > 0.16f; }),
            "");
}

TEST(WalkPageJudgments, HeadingAndNoteRowOnlyBesideAMember) {
  struct Case {
    const char* what;
    std::vector<walkpage::BlockLabel> labels;
    size_t faults;
  };
  const std::vector<Case> cases = {
      {"heading and row beside a member",
       {{"Layer 2", Role::kHeading, true}, {"every 10th", Role::kNoteRow, true}, {"1", Role::kMember, true}}, 0},
      {"heading and row, the members left out",
       {{"Layer 2", Role::kHeading, true}, {"every 10th", Role::kNoteRow, true}, {"1", Role::kMember, false}}, 2},
      {"the row alone", {{"Layer 2", Role::kHeading, false}, {"every 10th", Role::kNoteRow, true},
                         {"1", Role::kMember, false}}, 1},
      {"a suite that labels no member", {{"Layer 2", Role::kHeading, true}}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(walkpage::AboutMembersWithoutAMember(c.labels).size(), c.faults) << c.what;
}

TEST(WalkPageJudgments, EveryAxisTwoNumbersAtLeast) {
  const std::vector<walkpage::FrameOnWindow> frames = {{"curve graph", {100, 50, 400, 350}},
                                                       {"model graph", {450, 50, 550, 350}}};
  // Two numbers under each frame and two left of each, then one taken away
  // at a time: a number of the neighbouring graph does not count for it.
  const std::vector<walkpage::NumberOnWindow> numbers = {
      {"0.001", {95, 355, 120, 365}}, {"10", {380, 355, 405, 365}},   {"1", {80, 340, 95, 350}},
      {"1000", {70, 50, 95, 60}},     {"10", {440, 355, 460, 365}},   {"100", {530, 355, 555, 365}},
      {"0", {435, 55, 445, 65}},      {"500", {425, 330, 445, 340}}};
  EXPECT_TRUE(walkpage::AxesWithoutTwoNumbers(frames, numbers).empty());
  for (size_t k = 0; k < numbers.size(); ++k) {
    std::vector<walkpage::NumberOnWindow> fewer = numbers;
    fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(k));
    EXPECT_EQ(walkpage::AxesWithoutTwoNumbers(frames, fewer).size(), 1u) << "without \"" << numbers[k].text << "\"";
  }
}

TEST(WalkPageJudgments, ALabelLeftOutOnTheScreenPrintedAtItsPlace) {
  struct Word {
    std::string text;
    Box box;
  };
  const walkpage::PaperGraph graph{1.25f, 1.25f, 5.0f, 6.0f};
  // "every 10th" placed at 3, 4 (its box 1.2 x 0.3 in), read as two words;
  // "51" placed against the frame's left side.
  const walkpage::OnPaper row{"every 10th", 3.0f, 4.0f, 0.6f, 0.15f};
  const walkpage::OnPaper member{"51", 1.3f, 2.0f, 0.2f, 0.12f};
  struct Case {
    const char* what;
    walkpage::OnPaper label;
    std::vector<Word> words;
    size_t faults;
  };
  const std::vector<Case> cases = {
      {"at its place, in two words", row, {{"every", {2.5f, 3.1f, 3.92f, 4.08f}}, {"10th", {3.15f, 3.5f, 3.92f, 4.08f}}}, 0},
      {"half an inch off its place", row, {{"every", {3.0f, 3.6f, 3.92f, 4.08f}}, {"10th", {3.65f, 4.0f, 3.92f, 4.08f}}}, 1},
      {"not printed", row, {{"every", {2.5f, 3.1f, 3.92f, 4.08f}}}, 1},
      {"its words on two lines", row, {{"every", {2.5f, 3.1f, 3.92f, 4.08f}}, {"10th", {3.15f, 3.5f, 3.62f, 3.78f}}}, 1},
      {"the nearest of two", member, {{"51", {4.0f, 4.2f, 1.92f, 2.08f}}, {"51", {1.45f, 1.65f, 1.92f, 2.08f}}}, 0},
      {"slid farther than the frame asks", member, {{"51", {1.75f, 1.95f, 1.92f, 2.08f}}}, 1},
      {"two inches high, its advance a twentieth of an inch off its middle", {"5", 3.0f, 4.0f, 0.8f, 1.0f},
       {{"5", {2.35f, 3.55f, 3.0f, 5.0f}}}, 0},
      {"two inches high, a fifth of an inch off its middle", {"5", 3.0f, 4.0f, 0.8f, 1.0f},
       {{"5", {2.6f, 3.8f, 3.0f, 5.0f}}}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(walkpage::PrintedAwayFromTheirPlaces({c.label}, c.words, graph).size(), c.faults) << c.what;
}

TEST(WalkPageJudgments, LabelsPrintedOverOneAnother) {
  // Of the labels the user acted on, those whose place lies in another's
  // box as printed, on its sides too; not in its own.
  const std::vector<std::pair<int32_t, apptest::InchBox>> printed = {{1, {1.0f, 2.0f, 1.0f, 1.5f}},
                                                                    {2, {3.0f, 3.5f, 1.0f, 1.2f}}};
  const std::vector<std::pair<int32_t, std::array<float, 2>>> acted = {
      {2, {3.2f, 1.1f}}, {3, {1.5f, 1.2f}}, {4, {2.0f, 1.5f}}, {5, {2.01f, 1.2f}}};
  EXPECT_EQ(walkpage::OverOthersOnPaper(acted, printed), (std::vector<int32_t>{3, 4}));
  // A word read where labels are printed over one another is made of
  // their characters in any order, each no more often than they hold it.
  struct Case {
    const char* word;
    bool mixed;
  };
  for (const Case& c : {Case{"51", true}, Case{"15", true}, Case{"5", true}, Case{"551", false}, Case{"52", false},
                        Case{"", true}})
    EXPECT_EQ(walkpage::ReadsAsMixed(c.word, "15"), c.mixed) << c.word;
}

TEST(WalkPageJudgments, ASizingIntoFreeRoom) {
  // "51" shown 0.5 x 0.3 in on a window whose pixel is a hundredth of an
  // inch, its least legible box 0.3 x 0.2 in, in a room 5 in square.
  walkpage::Sizing right;
  right.shown = {1.0f, 1.5f, 1.0f, 1.3f};
  right.across = 1;
  right.toX = 2.0f;
  right.leastW = 0.3f;
  right.leastH = 0.2f;
  right.room = {0.0f, 5.0f, 0.0f, 5.0f};
  right.pixelX = right.pixelY = 0.01f;
  const auto with = [](walkpage::Sizing s, int across, int up, float toX, float toY) {
    s.across = across;
    s.up = up;
    s.toX = toX;
    s.toY = toY;
    return s;
  };
  walkpage::Sizing atTheRoom = with(right, 1, 0, 4.9f, 0.0f);
  atTheRoom.shown = {4.8f, 4.95f, 1.0f, 1.3f};  // (narrower than its least box: drawn so beside a neighbour)
  // Narrowed and made taller by its lower left corner, under a neighbour
  // that the window reads 2 pixels over its top: the page has the two edge
  // to edge, or the neighbour a pixel into it (the screen draws a label the
  // user put a pixel into another rather than leave it out), which the
  // reading does not tell apart; the top stays where the page drew it.
  const walkpage::Sizing corner = with(right, -1, -1, 1.15f, 0.8f);
  walkpage::Sizing cornerOnPage = corner;
  cornerOnPage.shown = {1.005f, 1.495f, 1.005f, 1.295f};
  const Box under{1.1f, 1.4f, 1.28f, 1.6f};
  struct Case {
    const char* what;
    walkpage::Sizing sizing;
    std::vector<Box> others;
    Box asked;
    bool free;
    std::optional<walkpage::Sizing> onPage{};  // (and the other labels there)
    std::vector<Box> othersOnPage{};
  };
  const std::vector<Case> cases = {
      {"widened by its right side", right, {}, {1.0f, 2.0f, 1.0f, 1.3f}, true},
      {"widened by its left side", with(right, -1, 0, 0.4f, 0.0f), {}, {0.4f, 1.5f, 1.0f, 1.3f}, true},
      {"made larger by its lower left corner", with(right, -1, -1, 0.5f, 0.5f), {}, {0.5f, 1.5f, 0.5f, 1.3f}, true},
      {"made lower by its top", with(right, 0, 1, 0.0f, 1.25f), {}, {1.0f, 1.5f, 1.0f, 1.25f}, true},
      {"made narrower than its least box", with(right, 1, 0, 1.1f, 0.0f), {}, {1.0f, 1.3f, 1.0f, 1.3f}, true},
      {"widened past the room's side", with(right, 1, 0, 6.0f, 0.0f), {}, {1.0f, 5.0f, 1.0f, 1.3f}, true},
      {"held to its least box at the room's side", atTheRoom, {}, {4.7f, 5.0f, 1.0f, 1.3f}, true},
      {"widened by two pixels", with(right, 1, 0, 1.52f, 0.0f), {}, {1.0f, 1.52f, 1.0f, 1.3f}, false},
      {"widened over a neighbour", right, {{1.8f, 2.3f, 1.0f, 1.3f}}, {1.0f, 2.0f, 1.0f, 1.3f}, false},
      {"widened to within a pixel of a neighbour", right, {{2.005f, 2.3f, 1.0f, 1.3f}}, {1.0f, 2.0f, 1.0f, 1.3f}, false},
      {"widened to two pixels short of a neighbour", right, {{2.02f, 2.3f, 1.0f, 1.3f}}, {1.0f, 2.0f, 1.0f, 1.3f}, true},
      {"widened over a text", right, {{1.9f, 3.0f, 1.2f, 1.25f}}, {1.0f, 2.0f, 1.0f, 1.3f}, false},
      {"widened away from a neighbour it was shown two pixels over", right, {{0.5f, 1.02f, 1.0f, 1.3f}},
       {1.0f, 2.0f, 1.0f, 1.3f}, true},
      {"widened away from a label it lies over", right, {{0.8f, 1.2f, 1.0f, 1.3f}}, {1.0f, 2.0f, 1.0f, 1.3f}, false},
      {"widened by its lower right corner, its bottom a fifth of a pixel lower, onto a neighbour it touched",
       with(right, 1, -1, 2.0f, 0.998f), {{1.6f, 2.2f, 0.7f, 1.005f}}, {1.0f, 2.0f, 0.998f, 1.3f}, false},
      {"narrowed and made taller by its lower left corner, its top edge to edge with a neighbour on the page",
       corner, {under}, {1.15f, 1.5f, 0.8f, 1.3f}, true, cornerOnPage, {{1.105f, 1.395f, 1.295f, 1.595f}}},
      {"narrowed and made taller by its lower left corner, its top a pixel under a neighbour on the page",
       corner, {under}, {1.15f, 1.5f, 0.8f, 1.3f}, false, cornerOnPage, {{1.105f, 1.395f, 1.285f, 1.595f}}},
  };
  for (const Case& c : cases) {
    const Box asked = walkpage::AskedBox(c.sizing);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(asked[i], c.asked[i], 1e-5f) << c.what << ", side " << i;
    const walkpage::Sizing* onPage = c.onPage ? &*c.onPage : nullptr;
    const std::string why = walkpage::NotIntoFreeRoom(c.sizing, c.others, onPage, c.othersOnPage);
    EXPECT_EQ(why.empty(), c.free) << c.what << ": " << why;
  }
}

}  // namespace
