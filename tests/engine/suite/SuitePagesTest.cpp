// The suite command under injected input: the pages in their order with
// Next, Back and Cancel, Cancel on the progress dialog, and each page's own
// behaviour (the component rule, the variation grid, the time range).
#include "tests/engine/suite/PagesFixture.h"

#include "VOZUVar/Strings.h"

namespace suitetest {
namespace {

const std::string kBaseEditor = "Base Resistivity Model",
                  kDifferenceEditor = "Model for response difference", kVariation = "Suite Parameter Variation",
                  kAbscissa = "Curve Generation Abscissa";

class SuitePages : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    ThreeLayerSuite(3);
  }
};

TEST_F(SuitePages, PagesInOrderWithBackAndNext) {
  Steps({Press(kBack), Press(kNext), Press(kBack), Press(kNext), Press(kNext),
         [this] {
           // Member values of 0 show as the member numbers.
           EXPECT_EQ(Column(1006, 2, 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
           EXPECT_EQ(plat::getWindowText(Field(1367)), "Parameter to vary is Resistivity of layer           1");
         },
         Press(kBack), Press(kNext), Press(kNext), Press(kBack), Press(kNext), Press(kNext)});
  EXPECT_FALSE(Run());
  EXPECT_FALSE(firstCall_);
  EXPECT_EQ(pages_, (std::vector<std::string>{kType, kType, kBaseEditor, kType, kBaseEditor, kVariation, kBaseEditor,
                                              kVariation, kAbscissa, kVariation, kAbscissa}));
  const SuiteResultsRecord& r = SuiteResults();
  EXPECT_TRUE(r.Snapshot.Valid);
  EXPECT_EQ(r.Snapshot.NSuite, 3);
  EXPECT_EQ(r.Snapshot.Computed, 3);
  EXPECT_EQ(r.Snapshot.VParam, (std::vector<float>{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(SuiteSettings().ISuiteType, 1);
  EXPECT_EQ(SuiteBaseModel().Primary.Model.Value.Data, CurrentSounding().Primary.Model.Value.Data);
  EXPECT_EQ(LabelStore().LabelCount, 4);
  EXPECT_EQ(SavedCurveGraphFrame()[0].XDivisions, CurveGraphFrame()[0].XDivisions);
  // The pages are hidden, the progress dialog is gone.
  EXPECT_EQ(YYDialogNumber(213), -1);
  EXPECT_EQ(plat::test::windowTree().find("Model Suite Calculation Progress"), std::string::npos);
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(SuitePages, SecondModelPageWhenTheSecondIsSubtracted) {
  SuiteSettings().NSuite = 1;
  Steps({[this] { ClickField(1413); }, Press(kNext), Press(kNext), Press(kBack), Press(kNext),
         [this] { EXPECT_FALSE(plat::isWindowVisible(Field(1368))); }, Press(kNext), Press(kBack), Press(kNext),
         Press(kNext)});
  EXPECT_FALSE(Run());
  EXPECT_EQ(pages_, (std::vector<std::string>{kType, kBaseEditor, kDifferenceEditor, kBaseEditor, kDifferenceEditor,
                                              kAbscissa, kDifferenceEditor, kAbscissa}));
  EXPECT_TRUE(SuiteSettings().LDifference);
  EXPECT_EQ(SuiteResults().Snapshot.NSuite, 1);
}

TEST_F(SuitePages, CancelOnEachPageEndsTheSuite) {
  struct Case {
    const char* page;
    int32_t nexts;  // pages passed with Next before Cancel
    bool subtract;
  } const cases[] = {{"type", 0, false}, {"base model", 1, false}, {"second model", 2, true},
                     {"variation", 2, false}, {"abscissa", 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    SuiteSettings().LDifference = c.subtract;
    for (int32_t k = 0; k < c.nexts; ++k) Steps({Press(kNext)});
    Steps({Press(kCancel)});
    EXPECT_TRUE(Run());
    EXPECT_FALSE(SuiteResults().Snapshot.Valid);
  }
  EXPECT_EQ(pages_.back(), kAbscissa);
}

// An angle suite whose component is 0 at a member's angle would draw no
// curve: Hz where the sine is 0 (whatever is displayed), Ey where the sine
// or the cosine is. "Next >" names the row and stays on it.
TEST_F(SuitePages, AnAngleWhereTheComponentIsZeroIsRefusedOnTheVariationPage) {
  const std::string hz = "an angle of 0 or more whose sine is not 0: the HZ component is 0 there";
  const std::string ey = "an angle of 0 or more whose sine and cosine are not 0: the EY component is 0 there";
  struct Case {
    int32_t component, display;
    float second;
    std::string allowed;
    const char* shown;  // the cell's text, as the page put it
  } const cases[] = {{3, 2, 180.0f, hz, "180.00"}, {3, 1, 360.0f, hz, "360.00"}, {2, 1, 90.0f, ey, "90.000"},
                     {2, 3, 540.0f, ey, "540.00"}};
  SuiteSettingsRecord& s = SuiteSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(ShortestText(c.second));
    ResetSuiteState();
    ThreeLayerSuite(2);
    s.IComponent = c.component;
    s.IDisplay = c.display;
    s.ISuiteType = 5;
    s.TxRxAngle = 45.0f;
    s.VParam[0] = 45.0f;
    s.VParam[1] = c.second;
    Steps({Press(kNext), Press(kNext),
           [this, c] {
             // Shown as stored: the page judges it on "Next >".
             EXPECT_EQ(Column(1006, 2, 2), (std::vector<float>{45.0f, c.second}));
           },
           Press(kNext),
           [this, c] {
             EXPECT_EQ(ShownMessages(), std::vector<std::string>{"Illegal Cell Value, please re-enter: row 2 holds \"" +
                                                                 std::string(c.shown) + "\" (allowed: " + c.allowed +
                                                                 ")"});
             EXPECT_EQ(Page(), kVariation);
             EXPECT_EQ(WGridInfoItem(1006, 5), 2);
           },
           Press(kCancel)});
    firstCall_ = true;
    EXPECT_TRUE(Run());
    EXPECT_FALSE(SuiteResults().Snapshot.Valid);
    EXPECT_EQ(s.TxRxAngle, 45.0f);
  }
}

// Angles not above 0 open as their member numbers, as the values of every
// kind but the fade do; an angle of 0 typed is taken where the component
// is not 0 there (Ex).
TEST_F(SuitePages, AnglesNotAboveZeroOpenAsMemberNumbers) {
  SuiteSettingsRecord& s = SuiteSettings();
  s.ISuiteType = 5;
  s.NSuite = 3;
  s.IComponent = 1;
  s.IDisplay = 1;
  s.VParam[0] = 0.0f;
  s.VParam[1] = -30.0f;
  s.VParam[2] = 30.0f;
  Steps({Press(kNext), Press(kNext),
         [this] {
           EXPECT_EQ(Column(1006, 2, 3), (std::vector<float>{1.0f, 2.0f, 30.0f}));
           WGridPutCellReal(1006, 2, 1, 0.0f);
         },
         Press(kNext),
         [this, &s] {
           EXPECT_EQ(Page(), kAbscissa);
           EXPECT_EQ(s.VParam[0], 0.0f);
           ClickField(kBack);
         },
         [this] { EXPECT_EQ(Column(1006, 2, 3), (std::vector<float>{1.0f, 2.0f, 30.0f})); },
         Press(kCancel)});
  EXPECT_TRUE(Run());
  EXPECT_TRUE(ShownMessages().empty());
  EXPECT_EQ(s.VParam[0], 1.0f);
}

TEST_F(SuitePages, CancelDuringTheComputationStopsAfterTheMember) {
  SuiteSettings().NSuite = 5;
  SetSuiteMemberHook([](int32_t k) {
    if (k != 2) return;
    // The progress dialog's Cancel, seen by the poll after this member.
    const plat::Hwnd cancel = plat::getDlgItem(YYCurrentDialogWindow(), kCancel);
    plat::Rect r;
    plat::getClientRect(cancel, r);
    plat::test::click(plat::test::Button::Left, plat::test::at(cancel, {r.width() / 2, r.height() / 2}));
  });
  Steps({Press(kNext), Press(kNext), Press(kNext), Press(kNext)});
  EXPECT_TRUE(Run());
  const SuiteResultsRecord& r = SuiteResults();
  EXPECT_EQ(r.Snapshot.NSuite, 5);
  EXPECT_EQ(r.Snapshot.Computed, 2);
  EXPECT_LT(r.Curve(10, 1, 2), 1.0e10f);
  EXPECT_EQ(r.Curve(10, 1, 3), kSuiteMissing);
  EXPECT_EQ(r.Curve(42, 1, 5), kSuiteMissing);
  // The caption, "2 of 5 computed" and the two computed members.
  EXPECT_EQ(LabelStore().LabelCount, 4);
  EXPECT_EQ(SuiteBaseModel().Primary.Model.Value(1), 100.0f);
}

TEST_F(SuitePages, TypePageComponentRuleAndRefusals) {
  SuiteSettingsRecord& s = SuiteSettings();
  s.IComponent = 2;
  s.IDisplay = 4;
  s.ISuiteType = 0;
  s.Offset = 0.0f;
  Steps({[this] {
           int32_t display = 0, kind = 0;
           WDialogGetRadioButton(1381, display);
           WDialogGetRadioButton(1354, kind);
           EXPECT_EQ(display, 1);  // "Received Voltage"
           EXPECT_EQ(kind, 1);     // "Single Layer Resistivity"
           EXPECT_FALSE(plat::isWindowEnabled(Field(1068)));
           EXPECT_TRUE(plat::isWindowEnabled(Field(1067)));
           ClickField(1008);  // HZ
         },
         [this] {
           EXPECT_TRUE(plat::isWindowEnabled(Field(1068)));
           EXPECT_FALSE(plat::isWindowEnabled(Field(1067)));
           ClickField(1069);  // all-time
         },
         Press(kNext), CloseBox(),
         [this] {
           // Not typed: the text the page put there.
           EXPECT_EQ(boxes_, std::vector<std::string>{"Offset: \"0.0\" is out of range (allowed: greater than 0, up to 1000000 m)"});
           EXPECT_EQ(plat::getFocus(), Field(1072));
           WDialogPutReal(1072, 500.0f);
           WDialogPutInteger(1351, 7);
         },
         Press(kNext)});
  int32_t exit = 0;
  bool cancelled = true;
  MODELSUITETYPE(exit, cancelled);
  EXPECT_TRUE(ScriptDone());
  // Nothing was put into or read from a field the page does not have.
  EXPECT_EQ(Error(), 0);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(exit, kNext);
  EXPECT_EQ(s.IComponent, 3);
  EXPECT_EQ(s.IDisplay, 5);
  EXPECT_EQ(s.Offset, 500.0f);
  EXPECT_EQ(s.NSuite, 7);
  EXPECT_EQ(s.ISuiteType, 1);
  EXPECT_EQ(TrimTrailingBlanks(SuiteBaseModel().Primary.Data.Waveform), "STEP OFF");
  EXPECT_FALSE(plat::isWindowVisible(Dialog()));
}

// The variation page names the unit of the values it varies.
TEST_F(SuitePages, TheVariationPageNamesTheUnitOfItsValues) {
  SuiteSettingsRecord& s = SuiteSettings();
  SetBase({100.0f, 10.0f, 1000.0f}, {100.0f, 200.0f});
  s.NSuite = 3;
  const std::pair<int32_t, std::string> kinds[] = {{1, "ohm-m"}, {2, "m"},       {3, "m"},
                                                    {4, "m"},     {5, "degrees"}, {kFadeInKind, "per cent"}};
  for (const auto& [kind, unit] : kinds) {
    SCOPED_TRACE(kind);
    s.ISuiteType = kind;
    s.ILayer = 2;
    Steps({[this, unit] { EXPECT_EQ(plat::getWindowText(Field(1255)), unit); }, Press(kBack)});
    int32_t exit = 0;
    bool cancelled = true;
    MODELSUITEVARY(0.0f, 5.0f, 100.0f, 8, false, 20, exit, cancelled);
    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(exit, kBack);
  }
}

TEST_F(SuitePages, VariationValuesGenerateAndArithmetic) {
  SuiteSettingsRecord& s = SuiteSettings();
  SetBase({100.0f, 10.0f, 1000.0f}, {100.0f, 200.0f});
  // The fade shows values outside 0..100 as member numbers.
  s.ISuiteType = kFadeInKind;
  s.NSuite = 3;
  s.VParam[0] = -5.0f;
  s.VParam[1] = 150.0f;
  s.VParam[2] = 30.0f;
  Steps({[this] { EXPECT_EQ(Column(1006, 2, 3), (std::vector<float>{1.0f, 2.0f, 30.0f})); }, Press(kBack)});
  int32_t exit = 0;
  bool cancelled = true;
  MODELSUITEVARY(0.0f, 5.0f, 100.0f, 8, false, 20, exit, cancelled);
  EXPECT_EQ(exit, kBack);
  EXPECT_FALSE(cancelled);

  // Generate from row 3 of 30: rows 3..22 become 0, 5, .. 95. Resistivity
  // may not be 0, so "Next >" stops at row 3; Add To and Multiply By then
  // mend the values from the current row down.
  s.ISuiteType = 1;
  s.NSuite = 30;
  s.VParam.fill(0.0f);
  Steps({[this] { plat::test::click(plat::test::Button::Left, Cell(1006, 2, 3)); }, Press(1378),
         [this] {
           const std::vector<float> v = Column(1006, 2, 30);
           for (int32_t i = 1; i <= 30; ++i) {
             const float want = i >= 3 && i <= 22 ? 5.0f * static_cast<float>(i - 3) : static_cast<float>(i);
             EXPECT_EQ(v[static_cast<size_t>(i - 1)], want) << i;
           }
         },
         Press(kNext),
         [this] {
           EXPECT_EQ(ShownMessages(), std::vector<std::string>{"Illegal Cell Value, please re-enter: row 3 holds "
                                                               "\"0.0000\" (allowed: greater than 0)"});
           EXPECT_EQ(WGridInfoItem(1006, 5), 3);
         },
         Press(1019), Number(1.0f), Press(1020), Number(2.0f),
         [this] {
           const std::vector<float> v = Column(1006, 2, 30);
           EXPECT_EQ(v[1], 2.0f);
           EXPECT_EQ(v[2], 2.0f);
           EXPECT_EQ(v[3], 12.0f);
           EXPECT_EQ(v[29], 62.0f);
         },
         Press(kNext)});
  MODELSUITEVARY(0.0f, 5.0f, 100.0f, 8, false, 20, exit, cancelled);
  EXPECT_EQ(exit, kNext);
  EXPECT_EQ(s.VParam[2], 2.0f);
  EXPECT_EQ(s.VParam[29], 62.0f);
}

TEST_F(SuitePages, VariationChecksTheVariedBoundary) {
  SuiteSettingsRecord& s = SuiteSettings();
  SetBase({100.0f, 10.0f, 1000.0f}, {100.0f, 200.0f});
  s.ISuiteType = 3;
  s.NSuite = 2;
  s.VParam[0] = 50.0f;
  // Layer 1: between 0 and 300 (either end makes a layer of thickness 0).
  s.ILayer = 1;
  s.VParam[1] = 301.0f;
  Steps({Press(kNext),
         [] {
           EXPECT_EQ(ShownMessages().back(),
                     "Boundary encroaches on layer below, please re-enter: row 2 holds \"301.00\" (allowed: greater "
                     "than 0, up to 300 m, the depth of the boundary below it)");
           WGridPutCellReal(1006, 2, 2, 300.0f);
         },
         Press(kNext)});
  int32_t exit = 0;
  bool cancelled = true;
  MODELSUITEVARY(0.0f, 5.0f, 100.0f, 8, false, 20, exit, cancelled);
  EXPECT_EQ(s.VParam[1], 300.0f);
  // Layer 2: 100 or more, no upper bound.
  s.ILayer = 2;
  s.VParam[1] = 5000.0f;
  Steps({Press(kNext),
         [] {
           EXPECT_EQ(ShownMessages().back(),
                     "Boundary encroaches on layer above, please re-enter: row 1 holds \"50.000\" (allowed: 100 m or "
                     "more, the depth of the boundary above it)");
           EXPECT_EQ(WGridInfoItem(1006, 5), 1);
           WGridPutCellReal(1006, 2, 1, 101.0f);
         },
         Press(kNext)});
  MODELSUITEVARY(0.0f, 5.0f, 100.0f, 8, false, 20, exit, cancelled);
  EXPECT_EQ(s.VParam[0], 101.0f);
  EXPECT_EQ(s.VParam[1], 5000.0f);
  EXPECT_EQ(ShownMessages().size(), 2u);
}

TEST_F(SuitePages, AbscissaPageTimeRange) {
  SuiteSettingsRecord& s = SuiteSettings();
  SetBase({100.0f}, {});
  s.IAbscissa = 2;
  // A half-space has no normalised time; Back keeps nothing typed.
  Steps({[this] {
           EXPECT_FALSE(plat::isWindowEnabled(Field(1073)));
           WDialogPutReal(1360, 5.0f);
         },
         Press(kBack)});
  int32_t exit = 0;
  bool cancelled = true;
  MODELSUITEABS(exit, cancelled);
  EXPECT_EQ(exit, kBack);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(s.IAbscissa, 1);
  EXPECT_EQ(s.AbStart, 0.001f);
  // A range that cannot be computed is refused and the page opens again.
  s.LogAbscissa = false;
  Steps({[] { WDialogPutReal(1360, 20.0f); }, Press(kNext),
         [] {
           EXPECT_EQ(ShownMessages(),
                     std::vector<std::string>{"Log spaced, ending at: \"10.000\" is out of range (allowed: more than "
                                              "the start time 20.0 s, at most 15 decades above it, up to 1e+30 s)"});
           WDialogPutReal(1360, 0.01f);
           WDialogPutReal(1362, 100.0f);
         },
         Press(kNext)});
  MODELSUITEABS(exit, cancelled);
  EXPECT_EQ(exit, kNext);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(s.AbStart, 0.01f);
  EXPECT_EQ(s.AbEnd, 100.0f);
  EXPECT_TRUE(s.LogAbscissa);
}

}  // namespace
}  // namespace suitetest
