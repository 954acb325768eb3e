// Where the font layer's fonts come from: fontconfig's caches of its font
// folders, read where they lie, and a cache the layer builds written only
// to a folder of the program's own.
//
// A font folder's cache is read from the newest valid one of three cache
// folders: the program's own (quillon/fontconfig in the user's cache
// folder, $XDG_CACHE_HOME, else ~/.cache), the system's and the user's
// (fontconfig in the user's cache folder). The configuration names them by
// fontconfig's "xdg" prefix, so no byte of a path goes into its XML. A
// cache is trusted only when it lists each face file the layer takes from
// that folder which the folder holds (one built short of memory may list
// some faces or none); otherwise, and where there is no valid cache, the
// folder is scanned and the cache built from it is written to the
// program's own folder alone, made for it and found writable first, where
// every later start reads it. Where the program can have no folder of its
// own, the folder is scanned and nothing is written (said once, on the
// standard error). No cache file is ever removed. Internal to the font
// layer (and its tests).
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace plat::font {

// The system's fontconfig cache folder.
inline constexpr const char* kSystemFontCaches = "/var/cache/fontconfig";
// The program's own, in the user's cache folder.
inline constexpr const char* kOwnFontCaches = "quillon/fontconfig";

// A font folder and the files (names in it) of the faces the layer takes
// from it.
struct FontFolder {
  std::string path;
  std::vector<std::string> faces;
};

// The fonts of the layer's folders: a set of each, and the configuration
// to list them with (FcFontSetList). Null config: none (out of memory).
struct FontSets {
  FcConfig* config = nullptr;
  std::vector<FcFontSet*> sets;
};
FontSets readFonts(const std::vector<FontFolder>& folders);
void freeFonts(FontSets& fonts);

}  // namespace plat::font
