// The device fonts the printer's driver (10, on the recording printer) and
// the metafile driver (11, an enhanced metafile read back by the decoder
// of the published layout) ask for a text's character cell, against the
// cell itself, which fixed pitch (Courier, spacing mode 0) asks whole: the
// em 0.821 of the cell's height (in the metafile, where the font is kept as
// asked); the average character 0.725 of the cell's
// width where the driver spaces the text by its own measure (mode 2) and
// 0.607 where the spacing table does (mode 1); the symbol face 1.38 times
// as wide in either mode. So text spaced by the drivers' own measure is
// asked of the device font as wide as these drivers have always asked it,
// on paper and in metafiles alike.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/print/Printer.h"
#include "tests/support/EmfDecoder.h"
#include "tests/support/ScratchDir.h"
#include "tests/toolkit/hardcopy/HardcopyFixture.h"
#include "toolkit/graphics/PrinterSettings.h"
#include "toolkit/graphics/StrokeFont.h"
#include "toolkit/graphics/TextOutput.h"
#include "toolkit/hardcopy/HardcopyOptions.h"

namespace hctest {
namespace {

// A font as a driver asked for it: the average character's width and the
// em's height, in device pixels.
struct Asked {
  int width = 0, height = 0;
};

// The texts: one in each font and spacing mode, every one in the same
// character cell (a fifth of the page's width, a quarter of its height).
struct Text {
  const char* what;
  int32_t font;                    // WGrTextFont's: 101 Courier, 102 Arial, 104 the symbol face
  std::optional<int32_t> spacing;  // WGrTextFont's: 2 the spacing table (mode 1)
  float widthShare, heightShare;   // of the cell
};
const Text kTexts[] = {
    {"fixed pitch (the cell)", 101, std::nullopt, 1.0f, 1.0f},
    {"spaced by the driver's measure", 102, std::nullopt, 0.725f, 0.821f},
    {"the symbol face, spaced by the driver's measure", 104, std::nullopt, 0.725f * 1.38f, 0.821f},
    {"spaced by the table", 102, 2, 0.607f, 0.821f},
    {"the symbol face, spaced by the table", 104, 2, 0.607f * 1.38f, 0.821f},
};

void DrawTexts() {
  for (const Text& t : kTexts) {
    WGrTextFont(t.font, 0, 0.2f, 0.25f, std::nullopt, t.spacing);
    IGrTextAttributes(0, 0.0f);
    IGrTextOut(0.05f, 0.5f, "A");
  }
}

class FontSharesTest : public HardcopyTest {
 protected:
  void TearDown() override {
    HardcopyTest::TearDown();
    plat::resetPrinters();
    WindowsPrinterSettings() = WindowsPrinterSettingsRecord{};
  }
  // The fonts the printer's driver asked for the texts, on the recording
  // printer.
  std::vector<Asked> OnPaper() {
    plat::setPrintersForTest(false, true);
    WindowsPrinterSettings() = WindowsPrinterSettingsRecord{};
    YYHardcopySelect(kOpInit, 10);
    YYGrStateInit("HP");
    YYHardcopyStartStop(" ");
    DrawTexts();
    YYHardcopyStartStop("S");
    YYGrStateInit(" ");
    std::vector<Asked> asked;
    for (const std::vector<plat::DrawCall>& page : plat::recordedPages())
      for (const plat::DrawCall& c : page)
        if (c.op == plat::CallOp::kText) asked.push_back({c.attrs.font.width, std::abs(c.attrs.font.height)});
    return asked;
  }
  // The fonts the metafile driver asked for the texts, in an enhanced
  // metafile: the one selected at each text record.
  std::vector<Asked> InAMetafile() {
    const std::string path = dir_ / "fonts.emf";
    YYHardcopySelect(kOpInit, 11);
    HardcopyOptions().Opt[OptMetafileType] = 2;
    YYGrStateInit("HP");
    YYHardcopyStartStop(path);
    DrawTexts();
    YYHardcopyStartStop("S");
    YYGrStateInit(" ");
    const std::string bytes = testsupport::ReadFile(path);
    const testsupport::emf::File f =
        testsupport::emf::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(f.error, "");
    constexpr uint32_t kSelectObject = 37, kCreateFont = 82, kTextOutA = 83, kTextOutW = 84;
    std::map<uint32_t, Asked> fonts;
    std::optional<Asked> selected;
    std::vector<Asked> asked;
    for (const testsupport::emf::Record& r : f.records) {
      // (a LOGFONT after the handle: its height, then its width)
      if (r.type == kCreateFont) fonts[r.u32(8)] = {r.i32(16), std::abs(r.i32(12))};
      if (r.type == kSelectObject) selected = fonts.count(r.u32(8)) != 0 ? std::optional(fonts[r.u32(8)]) : selected;
      if ((r.type == kTextOutA || r.type == kTextOutW) && selected) asked.push_back(*selected);
    }
    return asked;
  }
  // Each text's font against the cell's (the first text's), each share
  // within a pixel of the font's size; its height where the font is drawn
  // at the em asked (on paper it is drawn at the height of the face's
  // lines at that em, which its own metrics give).
  static void ExpectShares(const std::vector<Asked>& asked, bool heights) {
    ASSERT_EQ(asked.size(), std::size(kTexts)) << "a text was not drawn in a device font";
    const Asked cell = asked[0];
    ASSERT_GT(cell.width, 300) << "the cell is too small to tell the shares apart";
    for (size_t i = 0; i < asked.size(); ++i) {
      SCOPED_TRACE(kTexts[i].what);
      EXPECT_NEAR(asked[i].width, kTexts[i].widthShare * static_cast<float>(cell.width), 1.0f);
      if (heights) {
        EXPECT_NEAR(asked[i].height, kTexts[i].heightShare * static_cast<float>(cell.height), 1.0f);
      }
    }
  }
  testsupport::ScratchDir dir_;
};

TEST_F(FontSharesTest, OnPaperAndInMetafilesTheFontIsAskedByTheCellsShares) {
  {
    SCOPED_TRACE("on paper");
    ExpectShares(OnPaper(), false);
  }
  {
    SCOPED_TRACE("in a metafile");
    ExpectShares(InAMetafile(), true);
  }
}

}  // namespace
}  // namespace hctest
