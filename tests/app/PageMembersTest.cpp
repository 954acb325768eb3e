// The members as the page shows them, each suite defined through the suite
// pages by keys and clicks: labels that tell every member's value apart
// from its neighbours' and from 0; a suite cancelled while it computes,
// drawn and labelled as far as it was computed and saying so; and member
// colours that read on the white page, on the screen and in the PDF the
// print writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/DrawLabel.h"
#include "engine/ModelSuite.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ChildProcess.h"

namespace {

using apptest::AppTest;

constexpr int32_t kHz = 1008, kLayerResistivity = 1354, kAllTimeDisplays = 1070, kEarlyLate = 1068;
constexpr int32_t kMembers = 1351, kModelGrid = 1364, kLayerField = 1368, kValueGrid = 1006, kCancel = 2;

class PageMembers : public AppTest {
 protected:
  void TearDown() override {
    SetSuiteMemberHook(nullptr);
    AppTest::TearDown();
  }
  // The type page (HZ, a layer's resistivity, the display, the member
  // count typed), the base model's resistivities and thicknesses typed
  // into its grid, layer 2 varied, the member values typed (or as the
  // page opens them), and Finish.
  void Suite(int32_t display, int32_t members, std::vector<std::string> rho, std::vector<std::string> thick,
             std::vector<std::string> values) {
    Steps({[display] {
             ClickField(kHz);
             ClickField(kLayerResistivity);
             ClickField(display);
           },
           MemberCount(std::to_string(members))});
    for (size_t i = 0; i < rho.size(); ++i) Steps({TypeInto(kModelGrid, 2, static_cast<int32_t>(i + 1), rho[i])});
    for (size_t i = 0; i < thick.size(); ++i) Steps({TypeInto(kModelGrid, 3, static_cast<int32_t>(i + 1), thick[i])});
    Steps({[] {
      ClickField(kLayerField);
      plat::test::key(plat::vk::Home);
      plat::test::key(plat::vk::End, plat::test::kShift);
      plat::test::typeText("2");
      ClickField(kNext);
    }});
    for (size_t i = 0; i < values.size(); ++i) Steps({TypeInto(kValueGrid, 2, static_cast<int32_t>(i + 1), values[i])});
    Steps({Press(kNext), Press(kNext)});
  }
  // The texts of the labels, in slot order.
  static std::vector<std::string> LabelTexts() {
    std::vector<std::string> t;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i)
      t.emplace_back(TrimTrailingBlanks(LabelStore().Slot(i).LabelText));
    return t;
  }
};

// A Cancel clicked on the progress dialog once member `after` is stored.
void CancelAfter(int32_t after) {
  static int32_t at = 0;
  at = after;
  SetSuiteMemberHook([](int32_t k) {
    if (k != at) return;
    const plat::Hwnd cancel = plat::getDlgItem(YYCurrentDialogWindow(), kCancel);
    ASSERT_TRUE(cancel);
    plat::Rect r;
    plat::getClientRect(cancel, r);
    plat::test::click(plat::test::Button::Left, plat::test::at(cancel, {r.width() / 2, r.height() / 2}));
  });
}

// Each member's label reads back as its value, which tells it from the
// values next to it and, unless it is 0, from 0: with the page's usual
// decimals where they do, else with as many significant digits as that
// takes (in the shorter of the fixed and the exponent form). Each label is
// drawn.
TEST_F(PageMembers, LabelsTellEveryMemberFromItsNeighboursAndFromZero) {
  struct Case {
    std::vector<std::string> typed, labels;
  };
  const Case cases[] = {
      {{"0.00001", "0.00012", "0.00014", "1", "2"}, {"1E-05", "0.00012", "0.00014", "1", "2"}},
      // Each label reads back as its member's value, never rounded to a
      // neighbour's decade ("0.0001", "0.0002", "0.0005").
      {{"0.00004", "0.00012", "0.00016", "0.00049", "0.12345"}, {"4E-05", "0.00012", "0.00016", "0.00049", "0.12345"}},
      {{"0.00012", "0.5", "0.00013"}, {"0.00012", "0.5", "0.00013"}},
      {{"1", "1.00001", "1.00002"}, {"1", "1.00001", "1.00002"}},
      {{"1", "3", "10", "30", "100"}, {"1", "3", "10", "30", "100"}},
      {{"0.5", "0.25", "0.125", "100.5"}, {"0.5", "0.25", "0.125", "100.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed[0] + ", " + c.typed[1] + ", ...");
    if (started_) EndRun();
    SetUp();
    const int32_t n = static_cast<int32_t>(c.typed.size());
    Suite(kEarlyLate, n, {"100", "10", "300"}, {"150", "100"}, c.typed);
    Start();
    ASSERT_EQ(SuiteResults().Snapshot.Computed, n);
    std::vector<std::string> expected{"Resistivity of layer 2"};
    expected.insert(expected.end(), c.labels.begin(), c.labels.end());
    EXPECT_EQ(LabelTexts(), expected);
    const GraphFrame& f = CurveGraphFrame()[0];
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      std::array<float, 4> box{};
      EXPECT_TRUE(apptest::DrawnBox(LabelStore().Slot(i), f, box)) << i;
    }
  }
}

// Inches of the page to a pixel of the drawing area.
plat::Point PixelOf(const plat::Surface& page, float x, float y) {
  return {static_cast<int>(std::lround(x / 10.0f * static_cast<float>(page.width))),
          static_cast<int>(std::lround((8.0f - y) / 8.0f * static_cast<float>(page.height)))};
}
bool Inked(const plat::Surface& page, plat::Point p) {
  return p.x >= 0 && p.y >= 0 && p.x < page.width && p.y < page.height && (page.at(p.x, p.y) & 0xFFFFFF) != 0xFFFFFF;
}

// A suite of 1000 members cancelled on its progress dialog once four are
// computed: the page draws the curves and the staircases of those four,
// labels them, and says "4 of 1000 computed" under the caption and in the
// status bar; the staircases are read back from the page. A zoom that
// shows none of the members' labels hides that row too, and Unzoom brings
// it back. An export still warns of the members not computed.
TEST_F(PageMembers, ACancelledSuiteShowsOnlyItsComputedMembersAndSaysHowMany) {
  CancelAfter(4);
  Suite(kAllTimeDisplays, 1000, {"100", "10", "300"}, {"150", "100"}, {});
  Start();
  const SuiteSnapshotRecord& s = SuiteResults().Snapshot;
  ASSERT_TRUE(s.Valid);
  ASSERT_EQ(s.NSuite, 1000);
  ASSERT_EQ(s.Computed, 4);
  EXPECT_EQ(Status(1), "4 of 1000 computed");
  // The labels: the caption, the count, the four members computed.
  const std::vector<std::string> texts{"Resistivity of layer 2", "4 of 1000 computed", "1", "2", "3", "4"};
  ASSERT_EQ(LabelTexts(), texts);
  const GraphFrame& f = CurveGraphFrame()[0];
  std::array<std::array<float, 4>, 6> boxes{};
  for (int32_t i = 1; i <= 6; ++i) {
    EXPECT_EQ(LabelStore().Slot(i).LabelMember, i <= 2 ? (i == 1 ? 0 : kLabelNoteRow) : i - 2);
    ASSERT_TRUE(apptest::DrawnBox(LabelStore().Slot(i), f, boxes[static_cast<size_t>(i - 1)])) << i;
  }
  // The staircases across layer 2 (150 to 250 m), at 190 m: ink at the
  // four members' resistivities (1 to 4 ohm-m), none where the members
  // not computed (5 to 1000 ohm-m) would stand.
  const plat::Surface page = Picture();
  const GraphFrame& m = ModelGraphFrame()[0];
  auto at = [&](float rho) { return PixelOf(page, m.OriginX + PLOFX(rho, m), m.OriginY + PLOFY(190.0f, m)); };
  for (int32_t v = 1; v <= 4; ++v) {
    const plat::Point p = at(static_cast<float>(v));
    EXPECT_TRUE(Inked(page, p) || Inked(page, {p.x - 1, p.y}) || Inked(page, {p.x + 1, p.y})) << v << " ohm-m";
  }
  const int edge = PixelOf(page, m.OriginX + static_cast<float>(m.XDivisions) * m.XDivLength, 0.0f).x;
  int looked = 0;
  std::vector<int32_t> inked;
  for (int32_t v = 5; v <= 1000; ++v) {
    const plat::Point p = at(static_cast<float>(v));
    if (p.x < at(4.0f).x + 3 || p.x > edge - 3) continue;
    ++looked;
    if (Inked(page, p)) inked.push_back(v);
  }
  EXPECT_GT(looked, 800);
  EXPECT_TRUE(inked.empty()) << inked.size() << " staircases of members not computed, the first at " << inked[0]
                             << " ohm-m";

  // A zoom from the decade of time that parts the members' labels (the
  // block's column on the left) from the middle of the count's row to the
  // graph's right side: no member's label is in view, nor the row.
  float memberX = 0.0f;
  for (int32_t i = 3; i <= 6; ++i) memberX = std::max(memberX, LabelStore().Slot(i).LabelX);
  const float decade = std::pow(10.0f, std::ceil(std::log10(memberX)));
  ASSERT_LT(1.2f * decade, LabelStore().Slot(2).LabelX) << "the count's row does not reach past the decade";
  const float top = f.OriginY + static_cast<float>(f.YDivisions) * f.YDivLength;
  const float right = f.OriginX + static_cast<float>(f.XDivisions) * f.XDivLength;
  ASSERT_TRUE(Checked(40024));  // the pointer zooms
  const int32_t decadesBefore = f.XExponentOrMinor;
  Drag(f.OriginX + PLOFX(1.2f * decade, f), f.OriginY + 0.1f, right - 0.1f, top - 0.1f);
  const GraphFrame& zoomed = CurveGraphFrame()[0];
  ASSERT_EQ(zoomed.XExponentOrMinor, static_cast<int32_t>(std::lround(std::log10(decade))));
  ASSERT_GT(zoomed.XExponentOrMinor, decadesBefore);
  std::array<float, 4> b{};
  for (int32_t i = 3; i <= 6; ++i) EXPECT_FALSE(apptest::DrawnBox(LabelStore().Slot(i), zoomed, b)) << texts[static_cast<size_t>(i - 1)];
  EXPECT_FALSE(apptest::DrawnBox(LabelStore().Slot(2), zoomed, b)) << "the count's row with no member labelled";
  EXPECT_EQ(Status(1), "4 of 1000 computed");
  Menu(40018);  // UnZoom
  for (int32_t i = 1; i <= 6; ++i) EXPECT_TRUE(apptest::DrawnBox(LabelStore().Slot(i), CurveGraphFrame()[0], b)) << i;

  // The export's warning.
  apptest::Notices().clear();
  plat::test::answerFileDialog({false, {}, 0, 0});
  Menu(40016);
  ASSERT_FALSE(apptest::Notices().empty());
  EXPECT_NE(apptest::Notices()[0].find("members 5 to 1000 of 1000 were not computed"), std::string::npos)
      << apptest::Notices()[0];
}

// WCAG 2 contrast of a colour (0xRRGGBB) against white paper.
double ContrastOnWhite(uint32_t rgb) {
  auto linear = [](uint32_t c) {
    const double v = static_cast<double>(c & 0xFF) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double y = 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
  return 1.05 / (y + 0.05);
}
// How far apart two colours look (CIE76 in CIELAB, D65).
double Apart(uint32_t a, uint32_t b) {
  auto lab = [](uint32_t rgb) {
    auto linear = [](uint32_t c) {
      const double v = static_cast<double>(c & 0xFF) / 255.0;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = linear(rgb >> 16), g = linear(rgb >> 8), bl = linear(rgb);
    const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * bl,
                           (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883};
    double f[3];
    for (int k = 0; k < 3; ++k) f[k] = xyz[k] > 0.008856 ? std::cbrt(xyz[k]) : 7.787 * xyz[k] + 16.0 / 116.0;
    return std::array<double, 3>{116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])};
  };
  const std::array<double, 3> p = lab(a), q = lab(b);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// Every colour a PDF strokes or fills with (0xRRGGBB), read from its
// content streams as qpdf writes them uncompressed, by Debian's python3.
std::set<uint32_t> PdfColours(const std::string& pdf, const std::string& folder) {
  const std::string script = folder + "/colours.py";
  testsupport::WriteFile(script,
                         "import re, subprocess, sys\n"
                         "t = subprocess.run(['qpdf', '--qdf', '--object-streams=disable', sys.argv[1], '-'],\n"
                         "                   capture_output=True).stdout.decode('latin-1')\n"
                         "n = r'(\\d*\\.?\\d+)'\n"
                         "for m in re.finditer(r'(?<![\\d.])' + n + ' ' + n + ' ' + n + r' (?:RG|rg)\\b', t):\n"
                         "    print('%02x%02x%02x' % tuple(round(float(v) * 255) for v in m.groups()))\n");
  std::set<uint32_t> colours;
  std::istringstream lines(testsupport::RunShell("/usr/bin/python3 '" + script + "' '" + pdf + "'").output);
  for (std::string line; std::getline(lines, line);) colours.insert(static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 16)));
  return colours;
}

// Suites whose members take every colour number (the first member's
// colour from the settings file's "KCALC=", each next one two on, back to
// 2 after 14): each member's label is drawn in one colour that reads on
// white (at least 3:1), the colour its curves and its staircase are drawn
// in on the page; members of different colour numbers stay apart (at
// least 10 in CIELAB); the PDF the print writes inks every member in its
// colour and nothing that does not read on white; the settings file keeps
// the colour numbers as they were.
TEST_F(PageMembers, EveryMemberColourReadsOnWhiteOnTheScreenAndInThePdf) {
  const std::vector<std::string> values{"1",   "2",    "5",    "10",   "20",    "50",   "100",
                                        "200", "500",  "1000", "2000", "5000", "10000", "20000"};
  struct Case {
    int32_t first, members;
  };
  std::set<int32_t> numbers;
  for (const Case c : {Case{1, 14}, Case{15, 8}, Case{0, 8}}) {
    SCOPED_TRACE("KCALC " + std::to_string(c.first));
    if (started_) EndRun();
    SetUp();
    const std::string kcalc = "KCALC=" + std::string(c.first < 10 ? "    " : "   ") + std::to_string(c.first) +
                              "    4    6    8   10   12";
    testsupport::WriteFile(program_ + ".INI", kcalc + "\r\n");
    Suite(kEarlyLate, c.members, {"100", "10", "300"}, {"150", "100"},
          std::vector<std::string>(values.begin(), values.begin() + c.members));
    Start();
    const SuiteResultsRecord& r = SuiteResults();
    ASSERT_EQ(r.Snapshot.Computed, c.members);
    const plat::Surface page = Picture();
    const GraphFrame& f = CurveGraphFrame()[0];
    const GraphFrame& m = ModelGraphFrame()[0];
    auto colourNear = [&page](plat::Point p, uint32_t want) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (page.contains(p.x + dx, p.y + dy) && (page.at(p.x + dx, p.y + dy) & 0xFFFFFF) == want) return true;
      return false;
    };
    std::map<int32_t, uint32_t> drawn;  // colour number: the colour on the screen
    int32_t number = c.first;
    for (int32_t i = 1; i <= LabelStore().LabelCount; ++i) {
      const LabelRecord& l = LabelStore().Slot(i);
      if (l.LabelMember < 1) continue;
      const int32_t k = l.LabelMember;
      SCOPED_TRACE("member " + std::to_string(k) + ", colour number " + std::to_string(number));
      EXPECT_EQ(l.LabelColour, number);
      numbers.insert(number);
      // The label's text: its pixels inside the box, all of one colour.
      std::array<float, 4> b{};
      ASSERT_TRUE(apptest::DrawnBox(l, f, b));
      const plat::Point lo = PixelOf(page, f.OriginX + b[0], f.OriginY + b[3]);
      const plat::Point hi = PixelOf(page, f.OriginX + b[1], f.OriginY + b[2]);
      std::set<uint32_t> ink;
      for (int y = lo.y + 2; y < hi.y - 2; ++y)
        for (int x = lo.x + 2; x < hi.x - 2; ++x)
          if ((page.at(x, y) & 0xFFFFFF) != 0xFFFFFF) ink.insert(page.at(x, y) & 0xFFFFFF);
      ASSERT_EQ(ink.size(), 1u) << "the label is drawn in " << ink.size() << " colours";
      const uint32_t colour = *ink.begin();
      EXPECT_GE(ContrastOnWhite(colour), 3.0) << std::hex << colour;
      // Its curves and its staircase (across layer 2, at 200 m) in it.
      int onCurve = 0;
      for (int32_t curve = 1; curve <= r.SuiteNC; ++curve)
        for (int32_t t = 1; t <= r.SuiteNT; ++t) {
          const float v = r.Curve(t, curve, k);
          if (!(std::fabs(v) < 1e10f)) continue;
          const float time = r.Snapshot.Times[static_cast<size_t>(t - 1)];
          onCurve += colourNear(PixelOf(page, f.OriginX + PLOFX(time, f), f.OriginY + PLOFY(v, f)), colour);
        }
      EXPECT_GT(onCurve, 0) << "no point of the member's curves is drawn in its label's colour";
      const float rho = r.Snapshot.VParam[static_cast<size_t>(k - 1)];
      EXPECT_TRUE(colourNear(PixelOf(page, m.OriginX + PLOFX(rho, m), m.OriginY + PLOFY(200.0f, m)), colour))
          << "the member's staircase is not drawn in its label's colour";
      drawn[number] = colour;
      number = number + 2 > 14 ? 2 : number + 2;
    }
    for (const auto& [a, ca] : drawn)
      for (const auto& [b, cb] : drawn) {
        if (a < b) {
          EXPECT_GE(Apart(ca, cb), 10.0) << "colour numbers " << a << " and " << b;
        }
      }

    // The print, to the PDF file printer.
    const std::string pdf = dir_ / "page.pdf";
    plat::setFilePrinterPath(pdf);
    plat::test::answerPageSetup({true, 2, 0, false, {}});
    Menu(40023);
    plat::setFilePrinterPath("");
    ASSERT_TRUE(Exists("page.pdf"));
    const std::set<uint32_t> inked = PdfColours(pdf, dir_.path());
    ASSERT_GT(inked.size(), 2u);
    for (const auto& [n, colour] : drawn) EXPECT_EQ(inked.count(colour), 1u) << "colour number " << n << " not in the PDF";
    for (const uint32_t colour : inked) {
      if (colour != 0xFFFFFF) {
        EXPECT_GE(ContrastOnWhite(colour), 3.0) << "the PDF inks " << std::hex << colour;
      }
    }

    // The colour numbers as the settings file had them.
    EndRun();
    EXPECT_NE(File("quillon.INI").find(kcalc + "\r\n"), std::string::npos);
  }
  EXPECT_EQ(numbers.size(), 16u);
}

}  // namespace
