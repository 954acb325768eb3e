// Runs a check as an ordinary user. Permission bits mean nothing to root,
// so a test process running as root forks a child that takes the user
// "nobody" for the check; any other user runs it in place. Files the check
// reaches must be open to that user. An assertion that fails in the check
// fails the test either way.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/ChildProcess.h"

namespace testsupport {

constexpr uid_t kOrdinaryUser = 65534;  // "nobody"

// The check's status in a child of its own that became the ordinary user:
// 0 passed, 1 failed, 2 could not become the user (or no child started);
// -1 when the child did not end by itself, anything else when the check
// threw. A change of user takes back the child's request to die with its
// parent: it asks again.
inline int CheckInChildAsOrdinaryUser(const std::function<bool()>& check) {
  const pid_t child = ForkChild([&] {
    const pid_t parent = ::getppid();
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0) return 2;
    if (!DiesWithParent(parent)) return kChildOrphaned;
    return check() ? 0 : 1;
  });
  if (child < 0) return 2;
  const int status = WaitChild(child);
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool AsOrdinaryUser(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check();
  return CheckInChildAsOrdinaryUser(check) == 0;
}

// The check's outcome, telling apart a check that could not become an
// ordinary user (a root without the right to change its user): the test
// says "skipped" then.
enum class UserCheck { kPassed, kFailed, kNoOrdinaryUser };

inline UserCheck CheckAsOrdinaryUser(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check() ? UserCheck::kPassed : UserCheck::kFailed;
  const int status = CheckInChildAsOrdinaryUser(check);
  return status == 0 ? UserCheck::kPassed : status == 2 ? UserCheck::kNoOrdinaryUser : UserCheck::kFailed;
}

// Gives a scratch folder and everything in it to the ordinary user the
// checks run as (when the test runs as root), and opens the folders above
// it to be passed through: a user who cannot reach a folder cannot write
// in it either, which would test nothing.
inline void GiveToOrdinaryUser(const std::string& folder) {
  if (::geteuid() != 0) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (::lchown(folder.c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (::lchown(it->path().c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return;
  for (fs::path p = fs::path(folder).parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
    fs::permissions(p, fs::perms::others_exec, fs::perm_options::add, ec);
}

}  // namespace testsupport
