// The least character cell in which the window draws a label's text: the
// screen makes its font in whole pixels, each way a share of the cell, and
// renders its glyphs one bit deep, so below some cell a glyph inks nothing
// or reaches past the white box the label paints around it; and the least
// cell in which a label's digits read, each unlike the other nine. Measured
// here on the program's own window, every character a label holds, in its
// box; and the labels of the pages a user meets, drawn where they read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "app/LabelBox.h"
#include "tests/app/AppFixture.h"
#include "tests/app/PageInk.h"
#include "toolkit/graphics/StrokeFont.h"
#include "toolkit/graphics/TextOutput.h"

namespace {

using apptest::AppTest;

// Digits, letters, and the punctuation of member values and captions.
const std::string kLabelCharacters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,-+()/:=%";

// A rectangle of pixels as "left,top..right,bottom", its last pixels in.
std::string Told(const plat::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + ".." + std::to_string(r.right - 1) + "," +
         std::to_string(r.bottom - 1);
}

class PageLeastCell : public AppTest {
 protected:
  // What went wrong for one character in one cell, or nothing.
  struct Fault {
    char c;
    float width, height, offset;
    std::string what;
  };

  // Every label character drawn in its box at a cell `width` x `height`
  // pixels, the boxes' centres `offset` of a pixel off the pixel grid.
  std::vector<Fault> Draw(float width, float height, float offset) {
    const TextDrawable on = CurrentTextDrawable();
    plat::Rect client;
    plat::getClientRect(Client(), client);
    const float px = static_cast<float>(client.width()) / 10.0f, py = static_cast<float>(client.height()) / 8.0f;
    const PenPlotStateRecord& pen = PenPlotState();
    // A label's box about a text whose cell is this: kBoxHeight of the
    // text's height high (a cell is 4 h kTextHeightFactor of the 8 inch
    // page), one character and its margins wide.
    const float textHeight = height / (4.0f * kTextHeightFactor * 8.0f * py);
    const float boxW = width * (kCharWidth + kBoxPad) / kCharWidth, boxH = kBoxHeight * textHeight * py;
    // Apart by more than a cell, so that ink past a box is seen.
    const float stepX = boxW + 2.0f * width + 4.0f, stepY = boxH + height + 4.0f;
    const int columns = static_cast<int>((static_cast<float>(client.width()) - 8.0f) / stepX);
    EXPECT_GT(columns * static_cast<int>((static_cast<float>(client.height()) - 8.0f) / stepY),
              static_cast<int>(kLabelCharacters.size()));
    auto centre = [&](size_t k) {
      const int col = static_cast<int>(k) % columns, row = static_cast<int>(k) / columns;
      return std::pair<float, float>{4.0f + stepX * (static_cast<float>(col) + 0.5f) + offset,
                                     4.0f + stepY * (static_cast<float>(row) + 0.5f) + offset};
    };
    // (page inches from the pen's origin)
    auto inchX = [&](float x) { return x / px - pen.OriginX; };
    auto inchY = [&](float y) { return 8.0f - y / py - pen.OriginY; };
    FILLRECT(inchX(0.0f), inchY(static_cast<float>(client.height())), inchX(static_cast<float>(client.width())),
             inchY(0.0f), 10.0f, 14);
    for (size_t k = 0; k < kLabelCharacters.size(); ++k) {
      const auto [x, y] = centre(k);
      FILLRECT(inchX(x - boxW / 2.0f), inchY(y + boxH / 2.0f), inchX(x + boxW / 2.0f), inchY(y - boxH / 2.0f),
               boxW / px, 15);
    }
    const plat::Surface boxes = Picture();
    SETPENCOLOR(2);
    // The text routines' own font and justification: centred, the cell a
    // share of the drawable each way.
    WGrTextFont(std::nullopt, std::nullopt, width / on.widthPixels, height / on.heightPixels, std::nullopt, 2);
    IGrTextAttributes(1, 0.0f);
    for (size_t k = 0; k < kLabelCharacters.size(); ++k) {
      const auto [x, y] = centre(k);
      IGrTextOut(x / px, 8.0f - y / py, std::string_view(&kLabelCharacters[k], 1));
    }
    const plat::Surface text = Picture();
    std::vector<Fault> faults;
    for (size_t k = 0; k < kLabelCharacters.size(); ++k) {
      const auto [x, y] = centre(k);
      const int x1 = static_cast<int>(x - stepX / 2.0f), x2 = static_cast<int>(x + stepX / 2.0f);
      const int y1 = static_cast<int>(y - stepY / 2.0f), y2 = static_cast<int>(y + stepY / 2.0f);
      plat::Rect box, ink;
      auto add = [](plat::Rect& r, int u, int v) { r = r.unite({u, v, u + 1, v + 1}); };
      int inside = 0, outside = 0;
      for (int v = std::max(y1, 0); v <= std::min(y2, boxes.height - 1); ++v)
        for (int u = std::max(x1, 0); u <= std::min(x2, boxes.width - 1); ++u)
          if ((boxes.at(u, v) & 0xFFFFFF) == 0xFFFFFF) add(box, u, v);
      for (int v = std::max(y1, 0); v <= std::min(y2, boxes.height - 1); ++v)
        for (int u = std::max(x1, 0); u <= std::min(x2, boxes.width - 1); ++u)
          if (text.at(u, v) != boxes.at(u, v)) {
            add(ink, u, v);
            (box.contains(u, v) ? inside : outside) += 1;
          }
      std::string what;
      if (box.empty()) what = "no box";
      else if (inside == 0) what = "no ink in its box (" + std::to_string(outside) + " outside)";
      else if (outside > 0) what = "ink " + Told(ink) + " past its box " + Told(box);
      if (!what.empty()) faults.push_back({kLabelCharacters[k], width, height, offset, what});
    }
    return faults;
  }

  // The ten digits drawn in a cell `across` x `high` pixels, their centres
  // `offset` of a pixel off the pixel grid, as a label draws its text: each
  // one's one-bit glyph (its pixels row by row, cut to its ink) and how
  // many pixels high it inks.
  struct Glyph {
    std::string bits;
    int high = 0;
  };
  std::array<Glyph, 10> Digits(float across, float high, float offset) {
    const TextDrawable on = CurrentTextDrawable();
    plat::Rect client;
    plat::getClientRect(Client(), client);
    const float px = static_cast<float>(client.width()) / 10.0f, py = static_cast<float>(client.height()) / 8.0f;
    const PenPlotStateRecord& pen = PenPlotState();
    auto inchX = [&](float x) { return x / px - pen.OriginX; };
    auto inchY = [&](float y) { return 8.0f - y / py - pen.OriginY; };
    // Five to a row, apart by more than two cells either way.
    const float step = 3.0f * std::max(across, high) + 4.0f;
    auto centre = [&](int d) {
      return std::pair<float, float>{8.0f + step * (static_cast<float>(d % 5) + 0.5f) + offset,
                                     8.0f + step * (static_cast<float>(d / 5) + 0.5f) + offset};
    };
    EXPECT_LT(10.0f + 5.0f * step, static_cast<float>(client.width()));
    EXPECT_LT(10.0f + 2.0f * step, static_cast<float>(client.height()));
    FILLRECT(inchX(0.0f), inchY(static_cast<float>(client.height())), inchX(static_cast<float>(client.width())),
             inchY(0.0f), 10.0f, 15);
    const plat::Surface blank = Picture();
    SETPENCOLOR(2);
    WGrTextFont(std::nullopt, std::nullopt, across / on.widthPixels, high / on.heightPixels, std::nullopt, 2);
    IGrTextAttributes(1, 0.0f);
    for (int d = 0; d < 10; ++d) {
      const char c = static_cast<char>('0' + d);
      IGrTextOut(centre(d).first / px, 8.0f - centre(d).second / py, std::string_view(&c, 1));
    }
    const plat::Surface text = Picture();
    std::array<Glyph, 10> out;
    for (int d = 0; d < 10; ++d) {
      const auto [x, y] = centre(d);
      const int x1 = static_cast<int>(x - step / 2.0f), x2 = static_cast<int>(x + step / 2.0f);
      const int y1 = static_cast<int>(y - step / 2.0f), y2 = static_cast<int>(y + step / 2.0f);
      plat::Rect ink;
      auto inked = [&](int u, int v) { return text.at(u, v) != blank.at(u, v); };
      for (int v = y1; v < y2; ++v)
        for (int u = x1; u < x2; ++u)
          if (inked(u, v)) ink = ink.unite({u, v, u + 1, v + 1});
      Glyph& g = out[static_cast<size_t>(d)];
      g.high = ink.height();
      for (int v = ink.top; v < ink.bottom; ++v) {
        for (int u = ink.left; u < ink.right; ++u) g.bits += inked(u, v) ? '#' : '.';
        g.bits += '/';
      }
    }
    return out;
  }
};

// Every cell from kLeastCellAcrossPixels to 8 pixels across and 1 to 24
// high, its centre at four offsets from the pixel grid: each label
// character the window draws there (CellDrawsText) inks its box and stays
// inside it. The table behind CellDrawsText was set from this measure.
TEST_F(PageLeastCell, EveryCharacterTheWindowDrawsInksItsBox) {
  StartWithOuterWindow(1280, 1024);
  ASSERT_FALSE(PenPlotState().PixelScaleOn);
  std::vector<Fault> wrong;
  int drawn = 0;
  for (int across = static_cast<int>(kLeastCellAcrossPixels); across <= 8; ++across)
    for (int high = 1; high <= 24; ++high)
      for (const float offset : {0.0f, 0.25f, 0.5f, 0.75f}) {
        const auto a = static_cast<float>(across), h = static_cast<float>(high);
        for (const char c : kLabelCharacters) drawn += CellDrawsText(a, h, std::string(1, c)) ? 1 : 0;
        for (const Fault& f : Draw(a, h, offset))
          if (CellDrawsText(a, h, std::string(1, f.c))) wrong.push_back(f);
      }
  std::string told;
  for (size_t k = 0; k < std::min<size_t>(wrong.size(), 12); ++k)
    told += std::string("\n  \"") + wrong[k].c + "\" in " + std::to_string(wrong[k].width) + " x " +
            std::to_string(wrong[k].height) + " offset " + std::to_string(wrong[k].offset) + ": " + wrong[k].what;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " characters drawn in cells that do not draw them well, among them:"
                             << told;
  // (and the window draws most of them: the table is not one that draws none)
  EXPECT_GT(drawn, static_cast<int>(kLabelCharacters.size()) * 7 * 4 * 15);
}

// Text is drawn whole or not at all: a text is left out where any of its
// characters would be, blanks ask nothing, and no cell under the least
// across draws anything. A label reads where, besides, each of its digits
// does: letters and signs ask no more, a digit in a narrow cell mostly
// never.
TEST(CellDrawsTextTest, AText) {
  struct Case {
    float across, high;
    const char* text;
    bool drawn, reads;
  };
  const Case cases[] = {
      {1.9f, 40.0f, "0", false, false},    {2.0f, 3.0f, "0", true, false},      {2.0f, 3.0f, "03", false, false},
      {4.0f, 3.0f, "03", true, false},     {3.0f, 40.0f, "0.5", false, false},  {4.0f, 5.0f, "0.5", true, false},
      {8.0f, 6.9f, "-1", false, false},    {8.0f, 7.0f, "-1", true, false},     {4.0f, 2.0f, "x x", true, true},
      {8.0f, 6.0f, "\xb5", false, false},  {8.0f, 7.0f, "\xb5", true, true},    {2.0f, 1.0f, "", true, true},
      {5.1f, 9.0f, "1234567890", true, true}, {5.1f, 8.9f, "12", true, false}, {5.0f, 13.0f, "13", true, false},
      {4.0f, 15.0f, "90", true, true},     {4.0f, 10.0f, "12", true, true},     {3.9f, 40.0f, "12", true, false},
      {2.0f, 14.0f, "44", true, true},     {8.0f, 7.0f, "every th", true, true}, {8.0f, 12.0f, "0.5", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellDrawsText(c.across, c.high, c.text), c.drawn) << c.across << " x " << c.high << " \"" << c.text << "\"";
    EXPECT_EQ(CellReadsText(c.across, c.high, c.text), c.reads) << c.across << " x " << c.high << " \"" << c.text << "\"";
  }
}

// Cells from kLeastCellAcrossPixels to 8 pixels across (by half pixels,
// and either side of kWideCellAcrossPixels and kReadingCellAcrossPixels,
// where the glyphs change) and 1 to 30 high, the digits' centres at four
// offsets from the pixel grid, on a large window and a small one: a digit
// reads in a cell where its glyph, at any offset, is none of another
// digit's glyphs at any offset, and inks kLeastDigitInkPixels high.
// CellReadsText says a digit reads from the least height at which it
// reads in that cell and every higher one (and the window draws it): never
// where it does not, nor later than it does. The table behind it was set
// from this measure.
TEST_F(PageLeastCell, ALabelsDigitsReadWhereTheWindowSaysTheyRead) {
  constexpr int kHighest = 30;
  const std::vector<float> widths = {2.0f, 2.5f, 3.0f, 3.5f, 3.99f, 4.0f, 4.5f, 5.0f, 5.01f, 5.5f, 6.0f, 7.0f, 8.0f};
  // By cell width, digit and height: whether it reads there on every
  // window measured.
  std::vector<std::array<std::array<bool, kHighest + 1>, 10>> reads(widths.size());
  for (auto& r : reads)
    for (auto& d : r) d.fill(true);
  for (const plat::Size window : {plat::Size{1280, 1024}, plat::Size{640, 480}}) {
    if (started_) EndRun();
    SetUp();
    StartWithOuterWindow(window.cx, window.cy);
    ASSERT_FALSE(PenPlotState().PixelScaleOn);
    for (size_t w = 0; w < widths.size(); ++w)
      for (int high = 1; high <= kHighest; ++high) {
        std::array<std::set<std::string>, 10> shapes;
        std::array<int, 10> inked{};
        inked.fill(kHighest);
        for (const float offset : {0.0f, 0.25f, 0.5f, 0.75f}) {
          const std::array<Glyph, 10> glyphs = Digits(widths[w], static_cast<float>(high), offset);
          for (size_t d = 0; d < 10; ++d) {
            shapes[d].insert(glyphs[d].bits);
            inked[d] = std::min(inked[d], glyphs[d].high);
          }
        }
        for (size_t d = 0; d < 10; ++d) {
          bool alone = true;
          for (size_t e = 0; e < 10; ++e)
            for (const std::string& shape : shapes[d]) alone = alone && (e == d || shapes[e].count(shape) == 0);
          reads[w][d][static_cast<size_t>(high)] = reads[w][d][static_cast<size_t>(high)] && alone &&
                                                   static_cast<float>(inked[d]) >= kLeastDigitInkPixels;
        }
      }
  }
  std::string wrong;
  for (size_t w = 0; w < widths.size(); ++w) {
    const float across = widths[w];
    std::array<std::array<bool, kHighest + 1>, 10> said{};
    for (size_t d = 0; d < 10; ++d)
      for (int high = 1; high <= kHighest; ++high)
        said[d][static_cast<size_t>(high)] =
            CellReadsText(across, static_cast<float>(high), std::string(1, static_cast<char>('0' + d)));
    for (size_t d = 0; d < 10; ++d) {
      const std::string digit(1, static_cast<char>('0' + d));
      // The least height from which it reads at every height up to the
      // highest measured, and from which the window says so.
      int fromRead = kHighest + 1, fromSaid = kHighest + 1, drawn = kHighest + 1;
      for (int high = kHighest; high >= 1 && reads[w][d][static_cast<size_t>(high)]; --high) fromRead = high;
      for (int high = kHighest; high >= 1 && said[d][static_cast<size_t>(high)]; --high) fromSaid = high;
      for (int high = kHighest; high >= 1 && CellDrawsText(across, static_cast<float>(high), digit); --high)
        drawn = high;
      for (int high = 1; high <= kHighest; ++high)
        if (said[d][static_cast<size_t>(high)] && !reads[w][d][static_cast<size_t>(high)])
          wrong += "\n  \"" + digit + "\" in " + std::to_string(across) + " x " + std::to_string(high) +
                   " is said to read but does not";
      if (fromSaid != std::max(fromRead, drawn))
        wrong += "\n  \"" + digit + "\" " + std::to_string(across) + " across reads from " +
                 std::to_string(fromRead) + " pixels high, the window says from " + std::to_string(fromSaid);
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong;
}

// The labels as a user meets them: the first pages of the suites a user
// computes first, on the least window the README names (400 x 320, where
// their digits ink 6 pixels high), keep every label of the block, each
// reading; Ex's field (display 3) on 480 x 400 after Rho-A decades 7, where
// the members' places come so close that their digits would ink one to
// three pixels, draws none of them, nor the heading and the row above
// them; and paper draws every label there, at its fitted size.
TEST_F(PageLeastCell, TheFirstPagesKeepEveryLabelAndLabelsTooSmallToReadAreLeftOut) {
  const auto labelsDrawn = [&](plat::Surface& page) {
    std::vector<apptest::DrawnText> out;
    for (apptest::DrawnText& t : apptest::PageTexts(Client(), page))
      if (apptest::IsLabel(t)) out.push_back(std::move(t));
    return out;
  };
  struct Suite {
    const char* name;
    std::vector<std::function<void()>> pages;
  };
  const Suite suites[] = {
      {"the start suite", {}},
      {"200 members", {MemberCount("200"), Press(kNext), Press(kNext), Press(kNext)}},
      {"250 members", {MemberCount("250"), Press(kNext), Press(kNext), Press(kNext)}},
      {"Ex, display 3", {ComponentAndDisplay(1006, 1067), Press(kNext), Press(kNext), Press(kNext)}},
      {"Hz, display 6", {ComponentAndDisplay(1008, 1070), Press(kNext), Press(kNext), Press(kNext)}},
  };
  for (const Suite& s : suites) {
    SCOPED_TRACE(s.name);
    if (started_) EndRun();
    BeginRun();
    for (const std::function<void()>& step : s.pages) Steps({step});
    StartWithOuterWindow(400, 320);
    ASSERT_TRUE(SuiteResults().Snapshot.Valid);
    plat::Surface page;
    const std::vector<apptest::DrawnText> labels = labelsDrawn(page);
    EXPECT_EQ(static_cast<int32_t>(labels.size()), LabelStore().LabelCount);
    for (const apptest::DrawnText& t : labels) {
      const bool member = LabelStore().Slot(t.label).LabelMember > 0;
      EXPECT_TRUE(!member || static_cast<float>(t.ink.height()) >= kLeastDigitInkPixels)
          << "\"" << t.text << "\" inks " << t.ink.height() << " pixels high";
    }
  }

  EndRun();
  BeginRun();
  Steps({ComponentAndDisplay(1006, 1067), Press(kNext), Press(kNext), Press(kNext)});
  StartWithOuterWindow(480, 400);
  plat::Surface page;
  ASSERT_EQ(labelsDrawn(page).size(), static_cast<size_t>(LabelStore().LabelCount));
  Steps({ViewPropertiesValue(121, 1081, "7")});
  Menu(40021);
  ASSERT_TRUE(StepsDone());
  EXPECT_TRUE(labelsDrawn(page).empty());
  EXPECT_EQ(static_cast<int32_t>(apptest::DrawnLabelBoxesOnPaper().size()), LabelStore().LabelCount);
}

}  // namespace
