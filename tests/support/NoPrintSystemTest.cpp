// A test program starts with no print system of the machine's: CUPS_SERVER
// names a socket where nothing listens, in a folder of its own that is
// HOME, and the CUPS clients reach no queue through it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

TEST(NoPrintSystem, TheCupsClientsReachNoQueue) {
  const char* server = std::getenv("CUPS_SERVER");
  const char* home = std::getenv("HOME");
  ASSERT_NE(server, nullptr);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(std::filesystem::path(server).parent_path().string(), home);
  EXPECT_TRUE(std::filesystem::is_directory(home));
  EXPECT_FALSE(std::filesystem::exists(server)) << "something listens there";
  EXPECT_EQ(std::getenv("PRINTER"), nullptr);
  EXPECT_EQ(std::getenv("LPDEST"), nullptr);
  if (testsupport::RunShell("command -v lpstat > /dev/null").code() != 0) GTEST_SKIP() << "no lpstat here";
  EXPECT_EQ(testsupport::RunShell("lpstat -e 2>/dev/null").output, "");
  EXPECT_EQ(testsupport::RunShell("lpstat -d 2>/dev/null | grep ': '").output, "");
}

}  // namespace
