// fontconfig, short of memory, may build a font folder's cache that lists
// no font, and writes it to the first cache folder it may write: from then
// on no program finds those fonts. The font layer's start (a helper that
// starts it alone, as the program's start does) with room in its heap for
// small blocks only and its address space left to grow by every amount from
// none to one at which it finds its fonts, in steps of 16 kB, against copies
// of the system's and the user's caches: their files keep their bytes and
// their times, and nothing of the runs stays in the temporary folder. The
// system's cache folder is a copy mounted over it for each run as root (in
// a mount namespace of the run's own); for anyone else it is the machine's,
// which they cannot write. So a fault here never reaches the machine's
// caches.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/font/FontCaches.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// A cache file as it stands: its bytes and when it was last written.
struct Kept {
  std::string bytes;
  int64_t written = 0;  // nanoseconds
  bool operator==(const Kept&) const = default;
};
std::map<std::string, Kept> FilesOf(const std::string& folder) {
  std::map<std::string, Kept> files;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    files[it->path().filename().string()] = {testsupport::ReadFile(it->path().string()),
                                             int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
  }
  return files;
}

// A child's exit status where it could not set the run up.
constexpr int kNoNamespace = 120;

class FontCaches : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory needs the address space unlimited";
#endif
    root_ = ::geteuid() == 0;
    if (root_ && !fs::is_directory(plat::font::kSystemFontCaches))
      GTEST_SKIP() << "no system cache folder to mount a copy over";
    if (!root_ && ::access(plat::font::kSystemFontCaches, W_OK) == 0)
      GTEST_SKIP() << "the system's cache folder is this user's to write: no run may meet it here";
    for (const char* folder : {"system", "home/.cache/fontconfig", "temp"}) fs::create_directories(dir_ / folder);
    // The user's cache holds the system's cache files too, so that both are
    // read, and either may be written.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(plat::font::kSystemFontCaches, ec)) {
      if (!e.is_regular_file()) continue;
      for (const char* copy : {"system", "home/.cache/fontconfig"})
        fs::copy_file(e.path(), fs::path(dir_ / copy) / e.path().filename(), ec);
    }
  }

  // The font layer started with `kb` kilobytes of address space to grow by
  // (-1: no limit): what it said ("started", "found", "not found", one a
  // line).
  std::string StartWith(long kb) {
    const std::string helper = FONT_START, system = dir_ / "system", home = dir_ / "home", room = std::to_string(kb);
    std::vector<std::string> env = {"HOME=" + home, "XDG_CACHE_HOME=" + home + "/.cache", "TEMP=" + dir_ / "temp"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(room.c_str()), nullptr};
    const bool root = root_;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return "(no pipe)";
    const pid_t child = testsupport::ForkChild([&] {
      if (::dup2(out[1], STDOUT_FILENO) < 0) return 127;
      if (root && (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                   ::mount(system.c_str(), plat::font::kSystemFontCaches, nullptr, MS_BIND, nullptr) != 0))
        return kNoNamespace;
      ::execve(argv[0], argv, envp.data());
      return 127;
    });
    ::close(out[1]);
    std::string said;
    for (std::string line; !(line = testsupport::LineFromChild(out[0])).empty();) said += line + "\n";
    ::close(out[0]);
    const int status = testsupport::WaitChild(child);
    if (testsupport::ExitedWith(status, kNoNamespace)) return "(no mount namespace)";
    return said;
  }

  testsupport::ScratchDir dir_;
  bool root_ = false;
};

TEST_F(FontCaches, AStartShortOfMemoryLeavesTheSystemsAndTheUsersCachesAsTheyWere) {
  const std::string free = StartWith(-1);
  if (free == "(no mount namespace)") GTEST_SKIP() << "no mount namespace here to give the runs a copy of the system's caches";
  ASSERT_EQ(free, "started\nfound\n") << "the fonts are not found even with memory to spare";
  const std::map<std::string, Kept> system = FilesOf(dir_ / "system"), user = FilesOf(dir_ / "home/.cache/fontconfig");
  ASSERT_FALSE(system.empty());

  // Every amount from none up to where the fonts are found, and a little
  // beyond, where the start runs on after them.
  constexpr long kStep = 16, kMost = 64 * 1024;
  std::map<std::string, int> told;
  long found = -1;
  for (long kb = 0; kb <= kMost && (found < 0 || kb <= found + 16 * kStep); kb += kStep) {
    const std::string s = StartWith(kb);
    ++told[s];
    if (found < 0 && s == "started\nfound\n") found = kb;
    ASSERT_EQ(FilesOf(dir_ / "system"), system) << "the system's caches changed at " << kb << " kB: " << s;
    ASSERT_EQ(FilesOf(dir_ / "home/.cache/fontconfig"), user) << "the user's caches changed at " << kb << " kB: " << s;
  }
  EXPECT_GT(found, 0) << "the fonts were found with no room at all, or not within " << kMost << " kB";
  EXPECT_GT(told["started\nnot found\n"] + told["started\n"], 0) << "no run was short of memory in its font start";
  // A run that ended by a signal left its folder of caches: a later start
  // removes it, and leaves none of its own.
  EXPECT_EQ(StartWith(-1), "started\nfound\n");
  EXPECT_TRUE(fs::is_empty(dir_ / "temp")) << "a run's cache folder stays";
}

}  // namespace
