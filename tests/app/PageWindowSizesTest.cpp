// The page on windows from the smallest the README names to the whole
// screen, as a user leaves it after a suite, a View Properties change and a
// zoom: every text the page draws (axis numbers, captions, the title, the
// suite's labels) shows its own ink whole inside the window, clear of every
// other, and every axis with room for two numbers has two.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/DrawLabel.h"
#include "app/Refresh1d.h"
#include "platform/gdi/Png.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/PageInk.h"
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/ScreenDriver.h"

namespace {

using apptest::AppTest;
using apptest::DrawnText;
using apptest::TextKind;

class PageWindowSizes : public AppTest {
 protected:
  // The checks a user makes of a page at 1:1; `what` names it. Every text
  // the page draws counts, the labels too, however the user left the page:
  // each text's own ink shows on the finished page, no two texts' ink
  // overlaps, and every label whose place lies on the curve graph's frame
  // is drawn inside it (one whose place a zoom or a rescale put off the
  // frame is not drawn). On a window smaller than the README's least
  // (`roomy` false) a caption may be left out and an axis may show a single
  // number, but no text is drawn over another or cut at the window's edge.
  // Where new axes squeezed the labels' places (`squeezed`), a label too
  // small to read is left out.
  // A page whose checks fail is kept for a look, in a folder made for it
  // (every page, in the folder QUILLON_KEEP_PAGES names).
  void ExpectReadable(const std::string& what, bool roomy, bool squeezed) {
    plat::Surface page;
    const std::vector<DrawnText> texts = apptest::PageTexts(Client(), page);
    const char* keepAll = std::getenv("QUILLON_KEEP_PAGES");
    if (keepAll) plat::writePng(page, std::string(keepAll) + "/quillon-" + what + ".png");
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    struct Keep {
      const plat::Surface& s;
      const std::string& name;
      const ::testing::TestResult& result;
      const int parts = result.total_part_count();
      ~Keep() {
        if (result.total_part_count() > parts)
          std::printf("%s: %s\n", name.c_str(), apptest::KeepPicture(s, name).c_str());
      }
    } keep{page, what, result};
    SCOPED_TRACE(what);
    std::vector<const DrawnText*> checked;
    for (const DrawnText& t : texts)
      if (t.text.find_first_not_of(' ') != std::string::npos) checked.push_back(&t);
    // Whole inside the window: inked, and no ink on its edge. (Below the
    // least window, or after new axes, a label that new axes made smaller
    // may be too small to show.)
    auto mayVanish = [&](const std::string& text) {
      if (roomy && !squeezed) return false;
      for (int32_t i = 1; i <= LabelStore().LabelCount; ++i)
        if (TrimTrailingBlanks(LabelStore().Slot(i).LabelText) == text) return true;
      return false;
    };
    for (const DrawnText* t : checked) {
      EXPECT_TRUE(!t->ink.empty() || mayVanish(t->text)) << "\"" << t->text << "\" is not on the window";
      if (t->ink.empty()) continue;
      EXPECT_TRUE(t->ink.left > 0 && t->ink.top > 0 && t->ink.right < page.width && t->ink.bottom < page.height)
          << "\"" << t->text << "\" is cut at the window's edge";
    }
    // No text over another: each one's ink shows, and no two inks overlap.
    apptest::ExpectEveryTextsInkShows(texts, page);
    for (size_t i = 0; i < checked.size(); ++i)
      for (size_t j = i + 1; j < checked.size(); ++j)
        EXPECT_FALSE(apptest::Overlap(checked[i]->ink, checked[j]->ink))
            << "\"" << checked[i]->text << "\" at " << checked[i]->ink.left << "," << checked[i]->ink.top << " and \""
            << checked[j]->text << "\" at " << checked[j]->ink.left << "," << checked[j]->ink.top << " overlap";
    if (roomy) apptest::ExpectEveryCaptionDrawn(checked);
    // Every axis numbered twice where it has room for two of its numbers.
    for (const GraphFrame* f : {&CurveGraphFrame()[0], &ModelGraphFrame()[0]}) {
      const plat::Rect r = apptest::FramePixels(*f, page);
      for (const bool across : {true, false}) {
        int count = 0, widest = 0;
        for (const DrawnText* t : checked) {
          if (t->kind != TextKind::kNumber) continue;
          const int cx = (t->ink.left + t->ink.right) / 2, cy = (t->ink.top + t->ink.bottom) / 2;
          const bool on = across ? t->ink.top >= r.bottom && cx >= r.left - 2 && cx <= r.right + 2
                                 : t->ink.right <= r.left && cy >= r.top - 2 && cy <= r.bottom + 2;
          if (!on) continue;
          ++count;
          widest = std::max(widest, across ? t->ink.width() : t->ink.height());
        }
        const int length = across ? r.width() : r.height();
        if (widest == 0) widest = length / 4;
        EXPECT_TRUE(count >= 2 || length < 2 * widest + 8 || !roomy)
            << (f == &CurveGraphFrame()[0] ? "curve" : "model") << " graph's " << (across ? "x" : "y") << " axis has "
            << count << " numbers on " << length << " pixels";
      }
    }
    // Every label whose place lies on the curve graph's frame is drawn, in
    // its box, inside the graph; the heading and the row that says which
    // members are labelled wherever a member's label is.
    apptest::ExpectLabelsInsideTheirGraph(texts, page);
    const GraphFrame& f = CurveGraphFrame()[0];
    const float w = static_cast<float>(f.XDivisions) * f.XDivLength, h = static_cast<float>(f.YDivisions) * f.YDivLength;
    auto onFrame = [&](const LabelRecord& l) {
      const float x = PLOFX(l.LabelX, f), y = PLOFY(l.LabelY, f);
      return x >= std::min(0.0f, w) && x <= std::max(0.0f, w) && y >= std::min(0.0f, h) && y <= std::max(0.0f, h);
    };
    bool memberOn = false;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i)
      memberOn = memberOn || (LabelStore().Slot(i).LabelMember > 0 && onFrame(LabelStore().Slot(i)));
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      const LabelRecord& l = LabelStore().Slot(i);
      if (!onFrame(l) || (l.LabelMember <= 0 && !memberOn)) continue;
      const std::string text(TrimTrailingBlanks(l.LabelText));
      const auto it = std::find_if(texts.begin(), texts.end(),
                                   [&](const DrawnText& t) { return apptest::IsLabel(t) && t.text == text; });
      EXPECT_TRUE(it != texts.end() || mayVanish(text)) << "the label \"" << text << "\" is not drawn in its box";
    }
  }
};

// The window sizes a user may give the program, the smallest the README
// names first, by the pages a user leaves on them.
TEST_F(PageWindowSizes, EveryTextOfThePageReadsWholeAndApart) {
  struct Size {
    int w, h;
    bool roomy = true;  // at least the README's least window
  };
  struct Suite {
    const char* name;
    std::function<void()> define;  // the suite pages, as a user passes them
    std::function<void()> then;    // what the user does on the page
    bool squeezes = false;         // new axes bring the labels' places closer
  };
  const std::vector<Suite> suites = {
      {"first start", nullptr, nullptr},
      {"two hundred members",
       [this] { Steps({MemberCount("200"), Press(kNext), Press(kNext), Press(kNext)}); },
       nullptr},
      {"twelve decades of apparent resistivity", nullptr,
       [this] {
         Steps({ViewPropertiesValue(121, 1081, "12")});
         Menu(40021);
         ASSERT_TRUE(StepsDone());
         ASSERT_EQ(CurveGraphFrame()[0].YDivisions, 12);
       },
       true},
      {"zoomed",
       nullptr,
       [this] {
         // A held drag across the curves, from a place no label covers
         // (a press on or beside a label moves or sizes it).
         const GraphFrame& c = CurveGraphFrame()[0];
         const GraphFrame before = c;
         auto zoomed = [&] {
           return c.XDivisions != before.XDivisions || c.YDivisions != before.YDivisions ||
                  c.XExponentOrMinor != before.XExponentOrMinor || c.YExponentOrMinor != before.YExponentOrMinor;
         };
         auto onALabel = [&](float x, float y) {
           constexpr float kBeside = 0.1f;  // more than the pick tolerance
           for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
             std::array<float, 4> b{};
             if (apptest::DrawnBox(LabelStore().Slot(i), c, b) && x > b[0] - kBeside && x < b[1] + kBeside &&
                 y > b[2] - kBeside && y < b[3] + kBeside)
               return true;
           }
           return false;
         };
         for (const auto& [a, b] : {std::pair{0.3f, 0.7f}, std::pair{0.6f, 0.95f}, std::pair{0.05f, 0.4f},
                                    std::pair{0.7f, 0.3f}, std::pair{0.95f, 0.6f}, std::pair{0.4f, 0.05f}}) {
           if (zoomed()) break;
           const float w = static_cast<float>(c.XDivisions) * c.XDivLength;
           const float h = static_cast<float>(c.YDivisions) * c.YDivLength;
           if (onALabel(a * w, b * h)) continue;
           Drag(c.OriginX + a * w, c.OriginY + b * h, c.OriginX + b * w, c.OriginY + a * h);
         }
         ASSERT_TRUE(zoomed());
       }},
  };
  for (const Size size : {Size{300, 240, false}, Size{320, 256, false}, Size{400, 320}, Size{440, 360}, Size{480, 400},
                          Size{512, 384}, Size{520, 454}, Size{648, 582}, Size{1280, 1024}})
    for (const Suite& s : suites) {
      const std::string what = std::to_string(size.w) + "x" + std::to_string(size.h) + ", " + s.name;
      SCOPED_TRACE(what);
      BeginRun();
      apptest::Notices().clear();
      if (s.define) s.define();
      StartWithOuterWindow(size.w, size.h);
      ASSERT_TRUE(SuiteResults().Snapshot.Valid);
      if (s.then) s.then();
      ExpectReadable(what, size.roomy, s.squeezes);
      EndRun();
    }
}

}  // namespace

