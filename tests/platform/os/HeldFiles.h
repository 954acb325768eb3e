// Whether a process holds a file the way the program holds its temporaries
// (a lock on an open file description), seen from a descriptor of the
// test's own.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testsupport {

inline bool HeldByAProcess(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

// Whether a process holds some file of `folder`.
inline bool SomeFileHeld(const std::string& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (HeldByAProcess(e.path().string())) return true;
  return false;
}

}  // namespace testsupport
