// The tests' own print scheduler leaves the folders above its own as it
// found them: as root it opens them for the filters' user to pass through
// while it runs, and closes them again when it goes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/platform/print/PrintScheduler.h"
#include "tests/support/ScratchDir.h"

namespace {

TEST(PrintSchedulerTest, TheFoldersAboveItAreLeftAsItFoundThem) {
  testsupport::ScratchDir dir;
  const std::string closed = dir / "closed";
  ASSERT_EQ(::mkdir(closed.c_str(), 0700), 0);
  auto modes = [&] {
    std::vector<mode_t> m;
    for (const std::string& folder : {dir.path(), closed}) {
      struct stat st {};
      m.push_back(::stat(folder.c_str(), &st) == 0 ? st.st_mode : 0);
    }
    return m;
  };
  const std::vector<mode_t> before = modes();
  {
    testsupport::PrintScheduler scheduler(closed + "/cups");
    ASSERT_EQ(scheduler.Problem(), "");
  }
  EXPECT_EQ(modes(), before);
}

}  // namespace
