#include "platform/font/FontCaches.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/font/Font.h"
#include "platform/os/Os.h"

namespace plat::font {

namespace {

struct RunCaches {
  std::string folder;  // "" none
  int hold = -1;       // the folder's lock, while the run lives
  pid_t maker = 0;
};
// (never destroyed: the process's end, after the statics', still removes
// the folder it names)
RunCaches& runCaches() {
  static RunCaches* r = new RunCaches;
  return *r;
}

// The user's fontconfig cache folder, as fontconfig finds it:
// XDG_CACHE_HOME, else ~/.cache; "" without either.
std::string userCaches() {
  std::string base;
  if (EnvGet("XDG_CACHE_HOME", base) && !base.empty()) return base + "/fontconfig";
  if (EnvGet("HOME", base) && !base.empty()) return base + "/.cache/fontconfig";
  return {};
}

// Links in the folder `into` to each cache file of the folder `from`
// (named "<hash>-<architecture>.cache-<version>"); what cannot be linked
// is passed over: fontconfig then does without it.
void linkCaches(const std::string& from, const std::string& into) {
  if (::mkdir(into.c_str(), 0700) != 0 || from.empty()) return;
  DIR* d = ::opendir(from.c_str());
  if (d == nullptr) return;
  const int to = ::open(into.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  while (const dirent* e = ::readdir(d)) {
    if (to >= 0 && e->d_name[0] != '.' && std::strstr(e->d_name, ".cache-") != nullptr)
      ::symlinkat((from + "/" + e->d_name).c_str(), to, e->d_name);
  }
  if (to >= 0) ::close(to);
  ::closedir(d);
}

}  // namespace

std::vector<std::string> makeRunFontCaches() {
  RunCaches& r = runCaches();
  leaveFontCaches();
  const std::string temp = TempDirectory();
  RemoveDeadTemporaries(temp);
  if (CreateOwnTemporaryFolder(temp, "qfc", r.folder, r.hold) != 0) return {};
  r.maker = ::getpid();
  // Named by its real path: fontconfig takes a name's ".." as the folder
  // above in the name, not above where a link leads, and the run may
  // change its folder before the end removes it.
  if (char* real = ::realpath(r.folder.c_str(), nullptr)) {
    r.folder = real;
    std::free(real);
  }
  const std::vector<std::string> folders = {r.folder + "/system", r.folder + "/user"};
  linkCaches(kSystemFontCaches, folders[0]);
  linkCaches(userCaches(), folders[1]);
  return folders;
}

void leaveFontCaches() {
  RunCaches& r = runCaches();
  // (a forked child's copy is its maker's to remove)
  if (r.maker != ::getpid()) return;
  RemoveOwnTemporaryFolder(r.folder, r.hold);
  r.folder.clear();
  r.maker = 0;
}

}  // namespace plat::font
