#include "platform/font/FontCaches.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os/Os.h"

namespace plat::font {

namespace {

// Whether the user has a cache folder, as fontconfig finds it:
// XDG_CACHE_HOME, else HOME's .cache.
bool hasUserCaches() {
  std::string value;
  return (EnvGet("XDG_CACHE_HOME", value) && !value.empty()) || (EnvGet("HOME", value) && !value.empty());
}

// A configuration that names the program's own cache folder (`own`), then
// the system's and the user's (`others`), and nothing else: the folders in
// the user's cache folder only where the user has one. Null when it cannot
// be made.
FcConfig* namingCaches(bool own, bool others) {
  const bool user = hasUserCaches();
  std::string xml = "<?xml version=\"1.0\"?><fontconfig>";
  if (own && user) xml += std::string("<cachedir prefix=\"xdg\">") + kOwnFontCaches + "</cachedir>";
  if (others) {
    xml += std::string("<cachedir>") + kSystemFontCaches + "</cachedir>";
    if (user) xml += "<cachedir prefix=\"xdg\">fontconfig</cachedir>";
  }
  xml += "</fontconfig>";
  FcConfig* config = FcConfigCreate();
  if (config != nullptr &&
      !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue)) {
    FcConfigDestroy(config);
    config = nullptr;
  }
  return config;
}

// Makes the program's own cache folder as `writer` names it (its only
// one), the folders missing on the way made for the user alone: 0 when it
// is there and writable, else the errno of the failure.
int makeOwnCaches(FcConfig* writer) {
  std::string path;
  if (FcStrList* names = FcConfigGetCacheDirs(writer)) {
    if (const FcChar8* name = FcStrListNext(names)) path = reinterpret_cast<const char*>(name);
    FcStrListDone(names);
  }
  if (path.empty()) return ENOENT;
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  ::mkdir(path.c_str(), 0700);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

// Why no cache can be written, once in the process.
void sayNoOwnCaches(int error) {
  static bool said = false;
  if (said) return;
  said = true;
  if (!hasUserCaches()) {
    std::fprintf(stderr, "fonts: no cache of the fonts is kept (no user's cache folder: XDG_CACHE_HOME and HOME unset)\n");
  } else {
    std::fprintf(stderr, "fonts: no cache of the fonts is kept (the folder %s of the user's cache folder: %s)\n",
                 kOwnFontCaches, std::strerror(error));
  }
}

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

// The fonts of a folder's newest valid cache of those `reader` names;
// null without one.
FcFontSet* cachedFonts(const std::string& folder, FcConfig* reader) {
  FcCache* cache = FcDirCacheLoad(reinterpret_cast<const FcChar8*>(folder.c_str()), reader, nullptr);
  if (cache == nullptr) return nullptr;
  FcFontSet* set = FcCacheCopySet(cache);
  FcDirCacheUnload(cache);
  return set;
}

// The fonts of a folder scanned, their cache written to the one cache
// folder `writer` names.
FcFontSet* builtFonts(const std::string& folder, FcConfig* writer) {
  FcCache* cache = FcDirCacheRead(reinterpret_cast<const FcChar8*>(folder.c_str()), FcTrue, writer);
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

}  // namespace

FontSets readFonts(const std::vector<FontFolder>& folders) {
  FontSets fonts;
  fonts.config = namingCaches(true, true);
  if (fonts.config == nullptr) return fonts;
  FcConfig* writer = nullptr;
  int ownError = -1;  // (not made yet)
  for (const FontFolder& folder : folders) {
    FcFontSet* set = cachedFonts(folder.path, fonts.config);
    if (set == nullptr || !givesFaces(*set, folder)) {
      if (set != nullptr) FcFontSetDestroy(set);
      set = nullptr;
      if (isFolder(folder.path)) {
        if (ownError < 0) {
          writer = hasUserCaches() ? namingCaches(true, false) : nullptr;
          ownError = !hasUserCaches() ? ENOENT : writer == nullptr ? ENOMEM : makeOwnCaches(writer);
          if (ownError != 0) sayNoOwnCaches(ownError);
        }
        set = ownError == 0 ? builtFonts(folder.path, writer) : scannedFonts(folder.path);
      }
    }
    fonts.sets.push_back(set);
  }
  if (writer != nullptr) FcConfigDestroy(writer);
  return fonts;
}

void freeFonts(FontSets& fonts) {
  for (FcFontSet* set : fonts.sets)
    if (set != nullptr) FcFontSetDestroy(set);
  fonts.sets.clear();
  if (fonts.config != nullptr) FcConfigDestroy(fonts.config);
  fonts.config = nullptr;
}

}  // namespace plat::font
