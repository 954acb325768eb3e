// The program started from a shell that limits the size of the files it
// writes (ulimit -f), the signal such a write raises left at the default a
// user's shell leaves it at: the demonstration's printout, data file,
// printed page and settings fail as on a full disk, each told by its box,
// and every older file stays whole with nothing left beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace {

struct Outcome {
  int status = -1;   // the exit status, -1 when a signal ended it
  int signal = 0;    // the signal that ended it
  std::string output;  // standard output and error
};

// The program `args` name run in `folder` (its output into `outputFile`),
// the files it writes limited to `bytes` and SIGXFSZ at its default,
// whatever the test's process holds. The child ends with the test and
// never returns into the test runner.
Outcome RunLimited(const std::string& folder, rlim_t bytes, const std::vector<std::string>& args,
                   const std::string& outputFile) {
  Outcome o;
  const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return o;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that cannot throw: the child execs or ends here.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(126);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGXFSZ, &dfl, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || ::chdir(folder.c_str()) != 0 || ::dup2(out, 1) < 0 ||
        ::dup2(out, 2) < 0)
      ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out);
  if (pid < 0) return o;
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(raw)) o.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) o.signal = WTERMSIG(raw);
  o.output = testsupport::ReadFile(outputFile);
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
    if (line == "file \"suite.DAT\"" || line.rfind("pagesetup ", 0) == 0 || line == "menu 40001") answer();
    script += line + "\n";
    if (line == "menu 40016" || line == "menu 40004") script += "msgbox yes\n";
  }
  answer();
  EXPECT_EQ(next, 4u) << "the demonstration's exports, print and exit were not found";
  return script;
}

class ProgramFileSizeLimit : public ::testing::Test {
 protected:
  ProgramFileSizeLimit()
      : display_("DISPLAY", nullptr), wayland_("WAYLAND_DISPLAY", nullptr), temp_("TEMP", dir_.path().c_str()),
        home_("HOME", dir_.path().c_str()) {}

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

  Outcome Run(const std::string& run, const std::vector<std::string>& answers) {
    const std::string script = run + ".qis";
    testsupport::WriteFile(script, DemonstrationAnswering(answers));
    return RunLimited(run, kLimit, {"./quillon", "--script", script}, run + ".out");
  }

  // Below each file the demonstration writes, the settings included.
  static constexpr rlim_t kLimit = 1024;
  static constexpr const char* kOldPrintout = "an older printout\n";
  static constexpr const char* kOldData = "older data\n";

  testsupport::ScratchDir dir_;
  testsupport::EnvOverride display_, wayland_, temp_, home_;
};

// Every write past the limit is told and the run goes on to its end; the
// older files are whole and no new file or temporary is left.
TEST_F(ProgramFileSizeLimit, EveryFailedWriteIsToldAndTheRunGoesOn) {
  const std::string run = Folder("run");
  const std::set<std::string> before = Entries(run);
  const Outcome o = Run(run, {"ok", "ok", "ok", "ok"});
  EXPECT_EQ(o.signal, 0) << "ended by signal " << o.signal << ": " << o.output;
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_EQ(testsupport::ReadFile(run + "/suite.PRT"), kOldPrintout);
  EXPECT_EQ(testsupport::ReadFile(run + "/suite.DAT"), kOldData);
  EXPECT_EQ(testsupport::ReadFile(run + "/quillon.INI"), OldSettings(run));
  EXPECT_EQ(Entries(run), before);
}

// What each box says (the file and the system's reason), read back by
// answering it with a button it does not have: the script runner then ends
// the run quoting the box. The old files stay as they were all the same.
TEST_F(ProgramFileSizeLimit, EachFailedWriteSaysWhichFileAndWhy) {
  const std::string tooLarge = std::strerror(EFBIG);
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    const char* before;   // the box's text before the file's name
    const char* file;
    const char* after;    // between the name and the reason
  } cases[] = {
      {"the printout", {"yes"}, "Cannot write file :", "suite.PRT", "\r\n"},
      {"the data file", {"ok", "yes"}, "Cannot write file: ", "suite.DAT", "\r\n"},
      {"the printed page", {"ok", "ok", "yes"}, "The file could not be written:\r", "quillon-print-1.pdf", "\r"},
      {"the settings at exit", {"ok", "ok", "ok", "yes"}, "The file could not be written:\r", "quillon.INI", "\r"},
  };
  int runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string run = Folder("run" + std::to_string(++runs));
    const std::set<std::string> before = Entries(run);
    const Outcome o = Run(run, c.answers);
    EXPECT_EQ(o.signal, 0) << "ended by signal " << o.signal << ": " << o.output;
    EXPECT_NE(o.output.find("(\"" + std::string(c.before) + run + "/" + c.file + c.after + tooLarge + "\")"),
              std::string::npos)
        << o.output;
    EXPECT_EQ(testsupport::ReadFile(run + "/suite.PRT"), kOldPrintout);
    EXPECT_EQ(testsupport::ReadFile(run + "/suite.DAT"), kOldData);
    EXPECT_EQ(testsupport::ReadFile(run + "/quillon.INI"), OldSettings(run));
    EXPECT_EQ(Entries(run), before);
  }
}

}  // namespace
