// Where the font layer's fontconfig keeps its caches: folders of the run's
// own. fontconfig reads the newest valid cache of a font folder from all
// its cache folders, and writes one to the first it may write, also a
// cache it built short of memory that lists no font. So the configuration
// names no cache folder that another program reads: the run's own folder
// holds links to the cache files of the system (its first folder) and of
// the user (its second). fontconfig reads those through the links; a cache
// it writes (of a font folder newer than its cache, or one that it could
// not read short of memory) replaces a link there, never the file the link
// leads to, and goes with the folder at the run's end (or with a later
// start, when the run was killed). Internal to the font layer (and its
// tests).
#pragma once

#include <string>
#include <vector>

namespace plat::font {

// The system's fontconfig cache folder, whose files the run's folder links.
inline constexpr const char* kSystemFontCaches = "/var/cache/fontconfig";

// Makes the run's cache folder in the temporary folder (the one before
// it goes), first removing those that killed runs left there: the cache
// folders the configuration is to name, the system's links first. None
// when it cannot be made (then fontconfig reads and writes no cache).
// leaveFontCaches() (Font.h) removes it.
std::vector<std::string> makeRunFontCaches();

}  // namespace plat::font
