// What the program says when it refuses what a user typed: the whole
// program run from an input script that types into the real pages by keys
// and closes each box with Return. Every box names the field, quotes the
// text exactly as it was typed and says the values the field takes in
// plain words.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/app/AppFixture.h"
#include "tests/support/OrdinaryUser.h"

namespace {

using apptest::AppTest;
using apptest::Notices;

class Messages : public AppTest {
 protected:
  // The program from start-up to its exit, driven by the script; the texts
  // of the boxes it showed.
  std::vector<std::string> Run(const std::string& script) { return RunScript(script); }
};

// Every page of the suite, typed into by keys: each refusal's box names
// the field, quotes the text as typed (not as the field reformatted it,
// "0" rather than "0.0") and the values that field takes, in words;
// Return closes it and what is typed next mends the field.
TEST_F(Messages, EveryPageQuotesWhatWasTypedAndTheValuesItsFieldTakes) {
  const std::vector<std::string> boxes = Run(R"(# The type page: the focus is in "Number of models". Each refused
# text is left by "Next >" (Alt+N); Return closes the box, and the text
# typed next replaces the refused one, selected in its field.
key Ctrl+A
text "0"
key Alt+N
key Return
text "5"
key Tab
key Ctrl+A
text "0,5"
key Alt+N
key Return
text "0.5"
key Alt+N
key Return
text "100"
key Tab
key Ctrl+A
text "1E39"
key Alt+N
key Return
text "1"
key Tab
key Tab
key Ctrl+A
key Delete
key Alt+N
key Return
text "1"
key Tab
key Ctrl+A
text "0"
key Tab
key Alt+N
key Return
text "500"
key Tab
key Ctrl+A
text "180"
key Alt+N
key Return
text "90"
key Alt+N
# The base model: the focus is in the resistivity of layer 1.
key Ctrl+A
text "1,5"
key Alt+N
key Return
text "-5"
key Down
key Alt+N
key Return
key Ctrl+A
text "100"
key Right
text "1,5"
key Alt+N
key Return
text "150"
key Down
key Left
text "10"
key Right
text "100"
key Down
key Left
text "300"
key Down
key Tab
key Tab
key Tab
key Tab
key Tab
key Tab
key Tab
key Ctrl+A
text "9"
key Alt+N
key Return
text "2"
key Alt+N
# The members' values: the focus is in row 1.
key Ctrl+A
text "1,5"
key Alt+N
key Return
text "0"
key Down
key Alt+N
key Return
key Ctrl+A
text "3"
key Down
key Alt+N
# The time range: the focus is in its start. Left by Tab, the start shows
# in its format; the box still quotes what was typed.
key Ctrl+A
text "0"
key Tab
key Alt+F
key Return
key Ctrl+A
text "0.001"
key Alt+F
wait 500
menu 40001
)");
  const std::string comma = " is not a number (the decimal mark is a point: \".\")";
  const std::vector<std::string> want = {
      "Number of models: \"0\" is out of range (allowed: from 1 to 1000)",
      "Length (m): \"0,5\"" + comma + " (allowed: 1 or more)",
      "Length (m): \"0.5\" is out of range (allowed: 1 or more)",
      "Current (A): \"1E39\" is too large (the largest number that fits is 3.4e+38) (allowed: 1 or more)",
      "Area (m\xB2): no value entered (allowed: 1 or more)",
      // Shown as "0.0" once the focus left it; quoted as typed.
      "Offset: \"0\" is out of range (allowed: greater than 0, up to 1000000 m)",
      "Tx/Offset Angle(deg): \"180\" is out of range (allowed: an angle whose sine is not 0: the HZ component is 0 "
      "there)",
      // A resistivity's cell offers what a resistivity takes, not every
      // number a cell can hold.
      "Rho, row 1: \"1,5\"" + comma + " (allowed: greater than 0)",
      "Resistivity of layer 1: \"-5\" is out of range (allowed: greater than 0 ohm-m)",
      "Thickness, row 1: \"1,5\"" + comma + " (allowed: 0 or more)",
      "Layer for resistivity/thickness/depth: \"9\" is out of range: the resistivity of layer 9 is varied, which "
      "needs at least 9 layers, and the model has 3 (allowed: from 1 to 3)",
      "Value, row 1: \"1,5\"" + comma + " (allowed: greater than 0)",
      "Illegal Cell Value, please re-enter: row 1 holds \"0\" (allowed: greater than 0)",
      "Time values, starting at: \"0\" is out of range (allowed: from 1e-30 s, less than the end time 10.000 s and "
      "at most 15 decades below it)",
  };
  EXPECT_EQ(boxes, want);
  // Each mended value was taken, and the suite computed with them.
  const SuiteSettingsRecord& s = SuiteSettings();
  EXPECT_TRUE(MainState().Ended);
  EXPECT_EQ(s.NSuite, 5);
  EXPECT_EQ(s.TxLength, 100.0f);
  EXPECT_EQ(s.TxAmps, 1.0f);
  EXPECT_EQ(s.RxArea, 1.0f);
  EXPECT_EQ(s.Offset, 500.0f);
  EXPECT_EQ(s.TxRxAngle, 90.0f);
  EXPECT_EQ(s.ILayer, 2);
  EXPECT_EQ(s.VParam[0], 3.0f);
  EXPECT_EQ(s.AbStart, 0.001f);
  EXPECT_TRUE(SuiteResults().Snapshot.Valid);
}

// While a refusal's box is up, and after it, the field keeps the text as
// typed: the focus that the box takes and gives back must not reformat a
// refused "0,5" into the number 0.5 the box says it is not.
TEST_F(Messages, ARefusedTextStaysAsTypedWhileItsBoxIsUp) {
  std::vector<std::string> shown;
  const auto length = [&shown] {
    WDialogSelect(104);
    shown.push_back(plat::getWindowText(YYFieldWindow(1382)));
  };
  Steps({[] { plat::test::key(plat::vk::Tab); },
         [] {
           plat::test::key('A', plat::test::kCtrl);
           plat::test::typeText("0,5");
           plat::test::key('N', plat::test::kAlt);
         },
         [&] {
           length();
           plat::test::key(plat::vk::Return);
         },
         [&] {
           length();
           plat::test::key('C', plat::test::kAlt);
         }});
  Start();
  EXPECT_EQ(shown, (std::vector<std::string>{"0,5", "0,5"}));
  EXPECT_FALSE(SuiteResults().Snapshot.Valid);
}

// Folders that exist, nested until a file in them has a path of `length`
// characters, more than the system takes in one path; made and removed
// one level at a time, relative to the current folder.
class DeepFolders {
 public:
  DeepFolders(const std::string& base, size_t length) {
    const std::string file = "/suite.PRT";
    path_ = base;
    while (path_.size() + file.size() < length) {
      const size_t left = length - path_.size() - file.size() - 1;
      const std::string name(std::min<size_t>(left, 200), 'd');
      if (::mkdir(name.c_str(), 0755) != 0 || ::chdir(name.c_str()) != 0) break;
      names_.push_back(name);
      path_ += "/" + name;
    }
    for (size_t i = 0; i < names_.size(); ++i) EXPECT_EQ(::chdir(".."), 0);
  }
  ~DeepFolders() {
    for (const std::string& n : names_)
      if (::chdir(n.c_str()) != 0) return;
    for (auto n = names_.rbegin(); n != names_.rend(); ++n) {
      if (::chdir("..") != 0) return;
      ::rmdir(n->c_str());
    }
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::vector<std::string> names_;
};

// A file in an existing folder whose path is too long for the system: the
// file dialogs of both exports say the name is too long, alike (the .PRT
// export's said its folder did not exist), and nothing is written.
TEST_F(Messages, BothExportsSayAPathTooLongForTheSystemIsTooLong) {
  const DeepFolders deep(dir_.path(), 4856);
  const std::string prt = deep.path() + "/suite.PRT", dat = deep.path() + "/suite.DAT";
  ASSERT_EQ(prt.size(), 4856u);
  std::error_code ec;
  ASSERT_TRUE(std::filesystem::is_directory(std::filesystem::path(dir_.path()) / std::string(200, 'd'), ec));
  const std::vector<std::string> boxes = Run(R"(key Alt+N
key Alt+N
key Alt+N
key Alt+F
wait 500
file ")" + prt + R"("
file cancel
menu 40016
file ")" + dat + R"("
file cancel
menu 40004
menu 40001
)");
  const std::string tooLong = "The name is too long (4856 characters, at most 4095 fit).\nChoose a shorter name.";
  EXPECT_EQ(boxes, (std::vector<std::string>{prt + "\n" + tooLong, dat + "\n" + tooLong}));
  EXPECT_EQ(Status(1), "");
}

// A file the user may write, in a folder that takes no new file: a save
// writes its new file beside the old one first, so both exports refuse
// it, and the message says the folder is the reason, not the file (the
// system's "Permission denied" read as if the file were protected). The
// old file is kept. Checked as an ordinary user: root may write anywhere.
TEST_F(Messages, AWritableFileInAFolderThatTakesNoNewFileNamesTheFolder) {
  Start();
  const std::string folder = dir_ / "kept";
  std::filesystem::create_directory(folder);
  const std::string prt = folder + "/suite.PRT", dat = folder + "/suite.DAT";
  testsupport::WriteFile(prt, "old printout\n");
  testsupport::WriteFile(dat, "old data\n");
  ::chmod(prt.c_str(), 0666);
  ::chmod(dat.c_str(), 0666);
  testsupport::GiveToOrdinaryUser(dir_.path());
  ::chmod(folder.c_str(), 0555);
  const std::string reason = "\r\nThe folder does not take a new file (a save first writes a new file there)";
  const auto outcome = testsupport::CheckAsOrdinaryUser([&] {
    Notices().clear();
    // Each export asks first whether to replace the file: yes.
    plat::test::answerFileDialog({true, {prt}});
    plat::test::answerMessageBox(6);
    Steps({[] {
      plat::test::typeText("kept");
      plat::test::key(plat::vk::Return);
    }});
    Menu(40016);
    plat::test::answerFileDialog({true, {dat}});
    plat::test::answerMessageBox(6);
    Steps({[] { plat::test::key(plat::vk::Return); }});
    Menu(40004);
    const std::vector<std::string> want = {"Cannot open file :" + prt + reason, "CANNOT OPEN FILE: " + dat + reason};
    if (Notices() != want)
      for (const std::string& n : Notices()) std::fprintf(stderr, "notice: %s\n", n.c_str());
    return Notices() == want && testsupport::ReadFile(prt) == "old printout\n" &&
           testsupport::ReadFile(dat) == "old data\n" && Status(1).find("Exported") == std::string::npos;
  });
  ::chmod(folder.c_str(), 0755);
  if (outcome == testsupport::UserCheck::kNoOrdinaryUser) GTEST_SKIP() << "no ordinary user to run as";
  EXPECT_EQ(outcome, testsupport::UserCheck::kPassed);
}

}  // namespace
