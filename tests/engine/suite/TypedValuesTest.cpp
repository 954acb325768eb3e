// What the user types into the suite's pages is taken as typed or refused
// with a message that names the field, the text and the values allowed;
// never replaced behind the user's back. Values are typed by keys into the
// real pages and the pages left with "Next >" (a click) and with Enter.
#include "tests/engine/suite/PagesFixture.h"

#include "VOZUVar/Strings.h"

namespace suitetest {
namespace {


class TypedValues : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    ThreeLayerSuite(5);
    SuiteSettingsRecord& s = SuiteSettings();
    s.TxAmps = 1.0f;
    s.Offset = 1000.0f;
    s.TxRxAngle = 90.0f;
  }
  // Puts the focus into a field and replaces its text by keys (Ctrl+A
  // selects the old text, typing replaces it, Delete empties it).
  std::function<void()> Type(int32_t id, std::string text) {
    return [this, id, text] {
      ClickField(id);
      plat::test::key('A', plat::test::kCtrl);
      if (text.empty()) plat::test::key(plat::vk::Delete);
      else plat::test::typeText(text);
    };
  }
};

TEST_F(TypedValues, RefusedValuesKeepThePageWithAMessage) {
  // The components that are 0 by symmetry at some angles: Hz where the
  // sine is 0 (whatever is displayed), Ey where the sine or cosine is.
  const std::string kHzAngles = "an angle whose sine is not 0: the HZ component is 0 there";
  const std::string kEyAngles = "an angle whose sine and cosine are not 0: the EY component is 0 there";
  const std::string kOffsets = "greater than 0, up to 1000000 m";
  struct Case {
    int32_t field;
    const char* typed;
    std::string message;
    // The field's text after the focus left it: as typed, unless the
    // dialog took the number and wrote it in the field's format (the page
    // then refused it for a reason of its own).
    const char* shown = nullptr;
    int32_t clickedFirst = 0;  // a component or display button
  } const cases[] = {
      {1351, "0", "Number of models: \"0\" is out of range (allowed: from 1 to 1000)"},
      {1351, "1001", "Number of models: \"1001\" is out of range (allowed: from 1 to 1000)"},
      {1351, "2000", "Number of models: \"2000\" is out of range (allowed: from 1 to 1000)"},
      {1351, "", "Number of models: no value entered (allowed: from 1 to 1000)"},
      {1383, "0.5", "Current (A): \"0.5\" is out of range (allowed: 1 or more)"},
      {1383, "", "Current (A): no value entered (allowed: 1 or more)"},
      {1382, "2,5",
       "Length (m): \"2,5\" is not a number (the decimal mark is a point: \".\") (allowed: 1 or more)"},
      {1072, "", "Offset: no value entered (allowed: " + kOffsets + ")"},
      {1072, "0", "Offset: \"0\" is out of range (allowed: " + kOffsets + ")", "0.0"},
      {1072, "-5", "Offset: \"-5\" is out of range (allowed: " + kOffsets + ")", "-5.0"},
      // Farther than the computation holds.
      {1072, "1000001", "Offset: \"1000001\" is out of range (allowed: " + kOffsets + ")"},
      {1072, "3000000", "Offset: \"3000000\" is out of range (allowed: " + kOffsets + ")", "3e+06"},
      {1072, "1,5", "Offset: \"1,5\" is not a number (the decimal mark is a point: \".\")"},
      {1075, "180", "Tx/Offset Angle(deg): \"180\" is out of range (allowed: " + kHzAngles + ")", "180.0"},
      {1075, "", "Tx/Offset Angle(deg): no value entered (allowed: " + kHzAngles + ")"},
      {1075, "0", "Tx/Offset Angle(deg): \"0\" is out of range (allowed: " + kHzAngles + ")", "0.0", 1381},
      {1075, "-360", "Tx/Offset Angle(deg): \"-360\" is out of range (allowed: " + kHzAngles + ")", "-360.0", 1381},
      {1075, "90", "Tx/Offset Angle(deg): \"90\" is out of range (allowed: " + kEyAngles + ")", "90.0", 1007},
      {1075, "0", "Tx/Offset Angle(deg): \"0\" is out of range (allowed: " + kEyAngles + ")", "0.0", 1007},
      {1075, "270", "Tx/Offset Angle(deg): \"270\" is out of range (allowed: " + kEyAngles + ")", "270.0", 1007},
      {1075, "1,5", "Tx/Offset Angle(deg): \"1,5\" is not a number (the decimal mark is a point: \".\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " \"" + c.typed + "\"");
    const SuiteSettingsRecord before = SuiteSettings();
    boxes_.clear();
    const auto kept = [this, c] {
      EXPECT_EQ(Page(), kType);
      EXPECT_EQ(plat::getFocus(), Field(c.field));
      EXPECT_EQ(TrimTrailingBlanks(Text(c.field)), c.shown != nullptr ? c.shown : c.typed);
    };
    Steps({[this, c] {
             if (c.clickedFirst != 0) ClickField(c.clickedFirst);
           },
           Type(c.field, c.typed), Press(kNext), CloseBox(),
           [kept] {
             kept();
             plat::test::key(plat::vk::Return);  // Enter in the field presses "Next >"
           },
           CloseBox(), [this, kept] {
             kept();
             ClickField(kCancel);
           }});
    EXPECT_TRUE(Run());
    EXPECT_EQ(boxes_, (std::vector<std::string>{c.message, c.message}));
    const SuiteSettingsRecord& s = SuiteSettings();
    EXPECT_EQ(s.NSuite, before.NSuite);
    EXPECT_EQ(s.TxLength, before.TxLength);
    EXPECT_EQ(s.TxAmps, before.TxAmps);
    EXPECT_EQ(s.Offset, before.Offset);
    EXPECT_EQ(s.TxRxAngle, before.TxRxAngle);
    EXPECT_FALSE(SuiteResults().Snapshot.Valid);
  }
}

TEST_F(TypedValues, AcceptedValuesAreTakenAsTyped) {
  // An angle of 0 is fine for the EX component.
  SuiteSettings().IComponent = 1;
  Steps({Type(1351, "7"), Type(1383, "2.5"), Type(1072, "250"), Type(1075, "0"),
         [this] { plat::test::key(plat::vk::Return); },
         [this] {
           EXPECT_EQ(Page(), "Base Resistivity Model");
           ClickField(kCancel);
         }});
  EXPECT_TRUE(Run());
  const SuiteSettingsRecord& s = SuiteSettings();
  EXPECT_EQ(s.NSuite, 7);
  EXPECT_EQ(s.TxAmps, 2.5f);
  EXPECT_EQ(s.Offset, 250.0f);
  EXPECT_EQ(s.TxRxAngle, 0.0f);
  EXPECT_TRUE(boxes_.empty());

  // An angle suite is measured at its members' angles, which its own page
  // judges: EY at the angle typed here (90 degrees) is taken for it.
  Steps({Type(1075, "90"), [this] { ClickField(1007); }, [this] { ClickField(1039); },
         [this] { plat::test::key(plat::vk::Return); },
         [this] {
           EXPECT_EQ(Page(), "Base Resistivity Model");
           ClickField(kCancel);
         }});
  EXPECT_TRUE(Run());
  EXPECT_EQ(s.ISuiteType, 5);
  EXPECT_EQ(s.TxRxAngle, 90.0f);
  EXPECT_TRUE(boxes_.empty());
}

// A value the variation grid's cell cannot hold, typed and left by Down
// or by "Next >": a box names the row, the text and the numbers allowed,
// and the cursor stays on that cell with the text selected, so that the
// next value typed mends that row and every later one lands in its own.
// An empty row found by "Next >" takes the cursor to itself the same way.
TEST_F(TypedValues, TheVariationGridRefusesACellWhereItStands) {
  static const std::string kVariation = "Suite Parameter Variation";
  // The values the page takes for a resistivity.
  const std::string resistivity = " (allowed: greater than 0)";
  struct Case {
    const char* typed;
    bool byNext;  // left by "Next >" rather than by Down
    std::string message;
  } const cases[] = {
      {"1,5", false, "Value, row 1: \"1,5\" is not a number (the decimal mark is a point: \".\")" + resistivity},
      {"1E40", false, "Value, row 1: \"1E40\" is too large (the largest number that fits is 3.4e+38)" + resistivity},
      {"1,5", true, "Value, row 1: \"1,5\" is not a number (the decimal mark is a point: \".\")" + resistivity},
      {"1E40", true, "Value, row 1: \"1E40\" is too large (the largest number that fits is 3.4e+38)" + resistivity},
  };
  const auto inCell = [this](int32_t row) {
    const plat::Hwnd f = plat::getFocus();
    EXPECT_TRUE(plat::isChild(Field(1006), f));
    EXPECT_EQ(WGridInfoItem(1006, 5), row);
    return f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.byNext ? " Next" : " Down"));
    SuiteSettings().VParam.fill(0.0f);
    boxes_.clear();
    Steps({Press(kNext), Press(kNext),
           [this, c] {
             plat::test::click(plat::test::Button::Left, Cell(1006, 2, 1));
             plat::test::key('A', plat::test::kCtrl);
             plat::test::typeText(c.typed);
             if (c.byNext) ClickField(kNext);
             else plat::test::key(plat::vk::Down);
           },
           CloseBox(),
           [this, c, inCell] {
             EXPECT_EQ(Page(), kVariation);
             const plat::Hwnd cell = inCell(1);
             EXPECT_EQ(plat::getWindowText(cell), c.typed);
             // The whole text is selected: what is typed replaces it.
             plat::test::typeText("5");
             plat::test::key(plat::vk::Down);
             plat::test::typeText("6");
             plat::test::key(plat::vk::Down);
           },
           [this, inCell] {
             inCell(3);
             ClickField(kNext);
           },
           [this] {
             EXPECT_EQ(Page(), "Curve Generation Abscissa");
             ClickField(kCancel);
           }});
    EXPECT_TRUE(Run());
    EXPECT_EQ(boxes_, std::vector<std::string>{c.message});
    const auto& v = SuiteSettings().VParam;
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 3), (std::vector<float>{5.0f, 6.0f, 3.0f}));
  }

  // Row 2 emptied: "Next >" names it in a box and the cursor goes there.
  SetWinMsgHook(nullptr);
  SuiteSettings().VParam.fill(0.0f);
  boxes_.clear();
  Steps({Press(kNext), Press(kNext),
         [this] {
           plat::test::click(plat::test::Button::Left, Cell(1006, 2, 2));
           plat::test::key('A', plat::test::kCtrl);
           plat::test::key(plat::vk::Delete);
           plat::test::key(plat::vk::Up);
         },
         Press(kNext), CloseBox(),
         [this, inCell] {
           EXPECT_EQ(boxes_, std::vector<std::string>{"Undefined cell, please re-enter: row 2 is empty (allowed: greater than 0)"});
           EXPECT_EQ(Page(), kVariation);
           inCell(2);
           plat::test::typeText("7");
           ClickField(kNext);
         },
         [this] { ClickField(kCancel); }});
  EXPECT_TRUE(Run());
  const auto& v = SuiteSettings().VParam;
  EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 3), (std::vector<float>{1.0f, 7.0f, 3.0f}));
}

// An offset suite's member values are offsets the computation takes: one
// beyond the farthest, typed into its cell, is refused by "Next >" with the
// row, the text and the offsets allowed, and the cursor stays there; the
// farthest itself is taken. (Before, the page took it and the computation
// refused every member after the pages had closed.)
TEST_F(TypedValues, AnOffsetSuiteTakesOnlyOffsetsTheComputationHolds) {
  SetWinMsgHook(nullptr);  // the page's message in its box, as the user sees it
  SuiteSettingsRecord& s = SuiteSettings();
  s.ISuiteType = 4;
  s.NSuite = 3;
  s.VParam.fill(0.0f);
  s.VParam[0] = 500.0f;
  s.VParam[1] = 1000.0f;
  s.VParam[2] = 2000.0f;
  Steps({Press(kNext), Press(kNext),
         [this] {
           EXPECT_EQ(Page(), "Suite Parameter Variation");
           plat::test::click(plat::test::Button::Left, Cell(1006, 2, 2));
           plat::test::key('A', plat::test::kCtrl);
           plat::test::typeText("1000001");
           ClickField(kNext);
         },
         CloseBox(),
         [this] {
           EXPECT_EQ(Page(), "Suite Parameter Variation");
           EXPECT_EQ(WGridInfoItem(1006, 5), 2);
           plat::test::typeText("1000000");
           ClickField(kNext);
         },
         [this] {
           EXPECT_EQ(Page(), "Curve Generation Abscissa");
           ClickField(kCancel);
         }});
  EXPECT_TRUE(Run());
  EXPECT_EQ(boxes_, std::vector<std::string>{"Illegal Cell Value, please re-enter: row 2 holds \"1000001\" (allowed: "
                                             "greater than 0, up to 1000000 m)"});
  EXPECT_EQ(std::vector<float>(s.VParam.begin(), s.VParam.begin() + 3),
            (std::vector<float>{500.0f, 1.0e6f, 2000.0f}));
}

// The whole suite by keys alone: Enter presses "Next >" from a field and
// from a grid cell not being edited, Enter in an edited cell moves down,
// Escape takes an edit back, Tab and Shift+Tab leave and enter the grid,
// Alt+F is "Finish"; Escape on a page with nothing edited is Cancel.
TEST_F(TypedValues, TheSuiteByKeyboardAlone) {
  const auto inGrid = [this](int32_t grid) {
    const plat::Hwnd f = plat::getFocus();
    return f == Field(grid) || plat::isChild(Field(grid), f);
  };
  Steps({[this] {
           EXPECT_EQ(Page(), kType);
           EXPECT_EQ(plat::getFocus(), Field(1351));
           plat::test::key('A', plat::test::kCtrl);
           plat::test::typeText("3");
           plat::test::key(plat::vk::Return);
         },
         [this, inGrid] {
           EXPECT_EQ(Page(), "Base Resistivity Model");
           EXPECT_TRUE(inGrid(1364));
           plat::test::key('A', plat::test::kCtrl);
           plat::test::typeText("50");
           plat::test::key(plat::vk::Return);  // edited: the value is kept and the next row is current
         },
         [this] {
           EXPECT_EQ(WGridInfoItem(1364, 5), 2);
           plat::test::typeText("7");
           plat::test::key(plat::vk::Escape);  // the edit is taken back; the page stays
         },
         [this, inGrid] {
           EXPECT_EQ(Page(), "Base Resistivity Model");
           EXPECT_EQ(Column(1364, 2, 3), (std::vector<float>{50.0f, 10.0f, 1000.0f}));
           plat::test::key(plat::vk::Tab);
         },
         [this, inGrid] {
           EXPECT_FALSE(inGrid(1364));
           EXPECT_EQ(plat::getFocus(), Field(1019));  // "Add To", the control after the grid
           plat::test::key(plat::vk::Tab, plat::test::kShift);
         },
         [this, inGrid] {
           EXPECT_TRUE(inGrid(1364));
           plat::test::key(plat::vk::Return);  // nothing edited: "Next >"
         },
         [this, inGrid] {
           EXPECT_EQ(Page(), "Suite Parameter Variation");
           EXPECT_TRUE(inGrid(1006));
           plat::test::key(plat::vk::Return);
         },
         [this] {
           EXPECT_EQ(Page(), "Curve Generation Abscissa");
           plat::test::key('F', plat::test::kAlt);
         }});
  EXPECT_FALSE(Run());
  const SuiteResultsRecord& r = SuiteResults();
  EXPECT_TRUE(r.Snapshot.Valid);
  EXPECT_EQ(r.Snapshot.NSuite, 3);
  EXPECT_EQ(r.Snapshot.Computed, 3);
  EXPECT_EQ(SuiteBaseModel().Primary.Model.Value(1), 50.0f);
  EXPECT_EQ(SuiteBaseModel().Primary.Model.Value(2), 10.0f);
  EXPECT_TRUE(boxes_.empty());

  Steps({[] { plat::test::key(plat::vk::Escape); }});
  EXPECT_TRUE(Run());
}

}  // namespace
}  // namespace suitetest
