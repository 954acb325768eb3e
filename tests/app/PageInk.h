// Every text the page draws, read off the window as the page is drawn:
// the pixels each text inks (each glyph drawn alone as well, so that ink
// over ink of its own colour counts), told by what the text is (an axis
// number, a caption or the title, a label: a text that View, Labels takes
// away), and the checks a user makes of them at 1:1: each text's own ink
// still shows once the whole page is drawn (a later label's white box
// over a label, or any later ink over a text, is a fault that comparing
// boxes of ink misses), no two texts' ink comes closer than a pixel, the
// captions and the title are there with their ink on the window, and the
// labels lie inside their graph.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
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
#include "tests/app/AppFixture.h"
#include "toolkit/graphics/DriverProtocol.h"
#include "toolkit/graphics/GraphicsState.h"
#include "toolkit/graphics/ScreenDriver.h"

namespace apptest {

// What a drawn text is on the page.
enum class TextKind { kNumber, kCaption, kCaptionLabel, kMemberLabel };

struct DrawnText {
  std::string text;
  plat::Rect ink;  // the pixels its glyphs inked (empty: none on the window)
  // Each pixel its glyphs ink (index y * width + x) and the colour they
  // give it, whatever lies beneath: a glyph over ink of its own colour
  // counts too.
  std::vector<std::pair<int32_t, uint32_t>> pixels;
  // Each piece of its text as the screen drew it (a glyph at a time, as the
  // window draws spaced text) and the pixels that piece inked alone.
  std::vector<std::pair<std::string, plat::Rect>> pieces;
  // The height and width of its characters' cell as the screen is asked
  // for them, and the middle of its line (the point between its start and
  // its end as the screen places them), in the window's pixels.
  float cell = 0.0f, cellWidth = 0.0f;
  float centreX = 0.0f, centreY = 0.0f;
  TextKind kind = TextKind::kCaption;
  // A label's white box as the screen filled it (of the boxes filled about
  // its text that hold its ink, the one whose middle is nearest its text's),
  // and every box filled about its text, centred on it within a pixel or
  // two.
  plat::Rect box;
  std::vector<plat::Rect> around;
  int32_t label = 0;  // a label's slot
};

namespace pageink {

// A colour no text of the page is drawn in: a glyph drawn over it shows
// all of its pixels.
constexpr uint32_t kBlank = 0x00010203;

// The texts the screen draws while the page is drawn: each glyph's pixels
// are those it inks drawn alone (then it is drawn on the page as ever), and
// a text's glyphs are those drawn one after another towards one end point,
// each starting nearer it than the one before.
// The filled shapes are kept by their pixels as well: the labels' white
// boxes among them.
struct Gathering {
  plat::Hwnd client;
  bool inked = true;  // false: the texts only, without their pixels
  std::vector<DrawnText> texts;
  float lastEndX = 0.0f, lastEndY = 0.0f, lastToEnd = 0.0f;
  std::vector<plat::Rect> fills;
  std::vector<size_t> fillsAfter;  // how many texts were drawn before each fill
};
inline Gathering*& Current() {
  static Gathering* g = nullptr;
  return g;
}

// The part of the window that a driver operation may ink: around its
// points, as far again as its characters' cell and a few pixels more (all
// of it where the operation gives no points).
inline plat::Rect RegionOf(int32_t op, int width, int height) {
  const DriverParamsRecord& p = DriverParams();
  const GraphicsStateRecord& g = GraphicsState();
  const float flip = static_cast<float>(g.DrawableHeight) - 1.0f;
  float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f, reach = 4.0f;
  if (op == kOpText) {
    x0 = std::min(p.PointX[1], p.PointX[3]);
    x1 = std::max(p.PointX[1], p.PointX[3]);
    y0 = std::min(p.PointY[1], p.PointY[3]);
    y1 = std::max(p.PointY[1], p.PointY[3]);
    reach += 2.0f * std::max(g.CharHeightFraction * g.AreaHeightUnits, g.CharWidthFraction * g.AreaWidthUnits);
  } else if (op == kOpRectSolid || op == kOpQuadSolid || op == kOpTriangleSolid) {
    const int n = op == kOpRectSolid ? 2 : op == kOpQuadSolid ? 4 : 3;
    x0 = x1 = static_cast<float>(p.PixelX[1]);
    y0 = y1 = static_cast<float>(p.PixelY[1]);
    for (int i = 2; i <= n; ++i) {
      x0 = std::min(x0, static_cast<float>(p.PixelX[i]));
      x1 = std::max(x1, static_cast<float>(p.PixelX[i]));
      y0 = std::min(y0, static_cast<float>(p.PixelY[i]));
      y1 = std::max(y1, static_cast<float>(p.PixelY[i]));
    }
  } else {
    return {0, 0, width, height};
  }
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1) || !std::isfinite(reach))
    return {0, 0, width, height};
  auto clamp = [](float v, int most) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(most))); };
  return {clamp(x0 - reach, width), clamp(flip - y1 - reach, height), clamp(x1 + reach + 1.0f, width),
          clamp(flip - y0 + reach + 1.0f, height)};
}

// What the driver operation inks on an empty window, each pixel with its
// colour; the window is left as it was, and the operation is then made on
// it.
inline std::vector<std::pair<int32_t, uint32_t>> InkAlone(plat::Surface& s, int32_t op) {
  const plat::Rect r = RegionOf(op, s.width, s.height);
  const size_t w = static_cast<size_t>(std::max(0, r.width()));
  std::vector<uint32_t> kept(w * static_cast<size_t>(std::max(0, r.height())));
  // (plain pointers: the sanitizers' build compiles the tests unoptimised,
  // where an iterator's every step is a call, and this runs for each text)
  uint32_t* const pixels = s.pixels.data();
  uint32_t* const saved = kept.data();
  auto row = [&](int y) { return pixels + static_cast<std::ptrdiff_t>(y) * s.width + r.left; };
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* const from = row(y);
    std::copy(from, from + w, saved + static_cast<size_t>(y - r.top) * w);
    std::fill(from, from + w, kBlank);
  }
  YYGAPI(op);
  std::vector<std::pair<int32_t, uint32_t>> ink;
  for (int y = r.top; y < r.bottom; ++y) {
    const uint32_t* const from = row(y);
    const int32_t first = static_cast<int32_t>(from - pixels);
    for (size_t x = 0; x < w; ++x)
      if (from[x] != kBlank) ink.emplace_back(first + static_cast<int32_t>(x), from[x]);
  }
  for (int y = r.top; y < r.bottom; ++y) {
    const uint32_t* const back = saved + static_cast<size_t>(y - r.top) * w;
    std::copy(back, back + w, row(y));
  }
  YYGAPI(op);
  return ink;
}

inline plat::Rect Around(const std::vector<std::pair<int32_t, uint32_t>>& ink, int width, plat::Rect r = {}) {
  for (const auto& [at, colour] : ink) {
    const int x = at % width, y = at / width;
    if (r.empty()) r = {x, y, x + 1, y + 1};
    else r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
  }
  return r;
}

inline void GatheringScreenDriver(int32_t op) {
  Gathering* g = Current();
  plat::Surface* s = g && GraphicsState().ScreenOutput ? plat::clientSurface(g->client) : nullptr;
  const bool fill = op == kOpRectSolid || op == kOpQuadSolid || op == kOpPolygonSolid || op == kOpTriangleSolid;
  if (!s || s->width <= 0 || (op != kOpText && !fill)) {
    YYGAPI(op);
    return;
  }
  if (fill) {
    if (!g->inked) {
      YYGAPI(op);
      return;
    }
    g->fills.push_back(Around(InkAlone(*s, op), s->width));
    g->fillsAfter.push_back(g->texts.size());
    return;
  }
  const DriverParamsRecord& p = DriverParams();
  const GraphicsStateRecord& gs = GraphicsState();
  const std::string glyphs = p.OpText.substr(0, static_cast<size_t>(std::clamp(p.PixelX[1], 0, kOpTextSize)));
  const float startX = p.PointX[1], startY = p.PointY[1], endX = p.PointX[3], endY = p.PointY[3];
  const float cell = gs.CharHeightFraction * gs.AreaHeightUnits, cellWidth = gs.CharWidthFraction * gs.AreaWidthUnits;
  const float rows = static_cast<float>(gs.DrawableHeight);
  const int width = s->width;
  std::vector<std::pair<int32_t, uint32_t>> ink;
  if (g->inked) ink = InkAlone(*s, op);
  else YYGAPI(op);
  std::vector<DrawnText>& t = g->texts;
  // (a glyph of the text before starts nearer their end point than the
  // glyph before it; one that does not begins a text of its own, as where
  // two labels stand on one point)
  const float toEnd = std::hypot(endX - startX, endY - startY);
  if (t.empty() || endX != g->lastEndX || endY != g->lastEndY || !(toEnd < g->lastToEnd)) {
    DrawnText& d = t.emplace_back();
    d.cell = cell;
    d.cellWidth = cellWidth;
    d.centreX = (startX + endX) / 2.0f;
    d.centreY = rows - 1.0f - (startY + endY) / 2.0f;
  }
  g->lastEndX = endX;
  g->lastEndY = endY;
  g->lastToEnd = toEnd;
  DrawnText& d = t.back();
  d.text += glyphs;
  d.pieces.emplace_back(glyphs, Around(ink, width));
  d.ink = Around(ink, width, d.ink);
  d.pixels.insert(d.pixels.end(), ink.begin(), ink.end());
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

namespace pageink {

// The page redrawn as a repaint draws it: the texts it draws, one after
// another, their pixels gathered where `inked`, and the boxes it fills.
inline Gathering Redrawn(plat::Hwnd client, bool inked) {
  Gathering g{client, inked, {}, 0.0f, 0.0f, 0.0f, {}, {}};
  Current() = &g;
  ScreenRouteDriver() = GatheringScreenDriver;
  REFRESHSUITE(SuiteBaseModel().Primary, SuiteBaseModel().Partner);
  ScreenRouteDriver() = YYGAPI;
  Current() = nullptr;
  return g;
}

// The texts of a redrawn page told by what they are, those from
// `labelsFrom` on its labels.
inline std::vector<DrawnText> Told(Gathering& g, size_t labelsFrom) {
  for (size_t k = 0; k < g.texts.size(); ++k)
    g.texts[k].kind = k >= labelsFrom                                                  ? TextKind::kMemberLabel
                      : Numeric(g.texts[k].text) || g.texts[k].text.rfind("10^", 0) == 0 ? TextKind::kNumber
                                                                                         : TextKind::kCaption;
  // A power of ten (its exponent drawn just before its base "10", up and
  // to the right of it) is one number.
  std::vector<DrawnText> out;
  std::vector<size_t> drawnAt;  // how many texts were drawn before each
  for (size_t k = 0; k < g.texts.size(); ++k) {
    DrawnText& t = g.texts[k];
    if (!out.empty() && t.text == "10" && t.kind == TextKind::kNumber && out.back().kind == TextKind::kNumber &&
        !out.back().ink.empty() && !t.ink.empty()) {
      DrawnText& exponent = out.back();
      const int cell = t.ink.width() / 2 + 2;
      if (exponent.ink.left >= t.ink.right - 2 && exponent.ink.left <= t.ink.right + cell &&
          exponent.ink.top < t.ink.top) {
        exponent.text = "10^" + exponent.text;
        exponent.ink = {t.ink.left, exponent.ink.top, exponent.ink.right, std::max(t.ink.bottom, exponent.ink.bottom)};
        exponent.pixels.insert(exponent.pixels.end(), t.pixels.begin(), t.pixels.end());
        exponent.pieces.insert(exponent.pieces.begin(), t.pieces.begin(), t.pieces.end());
        continue;
      }
    }
    out.push_back(std::move(t));
    drawnAt.push_back(k);
  }
  for (size_t n = 0; n < out.size(); ++n) {
    DrawnText& t = out[n];
    // The filled box its text stands in the middle of: of those that hold
    // its ink, the one whose middle is nearest its text's (a label stands
    // in the middle of its box; the box of a label put over it, or under
    // it, may hold its ink too, and where two such share their middle
    // within half a pixel, the smaller); else the one whose middle is
    // nearest. A label's own box is filled before its text: with the
    // labels' boxes, before the first label's text, or (one put over
    // others) just before its own; a box filled just before a later
    // label's text is that label's, put over it, however it lies. So of the
    // boxes filled just before a label's text, one that holds its ink is
    // its own, however near the middle of a box it lies over.
    const bool label = drawnAt[n] >= labelsFrom;
    bool held = false, own = false;
    float nearest = 1e30f;
    int64_t smallest = INT64_MAX;
    for (size_t k = 0; k < g.fills.size(); ++k) {
      const plat::Rect& f = g.fills[k];
      if (f.empty() || t.centreX < static_cast<float>(f.left) || t.centreX > static_cast<float>(f.right) ||
          t.centreY < static_cast<float>(f.top) || t.centreY > static_cast<float>(f.bottom))
        continue;
      const float fx = static_cast<float>(f.left + f.right) / 2.0f, fy = static_cast<float>(f.top + f.bottom) / 2.0f;
      const float d = std::hypot(fx - t.centreX, fy - t.centreY);
      if (std::fabs(fx - t.centreX) <= 2.0f && std::fabs(fy - t.centreY) <= 2.0f) t.around.push_back(f);
      if (label && g.fillsAfter[k] > labelsFrom && g.fillsAfter[k] != drawnAt[n]) continue;
      const bool holds = !t.ink.empty() && f.left <= t.ink.left && f.top <= t.ink.top && f.right >= t.ink.right &&
                         f.bottom >= t.ink.bottom;
      const int64_t area = int64_t{f.width()} * f.height();
      const bool itsOwn = label && holds && g.fillsAfter[k] == drawnAt[n];
      if (itsOwn != own   ? itsOwn
          : holds != held ? holds
                          : d < nearest - 0.5f || (d <= nearest + 0.5f && area < smallest)) {
        own = itsOwn;
        held = holds;
        nearest = d;
        smallest = area;
        t.box = f;
      }
    }
  }
  return out;
}

}  // namespace pageink

inline bool IsLabel(const DrawnText& t) {
  return t.kind == TextKind::kMemberLabel || t.kind == TextKind::kCaptionLabel;
}

// Every text of the page as the program draws it (the page redrawn as a
// repaint draws it) on the window `client`, told by what it is: numbers
// the axes' numbers, the texts that View, Labels takes away the labels,
// each the label of the slot whose text it reads, in the order the slots
// are drawn (the slots none is drawn for passed by). `page` is the picture
// the redraw leaves. The page's other texts are the same with its labels
// and without them. `boxesAlone`, where given, receives the boxes filled
// with the labels that are no label's box: boxes drawn without a text.
inline std::vector<DrawnText> PageTexts(plat::Hwnd client, plat::Surface& page,
                                        std::vector<plat::Rect>* boxesAlone = nullptr) {
  bool& shown = DisplaySettings().LLABELS;
  if (!shown) {
    pageink::Gathering g = pageink::Redrawn(client, true);
    EXPECT_TRUE(plat::test::windowPicture(client, false, page));
    return pageink::Told(g, g.texts.size());
  }
  shown = false;
  const pageink::Gathering without = pageink::Redrawn(client, false);
  shown = true;
  pageink::Gathering with = pageink::Redrawn(client, true);
  EXPECT_TRUE(plat::test::windowPicture(client, false, page));
  const size_t others = without.texts.size();
  bool same = with.texts.size() >= others;
  for (size_t k = 0; same && k < others; ++k) same = with.texts[k].text == without.texts[k].text;
  EXPECT_TRUE(same) << "the page's labels change its other texts";
  std::vector<DrawnText> out = pageink::Told(with, same ? others : with.texts.size());
  int32_t slot = 1;
  for (DrawnText& t : out) {
    if (t.kind != TextKind::kMemberLabel) continue;
    while (slot <= LabelStore().LabelCount && TrimTrailingBlanks(LabelStore().Slot(slot).LabelText) != t.text) ++slot;
    if (slot > LabelStore().LabelCount) {
      ADD_FAILURE() << "\"" << t.text << "\" is drawn with the labels but is none of them";
      t.kind = TextKind::kCaption;
      continue;
    }
    t.kind = LabelStore().Slot(slot).LabelMember == 0 ? TextKind::kCaptionLabel : TextKind::kMemberLabel;
    t.label = slot++;
  }
  for (size_t k = 0; boxesAlone && same && k < with.fills.size(); ++k) {
    const plat::Rect& f = with.fills[k];
    if (with.fillsAfter[k] < others || f.empty()) continue;
    const auto isIt = [&](const plat::Rect& r) {
      return r.left == f.left && r.top == f.top && r.right == f.right && r.bottom == f.bottom;
    };
    if (std::none_of(out.begin(), out.end(), [&](const DrawnText& t) {
          return IsLabel(t) && (isIt(t.box) || std::any_of(t.around.begin(), t.around.end(), isIt));
        }))
      boxesAlone->push_back(f);
  }
  return out;
}

// Each text's own ink still shows on the finished page: no pixel a text
// inked was painted over afterwards (but where a text that `mayHide` stands,
// with the boxes filled about it: its own ink is not judged).
inline void ExpectEveryTextsInkShows(const std::vector<DrawnText>& texts, const plat::Surface& page,
                                     const std::function<bool(const DrawnText&)>& mayHide = {}) {
  std::vector<plat::Rect> hiding;
  for (const DrawnText& t : texts)
    if (mayHide && mayHide(t)) {
      hiding.push_back(t.ink);
      hiding.insert(hiding.end(), t.around.begin(), t.around.end());
    }
  for (const DrawnText& t : texts) {
    if (mayHide && mayHide(t)) continue;
    int lost = 0;
    plat::Rect where{page.width, page.height, 0, 0};
    for (const auto& [at, colour] : t.pixels) {
      if (at < 0 || static_cast<size_t>(at) >= page.pixels.size() || page.pixels[static_cast<size_t>(at)] == colour)
        continue;
      const int x = at % page.width, y = at / page.width;
      if (std::any_of(hiding.begin(), hiding.end(), [&](const plat::Rect& r) { return r.contains(x, y); })) continue;
      ++lost;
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
// another, each line with its ink on the window (clear of its edges, where
// the window `page` is given).
inline void ExpectEveryCaptionDrawn(const std::vector<const DrawnText*>& texts, const plat::Surface* page = nullptr) {
  const AxisCaptionTableRecord& c = AxisCaptionTable();
  const std::string depth = DepthCaption();
  auto shows = [&](const DrawnText& t) {
    return !t.ink.empty() &&
           (!page || (t.ink.left > 0 && t.ink.top > 0 && t.ink.right < page->width && t.ink.bottom < page->height));
  };
  for (const std::string_view caption :
       {TrimTrailingBlanks(c.CTIMES), TrimTrailingBlanks(c.CLRESM), TrimTrailingBlanks(depth),
        TrimTrailingBlanks(CurveValueCaption()), TrimTrailingBlanks(SuiteBaseModel().Primary.Data.Title)}) {
    bool drawn = false;
    for (size_t i = 0; i < texts.size() && !drawn; ++i) {
      std::string lines;
      for (size_t j = i; j < texts.size() && lines.size() < caption.size() && shows(*texts[j]); ++j) {
        lines += (j > i ? " " : "") + texts[j]->text;
        drawn = drawn || lines == caption;
      }
    }
    EXPECT_TRUE(drawn) << "\"" << caption << "\" is not drawn whole on the window";
  }
}

// No two texts' ink comes closer than a pixel, whatever their colours:
// between a pixel of one and a pixel of another lies at least one pixel of
// neither (a glyph of one beside or over one of another, diagonally too, is
// a fault). `exempt` names texts whose ink may meet another's. Gives the
// pairs that meet.
inline std::vector<std::pair<size_t, size_t>> TextsMeeting(const std::vector<DrawnText>& texts, int width, int height,
                                                           const std::function<bool(const DrawnText&)>& exempt = {}) {
  std::vector<int32_t> owner(static_cast<size_t>(width) * static_cast<size_t>(height), -1);
  std::vector<std::pair<size_t, size_t>> meeting;
  auto meet = [&](size_t a, size_t b) {
    const std::pair<size_t, size_t> p{std::min(a, b), std::max(a, b)};
    if (std::find(meeting.begin(), meeting.end(), p) == meeting.end()) meeting.push_back(p);
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    if (exempt && exempt(texts[i])) continue;
    for (const auto& [at, colour] : texts[i].pixels) {
      int32_t& o = owner[static_cast<size_t>(at)];
      if (o >= 0 && static_cast<size_t>(o) != i) meet(static_cast<size_t>(o), i);
      o = static_cast<int32_t>(i);
    }
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    if (exempt && exempt(texts[i])) continue;
    for (const auto& [at, colour] : texts[i].pixels) {
      const int x = at % width, y = at / width;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const int32_t o = owner[static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)];
          if (o >= 0 && static_cast<size_t>(o) != i) meet(i, static_cast<size_t>(o));
        }
    }
  }
  return meeting;
}
inline void ExpectTextsApart(const std::vector<DrawnText>& texts, const plat::Surface& page,
                             const std::function<bool(const DrawnText&)>& exempt = {}) {
  for (const auto& [a, b] : TextsMeeting(texts, page.width, page.height, exempt))
    ADD_FAILURE() << "\"" << texts[a].text << "\" (ink " << texts[a].ink.left << "," << texts[a].ink.top << ".."
                  << texts[a].ink.right << "," << texts[a].ink.bottom << ") and \"" << texts[b].text << "\" (ink "
                  << texts[b].ink.left << "," << texts[b].ink.top << ".." << texts[b].ink.right << ","
                  << texts[b].ink.bottom << ") come closer than a pixel";
}

// Every label drawn lies inside the curve graph's frame: its box as drawn
// (where a box too small to fill a pixel is filled at all) and the ink of
// its text.
inline void ExpectLabelsInsideTheirGraph(const std::vector<DrawnText>& texts, const plat::Surface& page) {
  const plat::Rect frame = FramePixels(CurveGraphFrame()[0], page);
  for (const DrawnText& t : texts) {
    if (!IsLabel(t)) continue;
    EXPECT_TRUE((t.box.empty() || (t.box.left >= frame.left && t.box.right <= frame.right &&
                                   t.box.top >= frame.top && t.box.bottom <= frame.bottom)) &&
                (t.ink.empty() || (t.ink.left >= frame.left && t.ink.right <= frame.right && t.ink.top >= frame.top &&
                                   t.ink.bottom <= frame.bottom)))
        << "the label \"" << t.text << "\" reaches past the curve graph's frame: box " << t.box.left << "," << t.box.top
        << ".." << t.box.right << "," << t.box.bottom << ", ink " << t.ink.left << "," << t.ink.top << ".."
        << t.ink.right << "," << t.ink.bottom << " in the frame " << frame.left << "," << frame.top << ".." << frame.right << ","
        << frame.bottom;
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
    if (apptest::DrawnBox(LabelStore().Slot(i), CurveGraphFrame()[0], b)) out.emplace_back(i, b);
  }
  return out;
}

// The same as the printed page draws them: the curve graph where the
// paper holds it, each label's box as drawn there (measured while a
// hardcopy is open, which draws the page's own sizes), in inches from its
// origin.
inline GraphFrame CurveGraphOnPaper() {
  GraphFrame paper = CurveGraphFrame()[0];
  PlaceFrame(paper, kCurveGraphPlace);
  FINDAS(paper);
  return paper;
}

inline std::vector<std::pair<int32_t, InchBox>> DrawnLabelBoxesOnPaper() {
  const GraphFrame paper = CurveGraphOnPaper();
  GraphicsStateRecord& g = GraphicsState();
  const int32_t hardcopy = g.HardcopyActive;
  g.HardcopyActive = 1;
  std::vector<std::pair<int32_t, InchBox>> out;
  for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
    InchBox b{};
    if (apptest::DrawnBox(LabelStore().Slot(i), paper, b)) out.emplace_back(i, b);
  }
  g.HardcopyActive = hardcopy;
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
  if (!apptest::DrawnBox(LabelStore().Slot(slot), CurveGraphFrame()[0], b)) return false;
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
