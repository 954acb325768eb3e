// A value a page's field takes comes back in that field at the next start
// so that the page takes it again: the program run from start to exit by
// input scripts that type into the real pages by keys, the settings file it
// wrote read back by this test's own reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/SuiteResults.h"
#include "tests/app/AppFixture.h"

namespace {

using apptest::AppTest;

class PageFieldsRoundTrip : public AppTest {
 protected:
  // The first number of a key's line in the settings file, read with the
  // C library's own reader; NAN when the key is missing.
  float Setting(const std::string& key) const {
    std::istringstream in(File("quillon.INI"));
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(key + "=", 0) == 0) return std::strtof(line.c_str() + key.size() + 1, nullptr);
    return NAN;
  }
};

// Lengths of 1e8 m, more than the fields' fixed forms have room for, typed
// on the type page (the focus in "Number of models") and computed with; at
// the next start the pages are passed as they open and compute with them.
TEST_F(PageFieldsRoundTrip, LengthsTooLongForTheFixedFormOpenAgainAndAreTaken) {
  const std::string pages = "key Alt+N\nkey Alt+N\nkey Alt+N\nkey Alt+F\nwait 500\nmenu 40001\n";
  std::vector<std::string> boxes = RunScript("key Tab\nkey Ctrl+A\ntext \"1E8\"\nkey Tab\nkey Tab\nkey Ctrl+A\n"
                                             "text \"1E8\"\n" + pages);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_TRUE(MainState().Ended);
  EXPECT_EQ(Setting("TxLength"), 1.0e8f);
  EXPECT_EQ(Setting("RxLength"), 1.0e8f);

  boxes = RunScript(pages);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const SuiteSnapshotRecord& computed = SuiteResults().Snapshot;
  ASSERT_TRUE(computed.Valid);
  EXPECT_EQ(computed.TxLength, 1.0e8f);
  EXPECT_EQ(computed.RxLength, 1.0e8f);
}

}  // namespace
