// Environment, arguments, processes, temporary files and the key store of
// the OS layer.
#include "platform/os/Os.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "tests/support/ChildProcess.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScratchDir.h"

using testsupport::EnvOverride;
using testsupport::ReadFile;
using testsupport::ScratchDir;
using testsupport::WriteFile;

// EnvGet reports absence and also clears the output string, so v is "" afterwards. A name
// containing '=' is refused with EINVAL, since the environment keeps each entry as NAME=VALUE.
TEST(OsEnvironment, GetSetUnset) {
  std::string v;
  ASSERT_EQ(plat::EnvSet("QUILLON_TEST_VAR", "a b"), 0);
  EXPECT_TRUE(plat::EnvGet("QUILLON_TEST_VAR", v));
  EXPECT_EQ(v, "a b");
  ASSERT_EQ(plat::EnvUnset("QUILLON_TEST_VAR"), 0);
  EXPECT_FALSE(plat::EnvGet("QUILLON_TEST_VAR", v));
  EXPECT_EQ(v, "");
  EXPECT_EQ(plat::EnvSet("BAD=NAME", "x"), EINVAL);
}

TEST(OsProgram, CommandLineQuotesWordsWithBlanks) {
  // The arguments are replaced so that CommandLine does not depend on how the test binary was
  // launched. The empty fourth word must still appear, as a pair of quotes, or it would vanish
  // from the joined line.
  plat::SetArgumentsForTest({"prog", "my file.dat", "-x", ""});
  EXPECT_EQ(plat::CommandLine(), "prog \"my file.dat\" -x \"\"");
  EXPECT_EQ(plat::Arguments().size(), 4u);
  // The program's own path is absolute whatever the first argument says.
  ASSERT_FALSE(plat::ProgramPath().empty());
  EXPECT_EQ(plat::ProgramPath()[0], '/');
  EXPECT_TRUE(plat::PathExists(plat::ProgramPath()));
}

// Both variables are set in each block, so the order is shown: TEMP wins over TMP, TMP is used
// when TEMP is unset, and "/tmp/" is used when neither is set. A trailing slash is added to
// "/var/x" but not doubled on "/other/".
TEST(OsTemp, DirectoryFromTempThenTmpThenDefault) {
  {
    EnvOverride t("TEMP", "/var/x"), u("TMP", "/other/");
    EXPECT_EQ(plat::TempDirectory(), "/var/x/");
  }
  {
    EnvOverride t("TEMP", nullptr), u("TMP", "/other/");
    EXPECT_EQ(plat::TempDirectory(), "/other/");
  }
  {
    EnvOverride t("TEMP", nullptr), u("TMP", nullptr);
    EXPECT_EQ(plat::TempDirectory(), "/tmp/");
  }
}

// A relative temporary folder is made absolute from the current folder
// once, so that a change of folder later does not move it; TMP where it is
// the one taken, and an absolute one as it is.
TEST(OsTemp, ARelativeFolderIsMadeAbsoluteOnce) {
  ScratchDir dir;
  // A null in temp or tmp leaves that variable unset. In the second case TMP "a/../tt" becomes dir
  // + "/a/../tt/", so ".." is kept as written rather than collapsed.
  struct Case {
    const char* temp;
    const char* tmp;
    std::string fixed;
  } cases[] = {
      {"tt", "/other", dir / "tt/"},
      {nullptr, "a/../tt", dir / "a/../tt/"},
      {"/var/x", "tt", "/var/x/"},
      {nullptr, nullptr, "/tmp/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.temp ? c.temp : "-") + " " + (c.tmp ? c.tmp : "-"));
    EnvOverride t("TEMP", c.temp), u("TMP", c.tmp);
    // The fix happens while the current folder is dir, and the read happens after moving to "/". A
    // result that had stayed relative would therefore resolve wrongly and fail the comparison.
    plat::FixTempDirectory();
    ASSERT_EQ(plat::DirSet("/"), 0);
    EXPECT_EQ(plat::TempDirectory(), c.fixed);
    // Going back to dir gives every case the same starting folder.
    ASSERT_EQ(plat::DirSet(dir.path()), 0);
  }
}

// ".." after a link is the link's target's parent, as the system resolves
// it: the folder's letters are kept, not collapsed.
TEST(OsTemp, ARelativeFolderThroughALinkIsWhereTheSystemFindsIt) {
  ScratchDir dir;
  // far/away, far/tmp and tmp are made under dir, with x linking to far/away. Read by its letters,
  // "./x/../tmp" would be dir/tmp, but the system reaches far/tmp.
  ASSERT_EQ(::mkdir((dir / "far").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir / "far/away").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir / "far/tmp").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir / "tmp").c_str(), 0700), 0);
  ASSERT_EQ(::symlink((dir / "far/away").c_str(), (dir / "x").c_str()), 0);
  ASSERT_EQ(plat::DirSet(dir.path()), 0);
  EnvOverride t("TEMP", "./x/../tmp");
  plat::FixTempDirectory();
  ASSERT_EQ(plat::DirSet("/"), 0);
  std::string path;
  ASSERT_EQ(plat::CreateTempFile(plat::TempDirectory(), "qvz", ".plt", path), 0) << plat::TempDirectory();
  // Only the created file's base name, after the last '/', is joined to far/tmp; the returned path
  // itself is not compared.
  EXPECT_TRUE(plat::PathExists(dir / ("far/tmp/" + path.substr(path.rfind('/') + 1)))) << path;
  ASSERT_EQ(plat::DirSet(dir.path()), 0);
}

TEST(OsTemp, FilesAreNewAndKeepPrefixAndExtension) {
  ScratchDir dir;
  std::set<std::string> names;
  // Five files made in a row must each get a distinct name, which the set size checks after the
  // loop. Each file already exists when CreateTempFile returns.
  for (int i = 0; i < 5; ++i) {
    std::string path;
    ASSERT_EQ(plat::CreateTempFile(dir.path(), "qvz", ".plt", path), 0);
    // rfind with start position 0 matches only at the beginning, so this checks that the path
    // starts with the folder, a '/' and the prefix.
    EXPECT_EQ(path.rfind(dir.path() + "/qvz", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".plt");
    EXPECT_TRUE(plat::PathExists(path));
    names.insert(path);
  }
  EXPECT_EQ(names.size(), 5u);
  std::string path;
  // A folder that does not exist gives a nonzero error and leaves the output path empty.
  EXPECT_NE(plat::CreateTempFile(dir / "missing", "qvz", ".plt", path), 0);
  EXPECT_EQ(path, "");
}

TEST(OsProcess, SpawnWithArgumentVector) {
  ScratchDir dir;
  plat::SpawnOutcome out;
  // The fourth argument is the time the child is given. With waiting on, a finished child reports
  // ended and its exit status, 1 for false.
  ASSERT_EQ(plat::Spawn({"true"}, true, -1, out), 0);
  EXPECT_TRUE(out.ended);
  EXPECT_EQ(out.exitStatus, 0);
  ASSERT_EQ(plat::Spawn({"false"}, true, 10, out), 0);
  EXPECT_TRUE(out.ended);
  EXPECT_EQ(out.exitStatus, 1);
  // An argument with shell characters reaches the program as one word.
  ASSERT_EQ(plat::Spawn({"touch", "a b;c$(x)"}, true, -1, out), 0);
  EXPECT_TRUE(plat::PathExists("a b;c$(x)"));
  // An unknown program and an empty argument vector both give ENOENT rather than a child that
  // fails.
  EXPECT_EQ(plat::Spawn({"no-such-program-quillon"}, true, -1, out), ENOENT);
  EXPECT_EQ(plat::Spawn({}, true, -1, out), ENOENT);
  // With waiting off, ended stays false.
  ASSERT_EQ(plat::Spawn({"true"}, false, -1, out), 0);
  EXPECT_FALSE(out.ended);
}

// A child that outlives the time it was given is ended then, and told so.
TEST(OsProcess, AChildThatOutlivesItsTimeIsEnded) {
  ScratchDir dir;
  plat::SpawnOutcome out;
  // The shell writes its own pid before running the long command. This lets the test check that
  // the process itself is gone, not only that the wait stopped.
  ASSERT_EQ(plat::Spawn({"sh", "-c", "echo $$ > pid\n" + testsupport::ShellLivingWithTest()}, true, 1, out), 0);
  EXPECT_FALSE(out.ended);
  EXPECT_TRUE(out.killed);
  // If the shell was killed before writing its pid, the file is empty and the check is skipped.
  if (const std::string pid = ReadFile("pid"); !pid.empty()) {
    EXPECT_TRUE(testsupport::PollUntil([&] { return testsupport::ProcessGone(std::stoi(pid)); },
                                       testsupport::kGonePatience))
        << "it lives on";
  }
  // The same outcome is reused after a kill, which checks that killed is reset when a later child
  // ends within its time.
  ASSERT_EQ(plat::Spawn({"true"}, true, 60, out), 0);
  EXPECT_TRUE(out.ended);
  EXPECT_FALSE(out.killed);
}

namespace {
// FakeTicks returns this value, so TickCount can be tried near the 32-bit limit.
uint32_t gFakeTicks = 0;
uint32_t FakeTicks() { return gFakeTicks; }
}  // namespace

TEST(OsTime, TickSourceAndLocalTimeRoundTrip) {
  gFakeTicks = 0xFFFFFFF0u;
  plat::SetTickSource(FakeTicks);
  EXPECT_EQ(plat::TickCount(), 0x7FFFFFF0u);  // top bit cleared
  // Passing nullptr returns to the default source, whose count is also kept under 0x80000000.
  plat::SetTickSource(nullptr);
  EXPECT_LT(plat::TickCount(), 0x80000000u);

  plat::LocalTime t = plat::LocalNow();
  EXPECT_GE(t.year, 2000);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  plat::LocalTime u = plat::ToLocalTime(1234567890);
  // The instant 1234567890 must survive the trip to local fields and back unchanged.
  EXPECT_EQ(plat::FromLocalTime(u), 1234567890);
}

TEST(OsLocale, DecimalSeparatorFollowsTheUserLocale) {
  // LC_ALL is C and the other two variables are cleared, so the separator can only come from the C
  // locale, which uses '.'.
  EnvOverride a("LC_ALL", "C"), b("LC_NUMERIC", nullptr), c("LANG", nullptr);
  EXPECT_EQ(plat::DecimalSeparator(), '.');
}

TEST(OsRegistry, RoundTripCaseInsensitiveKeysAndValues) {
  ScratchDir dir;
  EnvOverride x("XDG_CONFIG_HOME", dir.path().c_str());
  // XDG_CONFIG_HOME decides where the store lives, so pointing it at the scratch folder keeps the
  // test away from any real store.
  EXPECT_EQ(plat::RegistryPath(), dir.path() + "/quillon/registry");
  int type = 0;
  std::vector<uint8_t> data;
  EXPECT_EQ(plat::RegistryRead(1, "Software\\Test", "v", type, data), ENOENT);
  EXPECT_FALSE(plat::PathExists(plat::RegistryPath()));  // created on first write

  std::vector<uint8_t> text = {'a', ' ', 'b', 0};
  ASSERT_EQ(plat::RegistryWrite(1, "Software\\Test", "Name", 1, text), 0);
  // An empty value name is allowed. Bytes 0, 0xFF and a newline must round-trip.
  ASSERT_EQ(plat::RegistryWrite(1, "Software\\Test", "", 3, {0, 0xFF, '\n'}), 0);
  // Keys and value names match regardless of case, so "SOFTWARE\\test" with "name" finds the value
  // written as "Name".
  ASSERT_EQ(plat::RegistryRead(1, "SOFTWARE\\test", "name", type, data), 0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(data, text);
  // A trailing backslash on the key is ignored.
  ASSERT_EQ(plat::RegistryRead(1, "Software\\Test\\", "", type, data), 0);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(data, (std::vector<uint8_t>{0, 0xFF, '\n'}));
  // ENODATA means the key exists without that value. ENOENT means the key itself is missing, as
  // under root 2.
  EXPECT_EQ(plat::RegistryRead(1, "Software\\Test", "other", type, data), ENODATA);
  EXPECT_EQ(plat::RegistryRead(2, "Software\\Test", "name", type, data), ENOENT);
  // Parents exist; a key with subkeys is not deleted.
  EXPECT_EQ(plat::RegistryRead(1, "Software", "x", type, data), ENODATA);
  EXPECT_EQ(plat::RegistryDeleteKey(1, "Software"), ENOTEMPTY);
  EXPECT_EQ(plat::RegistryDeleteValue(1, "Software\\Test", "NAME"), 0);
  EXPECT_EQ(plat::RegistryRead(1, "Software\\Test", "name", type, data), ENODATA);
  EXPECT_EQ(plat::RegistryDeleteKey(1, "Software\\Test"), 0);
  EXPECT_EQ(plat::RegistryRead(1, "Software\\Test", "", type, data), ENOENT);
  // Root 7 is refused with EINVAL, while roots 0, 1 and 2 are accepted elsewhere in these tests.
  EXPECT_EQ(plat::RegistryWrite(7, "x", "y", 1, {}), EINVAL);
}

TEST(OsRegistry, DamagedLinesAreSkipped) {
  ScratchDir dir;
  EnvOverride x("XDG_CONFIG_HOME", dir.path().c_str());
  ASSERT_EQ(plat::RegistryWrite(0, "k", "v", 4, {1, 2, 3, 4}), 0);
  std::string text = ReadFile(plat::RegistryPath());
  // Damaged lines are put before the valid text, so the reader must pass over each of them and
  // still find the real entry.
  WriteFile(plat::RegistryPath(), "garbage\nV 0 6b 76 4 zz\nV 9 6b 76 4 00\nK 0\n" + text);
  int type = 0;
  std::vector<uint8_t> data;
  // The lookup uses "K" and "V" against the "k" and "v" that were written, which also exercises
  // case-insensitive matching.
  ASSERT_EQ(plat::RegistryRead(0, "K", "V", type, data), 0);
  EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3, 4}));
}

// A store that exists but cannot be read is never replaced: a write fails
// and the keys in it survive.
TEST(OsRegistry, UnreadableStoreIsNeverOverwritten) {
  ScratchDir dir;
  EnvOverride x("XDG_CONFIG_HOME", dir.path().c_str());
  ASSERT_EQ(plat::RegistryWrite(1, "Software\\Kept", "v", 1, {'k', 0}), 0);
  const std::string path = plat::RegistryPath();
  const std::string before = ReadFile(path);
  // The folders are opened to everyone so the ordinary user can reach the file; only the file's
  // own mode then blocks reading.
  for (const std::string& d : {dir.path(), dir.path() + "/quillon"}) ASSERT_EQ(::chmod(d.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0222), 0);  // writable, not readable
  // The lambda runs as an ordinary user because root ignores the 0222 mode. The write, the key
  // creation and the read must each fail with EACCES.
  EXPECT_TRUE(testsupport::AsOrdinaryUser([] {
    int type = 0;
    std::vector<uint8_t> data;
    return plat::RegistryWrite(1, "Software\\New", "v", 1, {'n', 0}) == EACCES &&
           plat::RegistryCreateKey(1, "Software\\Other") == EACCES &&
           plat::RegistryRead(1, "Software\\Kept", "v", type, data) == EACCES;
  }));
  // The mode is restored so the file can be read and compared byte for byte with its earlier
  // contents.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(ReadFile(path), before);
}
