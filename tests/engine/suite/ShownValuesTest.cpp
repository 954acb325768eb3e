// Every value a page of the suite takes is shown so that it reads back as
// the value: the pages open with the settings' values or have values typed
// into them by keys, each field's or cell's text is read with the C
// library's own reader, and "Next >" takes the page as shown. A value a
// page took is never refused when the pages open again.
#include "tests/engine/suite/PagesFixture.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <map>

#include "VOZUVar/Strings.h"

namespace suitetest {
namespace {

constexpr int32_t kTxLength = 1382, kTxAmps = 1383, kRxLength = 1384, kRxArea = 1071, kOffset = 1072, kAngle = 1075,
                  kStart = 1360, kEnd = 1362;

float& Setting(int32_t field) {
  SuiteSettingsRecord& s = SuiteSettings();
  switch (field) {
    case kTxLength: return s.TxLength;
    case kTxAmps: return s.TxAmps;
    case kRxLength: return s.RxLength;
    case kRxArea: return s.RxArea;
    case kOffset: return s.Offset;
    case kStart: return s.AbStart;
    case kEnd: return s.AbEnd;
    default: return s.TxRxAngle;
  }
}

class ShownValues : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    ThreeLayerSuite(2);
  }
  // The page's settings at values every field shows as they are.
  static void Plain() {
    SuiteSettingsRecord& s = SuiteSettings();
    s.TxLength = s.RxLength = s.RxArea = s.TxAmps = 1.0f;
    s.Offset = 1000.0f;
    s.TxRxAngle = 90.0f;
    s.AbStart = 0.001f;
    s.AbEnd = 10.0f;
  }
  // A field's text read independently of the toolkit; NAN for a text that
  // is not wholly a number.
  float Shown(int32_t field) const {
    const std::string text(TrimTrailingBlanks(Text(field)));
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    return text.empty() || *end != '\0' ? NAN : v;
  }
  // A step that checks each field shows its setting.
  std::function<void()> ShowsSettings(std::vector<int32_t> fields) {
    return [this, fields] {
      for (int32_t f : fields) EXPECT_EQ(Shown(f), Setting(f)) << f << " shows \"" << Text(f) << "\"";
    };
  }
  // "Next >" pressed on the page opened by `page`: true when it took the
  // page without a message (a message is closed and the page cancelled).
  template <class Page>
  bool Taken(std::vector<int32_t> fields, Page page) {
    boxes_.clear();
    Steps({ShowsSettings(fields), Press(kNext), CloseBox(), Press(kCancel)});
    int32_t exit = 0;
    bool cancelled = true;
    page(exit, cancelled);
    DropSteps();
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    return exit == kNext && !cancelled && boxes_.empty();
  }
};

const std::vector<int32_t> kTypeFields = {kTxLength, kTxAmps, kRxLength, kRxArea, kOffset, kAngle};

// Each field at the edges of what it takes and at values its own format
// rounds or has no room for.
TEST_F(ShownValues, EveryFieldShowsItsValueSoThatItReadsBack) {
  const struct Case {
    int32_t field;
    float value;
  } cases[] = {
      {kTxLength, 1.0f},   {kTxLength, 1.25f},     {kTxLength, 1.0e8f},     {kTxLength, 123456792.0f},
      {kTxLength, FLT_MAX}, {kTxAmps, 1.2345678f}, {kTxAmps, 1.0e8f},       {kTxAmps, FLT_MAX},
      {kRxLength, 1.05f},  {kRxLength, 1.0e8f},    {kRxLength, FLT_MAX},    {kRxArea, 1.5f},
      {kRxArea, 1.0e11f},  {kRxArea, FLT_MAX},     {kOffset, 1.0e-6f},      {kOffset, 0.25f},
      {kOffset, 1449.0f},  {kOffset, 999999.9f},   {kOffset, 1.0e6f},       {kAngle, 64.77f},
      {kAngle, 0.001f},    {kAngle, 89.99999f},    {kAngle, 123456.7f},     {kAngle, -1.0e7f},
      {kStart, 1.0e-30f},  {kStart, 1.2345678e-6f}, {kStart, 1.0e-8f},     {kEnd, 1.0e-5f},
      {kEnd, 9.876543e-2f}, {kEnd, 1.0e-16f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + ShortestText(c.value));
    Plain();
    if (c.field == kEnd && c.value < 1.0e-3f) SuiteSettings().AbStart = c.value / 100.0f;
    if (c.field == kStart) SuiteSettings().AbEnd = c.value * 1000.0f;
    Setting(c.field) = c.value;
    std::map<int32_t, float> before;
    for (int32_t f : {kTxLength, kTxAmps, kRxLength, kRxArea, kOffset, kAngle, kStart, kEnd}) before[f] = Setting(f);
    if (c.field == kStart || c.field == kEnd)
      EXPECT_TRUE(Taken({kStart, kEnd}, [](int32_t& e, bool& x) { MODELSUITEABS(e, x); }));
    else
      EXPECT_TRUE(Taken(kTypeFields, [](int32_t& e, bool& x) { MODELSUITETYPE(e, x); }));
    for (const auto& [f, v] : before) EXPECT_EQ(Setting(f), v) << f;
  }
}

// The variation page's cells show the members' values so that they read
// back, and "Next >" takes them as they are.
TEST_F(ShownValues, EveryMemberValueShowsSoThatItReadsBack) {
  const std::vector<float> values = {0.33333334f, 1.2345678f, 123456.79f, 3.0e-7f, 1.0e-30f, FLT_MAX};
  SuiteSettingsRecord& s = SuiteSettings();
  s.ISuiteType = 1;  // a layer's resistivity: any value above 0
  s.NSuite = static_cast<int32_t>(values.size());
  std::copy(values.begin(), values.end(), s.VParam.begin());
  Steps({[this, &values] {
           for (size_t i = 0; i < values.size(); ++i) {
             std::string text(64, ' ');
             WGridGetCellString(1006, 2, static_cast<int32_t>(i + 1), text);
             text = TrimTrailingBlanks(text);
             EXPECT_EQ(std::strtof(text.c_str(), nullptr), values[i]) << "row " << i + 1 << " shows \"" << text << "\"";
           }
         },
         Press(kNext), [this] {
           ADD_FAILURE() << "refused: " << (ShownMessages().empty() ? std::string() : ShownMessages().back());
           ClickField(kCancel);
         }});
  int32_t exit = 0;
  bool cancelled = true;
  MODELSUITEVARY(0.0f, 1.0f, 10.0f, 8, false, 10, exit, cancelled);
  DropSteps();
  EXPECT_EQ(exit, kNext);
  EXPECT_EQ(std::vector<float>(s.VParam.begin(), s.VParam.begin() + 6), values);
}

// A value typed by keys shows, once the focus leaves its field, so that it
// reads back as the value typed, and "Next >" takes it.
TEST_F(ShownValues, ATypedValueShowsSoThatItReadsBack) {
  const struct Case {
    int32_t field;
    const char* typed;
  } cases[] = {
      {kTxLength, "1.25"},   {kTxLength, "1E8"},  {kTxAmps, "1.2345678"}, {kRxLength, "1.05"},
      {kRxArea, "1E11"},     {kRxArea, "2.5"},    {kOffset, "123456.7"},  {kOffset, "0.25"},
      {kAngle, "64.77"},     {kAngle, "-1E7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " \"" + c.typed + "\"");
    Plain();
    const float typed = std::strtof(c.typed, nullptr);
    boxes_.clear();
    Steps({[this, c] {
             ClickField(c.field);
             plat::test::key('A', plat::test::kCtrl);
             plat::test::typeText(c.typed);
             plat::test::key(plat::vk::Tab);
           },
           [this, c, typed] { EXPECT_EQ(Shown(c.field), typed) << "shows \"" << Text(c.field) << "\""; },
           Press(kNext), CloseBox(), Press(kCancel)});
    int32_t exit = 0;
    bool cancelled = true;
    MODELSUITETYPE(exit, cancelled);
    DropSteps();
    EXPECT_EQ(exit, kNext);
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    EXPECT_EQ(Setting(c.field), typed);
  }
}

// A length typed by keys is computed with, and when the pages open again
// the field shows it so that it reads back and "Next >" takes it.
TEST_F(ShownValues, ATypedValueOpensAgainAsItWasTaken) {
  Plain();
  Steps({[this] {
           ClickField(kTxLength);
           plat::test::key('A', plat::test::kCtrl);
           plat::test::typeText("1E8");
         },
         Press(kNext), Press(kNext), Press(kNext), Press(kNext)});
  EXPECT_FALSE(Run());
  EXPECT_EQ(SuiteSettings().TxLength, 1.0e8f);
  EXPECT_TRUE(SuiteResults().Snapshot.Valid);
  EXPECT_TRUE(Taken(kTypeFields, [](int32_t& e, bool& x) { MODELSUITETYPE(e, x); }));
  EXPECT_EQ(SuiteSettings().TxLength, 1.0e8f);
}

}  // namespace
}  // namespace suitetest
