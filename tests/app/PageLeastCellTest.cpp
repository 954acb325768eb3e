// The least character cell in which the window draws a label's text: the
// screen makes its font in whole pixels, each way a share of the cell, and
// renders its glyphs one bit deep, so below some cell a glyph inks nothing
// or reaches past the white box the label paints around it; and the cells
// in which a label's digits read: the ten unlike one another in the font
// the screen makes there, and so, as a user reads them from page to page,
// unlike any other digit in any font. Measured here on the program's own
// window, every character a label holds, in its box; and the labels of the
// pages a user meets, drawn where they read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "app/LabelBox.h"
#include "tests/app/AppFixture.h"
#include "tests/app/PageInk.h"
#include "toolkit/graphics/ScreenDriver.h"
#include "toolkit/graphics/StrokeFont.h"
#include "toolkit/graphics/TextOutput.h"

// A glyph as a test tells it: its rows, each ended by a "/".
static void PrintTo(const ScreenGlyph& g, std::ostream* os) {
  *os << g.width << " x " << g.height << " ";
  for (size_t at = 0; g.width > 0 && at < g.rows.size(); at += static_cast<size_t>(g.width))
    *os << g.rows.substr(at, static_cast<size_t>(g.width)) << "/";
}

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

  // The ten digits drawn on the window in each cell (`across` x `high`
  // pixels) as the text routines draw a label's text (the page's font, the
  // cell a share of the window each way), their pen points `offset` of a
  // pixel off the pixel grid: each one's glyph as its ink on the window
  // shows it.
  struct Cell {
    float across, high;
  };
  std::vector<std::array<ScreenGlyph, 10>> Digits(const std::vector<Cell>& cells, float offset) {
    const TextDrawable on = CurrentTextDrawable();
    plat::Rect client;
    plat::getClientRect(Client(), client);
    const float px = static_cast<float>(client.width()) / 10.0f, py = static_cast<float>(client.height()) / 8.0f;
    const PenPlotStateRecord& pen = PenPlotState();
    auto inchX = [&](float x) { return x / px - pen.OriginX; };
    auto inchY = [&](float y) { return 8.0f - y / py - pen.OriginY; };
    // Each digit in a square of its own, wider than two of its cells; as
    // many cells at a time as the window holds.
    constexpr float kSquare = 40.0f;
    const int perRow = static_cast<int>((static_cast<float>(client.width()) - 8.0f) / (10.0f * kSquare));
    const int rows = static_cast<int>((static_cast<float>(client.height()) - 8.0f) / kSquare);
    EXPECT_GT(perRow * rows, 0);
    const size_t batch = static_cast<size_t>(std::max(perRow * rows, 1));
    auto centre = [&](size_t c, int d) {
      const auto k = static_cast<int>(c % batch);
      return std::pair<float, float>{4.0f + kSquare * (static_cast<float>(10 * (k % perRow) + d) + 0.5f) + offset,
                                     4.0f + kSquare * (static_cast<float>(k / perRow) + 0.5f) + offset};
    };
    std::vector<std::array<ScreenGlyph, 10>> out(cells.size());
    for (size_t first = 0; first < cells.size(); first += batch) {
      const size_t last = std::min(cells.size(), first + batch);
      FILLRECT(inchX(0.0f), inchY(static_cast<float>(client.height())), inchX(static_cast<float>(client.width())),
               inchY(0.0f), 10.0f, 15);
      const plat::Surface blank = Picture();
      PlotTextFont();
      SETPENCOLOR(2);
      IGrTextAttributes(1, 0.0f);
      for (size_t c = first; c < last; ++c) {
        EXPECT_LT(2.0f * std::max(cells[c].across, cells[c].high), kSquare);
        WGrTextFont(std::nullopt, std::nullopt, cells[c].across / on.widthPixels, cells[c].high / on.heightPixels,
                    std::nullopt, 2);
        for (int d = 0; d < 10; ++d) {
          const char digit = static_cast<char>('0' + d);
          IGrTextOut(centre(c, d).first / px, 8.0f - centre(c, d).second / py, std::string_view(&digit, 1));
        }
      }
      const plat::Surface text = Picture();
      for (size_t c = first; c < last; ++c)
        for (int d = 0; d < 10; ++d) {
          const auto [x, y] = centre(c, d);
          const int x1 = static_cast<int>(x - kSquare / 2.0f), y1 = static_cast<int>(y - kSquare / 2.0f);
          const int x2 = x1 + static_cast<int>(kSquare), y2 = y1 + static_cast<int>(kSquare);
          auto inked = [&](int u, int v) { return text.at(u, v) != blank.at(u, v); };
          plat::Rect ink;
          for (int v = y1; v < y2; ++v)
            for (int u = x1; u < x2; ++u)
              if (inked(u, v)) ink = ink.unite({u, v, u + 1, v + 1});
          ScreenGlyph& g = out[c][static_cast<size_t>(d)];
          g = {ink.width(), ink.height(), {}};
          for (int v = ink.top; v < ink.bottom; ++v)
            for (int u = ink.left; u < ink.right; ++u) g.rows += inked(u, v) ? '#' : '.';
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
// across draws anything. A label reads where, besides, a digit it holds
// reads apart from the other nine in the font of its cell: letters and
// signs ask no more, one digit asks what any does, and under five pixels
// across digits ask fourteen high (Ex's field on 648 x 582 after Rho-A
// decades 3 drew its labels in a cell 4.95 x 13.13), under four 177
// high.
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
      {5.1f, 9.0f, "1234567890", true, true}, {5.1f, 8.9f, "12", true, false}, {5.0f, 13.0f, "13", true, true},
      {4.0f, 15.0f, "90", true, true},     {4.0f, 10.0f, "12", true, false},    {3.9f, 40.0f, "12", true, false},
      {2.0f, 14.0f, "44", true, false},    {8.0f, 7.0f, "every th", true, true}, {8.0f, 12.0f, "0.5", true, true},
      {4.95f, 13.13f, "4", true, false},   {4.95f, 14.0f, "4", true, true},     {4.95f, 14.0f, "Layer 1", true, true},
      {3.0f, 176.9f, "12", true, false},   {3.0f, 177.0f, "12", true, true},    {1500.0f, 8.9f, "12", true, false},
      {1500.0f, 9.0f, "12", true, true},   {750.0f, 1500.0f, "0", true, true},  {1e30f, 1e30f, "7", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellDrawsText(c.across, c.high, c.text), c.drawn) << c.across << " x " << c.high << " \"" << c.text << "\"";
    EXPECT_EQ(CellReadsText(c.across, c.high, c.text), c.reads) << c.across << " x " << c.high << " \"" << c.text << "\"";
  }
}

// The ten digits' glyphs read apart where each inks five pixels high and
// no two are alike; a shape is its pixels in its box, so that the same
// pixels in a box of other proportions are another shape.
TEST(DigitsReadApartTest, TenGlyphs) {
  // Ten glyphs two pixels wide and six high, told apart by the pixels
  // their first column leaves blank; a case changes some.
  std::array<ScreenGlyph, 10> apart;
  for (size_t d = 0; d < apart.size(); ++d) {
    apart[d] = {2, 6, std::string(12, '#')};
    for (size_t bit = 0; bit < 6; ++bit)
      if ((d >> bit) & 1) apart[d].rows[2 * bit] = '.';
  }
  struct Case {
    const char* name;
    std::function<void(std::array<ScreenGlyph, 10>&)> change;
    bool reads;
  };
  const Case cases[] = {
      {"ten shapes", [](auto&) {}, true},
      {"a 9 drawn as the 0", [](auto& g) { g[9] = g[0]; }, false},
      {"a 4 five high", [](auto& g) { g[4] = {2, 5, std::string(10, '#')}; }, true},
      {"a 4 four high", [](auto& g) { g[4] = {2, 4, std::string(8, '#')}; }, false},
      {"a 1 with no ink", [](auto& g) { g[1] = {}; }, false},
      {"a 4 and a 7 of one ink, 4 x 6 and 3 x 8",
       [](auto& g) {
         g[4] = {4, 6, std::string(24, '#')};
         g[7] = {3, 8, std::string(24, '#')};
       },
       true},
      {"a 4 and a 7 of one ink in one box",
       [](auto& g) {
         g[4] = {4, 6, std::string(24, '#')};
         g[7] = g[4];
       },
       false},
  };
  for (const Case& c : cases) {
    std::array<ScreenGlyph, 10> digits = apart;
    c.change(digits);
    EXPECT_EQ(DigitsReadApart(digits), c.reads) << c.name;
  }
}

// The ten digits' glyphs as the screen draws them in a font.
std::array<ScreenGlyph, 10> DigitsIn(const ScreenFont& font) {
  std::array<ScreenGlyph, 10> digits;
  for (size_t d = 0; d < digits.size(); ++d) digits[d] = ScreenGlyphOf(font, static_cast<char>('0' + d));
  return digits;
}

// Digits read apart, as a user reads them, from page to page: in every
// font the screen makes for plot text up to the digits' bound's (each a
// cell's, up to kDigitsDecidedAcrossPixels x kDigitsDecidedHighPixels),
// the digits' glyphs as the screen draws them (ScreenGlyphOf) are none of
// another digit's glyphs in any font where digits read; a larger font
// never reads less (so a larger cell never does, and text the window says
// reads a little smaller reads at its size too); and digits read from a
// cell nine pixels high and five across, or fourteen high and four across,
// as the README says, and narrower, where each digit is a bar a pixel wide
// told apart from the others by its gaps alone, from 177 high: the digits'
// bound stands higher.
TEST(DigitsReadApartTest, InTheScreensFontsNoDigitIsDrawnAsAnother) {
  const ScreenFont bound = PlotTextScreenFont(kDigitsDecidedAcrossPixels, kDigitsDecidedHighPixels);
  const int widest = bound.width, highest = bound.height;
  ASSERT_GE(widest, 12);
  ASSERT_GE(highest, 32);
  std::vector<std::vector<bool>> reads(static_cast<size_t>(widest + 1), std::vector<bool>(static_cast<size_t>(highest + 1)));
  std::map<std::string, std::set<std::string>> drawn;  // a shape, and the digits and fonts drawn in it
  for (int w = 1; w <= widest; ++w)
    for (int h = 1; h <= highest; ++h) {
      ScreenFont font = bound;
      font.width = w;
      font.height = h;
      const std::array<ScreenGlyph, 10> digits = DigitsIn(font);
      reads[static_cast<size_t>(w)][static_cast<size_t>(h)] = DigitsReadApart(digits);
      for (size_t d = 0; d < digits.size() && DigitsReadApart(digits); ++d)
        drawn[std::to_string(digits[d].width) + "/" + digits[d].rows].insert(
            std::string(1, static_cast<char>('0' + d)) + " in " + std::to_string(w) + " x " + std::to_string(h));
    }
  for (const auto& [shape, as] : drawn) {
    std::set<char> digits;
    for (const std::string& a : as) digits.insert(a[0]);
    EXPECT_EQ(digits.size(), 1u) << "one glyph " << shape << " for " << ::testing::PrintToString(as);
  }
  for (int w = 1; w <= widest; ++w)
    for (int h = 1; h <= highest; ++h) {
      const bool here = reads[static_cast<size_t>(w)][static_cast<size_t>(h)];
      EXPECT_TRUE(!here || w == widest || reads[static_cast<size_t>(w + 1)][static_cast<size_t>(h)])
          << "digits read in " << w << " x " << h << ", not in a font a pixel wider";
      EXPECT_TRUE(!here || h == highest || reads[static_cast<size_t>(w)][static_cast<size_t>(h + 1)])
          << "digits read in " << w << " x " << h << ", not in a font a pixel higher";
    }
  struct Case {
    float across, high;
    bool reads;
  };
  for (const Case c : {Case{5.0f, 9.0f, true}, {5.0f, 8.9f, false}, {4.99f, 9.0f, false}, {4.0f, 14.0f, true},
                       {4.0f, 13.9f, false}, {3.99f, 30.0f, false}, {kLeastCellAcrossPixels, 30.0f, false},
                       {3.99f, 176.9f, false}, {3.99f, 177.0f, true}}) {
    const ScreenFont f = PlotTextScreenFont(c.across, c.high);
    EXPECT_EQ(reads[static_cast<size_t>(f.width)][static_cast<size_t>(f.height)], c.reads)
        << c.across << " x " << c.high << " (a font " << f.width << " x " << f.height << ")";
  }
  // CellReadsText answers as these fonts do in every cell of a whole pixel
  // up to 50 high, asked twice, the second time the other way round: more
  // fonts than the answers it keeps, so that some are pushed out and asked
  // again.
  ResetDigitsReadings();
  std::vector<std::pair<float, float>> cells;
  for (float across = kLeastCellAcrossPixels; across <= kDigitsDecidedAcrossPixels; ++across)
    for (float high = 1.0f; high <= 50.0f; ++high) cells.push_back({across, high});
  for (const bool back : {false, true})
    for (size_t k = 0; k < cells.size(); ++k) {
      const auto [across, high] = cells[back ? cells.size() - 1 - k : k];
      const ScreenFont f = PlotTextScreenFont(across, high);
      EXPECT_EQ(CellReadsText(across, high, "0"),
                CellDrawsText(across, high, "0") && reads[static_cast<size_t>(f.width)][static_cast<size_t>(f.height)])
          << across << " x " << high << (back ? ", asked again" : "");
    }
}

// A cell wider or higher than the digits' bound is decided as the screen's
// own font for it decides, though CellReadsText draws no more than the
// bound's font: past the bound across, at every height below it where
// digits begin to read and a few more, and past it in height, at every
// width below it; a few cells past it both ways. Sampled along each side
// up to the largest font the screen makes (2000 pixels either way: a
// larger cell draws as that one does); QUILLON_EVERY_FONT=1 asks for every
// cell of a whole pixel along each side (some twelve minutes), and the
// sanitizers' build takes fewer.
TEST(DigitsReadApartTest, ACellPastTheBoundReadsAsItsOwnFontDoes) {
  constexpr float kLargestFontsCellAcross = 3295.0f, kLargestFontsCellHigh = 2437.0f;
  ASSERT_EQ(PlotTextScreenFont(kLargestFontsCellAcross, kLargestFontsCellHigh).width, 2000);
  ASSERT_EQ(PlotTextScreenFont(kLargestFontsCellAcross, kLargestFontsCellHigh).height, 2000);
  // (and a larger font draws its digits as that one does)
  for (const auto& [w, h] : {std::pair{2000, 12}, std::pair{9, 2000}}) {
    ScreenFont font = PlotTextScreenFont(1.0f, 1.0f), larger = font;
    font.width = w, font.height = h;
    larger.width = w == 2000 ? 5000 : w, larger.height = h == 2000 ? 5000 : h;
    EXPECT_EQ(DigitsIn(larger), DigitsIn(font)) << w << " x " << h;
  }
  const bool every = std::getenv("QUILLON_EVERY_FONT") != nullptr;
#ifdef __SANITIZE_ADDRESS__
  constexpr float kStep = 1.6f;
#else
  constexpr float kStep = 1.12f;
#endif
  // Whole pixels from `from` to `to`, each `kStep` times the last (every
  // one where asked), and `to`.
  const auto side = [&](float from, float to) {
    std::vector<float> out;
    for (float v = from; v < to; v = every ? v + 1.0f : std::ceil(v * kStep)) out.push_back(v);
    out.push_back(to);
    return out;
  };
  // Heights below the bound: every one up to 18 pixels (digits begin to
  // read from 9 and 14), then a few.
  std::vector<float> lower;
  for (float high = 1.0f; high <= 18.0f; ++high) lower.push_back(high);
  for (const float high : {30.0f, 60.0f, 120.0f, kDigitsDecidedHighPixels}) lower.push_back(high);
  std::vector<std::pair<float, float>> cells;
  // Past the bound across, at every height below it.
  for (const float across : side(kDigitsDecidedAcrossPixels + 1.0f, kLargestFontsCellAcross))
    for (const float high : lower) cells.push_back({across, high});
  // Past it in height, at every width below it.
  for (float across = kLeastCellAcrossPixels; across <= kDigitsDecidedAcrossPixels; ++across)
    for (const float high : side(kDigitsDecidedHighPixels + 1.0f, kLargestFontsCellHigh)) cells.push_back({across, high});
  // Past it both ways.
  for (const float across : {21.0f, 60.0f, 400.0f})
    for (const float high : {241.0f, 600.0f, 1500.0f}) cells.push_back({across, high});

  std::map<std::pair<int, int>, bool> ownFont;  // a font's size, and whether its digits read apart
  int read = 0;
  for (const auto& [across, high] : cells) {
    const ScreenFont font = PlotTextScreenFont(across, high);
    const auto known = ownFont.find({font.width, font.height});
    const bool apart = known != ownFont.end() ? known->second
                                              : (ownFont[{font.width, font.height}] = DigitsReadApart(DigitsIn(font)));
    const bool reads = CellDrawsText(across, high, "0123456789") && apart;
    EXPECT_EQ(CellReadsText(across, high, "0123456789"), reads)
        << across << " x " << high << " (a font " << font.width << " x " << font.height << ")";
    read += reads ? 1 : 0;
  }
  // (both answers come: narrow and low cells do not read)
  EXPECT_GT(read, 10);
  EXPECT_LT(read, static_cast<int>(cells.size()) - 10);
}

// The digits' answers CellReadsText keeps: a cell asked again right after
// draws no digits, whatever cells were asked before it; here every cell of
// a whole pixel up to 40 high, more fonts than it keeps answers for,
// forwards and then backwards, so that fonts that share a place push one
// another out (and are drawn again when they come back); and it never
// holds more answers than it keeps.
TEST(DigitsReadingsTest, ACellAskedTwiceInARowDrawsItsDigitsOnceAndNoMoreAreKeptThanTheBound) {
  std::vector<std::pair<float, float>> cells;
  std::set<std::pair<int, int>> fonts;
  for (float across = kLeastCellAcrossPixels; across <= kDigitsDecidedAcrossPixels; ++across)
    for (float high = 3.0f; high <= 40.0f; ++high) {
      cells.push_back({across, high});
      const ScreenFont f = PlotTextScreenFont(across, high);
      fonts.insert({f.width, f.height});
    }
  ASSERT_GT(fonts.size(), kDigitsReadingsKept);
  ResetDigitsReadings();
  int64_t pushedOut = 0;  // fonts drawn again when their cell came back
  size_t held = 0;        // the most answers held at once
  std::vector<std::string> twice;  // cells drawn again when asked twice in a row
  for (const bool back : {false, true})
    for (size_t k = 0; k < cells.size(); ++k) {
      const auto [across, high] = cells[back ? cells.size() - 1 - k : k];
      const int64_t before = DigitsDrawings();
      CellReadsText(across, high, "0");
      const int64_t first = DigitsDrawings() - before;
      EXPECT_LE(first, 1) << across << " x " << high;
      if (back) pushedOut += first;
      CellReadsText(across, high, "0");
      if (DigitsDrawings() - before != first)
        twice.push_back(std::to_string(static_cast<int>(across)) + " x " + std::to_string(static_cast<int>(high)) +
                        (back ? " (backwards)" : ""));
      held = std::max(held, DigitsReadingsHeld());
    }
  EXPECT_EQ(twice, std::vector<std::string>{}) << "drawn again when asked twice in a row";
  EXPECT_LE(held, kDigitsReadingsKept);
  EXPECT_GT(pushedOut, 0) << "no font was pushed out by another";
}

// The labels of one window keep their answers together: a label's cell
// (CENTSY's, on a drawing area of the window's pixels) at every size from
// the least to past the digits' bound, asked from the smallest up and then
// again, none drawn a second time; on the screen-wide window, a small one
// and two of other proportions.
TEST(DigitsReadingsTest, OneWindowsLabelsAtEverySizeKeepTheirAnswersTogether) {
  for (const auto& [wide, high] : {std::pair{1280.0f, 996.0f}, std::pair{388.0f, 228.0f},
                                   std::pair{1270.0f, 260.0f}, std::pair{300.0f, 900.0f}}) {
    std::vector<std::pair<float, float>> cells;
    for (float h = 0.005f; 4.0f * h * kTextHeightFactor * high <= kDigitsDecidedHighPixels + 10.0f; h *= 1.004f)
      cells.push_back({4.0f * h * kCentredTextWidthFactor * wide, 4.0f * h * kTextHeightFactor * high});
    ResetDigitsReadings();
    for (const auto& [across, up] : cells) CellReadsText(across, up, "0");
    for (const auto& [across, up] : cells) {
      const int64_t before = DigitsDrawings();
      CellReadsText(across, up, "0");
      if (DigitsDrawings() != before) {
        ADD_FAILURE() << "on " << wide << " x " << high << ", the digits of " << across << " x " << up
                      << " drawn again";
        break;
      }
    }
  }
}

// The glyphs of the digits as the window draws a label's text: in cells
// either side of where digits begin to read (and those of Ex's field on
// 648 x 582 after Rho-A decades 3 and on 1024 x 768 after decades 5), at
// four offsets from the pixel grid, on a large window and a small one,
// each digit inks the glyph the screen's font has for it (ScreenGlyphOf),
// wherever it stands; and CellReadsText says the digits read in a cell
// where, and only where, the glyphs drawn there read apart.
TEST_F(PageLeastCell, ALabelsDigitsReadWhereTheWindowSaysTheyRead) {
  std::vector<Cell> cells;
  for (const float across : {2.5f, 3.99f, 4.01f, 4.5f, 4.99f, 5.01f, 6.5f, 8.5f})
    for (const float high : {6.9f, 8.9f, 9.01f, 11.5f, 13.9f, 14.01f, 17.5f}) cells.push_back({across, high});
  cells.push_back({4.949254f, 13.132821f});
  cells.push_back({4.469827f, 10.342479f});
  int reading = 0;
  for (const plat::Size window : {plat::Size{1280, 1024}, plat::Size{640, 480}}) {
    SCOPED_TRACE(std::to_string(window.cx) + " x " + std::to_string(window.cy));
    if (started_) EndRun();
    BeginRun();
    StartWithOuterWindow(window.cx, window.cy);
    ASSERT_FALSE(PenPlotState().PixelScaleOn);
    const TextDrawable on = CurrentTextDrawable();
    std::vector<std::vector<std::array<ScreenGlyph, 10>>> drawn;
    for (const float offset : {0.0f, 0.25f, 0.5f, 0.75f}) drawn.push_back(Digits(cells, offset));
    for (size_t c = 0; c < cells.size(); ++c) {
      // (the cell as the screen is asked for it: a share of the window)
      const float across = cells[c].across / on.widthPixels * on.widthPixels;
      const float high = cells[c].high / on.heightPixels * on.heightPixels;
      const ScreenFont font = PlotTextScreenFont(across, high);
      const std::string where = std::to_string(across) + " x " + std::to_string(high);
      for (size_t d = 0; d < 10; ++d) {
        const ScreenGlyph g = ScreenGlyphOf(font, static_cast<char>('0' + d));
        for (size_t k = 0; k < drawn.size(); ++k)
          EXPECT_EQ(drawn[k][c][d], g) << "\"" << d << "\" in " << where << " at offset "
                                       << 0.25f * static_cast<float>(k);
      }
      const bool read = CellDrawsText(across, high, "0123456789") && DigitsReadApart(drawn[0][c]);
      EXPECT_EQ(CellReadsText(across, high, "0123456789"), read) << where;
      for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(CellReadsText(across, high, std::string(1, d)), read) << where;
      reading += read ? 1 : 0;
    }
  }
  // (and digits read in some of them, not in others)
  EXPECT_GT(reading, 10);
  EXPECT_LT(reading, static_cast<int>(2 * cells.size()) - 10);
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

// A user knows a digit by its shape, on one page and from page to page:
// no two digits of the labels are drawn alike on any of the pages a user
// meets, and each inks kLeastDigitInkPixels high at least. Ex's field
// (display 3) on 648 x 582 with Rho-A decades 3 drew its "4" as the
// two-pixel "L" that its "1" is on 1024 x 768 with Rho-A decades 5 (its
// own "1" the same "L" a row taller); the first pages of the start suite
// and of Ex's field draw digits to read them against.
TEST_F(PageLeastCell, NoTwoDigitsOfTheLabelsAreDrawnAlikeOnAnyPage) {
  struct Page {
    const char* name;
    std::vector<std::function<void()>> suite;
    plat::Size window;
    const char* decades;  // Rho-A decades from View Properties, or none
  };
  const Page pages[] = {
      {"Ex, display 3, 648 x 582, Rho-A decades 3", {ComponentAndDisplay(1006, 1067), Press(kNext), Press(kNext), Press(kNext)},
       {648, 582}, "3"},
      {"Ex, display 3, 1024 x 768, Rho-A decades 5", {ComponentAndDisplay(1006, 1067), Press(kNext), Press(kNext), Press(kNext)},
       {1024, 768}, "5"},
      {"the start suite, 400 x 320", {}, {400, 320}, nullptr},
      {"Ex, display 3, 1024 x 768", {ComponentAndDisplay(1006, 1067), Press(kNext), Press(kNext), Press(kNext)},
       {1024, 768}, nullptr},
  };
  // Each one-bit shape a digit was drawn in ('#' ink, '.' none, rows ended
  // by '/'), and where.
  std::map<std::string, std::map<char, std::string>> drawn;
  int digits = 0;
  for (const Page& p : pages) {
    SCOPED_TRACE(p.name);
    if (started_) EndRun();
    BeginRun();
    for (const std::function<void()>& step : p.suite) Steps({step});
    StartWithOuterWindow(p.window.cx, p.window.cy);
    if (p.decades != nullptr) {
      Steps({ViewPropertiesValue(121, 1081, p.decades)});
      Menu(40021);
      ASSERT_TRUE(StepsDone());
    }
    plat::Surface page;
    for (const apptest::DrawnText& t : apptest::PageTexts(Client(), page)) {
      if (!apptest::IsLabel(t)) continue;
      const std::set<int32_t> inked = [&] {
        std::set<int32_t> out;
        for (const auto& [at, colour] : t.pixels) out.insert(at);
        return out;
      }();
      for (const auto& [piece, ink] : t.pieces) {
        if (piece.size() != 1 || piece[0] < '0' || piece[0] > '9') continue;
        ++digits;
        std::string shape;
        for (int y = ink.top; y < ink.bottom; ++y) {
          for (int x = ink.left; x < ink.right; ++x) shape += inked.count(y * page.width + x) ? '#' : '.';
          shape += '/';
        }
        drawn[shape][piece[0]] = std::string(p.name) + ", \"" + t.text + "\" in a cell " + std::to_string(t.cellWidth) +
                                 " x " + std::to_string(t.cell);
        EXPECT_GE(static_cast<float>(ink.height()), kLeastDigitInkPixels)
            << "\"" << piece << "\" of \"" << t.text << "\" inks " << ink.height() << " pixels high";
      }
    }
  }
  for (const auto& [shape, as] : drawn) {
    if (as.size() < 2) continue;
    std::string told;
    for (const auto& [digit, where] : as) told += std::string("\n  \"") + digit + "\": " + where;
    ADD_FAILURE() << "one shape " << shape << " is drawn for " << as.size() << " digits:" << told;
  }
  // (the pages draw digits to read: the first ones every label)
  EXPECT_GT(digits, 10);
}

}  // namespace
