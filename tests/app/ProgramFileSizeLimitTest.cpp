// The program started from a shell that limits the size of the files it
// writes (ulimit -f), the signal such a write raises left at the default a
// user's shell leaves it at, or ignored: the demonstration's printout, data
// file, printed page (to a file, or to a print queue through its spooled
// copy) and settings fail as on a full disk, each told by its box with the
// file and the reason, and every older file stays whole with nothing left
// beside it or in the temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

struct LimitedOutcome {
  int status = -1;   // the exit status, -1 when a signal ended it or it had to be killed
  int signal = 0;    // the signal that ended it
  std::string output;  // standard output and error
};

// The program `args` name run in `folder` (its output into `outputFile`),
// the files it writes limited to `bytes` and SIGXFSZ as `sigxfsz` (the
// default or ignored), whatever the test's process holds. The child ends
// with the test, and a run that does not end is killed when the wait for
// it runs out.
LimitedOutcome RunLimited(const std::string& folder, rlim_t bytes, const std::vector<std::string>& args,
                   const std::string& outputFile, void (*sigxfsz)(int)) {
  LimitedOutcome o;
  const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return o;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = testsupport::ForkChild([&] {
    // Only calls that cannot throw: the child execs or ends here.
    struct sigaction held {};
    held.sa_handler = sigxfsz;
    ::sigaction(SIGXFSZ, &held, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || ::chdir(folder.c_str()) != 0 || ::dup2(out, 1) < 0 ||
        ::dup2(out, 2) < 0)
      return 126;
    ::execv(argv[0], argv.data());
    return 127;
  });
  ::close(out);
  if (pid < 0) return o;
  const int raw = testsupport::WaitChild(pid);
  o.output = testsupport::ReadFile(outputFile);
  if (raw == -1) {
    o.output += "\n(it did not end: killed)";
  } else if (WIFEXITED(raw)) {
    o.status = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    o.signal = WTERMSIG(raw);
  }
  return o;
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// The demonstration without its pictures, in a folder where its files exist
// already: each export's file replaces the old one (yes), and `answers` go
// to the boxes after the printout, the data file, the printed page and the
// settings at exit, in that order.
std::string DemonstrationAnswering(const std::vector<std::string>& answers) {
  std::istringstream demo(testsupport::ReadFile(QUILLON_SOURCE_DIR "/scripts/demo.qis"));
  std::string script, line;
  size_t next = 0;
  auto answer = [&] {
    if (next < answers.size()) script += "msgbox " + answers[next] + "\n";
    ++next;
  };
  while (std::getline(demo, line)) {
    if (line.rfind("picture ", 0) == 0) continue;
    if (line == "menu 40004" || line.rfind("pagesetup ", 0) == 0 || line == "menu 40001") answer();
    script += line + "\n";
    if (line == "menu 40016" || line == "menu 40004") script += "msgbox yes\n";
  }
  answer();
  EXPECT_EQ(next, 4u) << "the demonstration's exports, print and exit were not found";
  return script;
}

// Whether `output` quotes a box's `text` as the script runner does, a '*'
// in it standing for what makes a temporary file's name unique (the host,
// the process and letters: letters, digits, dots and hyphens).
bool QuotesBox(const std::string& output, const std::string& text) {
  const size_t star = text.find('*');
  if (star == std::string::npos) return output.find("(\"" + text + "\")") != std::string::npos;
  const std::string head = "(\"" + text.substr(0, star), tail = text.substr(star + 1) + "\")";
  auto unique = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; };
  for (size_t at = output.find(head); at != std::string::npos; at = output.find(head, at + 1)) {
    for (size_t i = at + head.size(); i <= output.size(); ++i) {
      if (output.compare(i, tail.size(), tail) == 0) return true;
      if (i == output.size() || !unique(output[i])) break;
    }
  }
  return false;
}

// The ways a user's shell may leave SIGXFSZ for the program.
struct Disposition {
  const char* name;
  void (*handler)(int);
};
const Disposition kDispositions[] = {{"SIGXFSZ at its default", SIG_DFL}, {"SIGXFSZ ignored", SIG_IGN}};

class ProgramFileSizeLimit : public ::testing::Test {
 protected:
  ProgramFileSizeLimit()
      : display_("DISPLAY", nullptr), wayland_("WAYLAND_DISPLAY", nullptr), temp_("TEMP", (dir_ / "temp").c_str()),
        home_("HOME", dir_.path().c_str()) {
    std::filesystem::create_directory(dir_ / "temp");
  }

  // A folder holding the program's link and older files of the
  // demonstration's names.
  std::string Folder(const std::string& name) {
    const std::string run = dir_ / name;
    std::filesystem::create_directory(run);
    std::filesystem::create_symlink(QUILLON_PROGRAM, run + "/quillon");
    testsupport::WriteFile(run + "/suite.PRT", kOldPrintout);
    testsupport::WriteFile(run + "/suite.DAT", kOldData);
    testsupport::WriteFile(run + "/quillon.INI", OldSettings(run));
    return run;
  }
  static std::string OldSettings(const std::string& run) { return "[Directories]\r\nLastDir=" + run + "\r\n"; }

  LimitedOutcome Run(const std::string& run, const std::string& script, void (*sigxfsz)(int)) {
    testsupport::WriteFile(run + ".qis", script);
    return RunLimited(run, kLimit, {"./quillon", "--script", run + ".qis"}, run + ".out", sigxfsz);
  }

  // A print queue, "office", the default printer: stand-ins for lpstat and
  // lp first on the PATH (lp takes the job and ends).
  void WithPrintQueue() {
    const std::string bin = dir_ / "bin";
    std::filesystem::create_directory(bin);
    testsupport::WriteFile(bin + "/lpstat",
                           "#!/bin/sh\n"
                           "case \"$1\" in -e) echo office ;; -d) echo 'system default destination: office' ;; esac\n");
    testsupport::WriteFile(bin + "/lp", "#!/bin/sh\nexit 0\n");
    for (const char* p : {"/lpstat", "/lp"})
      std::filesystem::permissions(bin + p, std::filesystem::perms::owner_all);
    path_.emplace("PATH", (bin + ":" + std::getenv("PATH")).c_str());
  }

  // After a run the older files are whole, the run's folder holds what it
  // held `before`, and the temporary folder holds nothing.
  void ExpectLeftAsItWas(const std::string& run, const std::set<std::string>& before) {
    EXPECT_EQ(testsupport::ReadFile(run + "/suite.PRT"), kOldPrintout);
    EXPECT_EQ(testsupport::ReadFile(run + "/suite.DAT"), kOldData);
    EXPECT_EQ(testsupport::ReadFile(run + "/quillon.INI"), OldSettings(run));
    EXPECT_EQ(Entries(run), before);
    EXPECT_EQ(Entries(dir_ / "temp"), std::set<std::string>{});
  }

  // Below each file the demonstration writes, the settings included.
  static constexpr rlim_t kLimit = 1024;
  static constexpr const char* kOldPrintout = "an older printout\n";
  static constexpr const char* kOldData = "older data\n";

  testsupport::ScratchDir dir_;
  testsupport::EnvOverride display_, wayland_, temp_, home_;
  std::optional<testsupport::EnvOverride> path_;
};

// Every write past the limit is told and the run goes on to its end; the
// older files are whole and no new file or temporary is left.
TEST_F(ProgramFileSizeLimit, EveryFailedWriteIsToldAndTheRunGoesOn) {
  int runs = 0;
  for (const Disposition& d : kDispositions) {
    SCOPED_TRACE(d.name);
    const std::string run = Folder("run" + std::to_string(++runs));
    const std::set<std::string> before = Entries(run);
    const LimitedOutcome o = Run(run, DemonstrationAnswering({"ok", "ok", "ok", "ok"}), d.handler);
    EXPECT_EQ(o.signal, 0) << "ended by signal " << o.signal << ": " << o.output;
    EXPECT_EQ(o.status, 0) << o.output;
    ExpectLeftAsItWas(run, before);
  }
}

// What each box says (the file and the system's reason), read back by
// answering it with a button it does not have: the script runner then ends
// the run quoting the box. The old files stay as they were all the same,
// and the temporary folder holds nothing of the run.
TEST_F(ProgramFileSizeLimit, EachFailedWriteSaysWhichFileAndWhy) {
  const std::string tooLarge = std::strerror(EFBIG);
  const std::string temp = dir_ / "temp";
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    const char* before;   // the box's text before the file's name
    bool inTemp;          // the file is in the temporary folder, else in the run's
    const char* file;     // a '*' stands for the letters of a temporary's name
    const char* after;    // between the name and the reason
    bool queue;           // the page is printed to a print queue
  } cases[] = {
      {"the printout", {"yes"}, "Cannot write file :", false, "suite.PRT", "\r\n", false},
      {"the data file", {"ok", "yes"}, "Cannot write file: ", false, "suite.DAT", "\r\n", false},
      {"the printed page", {"ok", "ok", "yes"}, "The file could not be written:\r", false, "quillon-print-1.pdf", "\r",
       false},
      {"the page spooled for a print queue", {"ok", "ok", "yes"}, "The file could not be written:\r", true, "qpr*.pdf",
       "\r", true},
      {"the settings at exit", {"ok", "ok", "ok", "yes"}, "The file could not be written:\r", false, "quillon.INI", "\r",
       false},
  };
  int runs = 0;
  for (const Disposition& d : kDispositions) {
    SCOPED_TRACE(d.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.queue) WithPrintQueue();
      const std::string run = Folder("run" + std::to_string(++runs));
      const std::set<std::string> before = Entries(run);
      const LimitedOutcome o = Run(run, DemonstrationAnswering(c.answers), d.handler);
      path_.reset();
      EXPECT_EQ(o.signal, 0) << "ended by signal " << o.signal << ": " << o.output;
      EXPECT_TRUE(QuotesBox(o.output, c.before + (c.inTemp ? temp : run) + "/" + c.file + c.after + tooLarge))
          << o.output;
      ExpectLeftAsItWas(run, before);
    }
  }
}

// A script's picture that cannot be written ends the run saying which
// file and why; nothing is left of it.
TEST_F(ProgramFileSizeLimit, APictureThatCannotBeWrittenSaysWhichFileAndWhy) {
  int runs = 0;
  for (const Disposition& d : kDispositions) {
    SCOPED_TRACE(d.name);
    const std::string run = Folder("picture" + std::to_string(++runs));
    const std::set<std::string> before = Entries(run);
    const LimitedOutcome o = Run(run, "wait 100\nkey Escape\npicture \"page.png\"\nmenu 40001\n", d.handler);
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(o.output.find(".qis:3: cannot write the picture " + run + "/page.png: " + std::strerror(EFBIG) + "\n"),
              std::string::npos)
        << o.output;
    ExpectLeftAsItWas(run, before);
  }
}

}  // namespace
