#include "platform/font/FontCaches.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

#include "platform/font/CacheName.h"
#include "platform/os/Os.h"

namespace plat::font {

namespace {

// The room below which a file system counts as full for a cache: more than
// any of the layer's folders' caches takes.
constexpr unsigned long long kRoomForACache = 1024 * 1024;

// A path as the standard error shows it: printable ASCII as itself, a
// backslash doubled, any other byte by its code ("\x1B").
std::string shown(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      out += code;
    }
  }
  return out;
}

// Says `line` on the standard error, once in the run.
void sayOnce(const std::string& line) {
  static std::set<std::string> said;
  if (said.insert(line).second) std::fprintf(stderr, "fonts: %s\n", line.c_str());
}

void sayNoOwnCaches(const std::string& why) { sayOnce("no cache of the fonts is kept (" + why + ")"); }

std::string environment(const char* name) {
  std::string value;
  return EnvGet(name, value) ? value : std::string();
}

// The name fontconfig is given for the folder of the descriptor `fd`.
std::string nameOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Opens `name` in the folder `at` (shown as `path`) as a folder of the
// own cache folder: made (mode 0700) where it is missing and `make`, not
// followed where it is a link, and judged. An O_PATH descriptor, or -1
// with `why` saying what failed (empty where it is missing and not made).
int openOwnPart(int at, const char* name, const std::string& path, bool make, std::string& why) {
  int fd = ::openat(at, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && make) {
    if (::mkdirat(at, name, 0700) != 0 && errno != EEXIST) {
      why = shown(path) + " cannot be made: " + std::strerror(errno);
      return -1;
    }
    fd = ::openat(at, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) {
    if (errno != ENOENT || make) why = shown(path) + " cannot be opened: " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  struct statvfs vfs {};
  if (::fstat(fd, &st) != 0 || ::fstatvfs(fd, &vfs) != 0) {
    why = shown(path) + " cannot be checked: " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  std::string fault = folderFault({st.st_mode, st.st_uid, (vfs.f_flag & ST_RDONLY) != 0}, ::geteuid());
  // and the system's word (access lists, an owner this user namespace
  // does not map)
  if (fault.empty() && ::access(nameOf(fd).c_str(), W_OK) != 0) fault = std::string("cannot be written: ") + std::strerror(errno);
  if (!fault.empty()) {
    why = shown(path) + " " + fault;
    ::close(fd);
    return -1;
  }
  return fd;
}

// The program's own cache folder, found (or made where `make`) and judged
// as the user's own: an O_PATH descriptor of quillon/fontconfig, or -1
// with `why` saying what failed (empty where it is missing and not made).
int openOwnFolder(bool make, std::string& path, std::string& why) {
  const std::string base =
      userCacheFolder(environment("XDG_CACHE_HOME").c_str(), environment("HOME").c_str(), why);
  if (base.empty()) {
    if (!make) why.clear();
    return -1;
  }
  path = base + "/" + kOwnFontCaches;
  int at = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (at < 0 && errno == ENOENT && make) {
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
      why = shown(base) + " cannot be made: " + std::strerror(errno);
      return -1;
    }
    at = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (at < 0) {
    // (said where the folder is wanted: at a start that must write)
    const int error = errno;
    struct stat st {};
    if (make)
      why = shown(base) + " cannot be opened: " + std::strerror(error) +
            (error == ENOENT && ::lstat(base.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? " (a link that leads nowhere)" : "");
    else
      why.clear();
    return -1;
  }
  const int own = openOwnPart(at, kOwnFolder, base + "/" + kOwnFolder, make, why);
  ::close(at);
  if (own < 0) return -1;
  const int caches = openOwnPart(own, "fontconfig", path, make, why);
  ::close(own);
  if (caches < 0) return -1;
  // fontconfig reaches it through /proc: the same folder, or none.
  struct stat named {}, opened {};
  if (::stat(nameOf(caches).c_str(), &named) != 0 || ::fstat(caches, &opened) != 0 || named.st_dev != opened.st_dev ||
      named.st_ino != opened.st_ino) {
    why = shown(path) + " cannot be named to fontconfig (no /proc)";
    ::close(caches);
    return -1;
  }
  return caches;
}

// A configuration that names the cache folders of `xml` (<cachedir>
// elements) and nothing else. Null when it cannot be made.
FcConfig* namingCaches(const std::string& xml) {
  const std::string whole = "<?xml version=\"1.0\"?><fontconfig>" + xml + "</fontconfig>";
  FcConfig* config = FcConfigCreate();
  if (config != nullptr &&
      !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(whole.c_str()), FcTrue)) {
    FcConfigDestroy(config);
    config = nullptr;
  }
  return config;
}

std::string cacheDir(const std::string& name) { return "<cachedir>" + name + "</cachedir>"; }

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether `set` lists each face file of the folder that the folder holds.
bool givesFaces(const FcFontSet& set, const FontFolder& folder) {
  for (const std::string& face : folder.faces) {
    const std::string file = folder.path + "/" + face;
    bool listed = false;
    for (int i = 0; i < set.nfont && !listed; ++i) {
      FcChar8* name = nullptr;
      listed = FcPatternGetString(set.fonts[i], FC_FILE, 0, &name) == FcResultMatch &&
               file == reinterpret_cast<const char*>(name);
    }
    if (!listed && ::access(file.c_str(), F_OK) == 0) return false;
  }
  return true;
}

// The fonts of a folder's cache: its newest valid one of those `config`
// names, or, where `build`, the folder scanned and its cache written to
// the one cache folder `config` names. Null without them.
FcFontSet* cachedFonts(const std::string& folder, FcConfig* config, bool build) {
  const auto* name = reinterpret_cast<const FcChar8*>(folder.c_str());
  FcCache* cache = build ? FcDirCacheRead(name, FcTrue, config) : FcDirCacheLoad(name, config, nullptr);
  if (cache == nullptr) return nullptr;
  FcFontSet* set = FcCacheCopySet(cache);
  FcDirCacheUnload(cache);
  return set;
}

// The fonts of a folder's files scanned in the order of their names, as
// fontconfig scans them, and no cache written.
FcFontSet* scannedFonts(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  FcFontSet* set = FcFontSetCreate();
  for (const std::string& name : names) {
    if (set == nullptr) break;
    const std::string file = folder + "/" + name;
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(file.c_str()), static_cast<unsigned>(-1), nullptr, nullptr, set);
  }
  return set;
}

// The configuration that writes to the own folder alone, the folder made
// where it is missing; null where the program can have none (said once).
FcConfig* ownWriter(FontSets& fonts) {
  if (fonts.writer != nullptr) return fonts.writer;
  if (fonts.own < 0 && !fonts.ownLooked) {
    fonts.ownLooked = true;
    std::string path, why;
    fonts.own = openOwnFolder(true, path, why);
    fonts.ownShown = shown(path);
    if (fonts.own < 0) sayNoOwnCaches(why);
  }
  if (fonts.own < 0) return nullptr;
  fonts.writer = namingCaches(cacheDir(nameOf(fonts.own)));
  if (fonts.writer == nullptr) sayNoOwnCaches("out of memory");
  return fonts.writer;
}

// The age in seconds of the lock file a writer of `folder`'s cache left in
// the own folder; negative where there is none.
long lockAge(int own, const std::string& folder) {
  const int fd = ::openat(own, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (d == nullptr) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  const std::string stem = cacheNameStem(folder) + "-", end = std::string(FC_CACHE_SUFFIX) + ".LCK";
  long age = -1;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    struct stat st {};
    if (name.starts_with(stem) && name.ends_with(end) && ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
      age = std::max(0L, static_cast<long>(std::time(nullptr) - st.st_mtime));
  }
  ::closedir(d);
  return age;
}

// The file of `folder`'s valid cache in the own folder, as it stands (its
// inode and when it was written); all 0 where there is none.
struct Stamp {
  ino_t inode = 0;
  int64_t written = 0;
  bool operator==(const Stamp&) const = default;
};
Stamp ownCache(FontSets& fonts, const std::string& folder) {
  FcChar8* file = nullptr;
  Stamp stamp;
  if (FcCache* cache = FcDirCacheLoad(reinterpret_cast<const FcChar8*>(folder.c_str()), fonts.writer, &file)) {
    struct stat st {};
    if (file != nullptr && ::stat(reinterpret_cast<const char*>(file), &st) == 0)
      stamp = {st.st_ino, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
    FcDirCacheUnload(cache);
  }
  if (file != nullptr) FcStrFree(file);
  return stamp;
}

// Says why fontconfig did not write `folder`'s cache to the own folder,
// where the cache there is not a new one.
void checkWritten(FontSets& fonts, const std::string& folder, const Stamp& before) {
  const Stamp after = ownCache(fonts, folder);
  if (after != Stamp{} && after != before) return;
  struct statvfs vfs {};
  const bool root = ::geteuid() == 0;
  const bool noSpace = ::fstatvfs(fonts.own, &vfs) == 0 &&
                       ((root ? vfs.f_ffree : vfs.f_favail) == 0 ||
                        static_cast<unsigned long long>(root ? vfs.f_bfree : vfs.f_bavail) * vfs.f_frsize < kRoomForACache);
  // A lock is the cache's own; the rest is said once for every cache.
  const long age = lockAge(fonts.own, folder);
  sayOnce((age >= 0 ? "the cache of " + shown(folder) : std::string("a cache of the fonts")) + " was not written to " +
          fonts.ownShown + ": " + unwrittenReason(age, noSpace));
}

// The fonts of the layer's folder `i` scanned, their cache written to the
// own folder where the program has one.
FcFontSet* builtFonts(FontSets& fonts, size_t i) {
  const std::string& folder = fonts.folders[i].path;
  fonts.scanned[i] = true;
  FcConfig* writer = ownWriter(fonts);
  if (writer == nullptr) return scannedFonts(folder);
  const Stamp before = ownCache(fonts, folder);
  FcFontSet* set = cachedFonts(folder, writer, true);
  if (set != nullptr) checkWritten(fonts, folder, before);
  return set;
}

}  // namespace

std::string userCacheFolder(const char* xdgCacheHome, const char* home, std::string& why) {
  const std::string xdg = xdgCacheHome != nullptr ? xdgCacheHome : "", user = home != nullptr ? home : "";
  if (xdg.starts_with('/')) return xdg;
  if (user.starts_with('/')) return user + (user.ends_with('/') ? ".cache" : "/.cache");
  why = std::string("no user's cache folder: XDG_CACHE_HOME ") + (xdg.empty() ? "unset" : "not an absolute path") +
        ", HOME " + (user.empty() ? "unset" : "not an absolute path");
  return "";
}

std::string folderFault(const FolderFound& found, uid_t euid) {
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(found.mode & 07777));
  if (S_ISLNK(found.mode)) return "is a link";
  if (!S_ISDIR(found.mode)) return "is not a folder";
  if (found.owner != euid) return "belongs to another user (uid " + std::to_string(found.owner) + ")";
  if ((found.mode & (S_IWGRP | S_IWOTH)) != 0) return std::string("can be written by others (mode ") + mode + ")";
  if ((found.mode & S_IWUSR) == 0) return std::string("cannot be written (mode ") + mode + ")";
  if (found.readOnly) return std::string("cannot be written: ") + std::strerror(EROFS);
  return "";
}

bool faceIsAsCached(const std::string& family, const std::string& style, const std::string& askedFamily,
                    const std::vector<std::string>& cachedStyles) {
  return family == askedFamily && std::find(cachedStyles.begin(), cachedStyles.end(), style) != cachedStyles.end();
}

std::string unwrittenReason(long lockAgeSeconds, bool noSpace) {
  if (lockAgeSeconds >= 0)
    return "a lock file " + std::to_string(lockAgeSeconds / 60) +
           " minutes old, left by a start that did not finish; fontconfig writes again once it is 10 minutes old";
  if (noSpace) return "no space left on its file system";
  return "fontconfig did not say why";
}

FontSets readFonts(const std::vector<FontFolder>& folders) {
  FontSets fonts;
  fonts.folders = folders;
  fonts.scanned.assign(folders.size(), false);
  std::string path, why;
  fonts.own = openOwnFolder(false, path, why);
  fonts.ownShown = shown(path);
  if (!why.empty()) {
    // found, and not the user's own
    fonts.ownLooked = true;
    sayNoOwnCaches(why);
  }
  // The own folder first where it is there; the user's where fontconfig
  // finds it.
  fonts.config = namingCaches((fonts.own >= 0 ? cacheDir(nameOf(fonts.own)) : "") + cacheDir(kSystemFontCaches) +
                              "<cachedir prefix=\"xdg\">fontconfig</cachedir>");
  if (fonts.config == nullptr) return fonts;
  for (size_t i = 0; i < folders.size(); ++i) {
    FcFontSet* set = cachedFonts(folders[i].path, fonts.config, false);
    if (set == nullptr || !givesFaces(*set, folders[i])) {
      if (set != nullptr) FcFontSetDestroy(set);
      set = isFolder(folders[i].path) ? builtFonts(fonts, i) : nullptr;
    }
    fonts.sets.push_back(set);
  }
  return fonts;
}

bool rescanFolderOf(FontSets& fonts, const std::string& file) {
  for (size_t i = 0; i < fonts.folders.size(); ++i) {
    if (!file.starts_with(fonts.folders[i].path + "/")) continue;
    if (fonts.scanned[i] || i >= fonts.sets.size()) return false;
    if (fonts.sets[i] != nullptr) FcFontSetDestroy(fonts.sets[i]);
    fonts.sets[i] = builtFonts(fonts, i);
    return true;
  }
  return false;
}

void freeFonts(FontSets& fonts) {
  for (FcFontSet* set : fonts.sets)
    if (set != nullptr) FcFontSetDestroy(set);
  fonts.sets.clear();
  if (fonts.config != nullptr) FcConfigDestroy(fonts.config);
  fonts.config = nullptr;
  if (fonts.writer != nullptr) FcConfigDestroy(fonts.writer);
  fonts.writer = nullptr;
  if (fonts.own >= 0) ::close(fonts.own);
  fonts.own = -1;
}

}  // namespace plat::font
