// Where the font layer's fonts come from: fontconfig's caches of its font
// folders, read where they lie, and a cache the layer builds written only
// to a folder of the program's own that is the user's own.
//
// A font folder's cache is read from the newest valid one of three cache
// folders: the program's own (quillon/fontconfig in the user's cache
// folder: $XDG_CACHE_HOME where it is an absolute path, else HOME's
// .cache), the system's, and the user's (fontconfig's "xdg" cache folder,
// wherever fontconfig finds it). The own folder is read and written only
// where it and quillon are real folders (no link), owned by the effective
// user, writable by it and by no one else; the start makes the missing
// ones with mode 0700. fontconfig is given it by its open descriptor
// (/proc/self/fd/N), so that the folder it writes is the one checked and
// no byte of a path goes into its XML.
//
// A cache is trusted only where it lists each face file the layer takes
// from that folder which the folder holds (one built short of memory may
// list some faces or none), and each face the layer takes from it is, when
// the layer first opens it, the file the cache names, of the family asked
// and of the style the cache gives that file (rescanFolderOf). Otherwise,
// and where there is no valid cache, the folder is scanned, once in the
// run, and the cache built from it is written to the own folder alone,
// where every later start reads it. Where the program can have no folder
// of its own, the folder is scanned and nothing is written. Every failure
// of the own folder, and every cache fontconfig did not write, is said once
// in the run on the standard error, with its reason. No cache file and no
// lock file is ever removed. Internal to the font layer (and its tests).
#pragma once

#include <fontconfig/fontconfig.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace plat::font {

// The system's fontconfig cache folder.
inline constexpr const char* kSystemFontCaches = "/var/cache/fontconfig";
// The program's own, in the user's cache folder: its two folders.
inline constexpr const char* kOwnFolder = "quillon";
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
  std::vector<FontFolder> folders;
  std::vector<bool> scanned;  // each folder's set scanned in this run
  int own = -1;               // the own cache folder (an O_PATH descriptor)
  std::string ownShown;       // its path as the standard error shows it
  bool ownLooked = false;     // made or found wanting: not tried again
  FcConfig* writer = nullptr; // names the own folder alone
};
FontSets readFonts(const std::vector<FontFolder>& folders);
// Where the face file `file` (that the layer took from `fonts`) is not
// what its cache says: its folder scanned, its cache written again and its
// set replaced; false where that folder was scanned in this run already
// (or `file` lies in none of them).
bool rescanFolderOf(FontSets& fonts, const std::string& file);
void freeFonts(FontSets& fonts);

// The rules, as plain data.

// The user's cache folder for the program's own: XDG_CACHE_HOME where it
// is an absolute path, else HOME's .cache where HOME is one (an empty
// value, or none: unset). Empty where there is none, `why` then saying so.
std::string userCacheFolder(const char* xdgCacheHome, const char* home, std::string& why);

// A folder of the own cache folder as found (not following a link): what
// is wrong with it for the effective user `euid`, "" where nothing is.
struct FolderFound {
  mode_t mode = 0;  // type and permissions, as lstat gives them
  uid_t owner = 0;
  bool readOnly = false;  // on a read-only mount
};
std::string folderFault(const FolderFound& found, uid_t euid);

// Whether a face opened by FreeType (its family and style names) is what
// the cache said of its file: of the family asked, in one of the styles
// the cache gives it.
bool faceIsAsCached(const std::string& family, const std::string& style, const std::string& askedFamily,
                    const std::vector<std::string>& cachedStyles);

// Why fontconfig did not write a cache, from what the start finds in the
// own folder: a lock file's age in seconds (negative: no lock file), and
// whether its file system has no room left.
std::string unwrittenReason(long lockAgeSeconds, bool noSpace);

}  // namespace plat::font
