// The font layer's caches, seen through its start alone (a helper that
// starts it as the program's start does and says the file it takes for
// each face): the machine's and the user's caches read where they lie and
// never changed, a cache the start builds written only to the program's own
// folder in the user's cache folder and read by every later start, one
// that lists too few faces never trusted, and whatever TEMP or HOME are.
//
// Each start runs in a mount namespace of its own (a user namespace too for
// an ordinary user), where the system's cache folder is a copy of the
// machine's, valid for the font folders; a test may lay a font folder of
// its own over one of the machine's there too (its own files, or links to
// the machine's), or make the temporary folder read-only or full. So no
// fault here reaches the machine's caches. Where no namespace can be had,
// the tests are skipped. Whether a start scans a font folder is seen in
// the font files it opens (strace): a start that reads the caches opens
// only the files of the faces it takes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/font/CacheName.h"
#include "platform/font/FontCaches.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A file as it stands: its bytes and when it was last written.
struct Kept {
  std::string bytes;
  int64_t written = 0;  // nanoseconds
  bool operator==(const Kept&) const = default;
};
using Files = std::map<std::string, Kept>;
// The files of a folder and of its folders, by their paths in it.
Files FilesOf(const std::string& folder) {
  Files files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    files[fs::relative(it->path(), folder).string()] = {
        ReadFile(it->path().string()), int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
  }
  return files;
}

// What the child that starts the helper did when it could not set its
// start up.
constexpr int kNoNamespace = 120;

// A mount of the start's namespace: `folder` laid over `target`, `target`
// made read-only, or a full file system laid over it.
struct Mount {
  enum Kind { kOver, kReadOnly, kFull } kind = kOver;
  std::string folder;
  std::string target;
};

// What a start is given: its environment besides the test's own (NAME=value,
// or NAME alone: unset), the folders laid over others for it, the room its
// address space has to grow by (kilobytes, -1 no limit), whether its system
// calls are logged and whether it says the file of every face it takes
// (else whether it found the one face it takes: "found"); or, `instead`,
// what runs in its place there.
struct Start {
  std::vector<std::string> env = {};
  std::vector<Mount> mounts = {};
  long kb = -1;
  bool traced = true;
  bool faces = true;
  std::function<int()> instead = nullptr;
};

struct Started {
  bool ran = false;   // false: no namespace for it
  int status = -1;
  std::string out, err;
  std::vector<std::string> calls;  // its system calls, when traced
  // The font files it opened (of /usr/share/fonts; not their folders).
  std::set<std::string> FontFilesOpened() const {
    std::set<std::string> opened;
    for (const std::string& call : calls) {
      const size_t at = call.find("open");
      const size_t path = call.find("\"/usr/share/fonts/");
      if (at == std::string::npos || path == std::string::npos || call.find("O_DIRECTORY") != std::string::npos ||
          call.find(" = -1 ") != std::string::npos)
        continue;
      const std::string file = call.substr(path + 1, call.find('"', path + 1) - path - 1);
      if (!fs::is_directory(file)) opened.insert(file);
    }
    return opened;
  }
};

// Whether strace can watch a program here.
bool Traceable() {
  static const bool traceable = std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
  return traceable;
}

// Enters a mount namespace of its own (and a user namespace, keeping the
// user, where this is not root) with the machine's mounts private to it.
bool EnterMountNamespace() {
  if (::geteuid() == 0) return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  const auto put = [](const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    const bool done = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    return done;
  };
  return put("/proc/self/setgroups", "deny") && put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
         put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1") &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Lays a mount in the start's namespace; whether it could.
bool Lay(const Mount& m) {
  switch (m.kind) {
    case Mount::kOver:
      return ::mount(m.folder.c_str(), m.target.c_str(), nullptr, MS_BIND, nullptr) == 0;
    case Mount::kReadOnly:
      return ::mount(m.target.c_str(), m.target.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
             ::mount(nullptr, m.target.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    case Mount::kFull: {
      // a file system of a few pages, the user's alone, filled
      if (::mount("tmpfs", m.target.c_str(), "tmpfs", 0, "size=16k,nr_inodes=8,mode=0700") != 0) return false;
      const std::string fill = m.target + "/fill";
      const int fd = ::open(fill.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      const std::string page(4096, 'x');
      while (fd >= 0 && ::write(fd, page.data(), page.size()) > 0) {
      }
      if (fd >= 0) ::close(fd);
      for (int i = 0; i < 8; ++i) ::close(::open((fill + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
      return true;
    }
  }
  return false;
}

class FontCaches : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(plat::font::kSystemFontCaches)) GTEST_SKIP() << "no system cache folder to copy";
    for (const char* folder : {"system", "home", "temp"}) fs::create_directories(dir_ / folder);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(plat::font::kSystemFontCaches, ec))
      if (e.is_regular_file()) fs::copy_file(e.path(), fs::path(dir_ / "system") / e.path().filename(), ec);
    if (!Traceable()) GTEST_SKIP() << "strace cannot trace here (scripts/packages.txt)";
    Started first = Run(Start{});
    if (!first.ran) GTEST_SKIP() << "no mount namespace here to give the starts a copy of the system's caches";
    // Where the machine's caches are stale (fonts installed without
    // fc-cache), the copy is made valid from what a start built.
    if (first.FontFilesOpened().size() > Faces(first).size()) {
      for (const auto& [name, kept] : FilesOf(dir_ / "home/.cache/quillon/fontconfig"))
        WriteFile(dir_ / ("system/" + name), kept.bytes);
      fs::remove_all(dir_ / "home/.cache", ec);
      first = Run(Start{});
    }
    reference_ = first.out;
    ASSERT_EQ(first.FontFilesOpened(), Faces(first)) << "a start scans with the system's caches valid";
    ASSERT_EQ(reference_.find("(none)"), std::string::npos) << reference_;
    ASSERT_TRUE(fs::is_empty(dir_ / "home")) << "a start with valid caches made something in HOME";
  }

  // The files of the faces a start took.
  static std::set<std::string> Faces(const Started& s) {
    std::set<std::string> files;
    for (size_t at = 0, colon; (colon = s.out.find(": ", at)) != std::string::npos; at = s.out.find('\n', colon) + 1)
      files.insert(s.out.substr(colon + 2, s.out.find('\n', colon) - colon - 2));
    return files;
  }

  // Starts the font layer: HOME and TEMP the test's own unless `start`
  // says otherwise.
  Started Run(const Start& start) {
    const std::string helper = FONT_START, room = std::to_string(start.kb), out = dir_ / "out", err = dir_ / "err",
                      log = dir_ / "calls";
    std::map<std::string, std::string> vars = {{"HOME", dir_ / "home"}, {"TEMP", dir_ / "temp"}, {"PATH", "/usr/bin:/bin"}};
    // The sanitizers' settings go along; the leak checker cannot work
    // under strace.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) vars[name] = value;
    if (start.traced) vars["ASAN_OPTIONS"] += ":detect_leaks=0";
    for (const std::string& e : start.env) {
      const size_t eq = e.find('=');
      if (eq == std::string::npos) vars.erase(e);
      else vars[e.substr(0, eq)] = e.substr(eq + 1);
    }
    std::vector<std::string> env;
    for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
    std::vector<std::string> args = {helper, room, start.faces ? "faces" : "one"};
    if (start.traced) args.insert(args.begin(), {"/usr/bin/strace", "-f", "-qq", "-o", log});
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string system = dir_ / "system";
    const pid_t child = testsupport::ForkChild([&] {
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (o < 0 || e < 0 || ::dup2(o, STDOUT_FILENO) < 0 || ::dup2(e, STDERR_FILENO) < 0) return 127;
      if (!EnterMountNamespace() || !Lay({Mount::kOver, system, plat::font::kSystemFontCaches})) return kNoNamespace;
      for (const Mount& m : start.mounts)
        if (!Lay(m)) return kNoNamespace;
      if (start.instead) return start.instead();
      ::execve(argv[0], argv.data(), envp.data());
      return 127;
    });
    Started s;
    s.status = testsupport::WaitChild(child);
    s.ran = !testsupport::ExitedWith(s.status, kNoNamespace);
    s.out = ReadFile(out);
    s.err = ReadFile(err);
    if (start.traced) {
      std::istringstream lines(ReadFile(log));
      for (std::string line; std::getline(lines, line);)
        if (line.find("resumed>") == std::string::npos && line.find(" --- ") == std::string::npos &&
            line.find(" +++ ") == std::string::npos)
          s.calls.push_back(line);
    }
    return s;
  }

  // A start that scanned no font folder and took every face as a start
  // with valid caches does, saying nothing of fontconfig's.
  void ExpectEveryFaceRead(const Started& s, const std::string& what) {
    EXPECT_EQ(s.out, reference_) << what << "\n" << s.err;
    EXPECT_EQ(s.FontFilesOpened(), Faces(s)) << what << ": a font folder was scanned";
    EXPECT_EQ(s.err.find("Fontconfig"), std::string::npos) << what << ": " << s.err;
  }

  testsupport::ScratchDir dir_;
  std::string reference_;  // what a start with valid caches says
};

// Whatever bytes the paths of TEMP and HOME hold (a byte that is no UTF-8,
// control characters), and with TEMP dangling, read-only or full, a start
// reads the caches and takes every face, says nothing of fontconfig's and
// makes nothing in TEMP, nor in the system's and the user's caches.
TEST_F(FontCaches, EveryFaceIsReadFromTheCachesWhateverTempAndHomeAre) {
  const std::string odd = "j\xfc" "rgen \x1b[2J\n\x7f";
  fs::create_directories(dir_ / odd);
  fs::create_directories(dir_ / ("home/" + odd + "/.cache/fontconfig"));
  fs::create_directories(dir_ / "readonly");
  fs::create_directories(dir_ / "full");
  fs::create_symlink(dir_ / "gone", dir_ / "dangling");
  for (const auto& e : fs::directory_iterator(dir_ / "system"))
    fs::copy_file(e.path(), fs::path(dir_ / ("home/" + odd + "/.cache/fontconfig")) / e.path().filename());
  const Files system = FilesOf(dir_ / "system"), home = FilesOf(dir_ / "home");
  const struct {
    const char* what;
    Start start;
    std::string temp;  // the temporary folder, "" none
  } kCases[] = {
      {"TEMP with odd bytes", Start{.env = {"TEMP=" + dir_ / odd}}, dir_ / odd},
      {"HOME with odd bytes", Start{.env = {"HOME=" + dir_ / ("home/" + odd)}}, dir_ / "temp"},
      {"XDG_CACHE_HOME with odd bytes", Start{.env = {"XDG_CACHE_HOME=" + dir_ / ("home/" + odd + "/.cache")}},
       dir_ / "temp"},
      {"TEMP dangling", Start{.env = {"TEMP=" + dir_ / "dangling"}}, ""},
      {"TEMP read-only",
       Start{.env = {"TEMP=" + dir_ / "readonly"}, .mounts = {{Mount::kReadOnly, "", dir_ / "readonly"}}},
       dir_ / "readonly"},
      {"TEMP full", Start{.env = {"TEMP=" + dir_ / "full"}, .mounts = {{Mount::kFull, "", dir_ / "full"}}}, ""},
      {"TEMP unset", Start{.env = {"TEMP"}}, ""},
  };
  for (const auto& c : kCases) {
    struct stat before {};
    ::stat(c.temp.c_str(), &before);
    const Started s = Run(c.start);
    ExpectEveryFaceRead(s, c.what);
    if (!c.temp.empty()) {
      struct stat after {};
      ::stat(c.temp.c_str(), &after);
      EXPECT_TRUE(fs::is_empty(c.temp)) << c.what << ": left in TEMP";
      EXPECT_EQ(after.st_mtim.tv_nsec + after.st_mtim.tv_sec * 1000000000,
                before.st_mtim.tv_nsec + before.st_mtim.tv_sec * 1000000000)
          << c.what << ": something was made in TEMP";
    }
    EXPECT_EQ(FilesOf(dir_ / "system"), system) << c.what;
    EXPECT_EQ(FilesOf(dir_ / "home"), home) << c.what;
  }
}

// The liberation fonts' folder, whose faces the tests leave out of a cache.
constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation";

// A font folder of the test's own laid over one of the machine's: links
// to the machine's files but those left out (the machine's folder laid at
// `folder`/machine too, where they lead), with the machine's folder's time
// (as if it still were that folder), or a time of its own. The mounts that
// lay them.
std::vector<Mount> FolderOfLinks(const std::string& folder, const std::string& machines,
                                 const std::set<std::string>& leftOut, bool ownTime,
                                 const std::map<std::string, std::string>& more = {}) {
  const std::string links = folder + "/links", machine = folder + "/machine";
  fs::create_directories(links);
  fs::create_directories(machine);
  for (const auto& e : fs::directory_iterator(machines))
    if (!leftOut.contains(e.path().filename().string()) && !leftOut.contains("*"))
      fs::create_symlink(fs::path(machine) / e.path().filename(), fs::path(links) / e.path().filename());
  for (const auto& [name, to] : more) fs::create_symlink(to, fs::path(links) / name);
  struct stat st {};
  if (!ownTime && ::stat(machines.c_str(), &st) == 0) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, links.c_str(), times, 0);
  }
  return {{Mount::kOver, machines, machine}, {Mount::kOver, links, machines}};
}

// A machine whose caches are missing, or stale for a folder (fonts
// installed without fc-cache): the first start builds them into the
// program's own folder in the user's cache folder (found through a HOME
// with odd bytes, or XDG_CACHE_HOME where it is an absolute path: an empty
// or a relative one is passed over for HOME's), made for the user alone,
// and every later start reads them there. The system's and the user's
// caches stay as they were, and nothing is made in the current folder.
TEST_F(FontCaches, MissingOrStaleCachesAreBuiltOnceIntoTheProgramsOwnFolderThenRead) {
  const std::string odd = "j\xfc" "rgen \x1b[2J\n";
  fs::create_directories(dir_ / "none");
  const std::vector<Mount> stale = FolderOfLinks(dir_ / "dejavu", "/usr/share/fonts/truetype/dejavu", {}, true);
  const struct {
    const char* what;
    std::vector<Mount> mounts;
    std::string home, cache;  // HOME; XDG_CACHE_HOME ("XDG_CACHE_HOME" alone: unset)
    std::string own;          // where the start is to keep the caches
  } kCases[] = {
      {"caches missing", {{Mount::kOver, dir_ / "none", plat::font::kSystemFontCaches}}, dir_ / ("a/" + odd),
       "XDG_CACHE_HOME", dir_ / ("a/" + odd + "/.cache/quillon/fontconfig")},
      {"caches missing, XDG_CACHE_HOME set", {{Mount::kOver, dir_ / "none", plat::font::kSystemFontCaches}},
       dir_ / "b", "XDG_CACHE_HOME=" + dir_ / ("b/" + odd), dir_ / ("b/" + odd + "/quillon/fontconfig")},
      {"a folder's cache stale", stale, dir_ / "c", "XDG_CACHE_HOME", dir_ / "c/.cache/quillon/fontconfig"},
      {"caches missing, XDG_CACHE_HOME empty", {{Mount::kOver, dir_ / "none", plat::font::kSystemFontCaches}},
       dir_ / "d", "XDG_CACHE_HOME=", dir_ / "d/.cache/quillon/fontconfig"},
      {"caches missing, XDG_CACHE_HOME relative", {{Mount::kOver, dir_ / "none", plat::font::kSystemFontCaches}},
       dir_ / "e", "XDG_CACHE_HOME=relative/cache", dir_ / "e/.cache/quillon/fontconfig"},
  };
  const Files system = FilesOf(dir_ / "system");
  for (const auto& c : kCases) {
    fs::create_directories(c.home);
    const Start start{.env = {"HOME=" + c.home, c.cache}, .mounts = c.mounts};
    const Started first = Run(start);
    EXPECT_EQ(first.out, reference_) << c.what << ": the first start\n" << first.err;
    EXPECT_GT(first.FontFilesOpened().size(), Faces(first).size()) << c.what << ": the first start scanned nothing";
    EXPECT_EQ(first.err.find("Fontconfig"), std::string::npos) << c.what << ": " << first.err;
    const Files built = FilesOf(c.own);
    EXPECT_FALSE(built.empty()) << c.what << ": no cache kept";
    EXPECT_EQ(FilesOf(dir_ / "system"), system) << c.what;
    EXPECT_EQ(FilesOf(dir_ / "none"), Files{}) << c.what << ": a cache written to the system's folder";
    std::error_code ec;
    size_t kept = 0;
    for (auto it = fs::recursive_directory_iterator(c.home, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      kept += it->is_regular_file() && !fs::path(it->path()).string().starts_with(c.own);
    EXPECT_EQ(kept, 0u) << c.what << ": a cache kept outside the program's own folder";
    EXPECT_FALSE(fs::exists(dir_ / "relative")) << c.what << ": a folder made in the current folder";
    // The folders the start made are the user's alone.
    for (const fs::path& made : {fs::path(c.own), fs::path(c.own).parent_path()}) {
      struct stat st {};
      ASSERT_EQ(::lstat(made.c_str(), &st), 0) << c.what << ": " << made;
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.what << ": " << made;
      EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what << ": " << made;
      EXPECT_EQ(st.st_uid, ::geteuid()) << c.what << ": " << made;
    }
    for (int later = 0; later < 2; ++later) {
      const Started s = Run(start);
      ExpectEveryFaceRead(s, std::string(c.what) + ": a later start");
      EXPECT_EQ(FilesOf(c.own), built) << c.what << ": a later start wrote a cache again";
    }
  }
}

// Where the program can have no cache folder of its own (no user's cache
// folder, a HOME that cannot be written, a file in the way), a start that
// must scan names no cache folder to fontconfig that it could write: it
// takes every face all the same, changes no cache of the system's and none
// of the user's (a root's start could write either), and says once why it
// keeps none, with no word of fontconfig's.
TEST_F(FontCaches, WithNoFolderOfItsOwnAStartScansWritesNoCacheAndSaysWhyOnce) {
  fs::create_directories(dir_ / "none");
  fs::create_directories(dir_ / "ro/.cache/fontconfig");
  fs::create_directories(dir_ / "blocked");
  WriteFile(dir_ / "blocked/.cache", "in the way");
  const Mount noCaches{Mount::kOver, dir_ / "none", plat::font::kSystemFontCaches};
  const struct {
    const char* what;
    Start start;
  } kCases[] = {
      {"no HOME nor XDG_CACHE_HOME", Start{.env = {"HOME", "XDG_CACHE_HOME"}, .mounts = {noCaches}}},
      {"HOME read-only",
       Start{.env = {"HOME=" + dir_ / "ro"}, .mounts = {noCaches, {Mount::kReadOnly, "", dir_ / "ro"}}}},
      {"a file in the way", Start{.env = {"HOME=" + dir_ / "blocked"}, .mounts = {noCaches}}},
  };
  const Files system = FilesOf(dir_ / "system"), ro = FilesOf(dir_ / "ro"), blocked = FilesOf(dir_ / "blocked");
  for (const auto& c : kCases) {
    const Started s = Run(c.start);
    EXPECT_EQ(s.out, reference_) << c.what << "\n" << s.err;
    EXPECT_EQ(s.err.find("Fontconfig"), std::string::npos) << c.what << ": " << s.err;
    EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << c.what << ": " << s.err;
    EXPECT_NE(s.err.find("fonts: no cache of the fonts is kept"), std::string::npos) << c.what << ": " << s.err;
    EXPECT_EQ(FilesOf(dir_ / "system"), system) << c.what;
    EXPECT_EQ(FilesOf(dir_ / "none"), Files{}) << c.what;
    EXPECT_EQ(FilesOf(dir_ / "ro"), ro) << c.what;
    EXPECT_EQ(FilesOf(dir_ / "blocked"), blocked) << c.what;
  }
}

// Stale files in the user's cache folder (of fonts long gone) cost a start
// nothing: with a thousand more there, it makes no more than a few more
// system calls.
TEST_F(FontCaches, AThousandFilesInTheUsersCacheFolderCostAStartNoMoreThanAFewCalls) {
  const std::string user = dir_ / "home/.cache/fontconfig";
  fs::create_directories(user);
  for (const auto& e : fs::directory_iterator(dir_ / "system")) fs::copy_file(e.path(), fs::path(user) / e.path().filename());
  const Started few = Run(Start{});
  ExpectEveryFaceRead(few, "with the user's caches");
  char name[64];
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "/%032x-le64.cache-8", i * 2654435761u);
    WriteFile(user + name, "a stale cache");
  }
  const Files users = FilesOf(user);
  const Started many = Run(Start{});
  ExpectEveryFaceRead(many, "with a thousand more files");
  EXPECT_LE(many.calls.size(), few.calls.size() + 10)
      << "a thousand files more in the user's cache folder cost " << many.calls.size() - few.calls.size()
      << " system calls more";
  EXPECT_EQ(FilesOf(user), users);
}

// Builds the cache of the font folder `folder` as fontconfig does, into
// the cache folder `caches` alone, with the configuration's `rules` (XML).
int BuildCache(const std::string& folder, const std::string& caches, const std::string& rules = "") {
  FcConfig* config = FcConfigCreate();
  const std::string xml = "<fontconfig><cachedir>" + caches + "</cachedir>" + rules + "</fontconfig>";
  if (config == nullptr || !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue))
    return 1;
  FcCache* cache = FcDirCacheRead(reinterpret_cast<const FcChar8*>(folder.c_str()), FcTrue, config);
  if (cache == nullptr) return 1;
  FcDirCacheUnload(cache);
  FcConfigDestroy(config);
  return 0;
}

// The cache file of `folder` (a font folder) among those of `caches`: the
// one that names it.
std::string CacheNaming(const std::string& caches, const std::string& folder) {
  for (const auto& [name, kept] : FilesOf(caches))
    if (kept.bytes.find(folder + std::string(1, '\0')) != std::string::npos) return name;
  return "";
}

// A cache that lists too few of a folder's faces (none, or all but one:
// one built short of memory, or of a folder that lacked them then) is
// trusted nowhere: where it is a folder's newest valid cache, in the
// program's own folder or in the user's, a start builds the folder's cache
// anew into the program's own and takes every face, and from then on
// starts read that one. The user's cache stays as it was.
TEST_F(FontCaches, ACacheThatListsTooFewFacesIsBuiltAnewIntoTheProgramsOwnFolder) {
  const struct {
    const char* what;
    std::set<std::string> leftOut;
    bool users;  // the cache lies in the user's folder, else in the program's
  } kCases[] = {
      {"no face, in the program's folder", {"*"}, false},
      {"no face, in the user's folder", {"*"}, true},
      {"all but a bold face, in the program's folder", {"LiberationSans-Bold.ttf"}, false},
      {"all but a bold face, in the user's folder", {"LiberationSans-Bold.ttf"}, true},
  };
  const std::string own = dir_ / "home/.cache/quillon/fontconfig", user = dir_ / "home/.cache/fontconfig";
  for (const auto& c : kCases) {
    std::error_code ec;
    fs::remove_all(dir_ / "home/.cache", ec);
    fs::remove_all(dir_ / "plant", ec);
    fs::remove_all(dir_ / "lacking", ec);
    fs::create_directories(dir_ / "plant");
    // The folder's cache, built where the folder lacks the faces but seems
    // the same folder still.
    const Started plant = Run(Start{.mounts = FolderOfLinks(dir_ / "lacking", kLiberation, c.leftOut, false),
                                    .instead = [&] { return BuildCache(kLiberation, dir_ / "plant"); }});
    ASSERT_TRUE(testsupport::ExitedWith(plant.status, 0)) << c.what << ": no cache to plant\n" << plant.err;
    const std::string planted = CacheNaming(dir_ / "plant", kLiberation);
    ASSERT_FALSE(planted.empty()) << c.what << ": no cache to plant";
    const std::string plantedBytes = ReadFile(dir_ / ("plant/" + planted));
    ASSERT_EQ(plantedBytes.find("LiberationSans-Bold.ttf"), std::string::npos) << c.what << ": the cache lists the face";
    const std::string to = c.users ? user : own;
    fs::create_directories(to);
    fs::rename(dir_ / ("plant/" + planted), to + "/" + planted);
    const Files users = FilesOf(user);

    const Started s = Run(Start{});
    EXPECT_EQ(s.out, reference_) << c.what << "\n" << s.err;
    EXPECT_EQ(s.err.find("Fontconfig"), std::string::npos) << c.what << ": " << s.err;
    EXPECT_EQ(FilesOf(user), users) << c.what;
    const std::string rebuilt = CacheNaming(own, kLiberation);
    EXPECT_FALSE(rebuilt.empty()) << c.what << ": no cache built into the program's folder";
    EXPECT_NE(ReadFile(own + "/" + rebuilt), plantedBytes) << c.what << ": the planted cache kept";
    const Started later = Run(Start{});
    ExpectEveryFaceRead(later, std::string(c.what) + ": a later start");
    EXPECT_EQ(FilesOf(user), users) << c.what;
  }
}

// fontconfig, short of memory, may build a font folder's cache that lists
// too few faces or none. Starts with room in their heap for small blocks
// only and their address space left to grow by every amount from none to
// one at which they find the face they take, in steps of 16 kB, with the caches
// valid (the system's and the user's) and with them missing (each start
// then builds them, into an empty folder of the program's own): none
// changes the system's or the user's caches, and where one leaves in the
// program's folder a cache that is not the whole one, a later start with
// memory to spare takes every face all the same.
TEST_F(FontCaches, AStartShortOfMemoryLeavesNothingThatALaterStartTakesTooFewFacesFrom) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' shadow memory needs the address space unlimited";
#endif
  fs::create_directories(dir_ / "none");
  const std::string own = dir_ / "home/.cache/quillon", user = dir_ / "home/.cache/fontconfig";
  const struct {
    const char* what;
    bool valid;
  } kCases[] = {{"caches valid", true}, {"caches missing", false}};
  for (const auto& c : kCases) {
    std::error_code ec;
    fs::remove_all(dir_ / "home/.cache", ec);
    fs::create_directories(user);
    if (c.valid)
      for (const auto& e : fs::directory_iterator(dir_ / "system")) fs::copy_file(e.path(), fs::path(user) / e.path().filename());
    std::vector<Mount> mounts;
    if (!c.valid) mounts.push_back({Mount::kOver, dir_ / "none", plat::font::kSystemFontCaches});
    // What a start with memory to spare keeps: the whole caches.
    ASSERT_EQ(Run(Start{.mounts = mounts, .traced = false}).out, reference_) << c.what;
    std::map<std::string, std::string> whole;
    for (const auto& [name, kept] : FilesOf(own)) whole[name] = kept.bytes;
    const Files system = FilesOf(dir_ / "system"), users = FilesOf(user);

    constexpr long kStep = 16, kMost = 64 * 1024;
    long found = -1;
    int short_ = 0, partly = 0;
    for (long kb = 0; kb <= kMost && (found < 0 || kb <= found + 16 * kStep); kb += kStep) {
      fs::remove_all(own, ec);
      const Started s = Run(Start{.mounts = mounts, .kb = kb, .traced = false, .faces = false});
      if (s.out == "started\nfound\n") {
        if (found < 0) found = kb;
      } else {
        ++short_;
      }
      ASSERT_EQ(FilesOf(dir_ / "system"), system) << c.what << ": the system's caches changed at " << kb << " kB";
      ASSERT_EQ(FilesOf(dir_ / "none"), Files{}) << c.what << ": a cache written to the system's folder at " << kb << " kB";
      ASSERT_EQ(FilesOf(user), users) << c.what << ": the user's caches changed at " << kb << " kB";
      bool whole_ = true;
      for (const auto& [name, kept] : FilesOf(own)) whole_ = whole_ && whole[name] == kept.bytes;
      if (whole_) continue;
      ++partly;
      const Started later = Run(Start{.mounts = mounts, .traced = false});
      ASSERT_EQ(later.out, reference_) << c.what << ": a start after one with " << kb << " kB\n" << later.err;
    }
    EXPECT_GT(found, 0) << c.what << ": the face was found with no room at all, or not within " << kMost << " kB";
    EXPECT_GT(short_, 0) << c.what << ": no start was short of memory in its font start";
    std::printf("%s: the face found from %ld kB on; %d starts short of memory, %d left a cache not whole\n", c.what, found,
                short_, partly);
  }
}

// The user's cache folder for the program's own: XDG_CACHE_HOME where it is
// an absolute path, else HOME's .cache where HOME is one, else none.
TEST(FontCacheRules, TheOwnFolderLiesInTheUsersCacheFolderWhereThatIsAnAbsolutePath) {
  const struct {
    const char* xdg;
    const char* home;
    const char* folder;
  } kCases[] = {
      {"/x/cache", "/home/u", "/x/cache"},          {nullptr, "/home/u", "/home/u/.cache"},
      {"", "/home/u", "/home/u/.cache"},             {"relative/cache", "/home/u", "/home/u/.cache"},
      {"relative/cache", nullptr, ""},               {nullptr, nullptr, ""},
      {"", "", ""},                                  {nullptr, "relative", ""},
      {nullptr, "/", "/.cache"},                     {"/x/cache", nullptr, "/x/cache"},
  };
  for (const auto& c : kCases) {
    std::string why;
    const std::string what = std::string(c.xdg ? c.xdg : "(unset)") + ", " + (c.home ? c.home : "(unset)");
    EXPECT_EQ(plat::font::userCacheFolder(c.xdg, c.home, why), c.folder) << what;
    EXPECT_EQ(why.empty(), *c.folder != '\0') << what << ": " << why;
  }
}

// A folder of the own cache folder is used only where it is a real folder,
// the effective user's, writable by it and by no one else.
TEST(FontCacheRules, AFolderOfTheOwnCacheFolderIsUsedOnlyWhereItIsTheUsersOwn) {
  constexpr uid_t kMe = 1000, kOther = 65534;
  const struct {
    mode_t mode;
    uid_t owner, euid;
    bool readOnly;
    const char* fault;
  } kCases[] = {
      {S_IFDIR | 0700, kMe, kMe, false, ""},
      {S_IFDIR | 0755, kMe, kMe, false, ""},
      {S_IFDIR | 0700, 0, 0, false, ""},
      {S_IFLNK | 0777, kMe, kMe, false, "is a link"},
      {S_IFREG | 0600, kMe, kMe, false, "is not a folder"},
      {S_IFDIR | 0700, kOther, kMe, false, "belongs to another user (uid 65534)"},
      {S_IFDIR | 0755, kOther, 0, false, "belongs to another user (uid 65534)"},
      {S_IFDIR | 0777, kOther, kMe, false, "belongs to another user (uid 65534)"},
      {S_IFDIR | 0777, kMe, kMe, false, "can be written by others (mode 0777)"},
      {S_IFDIR | 0730, kMe, kMe, false, "can be written by others (mode 0730)"},
      {S_IFDIR | 0702, kMe, kMe, false, "can be written by others (mode 0702)"},
      {S_IFDIR | 0500, kMe, kMe, false, "cannot be written (mode 0500)"},
      {S_IFDIR | 0500, 0, 0, false, "cannot be written (mode 0500)"},
      {S_IFDIR | 0700, kMe, kMe, true, "cannot be written: Read-only file system"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(plat::font::folderFault({c.mode, c.owner, c.readOnly}, c.euid), c.fault)
        << std::oct << c.mode << std::dec << " owner " << c.owner << " user " << c.euid << (c.readOnly ? " read-only" : "");
}

// A face is what its cache says where FreeType finds it of the family asked
// and in one of the styles the cache gives its file.
TEST(FontCacheRules, AFaceIsWhatItsCacheSaysOnlyInTheFamilyAskedAndAStyleTheCacheGives) {
  const struct {
    const char *family, *style, *asked;
    std::vector<std::string> styles;
    bool as;
  } kCases[] = {
      {"Liberation Sans", "Regular", "Liberation Sans", {"Regular"}, true},
      {"DejaVu Sans", "Condensed", "DejaVu Sans", {"Condensed", "Book"}, true},
      {"Liberation Mono", "Regular", "Liberation Sans", {"Regular"}, false},
      {"Liberation Sans", "Bold", "Liberation Sans", {"Regular"}, false},
      {"Liberation Sans", "Regular", "Liberation Sans", {}, false},
      {"", "", "Liberation Sans", {"Regular"}, false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(plat::font::faceIsAsCached(c.family, c.style, c.asked, c.styles), c.as) << c.family << " " << c.style;
}

// Why a cache was not written: a lock file first (with its age in whole
// minutes), then no room.
TEST(FontCacheRules, ACacheNotWrittenIsSaidWithWhatStoodInItsWay) {
  const std::string lock = " minutes old, left by a start that did not finish; fontconfig writes again once it is 10 minutes old";
  const struct {
    long age;
    bool noSpace;
    std::string said;
  } kCases[] = {
      {180, false, "a lock file 3" + lock},  {59, true, "a lock file 0" + lock},   {599, false, "a lock file 9" + lock},
      {-1, true, "no space left on its file system"}, {-1, false, "fontconfig did not say why"},
  };
  for (const auto& c : kCases) EXPECT_EQ(plat::font::unwrittenReason(c.age, c.noSpace), c.said) << c.age << " " << c.noSpace;
}

// The name of a folder's cache, as fontconfig writes it, starts with the
// MD5 digest of the folder's path.
TEST(FontCacheRules, ACachesNameIsTheDigestOfItsFoldersPath) {
  const struct {
    const char* bytes;
    const char* digest;
  } kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : kCases) EXPECT_EQ(plat::font::cacheNameStem(c.bytes), c.digest) << c.bytes;
  testsupport::ScratchDir dir;
  ASSERT_EQ(BuildCache(kLiberation, dir / "caches"), 0);
  const std::string name = CacheNaming(dir / "caches", kLiberation);
  EXPECT_TRUE(name.starts_with(plat::font::cacheNameStem(kLiberation) + "-")) << name;
}

// The own folder (quillon/fontconfig in the user's cache folder), found
// where it or quillon is not the user's own (a link, another user's, one
// others can write, one the user cannot), is neither read nor written: a
// start whose caches are missing scans, takes every face, leaves the
// caches found there (and where a link leads) as they were and says once
// why, with no word of fontconfig's.
TEST_F(FontCaches, TheOwnFolderIsReadAndWrittenOnlyWhereItIsTheUsersOwn) {
  fs::create_directories(dir_ / "none");
  const Mount noCaches{Mount::kOver, dir_ / "none", plat::font::kSystemFontCaches};
  const bool root = ::geteuid() == 0;
  const auto fill = [&](const fs::path& folder) {
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(dir_ / "system")) fs::copy_file(e.path(), folder / e.path().filename());
  };
  const auto owner = [](const fs::path& folder, uid_t uid) { ASSERT_EQ(::chown(folder.c_str(), uid, ::getegid()), 0); };
  struct Case {
    std::string what;
    std::function<void(const fs::path& cache)> lay;  // lays the folders in the user's cache folder
    std::string said;      // why, after the user's cache folder
    std::string watched;   // the folder whose caches must stay (under the user's cache folder)
    bool readOnly = false; // quillon/fontconfig on a read-only mount
    std::string over;      // a folder laid over quillon/fontconfig
  };
  const std::vector<Case> kCases = {
      {"quillon/fontconfig writable by all",
       [&](const fs::path& c) { fill(c / "quillon/fontconfig"); fs::permissions(c / "quillon/fontconfig", fs::perms::all); },
       "quillon/fontconfig can be written by others (mode 0777)", "quillon/fontconfig", false, ""},
      {"quillon writable by all",
       [&](const fs::path& c) { fill(c / "quillon/fontconfig"); fs::permissions(c / "quillon", fs::perms::all); },
       "quillon can be written by others (mode 0777)", "quillon/fontconfig", false, ""},
      {"quillon/fontconfig a link to a folder of the user's",
       [&](const fs::path& c) { fill(c / "elsewhere"); fs::create_directories(c / "quillon");
                                fs::create_directory_symlink(c / "elsewhere", c / "quillon/fontconfig"); },
       "quillon/fontconfig is a link", "elsewhere", false, ""},
      {"quillon a link to a folder of the user's",
       [&](const fs::path& c) { fill(c / "q/fontconfig"); fs::create_directory_symlink(c / "q", c / "quillon"); },
       "quillon is a link", "q/fontconfig", false, ""},
      {"quillon/fontconfig not writable by the user",
       [&](const fs::path& c) { fill(c / "quillon/fontconfig");
                                fs::permissions(c / "quillon/fontconfig", fs::perms::owner_read | fs::perms::owner_exec); },
       "quillon/fontconfig cannot be written (mode 0500)", "quillon/fontconfig", false, ""},
      {"quillon/fontconfig on a read-only mount", [&](const fs::path& c) { fill(c / "quillon/fontconfig"); },
       "quillon/fontconfig cannot be written: Read-only file system", "quillon/fontconfig", true, ""},
  };
  std::vector<Case> cases = kCases;
  if (root) {
    cases.push_back({"another user's, writable by all",
                     [&](const fs::path& c) { fill(c / "quillon/fontconfig"); owner(c / "quillon", 65534);
                                              owner(c / "quillon/fontconfig", 65534);
                                              fs::permissions(c / "quillon/fontconfig", fs::perms::all); },
                     "quillon belongs to another user (uid 65534)", "quillon/fontconfig", false, ""});
    cases.push_back({"quillon/fontconfig another user's (mode 0755)",
                     [&](const fs::path& c) { fill(c / "quillon/fontconfig"); owner(c / "quillon/fontconfig", 65534); },
                     "quillon/fontconfig belongs to another user (uid 65534)", "quillon/fontconfig", false, ""});
  } else {
    // The system's folders are another user's here, shown as the overflow
    // user: one whose own user that is can still not write them.
    const std::string overflow = ReadFile("/proc/sys/kernel/overflowuid");
    const bool mine = std::to_string(::geteuid()) + "\n" == overflow;
    cases.push_back({"quillon/fontconfig another user's (mode 0755)",
                     [&](const fs::path& c) { fs::create_directories(c / "quillon/fontconfig"); },
                     mine ? "quillon/fontconfig cannot be written: Permission denied"
                          : "quillon/fontconfig belongs to another user (uid " + overflow.substr(0, overflow.find('\n')) + ")",
                     "", false, "/usr/share/fonts/truetype/dejavu"});
  }
  int n = 0;
  for (const Case& c : cases) {
    const fs::path home = dir_ / ("h" + std::to_string(n++)), cache = home / ".cache";
    fs::create_directories(cache);
    c.lay(cache);
    std::vector<Mount> mounts = {noCaches};
    if (c.readOnly) mounts.push_back({Mount::kReadOnly, "", cache / "quillon/fontconfig"});
    if (!c.over.empty()) mounts.push_back({Mount::kOver, c.over, cache / "quillon/fontconfig"});
    const Files watched = c.watched.empty() ? Files{} : FilesOf(cache / c.watched);
    const Started s = Run(Start{.env = {"HOME=" + home.string()}, .mounts = mounts});
    EXPECT_EQ(s.out, reference_) << c.what << "\n" << s.err;
    EXPECT_GT(s.FontFilesOpened().size(), Faces(s).size()) << c.what << ": the caches found there were read";
    EXPECT_EQ(s.err.find("Fontconfig"), std::string::npos) << c.what << ": " << s.err;
    EXPECT_EQ(s.err, "fonts: no cache of the fonts is kept (" + cache.string() + "/" + c.said + ")\n") << c.what;
    if (!c.watched.empty()) {
      EXPECT_EQ(FilesOf(cache / c.watched), watched) << c.what;
    }
    EXPECT_EQ(FilesOf(dir_ / "none"), Files{}) << c.what;
    std::error_code ec;
    fs::permissions(cache / "quillon/fontconfig", fs::perms::owner_all, ec);
  }
}

// A cache in the own folder that lists every face file of a folder but
// gives the layer a face that is not what it says (the liberation fonts'
// Sans and Mono swapped, or a file that is not there named Liberation
// Sans: caches a configuration's scan rules make) is not trusted: the start
// scans that folder, writes its cache again and takes every face as a
// start with valid caches does, saying nothing; later starts read the new
// cache.
TEST_F(FontCaches, ACacheInTheOwnFolderIsTrustedOnlyWhereTheFacesItGivesAreWhatItSays) {
  const auto rule = [](const std::string& test, const std::string& value, const std::string& family) {
    return "<match target=\"scan\"><test name=\"" + test + "\"><string>" + value +
           "</string></test><edit name=\"family\" mode=\"assign\" binding=\"same\"><string>" + family +
           "</string></edit></match>";
  };
  const std::string missing = std::string(kLiberation) + "/A.ttf";
  const struct {
    const char* what;
    std::string rules;
    std::map<std::string, std::string> more;  // files the folder holds only while the cache is built
  } kCases[] = {
      {"Sans and Mono swapped",
       rule("family", "Liberation Sans", "Swapped") + rule("family", "Liberation Mono", "Liberation Sans") +
           rule("family", "Swapped", "Liberation Mono"),
       {}},
      {"a file that is not there named Liberation Sans", rule("file", missing, "Liberation Sans"),
       {{"A.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}}},
  };
  const std::string own = dir_ / "home/.cache/quillon/fontconfig";
  for (const auto& c : kCases) {
    std::error_code ec;
    for (const char* folder : {"home/.cache", "plant", "lacking"}) fs::remove_all(dir_ / folder, ec);
    fs::create_directories(dir_ / "plant");
    const std::vector<Mount> mounts =
        c.more.empty() ? std::vector<Mount>{} : FolderOfLinks(dir_ / "lacking", kLiberation, {}, false, c.more);
    const Started plant = Run(Start{.mounts = mounts, .instead = [&] { return BuildCache(kLiberation, dir_ / "plant", c.rules); }});
    ASSERT_TRUE(testsupport::ExitedWith(plant.status, 0)) << c.what << ": no cache to plant\n" << plant.err;
    const std::string planted = CacheNaming(dir_ / "plant", kLiberation);
    ASSERT_FALSE(planted.empty()) << c.what << ": no cache to plant";
    const std::string plantedBytes = ReadFile(dir_ / ("plant/" + planted));
    fs::create_directories(own);
    fs::rename(dir_ / ("plant/" + planted), own + "/" + planted);

    const Started s = Run(Start{});
    EXPECT_EQ(s.out, reference_) << c.what << "\n" << s.err;
    EXPECT_EQ(s.err, "") << c.what;
    EXPECT_NE(ReadFile(own + "/" + planted), plantedBytes) << c.what << ": the planted cache kept";
    const Started later = Run(Start{});
    ExpectEveryFaceRead(later, std::string(c.what) + ": a later start");
    EXPECT_EQ(later.err, "") << c.what;
  }
}

// Every failure of the own folder, or of writing a cache to it, is said
// once with its true reason: the failing step's error where the folder
// cannot be made or opened (the user's cache folder read-only,
// XDG_CACHE_HOME a link that leads nowhere, a file in the place of
// quillon, HOME=/ for an ordinary user), and for a cache fontconfig did not
// write, what stood in its way (a full file system; a lock file that a
// writer killed between its lock and its end left, which the start never
// removes). The start takes every face all the same.
TEST_F(FontCaches, EveryFailureOfTheOwnFolderOrOfACacheWriteIsSaidOnceWithItsReason) {
  fs::create_directories(dir_ / "none");
  const Mount noCaches{Mount::kOver, dir_ / "none", plat::font::kSystemFontCaches};
  const std::string lockName = CacheNaming(dir_ / "system", kLiberation) + ".LCK";
  ASSERT_NE(lockName, ".LCK") << "the system's caches name no cache of " << kLiberation;
  fs::create_directories(dir_ / "ro/.cache");
  fs::create_directory_symlink(dir_ / "nowhere", dir_ / "dangling");
  fs::create_directories(dir_ / "file/.cache");
  WriteFile(dir_ / "file/.cache/quillon", "in the way");
  const fs::path full = dir_ / "full/.cache/quillon/fontconfig", locked = dir_ / "lock/.cache/quillon/fontconfig";
  for (const fs::path& folder : {full, locked}) {
    fs::create_directories(folder);
    for (const fs::path& f : {folder, folder.parent_path(), folder.parent_path().parent_path()})
      fs::permissions(f, fs::perms::owner_all);
  }
  WriteFile(locked / lockName, "4242\n");
  const timespec old[2] = {{::time(nullptr) - 200, 0}, {::time(nullptr) - 200, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (locked / lockName).c_str(), old, 0), 0);
  const Files lock = FilesOf(locked);
  const struct {
    const char* what;
    Start start;
    std::string said;
  } kCases[] = {
      {"the user's cache folder read-only",
       Start{.env = {"HOME=" + dir_ / "ro"}, .mounts = {noCaches, {Mount::kReadOnly, "", dir_ / "ro/.cache"}}},
       "no cache of the fonts is kept (" + dir_ / "ro/.cache/quillon cannot be made: Read-only file system)"},
      {"XDG_CACHE_HOME a link that leads nowhere",
       Start{.env = {"XDG_CACHE_HOME=" + dir_ / "dangling"}, .mounts = {noCaches}},
       "no cache of the fonts is kept (" + dir_ / "dangling cannot be opened: No such file or directory (a link that leads nowhere))"},
      {"a file in the place of quillon", Start{.env = {"HOME=" + dir_ / "file"}, .mounts = {noCaches}},
       "no cache of the fonts is kept (" + dir_ / "file/.cache/quillon is not a folder)"},
      {"a full file system", Start{.env = {"HOME=" + dir_ / "full"}, .mounts = {noCaches, {Mount::kFull, "", full}}},
       "a cache of the fonts was not written to " + full.string() + ": no space left on its file system"},
      {"a lock file left", Start{.env = {"HOME=" + dir_ / "lock"}, .mounts = {noCaches}},
       "the cache of " + std::string(kLiberation) + " was not written to " + locked.string() +
           ": a lock file 3 minutes old, left by a start that did not finish; fontconfig writes again once it is 10 "
           "minutes old"},
      {"HOME=/ (an ordinary user)", Start{.env = {"HOME=/"}, .mounts = {noCaches}},
       "no cache of the fonts is kept (/.cache cannot be made: Permission denied)"},
  };
  for (const auto& c : kCases) {
    if (::geteuid() == 0 && c.start.env[0] == "HOME=/") continue;  // root may make it
    for (int run = 0; run < 2; ++run) {
      const Started s = Run(c.start);
      EXPECT_EQ(s.out, reference_) << c.what << "\n" << s.err;
      EXPECT_EQ(s.err, "fonts: " + c.said + "\n") << c.what;
    }
  }
  EXPECT_EQ(FilesOf(locked).at(lockName), lock.at(lockName)) << "the lock file was touched";
}

}  // namespace
