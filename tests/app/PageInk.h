// Every text the page draws, read off the window as the page is drawn: the
// pixels each text changed, told by what the text is (an axis number, a
// caption or the title, a label), and the checks a user makes of them at
// 1:1: each text's own ink still shows once the whole page is drawn (a
// later label's white box over a label, or any later ink over a text, is
// a fault that comparing boxes of ink misses), the captions and the title
// are there, and the labels lie inside their graph.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VOZUVar/Strings.h"
#include "app/DisplaySettings.h"
#include "app/DrawLabel.h"
#include "app/Refresh1d.h"
#include "app/plotModel.h"
#include "app/plotRho.h"
#include "engine/SoundingHandler.h"
#include "platform/gdi/Surface.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/ScreenDriver.h"

namespace apptest {

// What a drawn text is on the page.
enum class TextKind { kNumber, kCaption, kCaptionLabel, kMemberLabel };

struct DrawnText {
  std::string text;
  plat::Rect ink;  // the pixels its glyphs inked (empty: none on the window)
  // Each pixel its glyphs changed (index y * width + x) and the colour they
  // left there.
  std::vector<std::pair<int32_t, uint32_t>> pixels;
  TextKind kind = TextKind::kCaption;
  plat::Rect box;     // a label's box as drawn
  int32_t label = 0;  // a label's slot
};

namespace pageink {

// The texts the screen draws while the page is drawn: each glyph's pixels
// are those it changes on the window, and a text's glyphs are those drawn
// one after another towards one end point.
struct Gathering {
  plat::Hwnd client;
  std::vector<DrawnText> texts;
  float lastEndX = 0.0f, lastEndY = 0.0f;
};
inline Gathering*& Current() {
  static Gathering* g = nullptr;
  return g;
}

inline void GatheringScreenDriver(int32_t op) {
  Gathering* g = Current();
  if (op != kOpText || !g || !GraphicsState().ScreenOutput) {
    YYGAPI(op);
    return;
  }
  const DriverParamsRecord& p = DriverParams();
  const std::string glyphs = p.OpText.substr(0, static_cast<size_t>(std::clamp(p.PixelX[1], 0, kOpTextSize)));
  const float endX = p.PointX[3], endY = p.PointY[3];
  const plat::Surface before = *plat::clientSurface(g->client);
  YYGAPI(op);
  const plat::Surface& after = *plat::clientSurface(g->client);
  std::vector<DrawnText>& t = g->texts;
  if (t.empty() || endX != g->lastEndX || endY != g->lastEndY) t.push_back({});
  g->lastEndX = endX;
  g->lastEndY = endY;
  DrawnText& d = t.back();
  d.text += glyphs;
  if (before.width != after.width || before.height != after.height) return;
  const int w = after.width;
  for (int y = 0; y < after.height; ++y) {
    const uint32_t* a = &before.pixels[static_cast<size_t>(y) * static_cast<size_t>(w)];
    const uint32_t* b = &after.pixels[static_cast<size_t>(y) * static_cast<size_t>(w)];
    if (std::equal(a, a + w, b)) continue;
    for (int x = 0; x < w; ++x) {
      if (a[x] == b[x]) continue;
      d.pixels.emplace_back(y * w + x, b[x]);
      if (d.ink.empty()) d.ink = {x, y, x + 1, y + 1};
      else d.ink = {std::min(d.ink.left, x), std::min(d.ink.top, y), std::max(d.ink.right, x + 1),
                    std::max(d.ink.bottom, y + 1)};
    }
  }
}

inline bool Numeric(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789.-Em") == std::string::npos;
}

}  // namespace pageink

// A rectangle of the 10 x 8 inch page (left, top, right, bottom) in the
// window's pixels.
inline plat::Rect PagePixels(float left, float top, float right, float bottom, const plat::Surface& s) {
  auto px = [&](float x) { return static_cast<int>(x / 10.0f * static_cast<float>(s.width)); };
  auto py = [&](float y) { return static_cast<int>((8.0f - y) / 8.0f * static_cast<float>(s.height)); };
  return {px(left), py(top), px(right), py(bottom)};
}

// A frame's border in the window's pixels.
inline plat::Rect FramePixels(const GraphFrame& f, const plat::Surface& s) {
  const float w = static_cast<float>(f.XDivisions) * f.XDivLength, h = static_cast<float>(f.YDivisions) * f.YDivLength;
  return PagePixels(std::min(f.OriginX, f.OriginX + w), std::max(f.OriginY, f.OriginY + h),
                    std::max(f.OriginX, f.OriginX + w), std::min(f.OriginY, f.OriginY + h), s);
}

inline bool Overlap(const plat::Rect& a, const plat::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every text of the page as the program draws it (the page redrawn as a
// repaint draws it) on the window `client`, told by what it is: the texts
// inside the curve graph are its labels, numbers outside the graphs the
// axes' numbers. A power of ten (its exponent drawn just before its base
// "10", up and to the right of it) is one number. `page` is the picture
// the redraw leaves.
inline std::vector<DrawnText> PageTexts(plat::Hwnd client, plat::Surface& page) {
  pageink::Gathering g{client, {}, 0.0f, 0.0f};
  pageink::Current() = &g;
  ScreenRouteDriver() = pageink::GatheringScreenDriver;
  REFRESHSUITE(SuiteBaseModel().Primary, SuiteBaseModel().Partner);
  ScreenRouteDriver() = YYGAPI;
  pageink::Current() = nullptr;
  EXPECT_TRUE(plat::test::windowPicture(client, false, page));
  std::vector<DrawnText> out;
  for (DrawnText& t : g.texts) {
    if (!out.empty() && t.text == "10" && pageink::Numeric(out.back().text) && !out.back().ink.empty() &&
        !t.ink.empty()) {
      DrawnText& exponent = out.back();
      const int cell = t.ink.width() / 2 + 2;
      if (exponent.ink.left >= t.ink.right - 2 && exponent.ink.left <= t.ink.right + cell &&
          exponent.ink.top < t.ink.top) {
        exponent.text = "10^" + exponent.text;
        exponent.ink = {t.ink.left, exponent.ink.top, exponent.ink.right, std::max(t.ink.bottom, exponent.ink.bottom)};
        exponent.pixels.insert(exponent.pixels.end(), t.pixels.begin(), t.pixels.end());
        continue;
      }
    }
    out.push_back(std::move(t));
  }
  // The labels, told by their boxes as drawn (a label's ink lies in its
  // box) and their texts.
  const GraphFrame& f = CurveGraphFrame()[0];
  for (DrawnText& t : out) {
    t.kind = pageink::Numeric(t.text) || t.text.rfind("10^", 0) == 0 ? TextKind::kNumber : TextKind::kCaption;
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
      t.label = i;
      break;
    }
  }
  return out;
}

inline bool IsLabel(const DrawnText& t) {
  return t.kind == TextKind::kMemberLabel || t.kind == TextKind::kCaptionLabel;
}

// Each text's own ink still shows on the finished page: no pixel a text
// inked was painted over afterwards.
inline void ExpectEveryTextsInkShows(const std::vector<DrawnText>& texts, const plat::Surface& page) {
  for (const DrawnText& t : texts) {
    int lost = 0;
    plat::Rect where{page.width, page.height, 0, 0};
    for (const auto& [at, colour] : t.pixels) {
      if (at < 0 || static_cast<size_t>(at) >= page.pixels.size() || page.pixels[static_cast<size_t>(at)] == colour)
        continue;
      ++lost;
      const int x = at % page.width, y = at / page.width;
      where = {std::min(where.left, x), std::min(where.top, y), std::max(where.right, x + 1),
               std::max(where.bottom, y + 1)};
    }
    EXPECT_EQ(lost, 0) << "\"" << t.text << "\" (ink at " << t.ink.left << "," << t.ink.top << ".." << t.ink.right
                       << "," << t.ink.bottom << ") is drawn over afterwards: " << lost << " of its "
                       << t.pixels.size() << " pixels at " << where.left << "," << where.top << ".." << where.right
                       << "," << where.bottom;
  }
}

// The axes' captions (as the page names its axes now) and the page's
// title are all drawn, each whole, on one line or on lines drawn one after
// another.
inline void ExpectEveryCaptionDrawn(const std::vector<const DrawnText*>& texts) {
  const AxisCaptionTableRecord& c = AxisCaptionTable();
  const std::string depth = DepthCaption();
  for (const std::string_view caption :
       {TrimTrailingBlanks(c.CTIMES), TrimTrailingBlanks(c.CLRESM), TrimTrailingBlanks(depth),
        TrimTrailingBlanks(CurveValueCaption()), TrimTrailingBlanks(SuiteBaseModel().Primary.Data.Title)}) {
    bool drawn = false;
    for (size_t i = 0; i < texts.size() && !drawn; ++i) {
      std::string lines;
      for (size_t j = i; j < texts.size() && lines.size() < caption.size(); ++j) {
        lines += (j > i ? " " : "") + texts[j]->text;
        drawn = drawn || lines == caption;
      }
    }
    EXPECT_TRUE(drawn) << "\"" << caption << "\" is not drawn";
  }
}

// Every label drawn lies inside the curve graph's frame: its box as drawn
// and the ink of its text.
inline void ExpectLabelsInsideTheirGraph(const std::vector<DrawnText>& texts, const plat::Surface& page) {
  const plat::Rect frame = FramePixels(CurveGraphFrame()[0], page);
  for (const DrawnText& t : texts) {
    if (!IsLabel(t)) continue;
    EXPECT_TRUE(t.box.left >= frame.left && t.box.right <= frame.right && t.box.top >= frame.top &&
                t.box.bottom <= frame.bottom && t.ink.left >= frame.left && t.ink.right <= frame.right &&
                t.ink.top >= frame.top && t.ink.bottom <= frame.bottom)
        << "the label \"" << t.text << "\" reaches past the curve graph's frame";
  }
}

// ---- the labels as drawn, in inches from the curve graph's origin

// A box: left, right, bottom, top.
using InchBox = std::array<float, 4>;

// The labels drawn on the curve graph, by slot, with their boxes as drawn.
inline std::vector<std::pair<int32_t, InchBox>> DrawnLabelBoxes() {
  std::vector<std::pair<int32_t, InchBox>> out;
  if (!DisplaySettings().LLABELS) return out;
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    InchBox b{};
    if (LabelBoxDrawn(LabelStore().Slot(i), CurveGraphFrame()[0], b)) out.emplace_back(i, b);
  }
  return out;
}

inline bool BoxesMeet(const InchBox& a, const InchBox& b, float margin) {
  return a[0] < b[1] + margin && b[0] < a[1] + margin && a[2] < b[3] + margin && b[2] < a[3] + margin;
}

// Whether a box lies inside the labels' room and clear of every label
// drawn but `except` by `margin` inches: a free place for a label.
inline bool FreeForLabel(const InchBox& b, int32_t except, float margin,
                         const std::vector<std::pair<int32_t, InchBox>>& drawn = DrawnLabelBoxes()) {
  const LabelRoomBox r = LabelRoom(CurveGraphFrame()[0]);
  if (b[0] < r.x1 || b[1] > r.x2 || b[2] < r.y1 || b[3] > r.y2) return false;
  for (const auto& [i, d] : drawn)
    if (i != except && BoxesMeet(b, d, margin)) return false;
  return true;
}

// The free place for label `slot` (its box as drawn) nearest the point
// (x, y): its centre; false when there is none.
inline bool FreePlaceNear(int32_t slot, float x, float y, float& cx, float& cy) {
  InchBox b{};
  if (!LabelBoxDrawn(LabelStore().Slot(slot), CurveGraphFrame()[0], b)) return false;
  const float hw = (b[1] - b[0]) / 2.0f, hh = (b[3] - b[2]) / 2.0f;
  const LabelRoomBox r = LabelRoom(CurveGraphFrame()[0]);
  const std::vector<std::pair<int32_t, InchBox>> drawn = DrawnLabelBoxes();
  float best = 1e30f;
  constexpr float kStep = 0.02f;
  for (float px = r.x1 + hw; px <= r.x2 - hw; px += kStep)
    for (float py = r.y1 + hh; py <= r.y2 - hh; py += kStep) {
      const float d = (px - x) * (px - x) + (py - y) * (py - y);
      if (d < best && FreeForLabel({px - hw, px + hw, py - hh, py + hh}, slot, 0.06f, drawn)) {
        best = d;
        cx = px;
        cy = py;
      }
    }
  return best < 1e30f;
}

}  // namespace apptest
