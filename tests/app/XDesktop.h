// What the display tests ask of the X server from outside the program:
// a command's output, a state polled for, a desktop window found by title.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/ChildProcess.h"

namespace xdesktop {

inline std::string Output(const std::string& command) { return testsupport::RunShell(command).output; }
// A command's exit code, -1 when it did not exit by itself.
inline int ExitCode(const std::string& command) { return testsupport::RunShell(command).code(); }

// Polls `done` until it holds, at most a minute (a loaded machine only
// brings a state later).
inline bool Eventually(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

inline std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The id of the first shown desktop window with exactly this title; empty
// when none came.
inline std::string WindowNamed(const std::string& title) {
  std::string id;
  Eventually([&] {
    id = Trimmed(Output("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | head -1"));
    return !id.empty();
  });
  return id;
}

// The program started in the background in `folder` (which holds its link
// "quillon"), as a user starts it from a shell: what it prints goes to
// log.txt, its process id to pid.txt, and its exit status to status.txt
// once it ended (the line whole then). It ends, with its shell, when the
// object goes or the test's process dies.
class BackgroundProgram {
 public:
  explicit BackgroundProgram(const std::string& folder)
      : shell_("cd '" + folder + "' && { ./quillon > log.txt 2>&1 & echo $! > pid.txt; wait $!; echo $? > status.txt; }") {}

 private:
  testsupport::BackgroundShell shell_;
};

}  // namespace xdesktop
