// The page after any sequence of what a user does to it: seeded random
// walks of window sizes from 400x320 to 1280x1024, zoom boxes anywhere
// (one around the label block among them), Unzoom, View Properties decades
// (3..15) and first decades typed into either axis's page, labels dragged
// to free places and sized by their sides and corners, and the labels
// hidden and shown again, on the suites a user computes first (the start
// suite, 200 and 250 members, the electric field of Ex, the three
// resistivities of Hz). After every action each text's own ink still shows
// on the page as drawn, every label lies inside its graph (or is not
// drawn), and every caption and the title are there.
//
// A failure names its seed and the actions that led to it;
// QUILLON_WALK_SEED=<seed> QUILLON_WALK_SEQUENCES=1 repeats it, and
// QUILLON_WALK_SEQUENCES=<n> walks more sequences (from QUILLON_WALK_SEED,
// else the first seed).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "VOZUVar/Strings.h"
#include "app/DrawLabel.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/PageInk.h"

namespace {

using apptest::AppTest;
using apptest::DrawnText;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSequences = 4;  // the sanitizers' builds run several times slower
#else
constexpr int kSequences = 16;
#endif
constexpr int kActions = 10;  // per sequence
constexpr uint32_t kFirstSeed = 1;

using Box = apptest::InchBox;

class PageActionsWalk : public AppTest {
 protected:
  // ---- what the walk reads of the page

  const GraphFrame& Curves() const { return CurveGraphFrame()[0]; }
  Box FrameBox() const {
    const GraphFrame& f = Curves();
    const float w = static_cast<float>(f.XDivisions) * f.XDivLength, h = static_cast<float>(f.YDivisions) * f.YDivLength;
    return {std::min(0.0f, w), std::max(0.0f, w), std::min(0.0f, h), std::max(0.0f, h)};
  }
  Box RoomBox() const {
    const LabelRoomBox r = LabelRoom(Curves());
    return {r.x1, r.x2, r.y1, r.y2};
  }
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
  int Integer(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
  std::string Text(int32_t slot) const { return std::string(TrimTrailingBlanks(LabelStore().Slot(slot).LabelText)); }

  // The label part the pointer picks at a point of the curve graph (inches
  // from its origin): the slot and the handle (0 the body).
  std::pair<int32_t, int32_t> PickedAt(float x, float y) {
    Pointer(Curves().OriginX + x, Curves().OriginY + y);
    const MainStateRecord& m = MainState();
    return {m.AnchorPicked ? 0 : m.PickedLabel, m.HandleMode};
  }
  // A held drag between two points of the curve graph (inches from its
  // origin).
  void DragInGraph(float x1, float y1, float x2, float y2) {
    const GraphFrame& f = Curves();
    const float ox = f.OriginX, oy = f.OriginY;
    Drag(ox + x1, oy + y1, ox + x2, oy + y2);
  }

  // ---- the suites

  void ComputeSuite(int which) {
    switch (which) {
      case 0:
        log_ += "the start suite";
        break;
      case 1:
      case 2: {
        const std::string n = which == 1 ? "200" : "250";
        log_ += n + " members";
        Steps({MemberCount(n), Press(kNext), Press(kNext), Press(kNext)});
        break;
      }
      case 3:
        log_ += "Ex, electric field";
        Steps({ComponentAndDisplay(1006, 1067), Press(kNext), Press(kNext), Press(kNext)});
        break;
      default:
        log_ += "Hz, early, late and all-time resistivity";
        Steps({ComponentAndDisplay(1008, 1070), Press(kNext), Press(kNext), Press(kNext)});
        break;
    }
  }

  // ---- the actions

  void Resize() {
    const int w = Integer(400, 1280), h = Integer(320, 1024);
    log_ += "window " + std::to_string(w) + "x" + std::to_string(h);
    plat::test::dragFrameSize(Frame(), {w, h});
    Drain();
  }
  // A zoom box from a point where no label is (a press on or beside a
  // label moves or sizes it), across at least a third of an inch.
  void Zoom(bool aroundTheBlock) {
    const Box frame = FrameBox();
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool found = false;
    const std::vector<std::pair<int32_t, Box>> labels = apptest::DrawnLabelBoxes();
    if (aroundTheBlock && !labels.empty()) {
      Box block = labels[0].second;
      for (const auto& [i, b] : labels)
        block = {std::min(block[0], b[0]), std::max(block[1], b[1]), std::min(block[2], b[2]), std::max(block[3], b[3])};
      const float m = Uniform(0.12f, 0.5f);
      x1 = std::clamp(block[0] - m, frame[0], frame[1]);
      x2 = std::clamp(block[1] + m, frame[0], frame[1]);
      y1 = std::clamp(block[3] + m, frame[2], frame[3]);
      y2 = std::clamp(block[2] - m, frame[2], frame[3]);
      if (Integer(0, 1)) std::swap(x1, x2);
      found = true;
      log_ += "zoom around the labels";
    }
    for (int tries = 0; !found && tries < 50; ++tries) {
      x1 = Uniform(frame[0], frame[1]);
      y1 = Uniform(frame[2], frame[3]);
      x2 = Uniform(frame[0], frame[1]);
      y2 = Uniform(frame[2], frame[3]);
      found = std::abs(x2 - x1) > 0.35f && std::abs(y2 - y1) > 0.35f;
      if (found) log_ += "zoom";
    }
    if (!found) return;
    for (const auto& [i, b] : labels)
      if (apptest::BoxesMeet({x1, x1, y1, y1}, b, 0.1f)) {
        log_ += " (starts on a label: not made)";
        return;
      }
    char where[96];
    std::snprintf(where, sizeof where, " from %.2f,%.2f to %.2f,%.2f in", x1, y1, x2, y2);
    log_ += where;
    DragInGraph(x1, y1, x2, y2);
  }
  void UnZoom() {
    log_ += "Unzoom";
    Menu(40018);
  }
  // View Properties: an axis's decades or its first decade typed into its
  // page, then OK (Return).
  void Properties() {
    const bool time = Integer(0, 1) == 1;
    const bool first = Integer(0, 3) == 0;
    const int32_t page = time ? 122 : 121;
    const int32_t field = time ? (first ? 1113 : 1112) : (first ? 1082 : 1081);
    const GraphFrame& f = Curves();
    const int value = first ? (time ? f.XExponentOrMinor : f.YExponentOrMinor) + Integer(-2, 2) : Integer(3, 15);
    log_ += std::string("View Properties, ") + (time ? "Time " : "Rho-A ") + (first ? "first decade " : "decades ") +
            std::to_string(value);
    Steps({ViewPropertiesValue(page, field, std::to_string(value))});
    Menu(40021);
    ASSERT_TRUE(StepsDone());
  }
  // A label dragged by its middle to a place where its box lies clear of
  // every other label.
  void MoveALabel() {
    const std::vector<std::pair<int32_t, Box>> labels = apptest::DrawnLabelBoxes();
    if (labels.empty()) return;
    const auto& [slot, b] = labels[static_cast<size_t>(Integer(0, static_cast<int>(labels.size()) - 1))];
    log_ += "\"" + Text(slot) + "\" moved";
    const float cx = (b[0] + b[1]) / 2.0f, cy = (b[2] + b[3]) / 2.0f, hw = (b[1] - b[0]) / 2.0f,
                hh = (b[3] - b[2]) / 2.0f;
    const Box room = RoomBox();
    for (int tries = 0; tries < 100; ++tries) {
      const float tx = Uniform(room[0] + hw, room[1] - hw), ty = Uniform(room[2] + hh, room[3] - hh);
      if (!(tx > room[0]) || !(ty > room[2]) || !apptest::FreeForLabel({tx - hw, tx + hw, ty - hh, ty + hh}, slot, 0.06f)) continue;
      if (PickedAt(cx, cy) != std::pair<int32_t, int32_t>{slot, 0}) break;
      char where[64];
      std::snprintf(where, sizeof where, " from %.2f,%.2f to %.2f,%.2f", cx, cy, tx, ty);
      log_ += where;
      DragInGraph(cx, cy, tx, ty);
      return;
    }
    log_ += " (no free place: not made)";
  }
  // A label sized by one of its sides or corners, grown or shrunk, its box
  // then clear of every other label.
  void SizeALabel() {
    const std::vector<std::pair<int32_t, Box>> labels = apptest::DrawnLabelBoxes();
    if (labels.empty()) return;
    const auto& [slot, b] = labels[static_cast<size_t>(Integer(0, static_cast<int>(labels.size()) - 1))];
    // The handle: a side (sx or sy 0) or a corner.
    static constexpr std::array<std::array<int, 2>, 8> kHandles = {
        {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
    const std::array<int, 2> h = kHandles[static_cast<size_t>(Integer(0, 7))];
    const float cx = (b[0] + b[1]) / 2.0f, cy = (b[2] + b[3]) / 2.0f;
    const float px = h[0] < 0 ? b[0] : h[0] > 0 ? b[1] : cx, py = h[1] < 0 ? b[2] : h[1] > 0 ? b[3] : cy;
    log_ += "\"" + Text(slot) + "\" sized by its " + std::to_string(h[0]) + "," + std::to_string(h[1]) + " handle";
    const int32_t handle = h[0] != 0 && h[1] != 0 ? 1 : h[0] != 0 ? 2 : -2;
    for (int tries = 0; tries < 30; ++tries) {
      const float w = b[1] - b[0], ht = b[3] - b[2];
      const float dx = h[0] * Uniform(-0.3f, 0.8f) * w, dy = h[1] * Uniform(-0.3f, 0.8f) * ht;
      Box sized = b;
      if (h[0] < 0) sized[0] += dx;
      if (h[0] > 0) sized[1] += dx;
      if (h[1] < 0) sized[2] += dy;
      if (h[1] > 0) sized[3] += dy;
      if (sized[1] - sized[0] < 0.3f * w || sized[3] - sized[2] < 0.3f * ht || !apptest::FreeForLabel(sized, slot, 0.06f)) continue;
      const std::pair<int32_t, int32_t> picked = PickedAt(px, py);
      if (picked.first != slot || (picked.second == 1 || picked.second == -1 ? 1 : picked.second) != handle) break;
      char where[64];
      std::snprintf(where, sizeof where, " from %.2f,%.2f by %.2f,%.2f", px, py, dx, dy);
      log_ += where;
      DragInGraph(px, py, px + dx, py + dy);
      return;
    }
    log_ += " (not picked there, or no free room: not made)";
  }
  // View, Labels: off, and on again.
  void HideAndShow() {
    log_ += "Labels off";
    Menu(40019);
    Check();
    log_ += ", on";
    Menu(40019);
  }

  // ---- the checks, after every action

  void Check() {
    plat::Surface page;
    const std::vector<DrawnText> texts = apptest::PageTexts(Client(), page);
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int parts = result.total_part_count();
    apptest::ExpectEveryTextsInkShows(texts, page);
    apptest::ExpectLabelsInsideTheirGraph(texts, page);
    std::vector<const DrawnText*> all;
    for (const DrawnText& t : texts)
      if (t.text.find_first_not_of(' ') != std::string::npos) all.push_back(&t);
    apptest::ExpectEveryCaptionDrawn(all);
    // Every label drawn lies inside its graph, by its box as drawn.
    const Box frame = FrameBox();
    for (const auto& [i, b] : apptest::DrawnLabelBoxes())
      EXPECT_TRUE(b[0] >= frame[0] && b[1] <= frame[1] && b[2] >= frame[2] && b[3] <= frame[3])
          << "\"" << Text(i) << "\" reaches past the curve graph's frame";
    if (result.total_part_count() > parts) {
      // The labels as they stand, for the one who repeats the walk.
      const Box r = RoomBox();
      std::printf("after %s\nthe labels' room %g..%g x %g..%g in; the labels (drawn box; place):\n", log_.c_str(),
                  r[0], r[1], r[2], r[3]);
      for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
        const LabelRecord& l = LabelStore().Slot(i);
        Box b{};
        const bool d = LabelBoxDrawn(l, Curves(), b);
        std::printf("  \"%s\" %s %g..%g x %g..%g; %g, %g\n", Text(i).c_str(), d ? "drawn" : "not drawn", b[0], b[1],
                    b[2], b[3], PLOFX(l.LabelX, Curves()), PLOFY(l.LabelY, Curves()));
      }
      std::printf("%s\n", apptest::KeepPicture(page, "walk-seed-" + std::to_string(seed_)).c_str());
    }
  }

  // Whether a check of this walk failed.
  bool Failed() const {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > partsBefore_;
  }

  void Walk(uint32_t seed) {
    partsBefore_ = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    seed_ = seed;
    rng_.seed(seed);
    log_.clear();
    const int suite = Integer(0, 4);
    const int w = Integer(400, 1280), h = Integer(320, 1024);
    BeginRun();
    apptest::Notices().clear();
    ComputeSuite(suite);
    log_ += " on a window " + std::to_string(w) + "x" + std::to_string(h);
    StartWithOuterWindow(w, h);
    ASSERT_TRUE(SuiteResults().Snapshot.Valid);
    Check();
    for (int a = 0; a < kActions && !Failed(); ++a) {
      log_ += "; ";
      switch (Integer(0, 9)) {
        case 0: Resize(); break;
        case 1: Zoom(false); break;
        case 2: Zoom(true); break;
        case 3: UnZoom(); break;
        case 4:
        case 5: Properties(); break;
        case 6:
        case 7: MoveALabel(); break;
        case 8: SizeALabel(); break;
        default: HideAndShow(); break;
      }
      Check();
    }
    EndRun();
  }

  std::mt19937 rng_;
  uint32_t seed_ = 0;
  int partsBefore_ = 0;
  std::string log_;  // the actions so far, as a user would tell them
};

TEST_F(PageActionsWalk, EveryTextShowsAndEveryLabelStaysInsideWhateverTheUserDoes) {
  const char* seedText = std::getenv("QUILLON_WALK_SEED");
  const char* countText = std::getenv("QUILLON_WALK_SEQUENCES");
  const uint32_t first = seedText ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10)) : kFirstSeed;
  const int sequences = countText ? std::max(1, std::atoi(countText)) : kSequences;
  for (int k = 0; k < sequences && !HasFailure(); ++k) {
    const uint32_t seed = first + static_cast<uint32_t>(k);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QUILLON_WALK_SEED=" + std::to_string(seed) +
                 " QUILLON_WALK_SEQUENCES=1 repeats it)");
    try {
      Walk(seed);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    if (Failed()) std::printf("seed %u: %s\n", seed, log_.c_str());
  }
}

// Walks that found a fault once, kept whatever the first seed and count:
// 269 sizes the caption label by its lower left corner to a free place
// after a drag step had drawn it elsewhere (grown with another group), and
// the box the user asked for was judged from there, as if put on the note.
// 20099 brings four labels of Ex's field so close, after zooms and more
// decades, that their boxes are a few pixels high: the screen drew their
// text at its default size, over one another. 20062 drags a label of a 250
// member suite out of the block to a place clear of the caption as shown;
// on the way the screen drew it larger, alone, so that it reached over the
// caption, was judged put there, was left over it on paper, and after
// later zooms its box covered the caption's text.
TEST_F(PageActionsWalk, WalksThatFoundAFault) {
  for (const uint32_t seed : {269u, 20099u, 20062u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Walk(seed);
    if (Failed()) std::printf("seed %u: %s\n", seed, log_.c_str());
  }
}

}  // namespace
