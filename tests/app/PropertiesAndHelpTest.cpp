// View Properties as a user meets it, by keys: what its refusals say, that
// every range they give is taken whole, that a walk through its fields
// with nothing typed changes nothing; and help topics that say what their
// commands do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/help/Help.h"
#include "tests/app/AppFixture.h"
#include "toolkit/dialogs/DialogFields.h"
#include "toolkit/dialogs/DialogTable.h"

namespace {

using apptest::AppTest;

constexpr int32_t kDialog = 125, kTabs = 1089, kApply = 1090;

class PropertiesTest : public AppTest {
 protected:
  struct Typed {
    int32_t page, field;
    std::string text;
  };
  // Types each text into its field (its page shown first), as a user does:
  // a click into the field, its text selected and typed over.
  static void TypeAll(const std::vector<Typed>& all) {
    for (const Typed& t : all) {
      WDialogSelect(kDialog);
      if (t.page != kDialog) {
        WDialogSetTab(kTabs, t.page);
        WDialogSelect(t.page);
      }
      ClickField(t.field);
      plat::test::key(plat::vk::Home);
      plat::test::key(plat::vk::End, plat::test::kShift);
      if (t.text.empty()) plat::test::key(plat::vk::Delete);
      else plat::test::typeText(t.text);
    }
  }
  // View Properties opened, the texts typed and Return pressed (OK, the
  // default button). The texts of the boxes shown; a box is closed with
  // Return and the dialog then with Escape (Cancel). True when the dialog
  // closed at once (OK took the values).
  bool TypeAndOk(const std::vector<Typed>& all, std::vector<std::string>& boxes) {
    plat::test::clearShownDialogs();
    Steps({[&all] {
             TypeAll(all);
             plat::test::key(plat::vk::Return);
           },
           [] { plat::test::key(plat::vk::Return); }, [] { plat::test::key(plat::vk::Escape); }});
    Menu(40021);
    const bool closedAtOnce = steps_->size() == 2;
    steps_->clear();
    boxes.clear();
    for (const plat::test::ShownDialog& d : plat::test::shownDialogs())
      if (d.kind == "message box") boxes.push_back(d.text);
    return closedAtOnce;
  }
};

// The values a message's "allowed: ..." says: its two ends and one
// between them (not 0 where the message leaves 0 out), as texts to type.
std::vector<std::string> ValuesInside(const std::string& message) {
  const size_t at = message.find("(allowed: ");
  if (at == std::string::npos) return {};
  std::string rest = message.substr(at + 10);
  auto number = [&rest] {
    const size_t end = rest.find_first_of(" ,)");
    const std::string n = rest.substr(0, end);
    rest.erase(0, end);
    return n;
  };
  if (rest.rfind("from ", 0) != 0) return {number()};
  rest.erase(0, 5);
  const std::string low = number();
  if (rest.rfind(" to ", 0) != 0) return {};
  rest.erase(0, 4);
  const std::string high = number();
  const bool integers = low.find_first_of(".e") == std::string::npos && high.find_first_of(".e") == std::string::npos;
  const double a = std::strtod(low.c_str(), nullptr), b = std::strtod(high.c_str(), nullptr);
  double mid = integers ? std::floor((a + b) / 2.0) : (a + b) / 2.0;
  if (rest.rfind(", but not 0", 0) == 0 && mid == 0.0) mid = b / 2.0;
  char text[40];
  std::snprintf(text, sizeof text, integers ? "%.0f" : "%.6g", mid);
  return {low, text, high};
}

// Each refusal names the field, the text as typed and the values the page
// takes there: a number too large for any field is told so, not called no
// number; the decades of a log axis are those its first decade leaves (and
// the other way round), naming the other field's value. Every range a
// message gives is taken whole: its ends and a value between them, typed
// into the same field with the same other values, close the dialog with
// OK and are what the page then holds.
TEST_F(PropertiesTest, EachRefusalSaysTheValuesThatHoldAndTheyAreAllTaken) {
  Start();
  ASSERT_FALSE(ModelGraphFrame()[0].YLog);  // the linear depth page
  const GraphFrame& cf = CurveGraphFrame()[0];
  const GraphFrame& mf = ModelGraphFrame()[0];
  const DisplaySettingsRecord& d = DisplaySettings();
  const int32_t rhoaFirst = cf.YExponentOrMinor, timeDecades = cf.XDivisions;
  const std::string tail = ": the axis ends at 10^(First decade + Decades), at most 10^38)";
  const std::string many(10000, '9');
  struct Case {
    std::vector<Typed> before;  // the other fields' texts
    Typed typed;
    std::string message;
    std::function<double()> held;  // the value the page holds once taken; none: no range said
  };
  auto rhoaDecades = [&] { return static_cast<double>(cf.YDivisions); };
  const std::vector<Case> cases = {
      {{},
       {121, 1081, "0"},
       "Rho-A, Decades: \"0\" is out of range (allowed: from 1 to " + std::to_string(38 - rhoaFirst) +
           " with First decade " + std::to_string(rhoaFirst) + tail,
       rhoaDecades},
      {{{121, 1082, "-8"}},
       {121, 1081, "100"},
       "Rho-A, Decades: \"100\" is out of range (allowed: from 1 to 46 with First decade -8" + tail,
       rhoaDecades},
      {{{122, 1113, "37"}},
       {122, 1112, "11"},
       "Time, Decades: \"11\" is out of range (allowed: 1 with First decade 37" + tail,
       [&] { return static_cast<double>(cf.XDivisions); }},
      {{},
       {122, 1113, "40"},
       "Time, First decade (10^n), n: \"40\" is out of range (allowed: from -37 to " +
           std::to_string(38 - timeDecades) + " with Decades " + std::to_string(timeDecades) + tail,
       [&] { return static_cast<double>(cf.XExponentOrMinor); }},
      {{{124, 1108, "3"}},
       {124, 1109, ""},
       "Rho, First decade (10^n), n: no value entered (allowed: from -37 to 35 with Decades 3" + tail,
       [&] { return static_cast<double>(mf.XExponentOrMinor); }},
      {{},
       {121, 1092, "1E400"},
       "Rho-A, Size (cm): \"1E400\" is too large (allowed: from 0.0254 to 20.32)",
       [&] { return d.HIDATV * 2.54; }},
      {{},
       {121, 1099, "-1E400"},
       "Rho-A, Offset (cm): \"-1E400\" is too small (allowed: from -25.4 to 25.4)",
       [&] { return d.OFFDATV * 2.54; }},
      {{},
       {kDialog, 1115, "1" + many},
       "Data set name size (cm): \"1" + many + "\" is too large (allowed: from 0.0254 to 20.32)",
       [&] { return d.HICNAME * 2.54; }},
      {{}, {kDialog, 1256, "50"}, "Line Width: \"50\" is out of range (allowed: from 1 to 20)",
       [&] { return static_cast<double>(d.LineWidth); }},
      {{},
       {236, 1111, "1000"},
       "Linear Depth, Minor divisions: \"1000\" is out of range (allowed: from 0 to 100)",
       [&] { return static_cast<double>(mf.YExponentOrMinor); }},
      // No range: the number the field holds at most.
      {{}, {236, 1260, "-1E400"},
       "Linear Depth, First value: \"-1E400\" is too small (the smallest number that fits is -3.4e+38) (allowed: a "
       "number)",
       nullptr},
      {{{236, 1260, "0"}, {236, 1110, "3"}},
       {236, 1261, "0"},
       "Linear Depth, Step: \"0\" is out of range (allowed: from -1.1e+38 to 1.1e+38, but not 0: the axis ends at "
       "First value + Major divisions x Step)",
       [&] { return static_cast<double>(mf.YStep); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 80));
    // Each from a fresh start: the values taken before stay out of it.
    EndRun();
    BeginRun();
    Start();
    std::vector<Typed> all = c.before;
    all.push_back(c.typed);
    std::vector<std::string> boxes;
    EXPECT_FALSE(TypeAndOk(all, boxes));
    ASSERT_EQ(boxes.size(), 1u);
    std::string box = boxes[0];
    std::replace(box.begin(), box.end(), '\n', ' ');
    EXPECT_EQ(box, c.message);
    if (!c.held) continue;
    const std::vector<std::string> inside = ValuesInside(c.message);
    EXPECT_FALSE(inside.empty());
    for (const std::string& v : inside) {
      SCOPED_TRACE(v);
      all.back().text = v;
      EXPECT_TRUE(TypeAndOk(all, boxes));
      EXPECT_TRUE(boxes.empty()) << boxes.front();
      const double want = std::strtod(v.c_str(), nullptr);
      EXPECT_NEAR(c.held(), want, std::fabs(want) * 1e-6);
    }
  }
}

// A walk through every field of every page by Tab (the pages changed by
// the arrow keys on their tabs) with nothing typed leaves Apply off and,
// closed with OK, every setting as it was, to the bit: sizes and offsets
// shown in centimetres are not read back through a rounding. A size typed
// anew turns Apply on.
TEST_F(PropertiesTest, ATabWalkWithNothingTypedChangesNothing) {
  // Sizes and offsets whose centimetres do not come back to the same
  // inches.
  testsupport::WriteFile(program_ + ".INI",
                         "HICNAME=    0.4500\r\nHIDATV=    0.4500\r\nHIDATH=    0.9000\r\nHIMODV=    0.2100\r\n"
                         "HIMODH=    0.2300\r\nOFFDATV=    0.4300\r\nOFFDATH=   -0.4500\r\nOFFMODV=    0.2100\r\n"
                         "OFFMODH=    0.9000\r\n");
  Start();
  const DisplaySettingsRecord before = DisplaySettings();
  ASSERT_EQ(before.HIDATV, 0.45f);
  const GraphFrame curve = CurveGraphFrame()[0], model = ModelGraphFrame()[0];
  std::vector<std::string> walk;
  std::set<int32_t> pages;
  bool applyOn = false, lastPageDone = false;
  int32_t left = 200;
  std::function<void()> step = [&] {
    WDialogSelect(kDialog);
    int32_t page = 0;
    WDialogGetTab(kTabs, page);
    pages.insert(page);
    const int32_t focus = static_cast<int32_t>(plat::getWindowId(plat::getFocus()));
    walk.push_back(std::to_string(page) + ":" + std::to_string(focus));
    applyOn = applyOn || plat::isWindowEnabled(YYFieldWindow(kApply));
    // Once round every page (the last one's fields end with 1109): OK.
    lastPageDone = lastPageDone || (page == 124 && focus == 1109);
    if (lastPageDone && focus == 1) {
      plat::test::key(plat::vk::Return);
      return;
    }
    if (--left == 0) {
      plat::test::key(plat::vk::Escape);
      return;
    }
    const bool leavingPage = focus == kTabs && walk.size() > 1 && walk[walk.size() - 2].find(":1089") == std::string::npos;
    plat::test::key(leavingPage ? plat::vk::Right : plat::vk::Tab);
    Steps({step});
  };
  Steps({step});
  Menu(40021);
  EXPECT_EQ(pages, (std::set<int32_t>{121, 122, 124, 236}));
  EXPECT_GT(left, 0) << "the walk did not reach OK";
  EXPECT_FALSE(applyOn);
  // Every field the user can type into was passed.
  std::set<int32_t> passed;
  for (const std::string& w : walk) passed.insert(std::stoi(w.substr(w.find(':') + 1)));
  for (int32_t field : {1078, 1092, 1099, 1081, 1082, 1086, 1101, 1103, 1112, 1113, 1087, 1105, 1107, 1110, 1111,
                        1260, 1261, 1088, 1084, 1080, 1108, 1109, 1115, 1256})
    EXPECT_EQ(passed.count(field), 1u) << field;
  const DisplaySettingsRecord& d = DisplaySettings();
  for (const auto& [name, was, now] : std::vector<std::tuple<const char*, float, float>>{
           {"HICNAME", before.HICNAME, d.HICNAME}, {"HIDATV", before.HIDATV, d.HIDATV},
           {"HIDATH", before.HIDATH, d.HIDATH},    {"HIMODV", before.HIMODV, d.HIMODV},
           {"HIMODH", before.HIMODH, d.HIMODH},    {"OFFDATV", before.OFFDATV, d.OFFDATV},
           {"OFFDATH", before.OFFDATH, d.OFFDATH}, {"OFFMODV", before.OFFMODV, d.OFFMODV},
           {"OFFMODH", before.OFFMODH, d.OFFMODH}})
    EXPECT_EQ(now, was) << name;
  EXPECT_EQ(d.LineWidth, before.LineWidth);
  EXPECT_EQ(ModelGraphFrame()[0].YStart, model.YStart);
  EXPECT_EQ(ModelGraphFrame()[0].YStep, model.YStep);
  EXPECT_EQ(CurveGraphFrame()[0].YDivisions, curve.YDivisions);
  EXPECT_EQ(CurveGraphFrame()[0].YExponentOrMinor, curve.YExponentOrMinor);

  // A size typed anew and left: Apply is on.
  bool applyAfterTyping = false;
  Steps({[] {
           TypeAll({{121, 1092, "1.5"}});
           plat::test::key(plat::vk::Tab);
         },
         [&] {
           WDialogSelect(kDialog);
           applyAfterTyping = plat::isWindowEnabled(YYFieldWindow(kApply));
           plat::test::key(plat::vk::Escape);
         }});
  Menu(40021);
  EXPECT_TRUE(applyAfterTyping);
}

// The help topics of the menu's commands without a handler say that they
// do nothing, and choosing them indeed changes nothing and writes nothing.
// Each topic is reached in the help window's list by keys.
TEST_F(PropertiesTest, HelpSaysWhatTheCommandsWithoutAHandlerDo) {
  testsupport::WriteFile(program_ + ".HLP", testsupport::ReadFile(QUILLON_SOURCE_DIR "/resources/ProgramHelp.hlp"));
  Start();
  const plat::Surface page = Picture();
  auto files = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.insert(e.path().filename());
    return names;
  };
  const std::set<std::string> before = files();
  for (const int32_t command : {40003, 40005}) {
    SCOPED_TRACE(command);
    Menu(40057);
    const plat::HelpViewerState& help = plat::helpViewerState();
    ASSERT_TRUE(help.window);
    plat::setFocus(help.topicList);
    plat::test::key(plat::vk::Home);
    Drain();
    for (int i = 0; i < 40 && help.topic != command; ++i) {
      plat::test::key(plat::vk::Down);
      Drain();
    }
    ASSERT_EQ(help.topic, command);
    const std::string text = plat::getWindowText(help.text);
    EXPECT_NE(text.find("This command is not built: choosing it does nothing"), std::string::npos) << text;
    EXPECT_EQ(text.find("Writes"), std::string::npos) << text;
    EXPECT_EQ(text.find("Shows"), std::string::npos) << text;
    plat::winHelp({}, "", plat::help::Quit, 0);
    // What the topic says.
    apptest::Notices().clear();
    plat::test::clearShownDialogs();
    Menu(command);
    EXPECT_TRUE(apptest::Notices().empty());
    EXPECT_TRUE(plat::test::shownDialogs().empty());
    EXPECT_EQ(Picture().pixels, page.pixels);
    EXPECT_EQ(files(), before);
  }
}

}  // namespace
