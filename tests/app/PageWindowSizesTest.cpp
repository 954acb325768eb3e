// The page on windows from the smallest the README names to the whole
// screen, as a user leaves it after a suite, a View Properties change and a
// zoom: every text the page draws (axis numbers, captions, the title, the
// suite's caption label) stands clear of every other, whole inside the
// window, and every axis with room for two numbers has two.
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
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/ScreenDriver.h"

namespace {

using apptest::AppTest;

// What a drawn text is on the page.
enum class TextKind { kNumber, kCaption, kCaptionLabel, kMemberLabel };

struct DrawnText {
  std::string text;
  plat::Rect ink;  // the pixels its glyphs inked (empty: none on the window)
  TextKind kind = TextKind::kCaption;
  plat::Rect box;  // a label's box as the suite placed it
};

// The texts the screen draws while the page is drawn: each glyph's pixels
// are those it changes on the window, and a text's glyphs are those drawn
// one after another towards one end point.
struct TextGathering {
  plat::Hwnd client;
  std::vector<DrawnText> texts;
  float lastEndX = 0.0f, lastEndY = 0.0f;
};
TextGathering* gGathering = nullptr;

void GatheringScreenDriver(int32_t op) {
  if (op != kOpText || !gGathering || !GraphicsState().ScreenOutput) {
    YYGAPI(op);
    return;
  }
  const DriverParamsRecord& p = DriverParams();
  const std::string glyphs = p.OpText.substr(0, static_cast<size_t>(std::clamp(p.PixelX[1], 0, kOpTextSize)));
  const float endX = p.PointX[3], endY = p.PointY[3];
  const plat::Surface before = *plat::clientSurface(gGathering->client);
  YYGAPI(op);
  const plat::Surface& after = *plat::clientSurface(gGathering->client);
  plat::Rect ink{after.width, after.height, 0, 0};
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x)
      if (after.at(x, y) != before.at(x, y)) {
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
  std::vector<DrawnText>& t = gGathering->texts;
  if (t.empty() || endX != gGathering->lastEndX || endY != gGathering->lastEndY) t.push_back({});
  gGathering->lastEndX = endX;
  gGathering->lastEndY = endY;
  DrawnText& d = t.back();
  d.text += glyphs;
  if (ink.left < ink.right) {
    if (d.ink.empty()) d.ink = ink;
    else d.ink = {std::min(d.ink.left, ink.left), std::min(d.ink.top, ink.top), std::max(d.ink.right, ink.right),
                  std::max(d.ink.bottom, ink.bottom)};
  }
}

bool Numeric(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789.-Em") == std::string::npos;
}

// A rectangle of the 10 x 8 inch page (left, top, right, bottom) in the
// window's pixels.
plat::Rect PagePixels(float left, float top, float right, float bottom, const plat::Surface& s) {
  auto px = [&](float x) { return static_cast<int>(x / 10.0f * static_cast<float>(s.width)); };
  auto py = [&](float y) { return static_cast<int>((8.0f - y) / 8.0f * static_cast<float>(s.height)); };
  return {px(left), py(top), px(right), py(bottom)};
}

// A frame's border in the window's pixels.
plat::Rect FramePixels(const GraphFrame& f, const plat::Surface& s) {
  const float w = static_cast<float>(f.XDivisions) * f.XDivLength, h = static_cast<float>(f.YDivisions) * f.YDivLength;
  return PagePixels(std::min(f.OriginX, f.OriginX + w), std::max(f.OriginY, f.OriginY + h), std::max(f.OriginX, f.OriginX + w),
                    std::min(f.OriginY, f.OriginY + h), s);
}

bool Overlap(const plat::Rect& a, const plat::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class PageWindowSizes : public AppTest {
 protected:
  // The program started with its main window w x h pixels as the desktop
  // shows it (its frame, menu and bars with the page): the settings file
  // gives the size of the window within its frame and title bar, which is
  // told from a window the program opened.
  void StartWithWindow(int w, int h) {
    static plat::Size extra{-1, -1};
    auto settings = [this](int sw, int sh) {
      char text[240];
      std::snprintf(text, sizeof text,
                    "[Windows]\r\nDialog X=   -1\r\nDialog Y=   -1\r\nWindow X=%5d\r\nWindow Y=%5d\r\nWindow W=%5d\r\n"
                    "Window H=%5d\r\nWindow State=    1\r\n",
                    8, 8, sw, sh);
      testsupport::WriteFile(program_ + ".INI", text);
    };
    if (extra.cx < 0) {
      const std::deque<std::function<void()>> steps = *steps_;
      steps_->clear();
      settings(600, 500);
      Start();
      plat::Rect r;
      plat::getWindowRect(Frame(), r);
      extra = {r.width() - 600, r.height() - 500};
      EndRun();
      BeginRun();
      *steps_ = steps;
    }
    settings(w - extra.cx, h - extra.cy);
    Start();
    plat::Rect r;
    plat::getWindowRect(Frame(), r);
    ASSERT_EQ(r.width(), w);
    ASSERT_EQ(r.height(), h);
  }

  // Every text of the page as the program draws it (the page redrawn as a
  // repaint draws it), told by what it is: the texts inside the curve
  // graph are its labels, numbers outside the graphs the axes' numbers.
  // A power of ten (its exponent drawn just before its base "10", up and
  // to the right of it) is one number.
  std::vector<DrawnText> PageTexts(plat::Surface& page) {
    TextGathering g{Client(), {}, 0.0f, 0.0f};
    gGathering = &g;
    ScreenRouteDriver() = GatheringScreenDriver;
    REFRESHSUITE(SuiteBaseModel().Primary, SuiteBaseModel().Partner);
    ScreenRouteDriver() = YYGAPI;
    gGathering = nullptr;
    page = Picture();
    std::vector<DrawnText> out;
    for (DrawnText& t : g.texts) {
      if (!out.empty() && t.text == "10" && Numeric(out.back().text) && !out.back().ink.empty() && !t.ink.empty()) {
        DrawnText& exponent = out.back();
        const int cell = t.ink.width() / 2 + 2;
        if (exponent.ink.left >= t.ink.right - 2 && exponent.ink.left <= t.ink.right + cell &&
            exponent.ink.top < t.ink.top) {
          exponent.text = "10^" + exponent.text;
          exponent.ink = {t.ink.left, exponent.ink.top, exponent.ink.right, std::max(t.ink.bottom, exponent.ink.bottom)};
          continue;
        }
      }
      out.push_back(t);
    }
    // The labels, told by their boxes as the suite placed them (a label's
    // ink lies in its box) and their texts.
    const GraphFrame& f = CurveGraphFrame()[0];
    for (DrawnText& t : out) {
      t.kind = Numeric(t.text) || t.text.rfind("10^", 0) == 0 ? TextKind::kNumber : TextKind::kCaption;
      if (t.ink.empty()) continue;
      for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
        const LabelRecord& l = LabelStore().Slot(i);
        std::array<float, 4> b{};
        if (t.text != TrimTrailingBlanks(l.LabelText) || !LabelBoxDrawn(l, f, b)) continue;
        const plat::Rect box = PagePixels(f.OriginX + b[0], f.OriginY + b[3], f.OriginX + b[1], f.OriginY + b[2], page);
        const int cx = (t.ink.left + t.ink.right) / 2, cy = (t.ink.top + t.ink.bottom) / 2;
        if (cx < box.left - 2 || cx > box.right + 2 || cy < box.top - 2 || cy > box.bottom + 2) continue;
        t.kind = l.LabelMember == 0 ? TextKind::kCaptionLabel : TextKind::kMemberLabel;
        t.box = box;
        break;
      }
    }
    return out;
  }

  // The checks a user makes of a page at 1:1; `what` names it. The labels
  // of a page that a zoom or a rescale moved are held in user units and
  // may leave the frame: there they are not checked (`placed` false). On
  // a window smaller than the README's least (`roomy` false) a caption may
  // be left out and an axis may show a single number, but no text is drawn
  // over another or cut at the window's edge.
  void ExpectReadable(const std::string& what, bool placed, bool roomy) {
    plat::Surface page;
    const std::vector<DrawnText> texts = PageTexts(page);
    // (kept for a look when a check fails, in a folder made for it; always
    // in the folder QUILLON_KEEP_PAGES names)
    const char* keepAll = std::getenv("QUILLON_KEEP_PAGES");
    if (keepAll) plat::writePng(page, std::string(keepAll) + "/quillon-" + what + ".png");
    struct Keep {
      const plat::Surface& s;
      const std::string& name;
      ~Keep() {
        if (::testing::Test::HasFailure()) std::printf("%s: %s\n", name.c_str(), apptest::KeepPicture(s, name).c_str());
      }
    } keep{page, what};
    SCOPED_TRACE(what);
    const auto label = [](const DrawnText& t) {
      return t.kind == TextKind::kMemberLabel || t.kind == TextKind::kCaptionLabel;
    };
    std::vector<const DrawnText*> checked;
    for (const DrawnText& t : texts)
      if ((placed || !label(t)) && t.text.find_first_not_of(' ') != std::string::npos) checked.push_back(&t);
    // Whole inside the window: inked, and no ink on its edge.
    for (const DrawnText* t : checked) {
      EXPECT_FALSE(t->ink.empty()) << "\"" << t->text << "\" is not on the window";
      if (t->ink.empty()) continue;
      EXPECT_TRUE(t->ink.left > 0 && t->ink.top > 0 && t->ink.right < page.width && t->ink.bottom < page.height)
          << "\"" << t->text << "\" is cut at the window's edge";
    }
    // No text over another.
    for (size_t i = 0; i < checked.size(); ++i)
      for (size_t j = i + 1; j < checked.size(); ++j)
        EXPECT_FALSE(Overlap(checked[i]->ink, checked[j]->ink))
            << "\"" << checked[i]->text << "\" at " << checked[i]->ink.left << "," << checked[i]->ink.top << " and \""
            << checked[j]->text << "\" at " << checked[j]->ink.left << "," << checked[j]->ink.top << " overlap";
    // The captions and the title are all there, each whole, on one line
    // or on lines drawn one after another.
    const AxisCaptionTableRecord& c = AxisCaptionTable();
    for (const std::string_view caption :
         {TrimTrailingBlanks(c.CTIMES), TrimTrailingBlanks(c.CLRESM), TrimTrailingBlanks(c.CLDEPT),
          TrimTrailingBlanks(c.CLRES), TrimTrailingBlanks(SuiteBaseModel().Primary.Data.Title)}) {
      bool drawn = false;
      for (size_t i = 0; i < checked.size() && !drawn; ++i) {
        std::string lines;
        for (size_t j = i; j < checked.size() && lines.size() < caption.size(); ++j) {
          lines += (j > i ? " " : "") + checked[j]->text;
          drawn = drawn || lines == caption;
        }
      }
      EXPECT_TRUE(drawn || !roomy) << "\"" << caption << "\" is not drawn";
    }
    // Every axis numbered twice where it has room for two of its numbers.
    for (const GraphFrame* f : {&CurveGraphFrame()[0], &ModelGraphFrame()[0]}) {
      const plat::Rect r = FramePixels(*f, page);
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
    if (!placed) return;
    // Every label the suite placed is drawn, inside the curve graph.
    const plat::Rect frame = FramePixels(CurveGraphFrame()[0], page);
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      const std::string text(TrimTrailingBlanks(LabelStore().Slot(i).LabelText));
      const auto it = std::find_if(texts.begin(), texts.end(), [&](const DrawnText& t) { return label(t) && t.text == text; });
      if (it == texts.end()) {
        ADD_FAILURE() << "the label \"" << text << "\" is not drawn in its box";
        continue;
      }
      EXPECT_TRUE(it->box.left >= frame.left && it->box.right <= frame.right && it->box.top >= frame.top &&
                  it->box.bottom <= frame.bottom)
          << "the label \"" << text << "\" reaches past the curve graph's frame";
    }
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const DrawnText& t) { return t.kind == TextKind::kCaptionLabel; }));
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
    bool placed = true;            // the labels stand where the suite placed them
  };
  const std::vector<Suite> suites = {
      {"first start", nullptr, nullptr},
      {"two hundred members",
       [this] { Steps({MemberCount("200"), Press(kNext), Press(kNext), Press(kNext)}); },
       nullptr},
      {"twelve decades of apparent resistivity", nullptr,
       [this] {
         Steps({[] {
           WDialogSelect(125);
           WDialogSetTab(1089, 121);
           WDialogSelect(121);
           ClickField(1081);
           plat::test::key(plat::vk::Home);
           plat::test::key(plat::vk::End, plat::test::kShift);
           plat::test::typeText("12");
           plat::test::key(plat::vk::Return);
         }});
         Menu(40021);
         ASSERT_TRUE(StepsDone());
         ASSERT_EQ(CurveGraphFrame()[0].YDivisions, 12);
       },
       false},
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
             if (LabelBoxDrawn(LabelStore().Slot(i), c, b) && x > b[0] - kBeside && x < b[1] + kBeside &&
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
       },
       false},
  };
  for (const Size size : {Size{300, 240, false}, Size{320, 256, false}, Size{400, 320}, Size{440, 360}, Size{480, 400},
                          Size{512, 384}, Size{520, 454}, Size{648, 582}, Size{1280, 1024}})
    for (const Suite& s : suites) {
      const std::string what = std::to_string(size.w) + "x" + std::to_string(size.h) + ", " + s.name;
      SCOPED_TRACE(what);
      BeginRun();
      apptest::Notices().clear();
      if (s.define) s.define();
      StartWithWindow(size.w, size.h);
      ASSERT_TRUE(SuiteResults().Snapshot.Valid);
      if (s.then) s.then();
      ExpectReadable(what, s.placed, size.roomy);
      EndRun();
    }
}

}  // namespace

