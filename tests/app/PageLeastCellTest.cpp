// The least character cell in which the window draws a label's text: the
// screen makes its font in whole pixels, each way a share of the cell, and
// renders its glyphs one bit deep, so below some cell a glyph inks nothing
// or reaches past the white box the label paints around it. Measured here
// on the program's own window, every character a label holds, in its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "VOZUVar/PlotText.h"
#include "VOZUVar/Plotxy.h"
#include "app/LabelBox.h"
#include "tests/app/AppFixture.h"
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
// across draws anything.
TEST(CellDrawsTextTest, AText) {
  struct Case {
    float across, high;
    const char* text;
    bool drawn;
  };
  const Case cases[] = {
      {1.9f, 40.0f, "0", false}, {2.0f, 3.0f, "0", true},    {2.0f, 3.0f, "03", false},
      {4.0f, 3.0f, "03", true},  {3.0f, 40.0f, "0.5", false}, {4.0f, 5.0f, "0.5", true},
      {8.0f, 6.9f, "-1", false}, {8.0f, 7.0f, "-1", true},   {4.0f, 2.0f, "x x", true},
      {8.0f, 6.0f, "\xb5", false}, {8.0f, 7.0f, "\xb5", true}, {2.0f, 1.0f, "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellDrawsText(c.across, c.high, c.text), c.drawn)
        << c.across << " x " << c.high << " \"" << c.text << "\"";
}

}  // namespace
