// The utility library's centred, right and left strings.
#include <gtest/gtest.h>

#include "RecordingDriver.h"
#include "VOZUVar/PlotText.h"
#include "toolkit/graphics/GraphicsArea.h"
#include "toolkit/graphics/GraphicsState.h"

namespace {

TEST(PlotTextTest, JustificationAndCount) {
  GraphicsTestSetUp(401, 301);
  IGrUnits(0, 0, 400.99f, 300.99f);
  struct Case { void (*draw)(float, float, std::string_view, int32_t); int justify; };
  for (const Case c : {Case{CENTSTRING, 1}, {RIGHTSTRING, 2}, {LEFTSTRING, 0}}) {
    Recording().clear();
    c.draw(50.0f, 100.0f, "Label text", 5);  // y first, then x
    EXPECT_EQ(GraphicsState().TextJustify, c.justify);
    const auto ops = OpsOf(Recording().screen, kOpText);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].substr(0, 14), "22 n=5 'Label'");
  }
  Recording().clear();
  LEFTSTRING(50.0f, 100.0f, "abc", -3);
  LEFTSTRING(50.0f, 100.0f, "abc", 99);  // never past the text
  const auto ops = OpsOf(Recording().screen, kOpText);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].substr(0, 12), "22 n=3 'abc'");
}

// Whether a label's text reads on the window is asked before it is drawn
// (its box is painted only where its text will be): text that reads is
// drawn by the routines that draw it, at every height, and the window
// draws some text too small to read, as an axis's numbers are drawn.
TEST(PlotTextTest, TextThatReadsIsDrawn) {
  GraphicsTestSetUp(401, 301);
  IGrUnits(0, 0, 400.99f, 300.99f);
  ASSERT_GT(CurrentTextDrawable().heightPixels, 0.0f);
  struct Case {
    const char* name;
    float widthFactor;
    void (*draw)(float h);
  };
  const Case cases[] = {
      {"SYMBOR", kTextWidthFactor, [](float h) { SYMBOR(200.0f, 150.0f, h, "37", 0.0f, 2); }},
      {"CENTSY", kCentredTextWidthFactor, [](float h) { CENTSY(200.0f, 150.0f, h, "37", 0.0f, 2); }},
      {"CENTSYNARROWED", 0.5f * kCentredTextWidthFactor,
       [](float h) { CENTSYNARROWED(200.0f, 150.0f, h, 0.5f, "37", 0.0f, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int reads = 0, drawnOnly = 0, left = 0;
    for (float h = 0.01f; h < 0.6f; h *= 1.03f) {
      Recording().clear();
      c.draw(h);
      const bool shown = !OpsOf(Recording().screen, kOpText).empty();
      const bool read = TextReads(h, c.widthFactor, "37");
      EXPECT_TRUE(shown || !read) << h << " in high reads but is not drawn";
      (read ? reads : shown ? drawnOnly : left) += 1;
    }
    EXPECT_GT(reads, 0);
    EXPECT_GT(drawnOnly, 0);
    EXPECT_GT(left, 0);
  }
}

}  // namespace
