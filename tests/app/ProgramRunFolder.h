// The program started as a user starts it: a link to it in a folder of its
// own ("run"), headless with an input script, its temporary folder one of
// the test's ("temp", as TEMP), HOME the test's scratch folder, no display.
// Stand-ins for the print queue's programs (lpstat naming one queue,
// "office", the default; an lp of the test's choosing) can be put first on
// the PATH, with a folder ("reports") where they write what they find.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace apptest {

namespace fs = std::filesystem;

struct Ended {
  int status = -1;      // the exit status; -1 when it did not exit by itself
  std::string output;   // standard output and error
};

inline std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// The files a run of the toolkit keeps from its start to its end.
inline std::set<std::string> RunFiles(const std::string& folder) {
  std::set<std::string> names;
  for (const std::string& n : Entries(folder))
    if (n.starts_with("qvz") && (n.ends_with(".plt") || n.ends_with(".dmp"))) names.insert(n);
  return names;
}

// The copies of pages spooled for a print queue.
inline std::set<std::string> SpooledCopies(const std::string& folder) {
  std::set<std::string> names;
  for (const std::string& n : Entries(folder))
    if (n.starts_with("qpr") && n.ends_with(".pdf")) names.insert(n);
  return names;
}

// lpstat of a system with one queue, "office", the default.
constexpr const char* kOneQueueLpstat =
    "#!/bin/sh\n"
    "case \"$1\" in -e) echo office ;; -d) echo 'system default destination: office' ;; esac\n";

// Through the suite pages to the page set-up, a print to the default
// printer, and File, Exit.
constexpr const char* kPrintScript = "wait 100\nkey Escape\npagesetup ok\nmenu 40023\nmenu 40001\n";
constexpr const char* kExitScript = "wait 100\nkey Escape\nmenu 40001\n";

class ProgramRunFolder : public ::testing::Test {
 protected:
  ProgramRunFolder()
      : display_("DISPLAY", nullptr), wayland_("WAYLAND_DISPLAY", nullptr), temp_("TEMP", (dir_ / "temp").c_str()),
        home_("HOME", dir_.path().c_str()) {
    fs::create_directory(dir_ / "temp");
    fs::create_directory(dir_ / "run");
    fs::create_symlink(QUILLON_PROGRAM, dir_ / "run/quillon");
  }

  // Starts ./quillon in the run folder with `script` (its output into a
  // file), its standard input `input` (-1: none), SIGPIPE and SIGXFSZ held
  // as `held` when it starts; `before` is a command that starts it (its
  // words, the program's following them).
  pid_t Start(const std::string& script, int input = -1, void (*held)(int) = SIG_DFL,
              const std::vector<std::string>& before = {}) {
    const std::string name = dir_ / ("script" + std::to_string(runs_ + 1) + ".qis");
    testsupport::WriteFile(name, script);
    return StartScript(name, input, held, before);
  }
  pid_t StartScript(const std::string& scriptPath, int input = -1, void (*held)(int) = SIG_DFL,
                    const std::vector<std::string>& before = {}) {
    output_ = dir_ / ("run" + std::to_string(++runs_) + ".out");
    const std::string folder = dir_ / runFolder_, output = output_;
    std::vector<std::string> words = before;
    for (const char* w : {"./quillon", "--script"}) words.emplace_back(w);
    words.push_back(scriptPath);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return testsupport::ForkChild([&] {
      ::signal(SIGPIPE, held);
      ::signal(SIGXFSZ, held);
      const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int in = input >= 0 ? input : ::open("/dev/null", O_RDONLY);
      if (out < 0 || in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 ||
          ::chdir(folder.c_str()) != 0)
        return 127;
      ::execvp(argv[0], argv.data());
      return 127;
    });
  }
  Ended Finish(pid_t pid) {
    Ended e;
    const int status = testsupport::WaitChild(pid);
    if (status != -1 && WIFEXITED(status)) e.status = WEXITSTATUS(status);
    e.output = testsupport::ReadFile(output_);
    return e;
  }
  Ended Run(const std::string& script, void (*held)(int) = SIG_DFL) { return Finish(Start(script, -1, held)); }

  // The stand-ins for lpstat and lp (whose script is `lp`) first on the
  // PATH, the folder "reports" in QUILLON_TEST_REPORTS.
  void WithPrintQueue(const std::string& lp, const std::string& lpstat = kOneQueueLpstat) {
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "reports");
    for (const auto& [name, text] : {std::pair{"lpstat", lpstat}, std::pair{"lp", lp}}) {
      testsupport::WriteFile(dir_ / ("bin/" + std::string(name)), text);
      fs::permissions(dir_ / ("bin/" + std::string(name)), fs::perms::owner_all);
    }
    path_.emplace("PATH", (dir_ / "bin:" + std::string(std::getenv("PATH"))).c_str());
    reports_.emplace("QUILLON_TEST_REPORTS", (dir_ / "reports").c_str());
  }
  std::string Report(const std::string& name) { return testsupport::ReadFile(dir_ / ("reports/" + name)); }

  std::string Temp() { return dir_ / "temp"; }

  testsupport::ScratchDir dir_;
  testsupport::EnvOverride display_, wayland_, temp_, home_;
  std::optional<testsupport::EnvOverride> path_, reports_;
  std::string output_;
  int runs_ = 0;
  std::string runFolder_ = "run";   // where a run starts (holding a link "quillon")
};

}  // namespace apptest
