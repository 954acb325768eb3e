// The one routine through which the program writes whole files: the new
// contents go to a fresh file beside the target, are flushed to the disk,
// and replace the target by one rename only when every write succeeded. A
// failed or abandoned file leaves the old one exactly as it was.
//
// A temporary names the machine and the process that write it, and the
// writer holds a lock on it while it writes, so that one a killed writer
// left behind can be told from one still being written: each save removes
// from its folder the temporaries whose writer is known gone, which only a
// writer on this machine can be (a folder shared over the network may
// hold another machine's save in progress, with no lock to show it).
//
// It belongs to the core library (the record formatter's units write
// through it), so it is written on the C library alone.
#include "platform/os/Os.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat {

namespace {

// Bytes gathered before they go to the file.
constexpr size_t kWriteBuffer = 1 << 16;
// Links followed from the name given before giving up (as the system does).
constexpr int kMaxLinks = 40;

int ErrnoOr(int fallback) { return errno != 0 ? errno : fallback; }

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name a chain of symbolic links ends at: writing through a link
// replaces the file it leads to and keeps the link. A name that does not
// exist (also the end of a dangling link) is where a new file goes.
int FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : ErrnoOr(EIO);
    if (!S_ISLNK(st.st_mode)) return 0;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return ErrnoOr(EIO);
    if (n == 0 || static_cast<size_t>(n) >= link.size()) return ENAMETOOLONG;
    link.resize(static_cast<size_t>(n));
    target = link[0] == '/' ? link : DirectoryOf(target) + link;
  }
  return ELOOP;
}

// A short unique suffix: the temporary name must fit wherever the
// target's name fits, so it does not grow with the target's name.
constexpr size_t kLetters = 8;
std::string UniqueLetters() {
  static uint64_t counter = 0;
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    bits = static_cast<uint64_t>(ts.tv_nsec) ^ (static_cast<uint64_t>(ts.tv_sec) << 20) ^
           (static_cast<uint64_t>(::getpid()) << 40);
  }
  bits ^= ++counter * 0x9E3779B97F4A7C15ull;
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  for (size_t i = 0; i < kLetters; ++i) {
    s += kAlphabet[bits % 36];
    bits /= 36;
  }
  return s;
}

// ------------------------------------------------------------ temporaries
//
// A temporary is named <prefix><host>-<process id>-<start>-<letters><suffix>:
// the machine and the process that write it and when that process started
// (clock ticks after the system's start, as the system tells it; 0 where it
// does not), so that a later process given the same id is told apart. The
// program's kinds: whole files (".qv", ".new"), plot files (".plot-",
// ".part"), the toolkit's two files of a run and a print command's plot
// file ("qvz", ".plt" and ".dmp") and the copy of a page spooled for a
// print queue ("qpr", ".pdf"); and one folder, fontconfig's caches of a run
// ("qfc"), which earlier versions of the program made: a later start still
// removes those that their killed runs left.
//
// Its maker holds a lock on it for as long as it is needed (an open file
// description's lock: it lasts while any process keeps a descriptor of it,
// a program started with one included, and it is seen from every process
// namespace that shares the folder). A temporary that some process holds
// is never removed; one that nobody holds is removed when its name's process
// is gone too, as this machine's /proc tells it (a file system that keeps no
// locks leaves the name alone to decide).

struct TempKind {
  const char* prefix;
  const char* suffix;
  bool folder = false;
};
constexpr TempKind kTempKinds[] = {{".qv", ".new"}, {".plot-", ".part"}, {"qvz", ".plt"}, {"qvz", ".dmp"},
                                   {"qpr", ".pdf"},  {"qfc", "", true}};
// How deep a temporary folder's own folders go (fontconfig's caches: one).
constexpr int kTempFolderDepth = 2;

// A process's start time from its record in /proc; false when it cannot be
// read (errno says why).
// `ended` (when given) tells whether the process has ended and only waits
// to be reaped (which a process namespace's first process, orphaned, may
// wait for long): it holds nothing any more.
bool ProcessStart(pid_t pid, uint64_t& start, bool* ended = nullptr) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[1024];
  ssize_t n;
  do {
    n = ::read(fd, buf, sizeof buf - 1);
  } while (n < 0 && errno == EINTR);
  const int readErrno = errno;
  ::close(fd);
  if (n <= 0) {
    errno = n < 0 ? readErrno : EIO;
    return false;
  }
  buf[n] = '\0';
  // The fields after the name (which may hold anything) start after its
  // last ')': the state is the third field, the start time the 22nd.
  const char* p = std::strrchr(buf, ')');
  if (p == nullptr) {
    errno = EIO;
    return false;
  }
  if (ended != nullptr) *ended = p[1] == ' ' && (p[2] == 'Z' || p[2] == 'X');
  int field = 2;
  for (++p; *p != '\0' && field < 22; ++p)
    if (*p == ' ' && p[1] != ' ') ++field;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(p, &end, 10);
  if (end == p || errno != 0) {
    errno = EIO;
    return false;
  }
  start = v;
  return true;
}

// This machine as temporaries name it: its host name where that holds only
// the letters, digits, dots and hyphens of a host name (never longer than
// 64), else "_" and a digest of it, so that a name stays short and plain;
// empty where the system tells no name, and then no temporary is known to
// be this machine's.
std::string HostTag() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::string();
  const std::string raw = name;
  bool plain = raw.size() <= 64;
  for (char c : raw)
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-');
  if (plain) return raw;
  uint64_t digest = 0xcbf29ce484222325ull;   // FNV-1a
  for (unsigned char c : raw) digest = (digest ^ c) * 0x100000001b3ull;
  char tag[24];
  std::snprintf(tag, sizeof tag, "_%016llx", static_cast<unsigned long long>(digest));
  return tag;
}

// This process's id as /proc names it: where the process runs in a process
// namespace of its own without a /proc of its own (so that /proc is an
// outer namespace's), that is its id out there, the one by which a later
// process reading the same /proc can find it; getpid() where /proc cannot
// tell.
pid_t ProcPid() {
  char link[32] = {};
  const ssize_t n = ::readlink("/proc/self", link, sizeof link - 1);
  if (n <= 0) return ::getpid();
  char* end = nullptr;
  const long id = std::strtol(link, &end, 10);
  return end == link + n && id > 0 && id <= INT_MAX ? static_cast<pid_t>(id) : ::getpid();
}

// The process that writes, as its temporaries name it: its machine, its id
// as /proc names it and its start. A process forked from this one is another
// writer: it is taken anew there.
struct Writer {
  pid_t self = 0;   // getpid(): whether this is still the process taken
  pid_t pid = 0;
  uint64_t start = 0;
  std::string host;
};
Writer Self() {
  static std::mutex mutex;
  static Writer self;
  std::lock_guard<std::mutex> lock(mutex);
  if (self.self != ::getpid()) {
    self.self = ::getpid();
    self.pid = ProcPid();
    if (!ProcessStart(self.pid, self.start)) self.start = 0;
    self.host = HostTag();
  }
  return self;
}

std::string TempName(const TempKind& kind) {
  const Writer self = Self();
  return std::string(kind.prefix) + self.host + "-" + std::to_string(self.pid) + "-" + std::to_string(self.start) +
         "-" + UniqueLetters() + kind.suffix;
}

// A decimal number as this program writes one (digits, no leading zero)
// and a hyphen before it, taken from the end of `s`.
bool TakeLastNumber(std::string_view& s, uint64_t& v) {
  size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] >= '0' && s[s.size() - 1 - n] <= '9') ++n;
  const std::string_view digits = s.substr(s.size() - n);
  if (n == 0 || n > 19 || (n > 1 && digits[0] == '0') || n == s.size() || s[s.size() - 1 - n] != '-') return false;
  v = 0;
  for (char c : digits) v = v * 10 + static_cast<uint64_t>(c - '0');
  s.remove_suffix(n + 1);
  return true;
}

// Whether `name` is a temporary of one of the program's kinds written on
// this machine, by which process, and whether its kind is a folder. (The
// host comes first and may hold hyphens: the fields are read from the
// end.)
bool ParseOwnTempName(std::string_view name, pid_t& pid, uint64_t& start, bool& folder) {
  for (const TempKind& kind : kTempKinds) {
    std::string_view s = name;
    const std::string_view prefix = kind.prefix, suffix = kind.suffix;
    if (!s.starts_with(prefix) || !s.ends_with(suffix)) continue;
    s.remove_prefix(prefix.size());
    s.remove_suffix(suffix.size());
    if (s.size() < kLetters + 1 || s[s.size() - kLetters - 1] != '-') continue;
    bool letters = true;
    for (char c : s.substr(s.size() - kLetters)) letters = letters && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    if (!letters) continue;
    s.remove_suffix(kLetters + 1);
    uint64_t id = 0;
    if (!TakeLastNumber(s, start) || !TakeLastNumber(s, id) || id == 0 || id > static_cast<uint64_t>(INT_MAX)) continue;
    const std::string host = Self().host;
    if (host.empty() || s != host) continue;
    pid = static_cast<pid_t>(id);
    folder = kind.folder;
    return true;
  }
  return false;
}

// Whether the process that named a temporary is certainly gone: no process
// of that id runs (one that has ended but is not reaped yet counts as
// gone), or the one that does started at another time. Anything that
// cannot be told counts as running.
bool WriterGone(pid_t pid, uint64_t start) {
  if (const Writer self = Self(); pid == self.pid) return start != self.start;
  if (start != 0) {
    uint64_t now = 0;
    bool ended = false;
    if (ProcessStart(pid, now, &ended)) return ended || now != start;
    return errno == ENOENT || errno == ESRCH;
  }
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Errors of a lock request that mean the file system keeps no locks.
bool NoLocksHere(int error) { return error == EINVAL || error == ENOLCK || error == EOPNOTSUPP; }

// What became of a request for a temporary's lock.
enum class Lock { kTaken, kHeldElsewhere, kNone };

// The lock of the temporary's maker: exclusive, on the open file
// description, so that it lasts as long as a descriptor of it is open
// anywhere, also in a program started with one.
Lock HoldLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return Lock::kTaken;
  return NoLocksHere(errno) ? Lock::kNone : Lock::kHeldElsewhere;
}
// The lock of a process about to remove a temporary: shared, so that it
// is refused while the maker (or a program it handed the file to) holds
// the file, and refuses the maker's lock meanwhile.
Lock LockForRemoval(int fd) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return Lock::kTaken;
  return NoLocksHere(errno) ? Lock::kNone : Lock::kHeldElsewhere;
}

// Whether `fd` is still the file named `path` in `dfd` (a directory's
// descriptor, or AT_FDCWD).
bool StillNamed(int dfd, const char* path, int fd) {
  struct stat opened, named;
  return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 && ::fstatat(dfd, path, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Holds a temporary just opened as `path`: its lock taken, then the file
// checked to be still there under its name (a process sweeping the folder
// in another namespace may have removed it between the open and the lock).
// 0 when held (also where the file system keeps no locks, where the name
// alone keeps it); EBUSY when another process holds it, ENOENT when it is
// gone.
int HoldOpened(const std::string& path, int fd) {
  if (HoldLock(fd) == Lock::kHeldElsewhere) return EBUSY;
  return StillNamed(AT_FDCWD, path.c_str(), fd) ? 0 : ENOENT;
}

// A folder's lock (no record locks on a folder, which is never open for
// writing): its maker's, or one taken for its removal, refused while the
// other is held.
Lock LockFolder(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::kTaken;
  return errno == EWOULDBLOCK ? Lock::kHeldElsewhere : Lock::kNone;
}

// Removes the folder `name` of `dfd` with all it holds, never through a
// link: what a link leads to stays. Its own folders go too, `depth` deep.
// The entries are read into a buffer of the stack, a pass at a time, until
// a pass finds nothing more to remove. Whether it went.
bool RemoveFolderAt(int dfd, const char* name, int depth) {
  const int fd = ::openat(dfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  for (bool removed = fd >= 0; removed;) {
    removed = false;
    ::lseek(fd, 0, SEEK_SET);
    alignas(8) char entries[4096];
    for (long n; (n = ::syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0;) {
      for (long at = 0; at < n;) {
        const auto* e = reinterpret_cast<const struct dirent64*>(entries + at);
        at += e->d_reclen;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st;
        const bool folder = ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        const bool gone = folder && depth > 0 ? RemoveFolderAt(fd, e->d_name, depth - 1)
                                              : ::unlinkat(fd, e->d_name, folder ? AT_REMOVEDIR : 0) == 0;
        removed = gone || removed;
      }
    }
  }
  if (fd >= 0) ::close(fd);
  return ::unlinkat(dfd, name, AT_REMOVEDIR) == 0;
}


int WriteOut(WholeFileWriter& w, std::string_view bytes) {
  if (w.error == 0) w.error = WriteAll(w.fd, bytes);
  return w.error;
}

int Flush(WholeFileWriter& w) {
  WriteOut(w, w.buffer);
  w.buffer.clear();
  return w.error;
}

}  // namespace

int WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? ErrnoOr(EIO) : ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int CreateOwnTemporary(const std::string& directory, const char* prefix, const char* suffix, std::string& path,
                       int& fd, int mode) {
  path.clear();
  fd = -1;
  std::string dir = directory;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const TempKind kind{prefix, suffix};
  int err = EEXIST;
  for (int tries = 0; tries < 100 && err == EEXIST; ++tries) {
    path = dir + TempName(kind);
    // Created with the mode less the user's umask, as for any new file
    // the user makes. Never through a link planted there.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode & 07777));
    err = fd < 0 ? ErrnoOr(EIO) : 0;
    if (err == 0 && HoldOpened(path, fd) != 0) {
      // Taken away at once: another name is tried.
      ::close(fd);
      fd = -1;
      err = EEXIST;
    }
  }
  if (err != 0) {
    path.clear();
    return err;
  }
  return 0;
}

int HoldOwnTemporary(const std::string& path, int& fd) {
  if (fd >= 0 && StillNamed(AT_FDCWD, path.c_str(), fd)) return 0;
  const int now = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (now < 0) return ErrnoOr(EIO);
  struct stat st;
  const int err = ::fstat(now, &st) != 0 ? ErrnoOr(EIO) : !S_ISREG(st.st_mode) ? ENOTSUP : HoldOpened(path, now);
  if (err != 0) {
    ::close(now);
    return err;
  }
  if (fd >= 0) ::close(fd);
  fd = now;
  return 0;
}

void RemoveDeadTemporaries(const std::string& directory) {
  DIR* d = ::opendir(directory.empty() ? "." : directory.c_str());
  if (d == nullptr) return;
  const int dfd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    pid_t pid = 0;
    uint64_t start = 0;
    bool folder = false;
    if (!ParseOwnTempName(e->d_name, pid, start, folder)) continue;
    struct stat before;
    if (::fstatat(dfd, e->d_name, &before, AT_SYMLINK_NOFOLLOW) != 0 || before.st_uid != ::geteuid()) continue;
    if (folder) {
      // A folder of the user's own whose maker is gone, held by nobody:
      // with the lock taken, its maker can no longer hold it.
      if (!S_ISDIR(before.st_mode) || !WriterGone(pid, start)) continue;
      const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) continue;
      if (LockFolder(fd) != Lock::kHeldElsewhere && StillNamed(dfd, e->d_name, fd))
        RemoveFolderAt(dfd, e->d_name, kTempFolderDepth);
      ::close(fd);
      continue;
    }
    // Only a plain file of the user's own, with no other name, is taken.
    if (!S_ISREG(before.st_mode) || before.st_nlink != 1) continue;
    if (!WriterGone(pid, start)) continue;
    const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // Still the same file, and held by nobody: with the lock taken for
    // the removal, its maker can no longer hold it.
    struct stat opened;
    const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev && opened.st_ino == before.st_ino;
    const bool gone = same && LockForRemoval(fd) != Lock::kHeldElsewhere && StillNamed(dfd, e->d_name, fd);
    if (gone && ::unlinkat(dfd, e->d_name, 0) != 0) {
      // another start may have taken it first, or the folder is not ours to change
    }
    ::close(fd);
  }
  ::closedir(d);
}

int WholeFileBegin(WholeFileWriter& w, const std::string& path, int mode) {
  WholeFileAbandon(w);
  w = WholeFileWriter{};
  if (path.empty() || path.find('\0') != std::string::npos) return w.error = ENOENT;
  if (path.back() == '/') return w.error = EISDIR;
  int err = FollowLinks(path, w.target);
  if (err != 0) return w.error = err;

  // What an ordinary open for writing would refuse is refused here too:
  // a directory, a file the user may not write. A file that is no
  // regular one (a device, a pipe) cannot be replaced by one.
  struct stat old;
  const bool replacing = ::stat(w.target.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) return w.error = EISDIR;
    if (!S_ISREG(old.st_mode)) return w.error = ENOTSUP;
    if (::faccessat(AT_FDCWD, w.target.c_str(), W_OK, AT_EACCESS) != 0) return w.error = ErrnoOr(EACCES);
  }

  const std::string dir = DirectoryOf(w.target);
  RemoveDeadTemporaries(dir);
  int fd = -1;
  err = CreateOwnTemporary(dir, ".qv", ".new", w.temp, fd);
  if (err != 0) {
    w.temp.clear();
    // The file may be writable: it is its folder that refuses.
    return w.error = err == EACCES || err == EPERM ? kErrFolderTakesNoNewFile : err;
  }
  w.fd = fd;
  // A replaced file keeps what the user set on it: its owner where the
  // system allows it, its permission bits.
  if (replacing) {
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not allowed to give the file away: it stays the writer's.
    }
    if (mode < 0) mode = static_cast<int>(old.st_mode & 07777);
  }
  if (mode >= 0 && ::fchmod(fd, static_cast<mode_t>(mode) & 07777) != 0) {
    // A file system without permission bits: the file keeps its default.
  }
  return 0;
}

int WholeFileWrite(WholeFileWriter& w, std::string_view bytes) {
  if (w.fd < 0) return w.error != 0 ? w.error : EBADF;
  if (w.error != 0) return w.error;
  if (w.buffer.size() + bytes.size() > kWriteBuffer && Flush(w) != 0) return w.error;
  // large bytes go out as they are, without a copy
  if (bytes.size() >= kWriteBuffer) return WriteOut(w, bytes);
  w.buffer.append(bytes.data(), bytes.size());
  return 0;
}

void WholeFileFail(WholeFileWriter& w, int error) {
  if (w.error == 0) w.error = error != 0 ? error : EIO;
}

int WholeFileCommit(WholeFileWriter& w, int* placedHold) {
  if (placedHold != nullptr) *placedHold = -1;
  if (w.temp.empty()) {
    const int err = w.error != 0 ? w.error : EBADF;
    WholeFileAbandon(w);
    return err;
  }
  // The lock on the temporary lasts until it is in place: a second
  // descriptor keeps it past the close that reports the last write.
  int lockFd = -1;
  if (w.fd >= 0) {
    Flush(w);
    if (w.error == 0 && ::fsync(w.fd) != 0) w.error = ErrnoOr(EIO);
    lockFd = ::fcntl(w.fd, F_DUPFD_CLOEXEC, 0);
    if (::close(w.fd) != 0 && w.error == 0) w.error = ErrnoOr(EIO);
    w.fd = -1;
  }
  struct LockUntilPlaced {
    int fd;
    ~LockUntilPlaced() {
      if (fd >= 0) ::close(fd);
    }
  } lockUntilPlaced{lockFd};
  int err = w.error;
  if (err == 0) {
    if (!w.noReplace) {
      if (::rename(w.temp.c_str(), w.target.c_str()) != 0) err = ErrnoOr(EIO);
    } else if (::renameat2(AT_FDCWD, w.temp.c_str(), AT_FDCWD, w.target.c_str(), RENAME_NOREPLACE) != 0) {
      // File systems without the flag: a hard link never replaces either.
      if (errno != EINVAL && errno != ENOSYS) {
        err = ErrnoOr(EIO);
      } else if (::link(w.temp.c_str(), w.target.c_str()) != 0) {
        err = ErrnoOr(EIO);
      } else {
        ::unlink(w.temp.c_str());
      }
    }
  }
  // A target that would be replaced against noReplace keeps the complete
  // new file: another target may be tried.
  if (err == EEXIST && w.noReplace) return err;
  if (err != 0) {
    w.error = err;
    WholeFileAbandon(w);
    return err;
  }
  // The rename itself reaches the disk with its directory.
  const std::string dir = DirectoryOf(w.target);
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    if (::fsync(dfd) != 0) {
      // The file is in place; only its durability across a crash is less sure.
    }
    ::close(dfd);
  }
  // The lock goes on with the file in place, held by the caller's descriptor.
  if (placedHold != nullptr) std::swap(*placedHold, lockUntilPlaced.fd);
  w = WholeFileWriter{};
  return 0;
}

void WholeFileAbandon(WholeFileWriter& w) {
  if (w.fd >= 0) ::close(w.fd);
  w.fd = -1;
  if (!w.temp.empty()) ::unlink(w.temp.c_str());
  w.temp.clear();
  w.buffer.clear();
}

int FileWriteWhole(const std::string& path, std::string_view bytes, int mode, int* placedHold) {
  if (placedHold != nullptr) *placedHold = -1;
  WholeFileWriter w;
  int err = WholeFileBegin(w, path, mode);
  if (err == 0) err = WholeFileWrite(w, bytes);
  if (err != 0) {
    WholeFileAbandon(w);
    return err;
  }
  return WholeFileCommit(w, placedHold);
}

std::string FileErrorText(int error) {
  if (error == kErrFolderTakesNoNewFile) return "The folder does not take a new file (a save first writes a new file there)";
  return std::strerror(error);
}

}  // namespace plat
