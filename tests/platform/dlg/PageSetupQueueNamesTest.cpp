// The page set-up's list of printers with queues named in UTF-8: the list
// shows each name in the program's Latin-1, a character beyond it by its
// code, so that no two queues look alike, while the printer set up keeps
// the queue's own name, the one lp is given.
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
const std::string kPrinter = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBD\xD1\x82\xD0\xB5\xD1\x80";  // "Принтер"
const std::string kDriver = "\xD0\x94\xD1\x80\xD0\xB0\xD0\xB9\xD0\xB2\xD0\xB5\xD1\x80";   // "Драйвер"
const std::string kPrinterShown = "\\u041F\\u0440\\u0438\\u043D\\u0442\\u0435\\u0440";
const std::string kDriverShown = "\\u0414\\u0440\\u0430\\u0439\\u0432\\u0435\\u0440";

bool LetterFor(const std::string&, PrinterMedia& media, bool& colour, std::chrono::steady_clock::time_point) {
  media = {21590, 27940, 635, 635, 635, 635};
  colour = true;
  return true;
}

TEST(PageSetupQueueNames, TheListShowsEveryQueueApartAndAChoiceKeepsTheQueuesName) {
  struct Case {
    const char* name;
    std::string defaultQueue;
    char key;  // the first letter of the printer chosen, 0 none
    std::string chosen, shown;
  } cases[] = {
      {"the default", kOwnName, 0, kOwnName, kShownName},
      {"chosen from the list", "office", 'B', kOwnName, kShownName},
      {"the default beside a name that read alike", kDriver, 0, kDriver, kDriverShown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::reset();
    resetPrinters();
    setCupsMediaSourceForTest(LetterFor);
    const testsupport::StandInLpstat lpstat("office\n" + kOwnName + "\n" + kPrinter + "\n" + kDriver + "\n",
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
    EXPECT_EQ(listed,
              (std::vector<std::string>{kFilePrinterName, "office", kShownName, kPrinterShown, kDriverShown}));
    EXPECT_EQ(selected, c.shown);
    EXPECT_EQ(ps.printer.device, c.chosen) << "the queue set up is not the one lp knows";
    EXPECT_EQ(ps.printer.paperSize, kPaperLetter);
  }
  setIdleHook({});
  test::reset();
  resetPrinters();
}

}  // namespace page_setup_queue_names
}  // namespace plat
