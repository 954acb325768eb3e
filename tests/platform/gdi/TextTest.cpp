// Device text: faces, sizes, styles, rotation, and extents that agree
// with the ink.
#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "tests/platform/gdi/CanvasFixture.h"

namespace plat {
namespace {

using testing::Canvas;
using testing::Selected;

class TextTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Every object a test creates must be gone by its end, so a leak fails here; resetGdi then
    // clears the layer's state so the next test starts from nothing.
    EXPECT_EQ(liveObjectCount(), 0);
    resetGdi();
  }
};

// The escapement is copied into the orientation too, so one number turns both the line and the
// glyphs; only a request for "Symbol" asks for the symbol character set, every other face for
// ANSI.
HFont makeFont(const char* face, int height, int weight = 400, bool italic = false, int escapement = 0) {
  LogFont lf;
  lf.faceName = face;
  lf.height = height;
  lf.weight = weight;
  lf.italic = italic;
  lf.escapement = escapement;
  lf.orientation = escapement;
  lf.charSet = std::string(face) == "Symbol" ? kSymbolCharSet : kAnsiCharSet;
  return createFont(lf);
}

TEST_F(TextTest, RequestedFacesMapToTheirMetricTwins) {
  struct Case {
    const char* request;
    const char* family;
  };
  // The last two rows show that a name the layer has no twin for, known or unknown, falls back to
  // the sans family.
  const Case cases[] = {
      {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"}, {"Symbol", "Standard Symbols PS"},
      {"MS Sans Serif", "Liberation Sans"}, {"No Such Face", "Liberation Sans"},
  };
  Canvas cv(8, 8);
  for (const Case& c : cases) {
    Selected f(cv.dc, makeFont(c.request, -16));
    EXPECT_EQ(getTextFace(cv.dc), c.family) << c.request;
  }
  // With faceName left empty, only the pitch and family bits choose the face, and fixed pitch with
  // the modern family must give the mono face.
  LogFont modern;  // no name: the family of the request decides
  modern.pitchAndFamily = kFixedPitch | kFamilyModern;
  Selected f(cv.dc, createFont(modern));
  EXPECT_EQ(getTextFace(cv.dc), "Liberation Mono");
}

TEST_F(TextTest, HeightsAndWidths) {
  Canvas cv(8, 8);
  TextMetrics tm;
  {
    // A negative height asks for the character height, so the cell minus its internal leading is
    // 20; the positive height below asks for the whole cell, so tm.height itself is 20.
    Selected f(cv.dc, makeFont("Arial", -20));  // character height
    ASSERT_TRUE(getTextMetrics(cv.dc, tm));
    EXPECT_EQ(tm.height - tm.internalLeading, 20);
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
  }
  {
    Selected f(cv.dc, makeFont("Arial", 20));  // cell height
    ASSERT_TRUE(getTextMetrics(cv.dc, tm));
    EXPECT_EQ(tm.height, 20);
  }
  {
    LogFont lf;
    lf.faceName = "Arial";
    lf.height = -20;
    lf.width = 5;
    Selected f(cv.dc, createFont(lf));
    ASSERT_TRUE(getTextMetrics(cv.dc, tm));
    EXPECT_EQ(tm.aveCharWidth, 5);
    Size narrow;
    getTextExtent(cv.dc, "WWWW", narrow);
    Selected g(cv.dc, makeFont("Arial", -20));
    Size normal;
    getTextExtent(cv.dc, "WWWW", normal);
    // The narrowed text must be under two thirds of the normal width: with a normal extent of 120
    // the narrow one must be below 80.
    EXPECT_LT(narrow.cx * 3, normal.cx * 2);
  }
  {
    Selected f(cv.dc, makeFont("Courier New", -16));
    std::vector<int> w;
    ASSERT_TRUE(getCharWidths(cv.dc, 'i', 'i', w));
    std::vector<int> w2;
    getCharWidths(cv.dc, 'W', 'W', w2);
    // In a fixed-pitch face the narrowest and widest letters have one width, so the two one-entry
    // vectors match.
    EXPECT_EQ(w, w2);  // fixed pitch
    ASSERT_TRUE(getTextMetrics(cv.dc, tm));
    EXPECT_TRUE(tm.fixedPitch);
  }
}

TEST_F(TextTest, ExtentsAgreeWithTheInk) {
  const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
  for (const char* face : faces) {
    for (int weight : {400, 700}) {
      Canvas cv(300, 60);
      Selected f(cv.dc, makeFont(face, -24, weight));
      setBkMode(cv.dc, kTransparent);
      Size ext;
      ASSERT_TRUE(getTextExtent(cv.dc, "Hello, Quillon", ext));
      textOut(cv.dc, 10, 5, "Hello, Quillon");  // top-left alignment
      const Rect ink = cv.inkBounds();
      SCOPED_TRACE(std::string(face) + " " + std::to_string(weight));
      // The ink may start up to 3 pixels right of the origin and end up to 4 short of or 1 past
      // the extent, leaving room for side bearings; vertically it must stay inside the cell.
      EXPECT_GE(ink.left, 10);
      EXPECT_LE(ink.left, 13);
      EXPECT_LE(ink.right, 10 + ext.cx + 1);
      EXPECT_GE(ink.right, 10 + ext.cx - 4);
      EXPECT_GE(ink.top, 5);
      EXPECT_LE(ink.bottom, 5 + ext.cy);
      // opaque text fills exactly its cell
      Canvas op(300, 60);
      Selected f2(op.dc, makeFont(face, -24, weight));
      // The opaque background is painted black, so the painted cell itself counts as ink and its
      // bounds must equal the extent placed at the origin, with no pixel of slack.
      setBkColor(op.dc, makeRgb(0, 0, 0));
      textOut(op.dc, 10, 5, "Hello, Quillon");
      EXPECT_EQ(op.inkBounds(), (Rect{10, 5, 10 + ext.cx, 5 + ext.cy}));
    }
  }
}

TEST_F(TextTest, BoldAndItalicChangeTheInk) {
  // Each call draws on its own canvas and returns a copy of its pixels, so the three styles are
  // compared after their canvases are gone.
  auto draw = [](int weight, bool italic, int& inkCount, Size& ext) {
    Canvas cv(200, 40);
    Selected f(cv.dc, makeFont("Times New Roman", -20, weight, italic));
    setBkMode(cv.dc, kTransparent);
    getTextExtent(cv.dc, "Model suite", ext);
    textOut(cv.dc, 2, 2, "Model suite");
    inkCount = cv.inkCount();
    return cv.surface->pixels;
  };
  int regularInk = 0, boldInk = 0, italicInk = 0;
  Size regular, bold, italic;
  const auto a = draw(400, false, regularInk, regular);
  const auto b = draw(700, false, boldInk, bold);
  const auto c = draw(400, true, italicInk, italic);
  // Integer arithmetic: with 400 regular pixels the bold text needs more than 500.
  EXPECT_GT(boldInk, regularInk * 5 / 4);
  EXPECT_GE(bold.cx, regular.cx);
  // Italic may keep much the same ink count, so only a difference in the pixels is required, plus
  // some ink at all.
  EXPECT_NE(a, c);
  EXPECT_GT(italicInk, 0);
}

TEST_F(TextTest, AlignmentPlacesTheReferencePoint) {
  Canvas cv(200, 60);
  Selected f(cv.dc, makeFont("Arial", -20));
  // A zero colour for an opaque background makes the whole cell ink, so the bounds show where the
  // cell was placed.
  setBkColor(cv.dc, 0);
  Size ext;
  getTextExtent(cv.dc, "Axis", ext);
  TextMetrics tm;
  getTextMetrics(cv.dc, tm);
  // With right and baseline alignment, x is the cell's right edge and y its baseline, so the cell
  // spans ascent above y and descent below it.
  setTextAlign(cv.dc, kTaRight | kTaBaseline);
  textOut(cv.dc, 150, 40, "Axis");
  EXPECT_EQ(cv.inkBounds(), (Rect{150 - ext.cx, 40 - tm.ascent, 150, 40 + tm.descent}));
  cv.clear(0xFFFFFF);
  setTextAlign(cv.dc, kTaCenter | kTaBottom);
  textOut(cv.dc, 100, 50, "Axis");
  const Rect r = cv.inkBounds();
  EXPECT_EQ(r.bottom, 50);
  EXPECT_NEAR((r.left + r.right) / 2.0, 100, 1.0);
  // the current position moves on by the extent
  cv.clear(0xFFFFFF);
  // With the current position in use, textOut's own coordinates are ignored: it draws at the
  // current position and moves it on by the extent in x only.
  setTextAlign(cv.dc, kTaUpdateCp);
  moveTo(cv.dc, 5, 5);
  textOut(cv.dc, 0, 0, "Axis");
  EXPECT_EQ(currentPosition(cv.dc), (Point{5 + ext.cx, 5}));
}

TEST_F(TextTest, RotatedTextRunsUpwards) {
  Canvas cv(80, 200);
  Selected f(cv.dc, makeFont("Arial", -20, 400, false, 900));
  setBkMode(cv.dc, kTransparent);
  Size ext;
  getTextExtent(cv.dc, "Resistivity", ext);
  TextMetrics tm;
  getTextMetrics(cv.dc, tm);
  setTextAlign(cv.dc, kTaBaseline);
  textOut(cv.dc, 40, 180, "Resistivity");
  const Rect ink = cv.inkBounds();
  // A text running upwards is tall and thin; its baseline is the vertical line x=40, starting at
  // y=180 and ending about the extent's width above it.
  EXPECT_GT(ink.height(), ink.width() * 3);
  EXPECT_LE(ink.bottom, 181);
  EXPECT_GE(ink.top, 180 - ext.cx - 1);
  EXPECT_LE(ink.top, 180 - ext.cx + 4);
  EXPECT_GE(ink.left, 40 - tm.ascent);  // glyphs stand to the left of the baseline
  EXPECT_LE(ink.right, 40 + tm.descent + 1);
}

TEST_F(TextTest, UnderlineStrikeOutAndSpecialCharacters) {
  Canvas cv(200, 40);
  LogFont lf;
  lf.faceName = "Arial";
  lf.height = -20;
  lf.underline = true;
  Selected f(cv.dc, createFont(lf));
  setBkMode(cv.dc, kTransparent);
  Size ext;
  getTextExtent(cv.dc, "i i", ext);
  textOut(cv.dc, 10, 5, "i i");
  // the underline joins the gap between the letters
  bool fullRow = false;
  for (int y = 5; y < 5 + ext.cy; ++y) {
    bool all = true;
    for (int x = 10; x < 10 + ext.cx; ++x) all = all && cv.ink(x, y);
    fullRow = fullRow || all;
  }
  EXPECT_TRUE(fullRow);

  struct Glyph {
    const char* face;
    char code;
  };
  // Each face must draw real ink for its code, more than 10 pixels, rather than nothing.
  const Glyph glyphs[] = {{"Symbol", 'a'}, {"Arial", '\x80'}, {"Wingdings", '\xFC'}, {"Times New Roman", '\xE9'}};
  for (const Glyph& g : glyphs) {
    Canvas c2(40, 40);
    Selected f2(c2.dc, makeFont(g.face, -20));
    setBkMode(c2.dc, kTransparent);
    textOut(c2.dc, 5, 5, std::string(1, g.code));
    EXPECT_GT(c2.inkCount(), 10) << g.face;
  }
}

// A text clipped to a box draws there exactly what the whole text draws
// there, at every turn and in slanted and bold faces, although only the
// glyphs that can reach the box are drawn (a long text starting far
// outside it included).
TEST_F(TextTest, ClippedTextDrawsWhatShowsOfTheWholeText) {
  std::string text;
  while (text.size() < 3000) text += "Resistivity of layer 2 (ohm-m) WWjj|| ";
  struct Case {
    const char* face;
    int weight;
    bool italic;
    int escapement;
    Point at;
  };
  // Starting points lie far off the canvas on each side, at several turns, so that most glyphs
  // cannot reach the box and must be left out without changing what does.
  const Case cases[] = {{"Arial", 400, false, 0, {-9000, 60}},      {"Times New Roman", 700, true, 0, {-20000, 70}},
                        {"Courier New", 400, true, 300, {-6853, 4069}}, {"Arial", 700, false, 900, {80, 9000}},
                        {"Arial", 400, true, 1800, {9000, 60}},       {"Times New Roman", 400, false, 2700, {70, -9000}},
                        {"Arial", 400, false, 1350, {5732, 5726}}};
  const Rect box{37, 41, 113, 97};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.escapement));
    Canvas whole(160, 140), clipped(160, 140);
    Selected f1(whole.dc, makeFont(c.face, -24, c.weight, c.italic, c.escapement));
    Selected f2(clipped.dc, makeFont(c.face, -24, c.weight, c.italic, c.escapement));
    setBkMode(whole.dc, kTransparent);
    setBkMode(clipped.dc, kTransparent);
    textOut(whole.dc, c.at.x, c.at.y, text);
    extTextOut(clipped.dc, c.at.x, c.at.y, kEtoClipped, &box, text);
    // inside counts the whole text's ink within the box; differ counts every pixel in the box that
    // the two canvases disagree on, plus any ink the clipped call left outside it.
    int inside = 0, differ = 0;
    for (int y = 0; y < 140; ++y)
      for (int x = 0; x < 160; ++x) {
        if (box.contains(x, y)) {
          inside += whole.ink(x, y);
          differ += whole.px(x, y) != clipped.px(x, y);
        } else {
          differ += clipped.ink(x, y);
        }
      }
    // Guards against a case that passes only because neither text ever reached the box.
    EXPECT_GT(inside, 50) << "the text crosses the box";
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(TextTest, StockFontsIncludeTheDialogFont) {
  Canvas cv(8, 8);
  selectObject(cv.dc, getStockObject(Stock::kDefaultGuiFont));
  TextMetrics tm;
  ASSERT_TRUE(getTextMetrics(cv.dc, tm));
  // The default GUI font has a character height of 11 in the sans family; the system fixed font is
  // fixed pitch with a cell of 16.
  EXPECT_EQ(tm.height - tm.internalLeading, 11);
  EXPECT_EQ(getTextFace(cv.dc), "Liberation Sans");
  selectObject(cv.dc, getStockObject(Stock::kSystemFixedFont));
  getTextMetrics(cv.dc, tm);
  EXPECT_TRUE(tm.fixedPitch);
  EXPECT_EQ(tm.height, 16);
}

}  // namespace
}  // namespace plat
