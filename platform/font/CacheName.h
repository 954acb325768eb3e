// The name fontconfig gives the cache file of a font folder in any cache
// folder: the MD5 digest of the folder's path in hexadecimal, then its
// architecture's mark and its cache version ("-le64.cache-8"). The font
// layer finds by it the lock file a writer of that cache left behind.
// Internal to the font layer (and its tests).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat::font {

// The MD5 digest of `bytes` (RFC 1321).
std::array<uint8_t, 16> md5(std::string_view bytes);

// The start of the name of `folder`'s cache file: its path's digest in
// lower-case hexadecimal, 32 characters.
std::string cacheNameStem(const std::string& folder);

}  // namespace plat::font
