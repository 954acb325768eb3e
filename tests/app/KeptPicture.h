// A picture that a failed check keeps for a look: written into a folder
// made for it under the system's temporary folder (never a fixed name that
// another run, or another user, may hold), its path said in the failure.
// The folder is TMPDIR's (else /tmp), not TEMP's: the program's tests point
// TEMP into their scratch folder, which goes with the test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gdi/Png.h"

namespace apptest {

// Writes `s` as `name`.png into a new folder; what to say of it.
inline std::string KeepPicture(const plat::Surface& s, const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (std::filesystem::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "quillon-kept-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) return "its picture could not be kept";
  const std::string path = dir + "/" + name + ".png";
  return plat::writePng(s, path) ? "its picture is in " + path : "its picture could not be kept";
}

}  // namespace apptest
