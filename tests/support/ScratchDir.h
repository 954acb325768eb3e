// A fresh directory under the system's temporary directory for one test,
// made the current directory while the test runs, removed afterwards. A
// test that is killed cannot remove its folders: a later run does.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace testsupport {

namespace detail {

// The mark that starts the unique part of a RunFolder's name: it tells
// them from the folders of older runs, which held no lock. (The name stays
// short: a test shows it whole in a field of the file dialog.)
inline constexpr char kRunFolderMark = 'L';

// Whether `name` is a folder RunFolder makes: "<prefix>-L" and six
// characters.
inline bool IsRunFolderName(const std::string& name, const std::string& prefix) {
  return name.size() == prefix.size() + 8 && name.compare(0, prefix.size(), prefix) == 0 &&
         name[prefix.size()] == '-' && name[prefix.size() + 1] == kRunFolderMark;
}

// Whether the descriptor `fd` still is the folder at `path`.
inline bool SameFolder(int fd, const std::string& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Removes a folder with all it holds, also where a test took away its own
// right to change a folder in it.
inline void RemoveFolder(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  if (fs::remove_all(path, ec) != static_cast<std::uintmax_t>(-1) && !ec) return;
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

// Removes the folders of `prefix` in `base` that no live run holds any
// more (their runs were killed); those of live runs stay. Once in a process
// for each prefix and base (a forked child is a process of its own).
inline void RemoveDeadRunsFolders(const std::string& prefix, const std::string& base) {
  static std::mutex lock;
  static std::set<std::pair<pid_t, std::string>> done;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (!done.insert({::getpid(), prefix + "\n" + base}).second) return;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto it = fs::directory_iterator(base, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string path = it->path().string();
    if (!IsRunFolderName(it->path().filename().string(), prefix)) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFolder(fd, path)) RemoveFolder(path);
    ::close(fd);
  }
}

}  // namespace detail

// A folder of the run's own under the system's temporary directory (or
// `base`), named "<prefix>-L" and six characters, removed when the object
// goes. While the run lives it holds the folder locked (and so do the
// children it forked, which die with it): a run that was killed leaves its
// folders unlocked, and the first folder of a prefix made there in a later
// run removes them. Folders named otherwise are never touched (they hold
// no lock, and may be a live run's).
class RunFolder {
 public:
  explicit RunFolder(const std::string& prefix, const std::string& base = "") {
    const std::string in = base.empty() ? std::filesystem::temp_directory_path().string() : base;
    detail::RemoveDeadRunsFolders(prefix, in);
    const std::string templ = (std::filesystem::path(in) / (prefix + "-" + detail::kRunFolderMark + "XXXXXX")).string();
    for (int tries = 0; tries < 100; ++tries) {
      path_ = templ;
      if (::mkdtemp(path_.data()) == nullptr) break;
      // Another run's sweep may take the folder between its making and its
      // lock: the lock waits for the sweep to end, and a folder it removed
      // is made anew.
      lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (lock_ >= 0 && ::flock(lock_, LOCK_SH) == 0 && detail::SameFolder(lock_, path_)) return;
      if (lock_ >= 0) ::close(lock_);
      lock_ = -1;
    }
    path_ = templ;   // none made: a name that is nobody's folder
  }
  ~RunFolder() {
    // removed before it is let go, so that no sweep finds it unheld
    detail::RemoveFolder(path_);
    if (lock_ >= 0) ::close(lock_);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  // Absolute path of the folder, without a trailing "/".
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int lock_ = -1;
};

class ScratchDir {
 public:
  ScratchDir() : old_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.path()); }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Absolute path of the directory, without a trailing "/".
  const std::string& path() const { return folder_.path(); }
  std::string operator/(const std::string& name) const { return folder_.path() + "/" + name; }

 private:
  std::filesystem::path old_;
  RunFolder folder_{"quillon-test"};
};

inline void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sets an environment variable for one scope, restoring the old state.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvOverride() {
    if (had_) {
      ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace testsupport
