// The page set-up's list of printers with a queue named in UTF-8: the list
// shows its name as the program shows lp's words (Latin-1), while the
// printer set up keeps the queue's own name, the one lp is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ctl/Controls.h"
#include "platform/dlg/CommonDialogs.h"
#include "platform/print/Printer.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "tests/platform/dlg/DialogDriver.h"
#include "tests/platform/print/StandInLpstat.h"

namespace plat {
namespace page_setup_queue_names {

using testing::activeDialog;
using testing::clickItem;
using testing::DialogDriver;

constexpr int kPrinters = 1136;
const std::string kOwnName = "B\xC3\xBCro-Drucker-\xC3\x84rger";  // "Büro-Drucker-Ärger" in UTF-8
const std::string kShownName = "B\xFCro-Drucker-\xC4rger";        // the same in Latin-1

bool LetterFor(const std::string&, PrinterMedia& media, bool& colour) {
  media = {21590, 27940, 635, 635, 635, 635};
  colour = true;
  return true;
}

TEST(PageSetupQueueNames, TheListShowsAQueueNamedInUtf8AsLpsWordsAndAChoiceKeepsTheQueuesName) {
  struct Case {
    const char* name;
    std::string defaultQueue;
    char key;  // the first letter of the printer chosen, 0 none
  } cases[] = {
      {"the default", kOwnName, 0},
      {"chosen from the list", "office", 'B'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::reset();
    resetPrinters();
    setCupsMediaSourceForTest(LetterFor);
    const testsupport::StandInLpstat lpstat("office\n" + kOwnName + "\n",
                                            "system default destination: " + c.defaultQueue + "\n", false);
    refreshPrinters();
    waitForPrinters("");
    ASSERT_EQ(defaultPrinterName(), c.defaultQueue);
    const Hwnd owner = testing::openPlainOwner("Quillon", 100, 100, 600, 450);
    PageSetup ps;
    ps.owner = owner;
    ps.flags = psd::InHundredthsOfMillimeters | psd::Margins;
    ps.margins = {2500, 2500, 2500, 2500};
    std::vector<std::string> listed;
    std::string selected;
    DialogDriver d;
    d.then([&] {
      if (c.key == 0) return;
      clickItem(kPrinters);
      test::typeText(std::string(1, c.key));
      test::key(vk::Return);
    });
    d.then([&] {
      listed = testing::comboEntries(kPrinters, selected);
      clickItem(kIdOk);
    });
    d.install();
    ASSERT_TRUE(pageSetupDialog(ps));
    EXPECT_EQ(listed, (std::vector<std::string>{kFilePrinterName, "office", kShownName}));
    EXPECT_EQ(selected, kShownName);
    EXPECT_EQ(ps.printer.device, kOwnName) << "the queue set up is not the one lp knows";
    EXPECT_EQ(ps.printer.paperSize, kPaperLetter);
  }
  setIdleHook({});
  test::reset();
  resetPrinters();
}

}  // namespace page_setup_queue_names
}  // namespace plat
