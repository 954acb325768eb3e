// The replay's time limit is the one its build needs: a sanitized build
// (the sanitizer builds, and the libFuzzer build, which carries the address
// and undefined-behaviour sanitizers too) replays several times slower than
// the normal build, and the normal build's limit fails it on a loaded
// machine. The limits are set in tests/fuzz/CMakeLists.txt alone; the one
// in force is read where the test run reads it: from the tests' properties
// as this build's CTest lists them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/ChildProcess.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLON_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUILLON_REPLAY_SANITIZED 1
#endif
#endif

namespace {

#ifdef QUILLON_REPLAY_SANITIZED
constexpr double kBuildsLimit = QUILLON_REPLAY_LIMIT_SANITIZED;
#else
constexpr double kBuildsLimit = QUILLON_REPLAY_LIMIT_NORMAL;
#endif
static_assert(QUILLON_REPLAY_LIMIT_SANITIZED > QUILLON_REPLAY_LIMIT_NORMAL,
              "a sanitized build replays slower than the normal one");

TEST(ReplayTimeLimit, IsTheOneItsBuildNeeds) {
  // each replay test's limit and name, one a line
  const testsupport::ShellRun listed = testsupport::RunShell(
      "'" QUILLON_CTEST "' --test-dir '" QUILLON_REPLAY_BUILD_DIR "' --show-only=json-v1 | python3 -c '"
      "import json, sys\n"
      "for t in json.load(sys.stdin)[\"tests\"]:\n"
      "    p = {q[\"name\"]: q[\"value\"] for q in t.get(\"properties\", [])}\n"
      "    print(p.get(\"TIMEOUT\", 0), t[\"name\"])\n'");
  ASSERT_EQ(listed.code(), 0) << listed.output;
  std::istringstream lines(listed.output);
  double limit = 0;
  std::string name;
  bool self = false;
  while (lines >> limit && std::getline(lines, name)) {
    EXPECT_EQ(limit, kBuildsLimit) << name;
    self = self || name == " ReplayTimeLimit.IsTheOneItsBuildNeeds";
  }
  EXPECT_TRUE(self) << "this test is not among those listed:\n" << listed.output;
}

}  // namespace
