// The main window's status bar naming the files the program wrote: an
// export names its file as a print does, the name whole wherever the bar has
// room for it, whatever the folders and the window's size at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/AppFixture.h"

namespace {

using apptest::AppTest;

class StatusBarNames : public AppTest {
 protected:
  static int Width(const std::string& text) { return apptest::StatusBarTextWidth(text); }
  // The bar's first part names `name` whole: after `lead` and as many of
  // its folders as fit, or alone; and the text fits the part inside its
  // edges.
  void ExpectNamed(const std::string& lead, const std::string& name) {
    const std::string shown = Status(1);
    EXPECT_TRUE(shown.rfind(lead, 0) == 0 || shown == name) << shown;
    EXPECT_TRUE(shown == name || shown.ends_with("/" + name) || shown == lead + name) << shown;
    EXPECT_LE(Width(shown), plat::statusBarPartRect(StatusBar(), 0).width() - 8) << shown;
  }
  int PartWidth(int part) const { return plat::statusBarPartRect(StatusBar(), part).width(); }
};

// Exports and a print into folders far too long for the bar, each file with
// a long name: every one is named, the name whole, the lead kept where it
// fits; the message part takes what the pointer's readout leaves.
TEST_F(StatusBarNames, AnExportNamesItsFileAsAPrintDoesWholeWhateverItsFolders) {
  Start();
  const std::filesystem::path folder =
      std::filesystem::path(dir_ / "a folder with a rather long name for the exported files") /
      "and another one beneath it, longer still than the first";
  std::filesystem::create_directories(folder);
  // At the default window the readout's two parts leave the messages more
  // than half of the bar.
  plat::Rect bar;
  plat::getClientRect(StatusBar(), bar);
  EXPECT_GT(PartWidth(0), bar.width() / 2);
  EXPECT_GE(PartWidth(0), Width("Exported to resistivity-suite-of-five-members.PRT"));

  const std::string prt = "resistivity-suite-of-five-members.PRT";
  plat::test::answerFileDialog({true, {(folder / prt).string()}});
  Steps({[] {
    plat::test::typeText("a comment");
    plat::test::key(plat::vk::Return);
  }});
  Menu(40016);
  ASSERT_TRUE(std::filesystem::exists(folder / prt));
  ExpectNamed("Exported to ", prt);

  const std::string dat = "suite.DAT";
  plat::test::answerFileDialog({true, {(folder / dat).string()}});
  Steps({[] { plat::test::key(plat::vk::Return); }});
  Menu(40004);
  ASSERT_TRUE(std::filesystem::exists(folder / dat));
  ExpectNamed("Exported to ", dat);
  // A short name keeps the lead and the folders nearest it.
  EXPECT_EQ(Status(1).rfind("Exported to .../", 0), 0u) << Status(1);

  const std::string pdf = "a-printed-page-of-the-resistivity-suite.pdf";
  plat::setFilePrinterPath((folder / pdf).string());
  plat::test::answerPageSetup({true, 2, 0, false, {}});
  Menu(40023);
  ASSERT_TRUE(std::filesystem::exists(folder / pdf));
  ExpectNamed("Printed to ", pdf);
  plat::setFilePrinterPath("");

  // Maximised, the message part grows with the bar; the readout's parts
  // keep their size.
  const int readout = PartWidth(1);
  plat::test::clickMaximizeBox(Frame());
  Drain();
  plat::Rect wide;
  plat::getClientRect(StatusBar(), wide);
  EXPECT_EQ(PartWidth(1), readout);
  EXPECT_GE(PartWidth(0), wide.width() - 2 * readout - 2 * PartWidth(3) - 8);
}

// A window that starts maximised (its parts laid out over a wider drawing
// area) has, once restored, the same parts as one started at its normal
// size: the readout's parts as wide as their texts, the rest for messages.
TEST_F(StatusBarNames, ThePartsDoNotDependOnTheWindowsSizeAtStartUp) {
  Start();
  const int normalReadout = PartWidth(1), normalMessages = PartWidth(0);
  EndRun();
  BeginRun();
  plat::SetProgramPathForTest(program_);
  testsupport::WriteFile(program_ + ".INI", "[Windows]\r\nDialog X=   -1\r\nDialog Y=   -1\r\nWindow X=  320\r\n"
                                            "Window Y=  256\r\nWindow W=  640\r\nWindow H=  512\r\n"
                                            "Window State=    2\r\n");
  Start();
  ASSERT_TRUE(plat::isZoomed(Frame()));
  EXPECT_EQ(PartWidth(1), normalReadout);
  plat::test::clickMaximizeBox(Frame());  // restore
  Drain();
  ASSERT_FALSE(plat::isZoomed(Frame()));
  EXPECT_EQ(PartWidth(1), normalReadout);
  EXPECT_EQ(PartWidth(0), normalMessages);
}

}  // namespace
