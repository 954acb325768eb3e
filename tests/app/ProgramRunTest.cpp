// The program as a user starts it: build/app/quillon run from a link in the
// test's own folder (so the files named after it land there), headless
// with an input script or without one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"

namespace {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error
};

Outcome Shell(const std::string& command) {
  const testsupport::ShellRun run = testsupport::RunShell(command + " 2>&1");
  return {run.code(), run.output};
}

class ProgramRun : public ::testing::Test {
 protected:
  ProgramRun() : display_("DISPLAY", nullptr), wayland_("WAYLAND_DISPLAY", nullptr), temp_("TEMP", dir_.path().c_str()),
                 home_("HOME", dir_.path().c_str()) {
    std::filesystem::create_symlink(QUILLON_PROGRAM, dir_ / "quillon");
  }
  Outcome Quillon(const std::string& args) { return Shell("cd '" + dir_.path() + "' && ./quillon " + args); }

  testsupport::ScratchDir dir_;
  testsupport::EnvOverride display_, wayland_, temp_, home_;
};

TEST_F(ProgramRun, AScriptRunsItHeadlessFromStartToExit) {
  testsupport::WriteFile(dir_ / "run.qis", "wait 100\nkey Escape\npicture \"window.png\"\nmenu 40001\n");
  const Outcome o = Quillon("--script run.qis");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "window.png"));
  // The settings file is named after the program as it was started.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "quillon.INI"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "quillon.INW"));
  EXPECT_NE(testsupport::ReadFile(dir_ / "quillon.INI").find("LastDir=" + dir_.path()), std::string::npos);
}

TEST_F(ProgramRun, WithoutADisplayItSaysHowToRunIt) {
  const Outcome o = Quillon("");
  EXPECT_NE(o.status, 0);
  EXPECT_NE(o.output.find("xvfb-run"), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("--script"), std::string::npos) << o.output;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "quillon.INI"));
}

// The X display numbered `number` or a higher one that no server has.
std::string UnusedXDisplay(int number) {
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
         std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
    ++number;
  return ":" + std::to_string(number);
}

// A Wayland compositor (weston, without a screen) serving the default
// socket "wayland-0" in a runtime folder of its own, as a user's desktop
// session does.
struct DefaultSocketCompositor {
  pid_t pid = -1;
  bool ready = false;
  explicit DefaultSocketCompositor(const std::filesystem::path& runtime, const std::filesystem::path& log) {
    testsupport::EnvOverride dir("XDG_RUNTIME_DIR", runtime.c_str());
    testsupport::EnvOverride name("WAYLAND_DISPLAY", nullptr);
    pid = testsupport::ForkChild([&] {
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) return 127;
      const char* argv[] = {"weston", "--backend=headless-backend.so", "--socket=wayland-0", "--idle-time=0",
                            "--no-config", nullptr};
      ::execvp(argv[0], const_cast<char**>(argv));
      return 127;
    });
    // ready once its socket is there (a loaded machine only brings it later)
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid > 0 && !ready && std::chrono::steady_clock::now() < end) {
      ready = std::filesystem::exists(runtime / "wayland-0");
      if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~DefaultSocketCompositor() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    testsupport::WaitChild(pid);
  }
};

// A desktop that cannot be reached is said so, at once: the program never
// runs on with windows drawn nowhere, nor on a desktop nobody named. Every
// variable that decides where it goes is the test's: an X display nobody
// serves, no Wayland compositor named, and a runtime folder of the test's
// own, empty or holding a compositor's default socket (where SDL would go
// on to when the X display cannot be reached). (The limit only keeps a
// hang from holding the test.)
TEST_F(ProgramRun, ADisplayThatCannotBeReachedIsNamedAndEndsIt) {
  const std::string display = UnusedXDisplay(4242);
  const std::filesystem::path runtime = dir_ / "runtime";
  std::filesystem::create_directory(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  testsupport::EnvOverride x("DISPLAY", display.c_str());
  testsupport::EnvOverride socket("WAYLAND_SOCKET", nullptr);
  testsupport::EnvOverride driver("SDL_VIDEODRIVER", nullptr);
  testsupport::EnvOverride folder("XDG_RUNTIME_DIR", runtime.c_str());
  for (const bool compositor : {false, true}) {
    SCOPED_TRACE(compositor ? "a compositor's default socket in the runtime folder" : "an empty runtime folder");
    std::unique_ptr<DefaultSocketCompositor> weston;
    if (compositor && Shell("command -v weston").status != 0) GTEST_SKIP() << "weston is not installed";
    if (compositor) {
      weston = std::make_unique<DefaultSocketCompositor>(runtime, dir_ / "weston.log");
      ASSERT_TRUE(weston->ready) << testsupport::ReadFile(dir_ / "weston.log");
    }
    const Outcome o = Shell("cd '" + dir_.path() + "' && timeout -s KILL 120 ./quillon");
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(o.output.find("cannot connect to the display DISPLAY=" + display + ")"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("xvfb-run"), std::string::npos) << o.output;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "quillon.INI"));
  }
}

TEST_F(ProgramRun, BadArgumentsAndScriptsEndWithAMessage) {
  Outcome o = Quillon("--colour");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.output.find("usage"), std::string::npos) << o.output;
  o = Quillon("--script missing.qis");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.output.find("missing.qis"), std::string::npos) << o.output;
  testsupport::WriteFile(dir_ / "bad.qis", "menu forty\n");
  o = Quillon("--script bad.qis");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.output.find("bad.qis:1"), std::string::npos) << o.output;
  // A script that ends while the program still waits for input: it stops
  // and says so instead of waiting forever.
  testsupport::WriteFile(dir_ / "short.qis", "wait 10\n");
  o = Quillon("--script short.qis");
  EXPECT_NE(o.status, 0);
  EXPECT_NE(o.output.find("starved"), std::string::npos) << o.output;
}

std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes);

// The demonstration in a new folder, and beside a settings file that a
// user's own run left: its last folder is another one (holding a file of
// the demonstration's name) and its window was maximised. The script's
// files are its folder's all the same, the other folder's file stays as it
// was, and the page is pictured maximised.
TEST_F(ProgramRun, TheDemonstrationScriptMakesItsFiles) {
  const std::filesystem::path elsewhere = dir_ / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  testsupport::WriteFile(elsewhere / "suite.PRT", "the user's own printout\n");
  for (const bool settings : {false, true}) {
    SCOPED_TRACE(settings ? "a settings file of another run" : "a new folder");
    const std::filesystem::path run = dir_ / (settings ? "again" : "new");
    std::filesystem::create_directory(run);
    std::filesystem::create_symlink(QUILLON_PROGRAM, run / "quillon");
    if (settings)
      testsupport::WriteFile(run / "quillon.INI", "[Directories]\r\nLastDir=" + elsewhere.string() +
                                                      "\r\n \r\n[Windows]\r\nDialog X=  389\r\nDialog Y=  295\r\n"
                                                      "Window X=  320\r\nWindow Y=  256\r\nWindow W=  640\r\n"
                                                      "Window H=  512\r\nWindow State=    2\r\n");
    const Outcome o = Shell("cd '" + run.string() + "' && ./quillon --script '" QUILLON_SOURCE_DIR "/scripts/demo.qis'");
    ASSERT_EQ(o.status, 0) << o.output;
    for (const char* f : {"suite.PRT", "suite.DAT", "quillon-print-1.pdf", "quillon-page.png", "quillon-window.png"})
      EXPECT_TRUE(std::filesystem::exists(run / f)) << f;
    EXPECT_NE(testsupport::ReadFile(run / "suite.PRT").find("Quillon demonstration suite"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile(run / "suite.DAT").rfind("Parameter to vary is Resistivity of layer           2", 0),
              0u);
    EXPECT_NE(testsupport::ReadFile(run / "suite.DAT").find("Late Rho-A"), std::string::npos);
    EXPECT_EQ(Shell("qpdf --check '" + (run / "quillon-print-1.pdf").string() + "'").status, 0);
    // the screen (1280 x 1024) and the maximised frame's borders beyond it
    EXPECT_EQ(PngSize(testsupport::ReadFile(run / "quillon-page.png")), std::make_pair(1288u, 1032u));
  }
  EXPECT_EQ(testsupport::ReadFile(elsewhere / "suite.PRT"), "the user's own printout\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere), std::filesystem::directory_iterator()), 1);
}

// A script whose next line does not fit what the program shows stops, and
// says where: the line, and the window that was active.
TEST_F(ProgramRun, AScriptLineThatDoesNotFitSaysWhereAndWhatWasActive) {
  testsupport::WriteFile(dir_ / "run.qis", "wait 100\n# the suite pages are open\nmenu 40023\n");
  const Outcome o = Quillon("--script run.qis");
  EXPECT_NE(o.status, 0);
  EXPECT_NE(o.output.find("run.qis:3: no menu command 40023 in the active window \"Model Suite Parameters\""),
            std::string::npos)
      << o.output;
}

// Memory that runs out after start-up (the test switch leaves the program
// little or no more address space than it holds then) ends the
// demonstration with a failure status and the message on the terminal,
// whether or not there is memory left to open the box. (The address
// sanitizer's allocator ends a program out of memory its own way.)
TEST_F(ProgramRun, MemoryRunningOutEndsWithTheMessageOnTheTerminal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator does not return to the program when memory runs out";
#endif
  for (const char* kb : {"0", "16000"}) {
    testsupport::EnvOverride limit("PLOVTESTMEMORY", kb);
    std::filesystem::remove(dir_ / "quillon.INI");   // as in a new folder
    const Outcome o = Quillon("--script '" QUILLON_SOURCE_DIR "/scripts/demo.qis'");
    EXPECT_NE(o.status, 0) << kb << ": " << o.output;
    EXPECT_NE(o.output.find("Plovane: Memory allocation failed\n"), std::string::npos) << kb << ": " << o.output;
  }
}

// In an address space of 90000 kB (ulimit -v) the demonstration finishes:
// its suite starts no more worker threads than the room left allows (each
// takes a stack and an allocator arena), and the window surface after it
// still fits.
TEST_F(ProgramRun, TheDemonstrationFinishesInASmallAddressSpace) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory needs the address space unlimited";
#endif
  std::filesystem::remove(dir_ / "quillon.INI");
  const Outcome o = Shell("cd '" + dir_.path() + "' && ulimit -v 90000 && ./quillon --script '" QUILLON_SOURCE_DIR
                          "/scripts/demo.qis'");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "suite.DAT")) << o.output;
}

// The program started in `run` (a folder holding its own link to it)
// under an address-space limit of `kb` kilobytes (ulimit -v).
Outcome UnderLimit(const std::filesystem::path& run, long kb, const std::string& args) {
  return Shell("cd '" + run.string() + "' && ulimit -v " + std::to_string(kb) + " && exec ./quillon " + args);
}

// The least limit (to `step` kB) in (`fails`, `holds`] at which `holdsAt`
// holds, where it holds at `holds` and not at `fails`.
long LeastLimit(long fails, long holds, long step, const std::function<bool(long)>& holdsAt) {
  while (holds - fails > step) {
    const long mid = fails + (holds - fails) / 2;
    (holdsAt(mid) ? holds : fails) = mid;
  }
  return holds;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::string Replaced(std::string text, const std::string& what, const std::string& by) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
    text.replace(at, what.size(), by);
  return text;
}

// Memory running out at any point of the demonstration, from the least
// address space that loads the program (it then only says how it is used)
// up to where it runs through: the program runs, or ends once with the
// message and its status; it never crashes, and a settings file it leaves
// is whole. Both limits are found here, since they move with the build;
// the sweep between them is fine enough to meet every stage of the start.
TEST_F(ProgramRun, MemoryRunningOutAtAnyPointOfTheStartEndsWithTheMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory needs the address space unlimited";
#endif
  const std::string demo = "--script '" QUILLON_SOURCE_DIR "/scripts/demo.qis'";
  // (names of one length: the settings file pads the folder's name)
  int folders = 0;
  auto folder = [&] {
    const std::string number = std::to_string(1000 + folders++);
    const std::filesystem::path run = dir_ / ("run" + number);
    std::filesystem::create_directory(run);
    std::filesystem::create_symlink(QUILLON_PROGRAM, run / "quillon");
    return run;
  };
  constexpr long kFails = 1000, kHolds = 1L << 21, kStep = 500;
  const std::filesystem::path loads = folder();
  auto loadsAt = [&](long kb) { return UnderLimit(loads, kb, "--colour").status == 2; };
  ASSERT_TRUE(loadsAt(kHolds));
  const long least = LeastLimit(kFails, kHolds, kStep, loadsAt);
  const long runs = LeastLimit(least, kHolds, kStep, [&](long kb) { return UnderLimit(folder(), kb, demo).status == 0; });

  // The settings a whole run leaves, to compare the others' with.
  const std::filesystem::path reference = folder();
  ASSERT_EQ(UnderLimit(reference, kHolds, demo).status, 0);
  const std::string settings = testsupport::ReadFile(reference / "quillon.INI");
  ASSERT_FALSE(settings.empty());

  std::vector<long> limits;
  for (long kb = least; kb <= runs + 2 * kStep; kb += kStep) limits.push_back(kb);
  std::vector<std::filesystem::path> runFolders;
  for (size_t i = 0; i < limits.size(); ++i) runFolders.push_back(folder());
  std::vector<Outcome> outcomes(limits.size());
  std::mutex next;
  size_t taken = 0;
  auto work = [&] {
    for (;;) {
      size_t i;
      {
        std::lock_guard<std::mutex> lock(next);
        if (taken == limits.size()) return;
        i = taken++;
      }
      outcomes[i] = UnderLimit(runFolders[i], limits[i], demo);
    }
  };
  std::vector<std::thread> children;
  for (unsigned n = 0; n < std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u); ++n) children.emplace_back(work);
  for (std::thread& t : children) t.join();

  for (size_t i = 0; i < limits.size(); ++i) {
    SCOPED_TRACE(std::to_string(limits[i]) + " kB (loads from " + std::to_string(least) + ", runs from " +
                 std::to_string(runs) + ")");
    const Outcome& o = outcomes[i];
    if (o.status != 0 && o.status != 3) {
      ADD_FAILURE() << (o.status < 0 ? "killed by a signal" : "status " + std::to_string(o.status)) << ": " << o.output;
      continue;
    }
    EXPECT_EQ(Occurrences(o.output, "Memory allocation failed"), o.status == 3 ? 1u : 0u) << o.output;
    const std::filesystem::path ini = runFolders[i] / "quillon.INI";
    if (std::filesystem::exists(ini)) {
      EXPECT_EQ(Replaced(testsupport::ReadFile(ini), runFolders[i].string(), reference.string()), settings);
    }
  }
}

TEST_F(ProgramRun, TheHelpTextLiesBesideTheProgram) {
  const std::filesystem::path program(QUILLON_PROGRAM);
  const std::string help = testsupport::ReadFile((program.parent_path() / "quillon.HLP").string());
  EXPECT_EQ(help.rfind("QUILLON HELP 1", 0), 0u);
}

// Width and height of a PNG file (0 x 0 when it is none).
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

// Started by a link's name from a folder on the user's PATH (no help file
// there), the program finds its help beside its real file: the help window
// (640 x 480) opens, not the "HELP FILE NOT FOUND" box. Its settings stay
// beside the link it was started by.
TEST_F(ProgramRun, HelpIsFoundWhenStartedThroughALinkOnThePath) {
  std::filesystem::create_directories(dir_ / "bin");
  std::filesystem::create_symlink(QUILLON_PROGRAM, dir_ / "bin/tem");
  testsupport::WriteFile(dir_ / "help.qis", "wait 100\nkey Escape\nmenu 40057\npicture \"help.png\"\nclose\nmenu 40001\n");
  const char* path = std::getenv("PATH");
  const Outcome o = Shell("cd '" + dir_.path() + "' && PATH='" + dir_.path() + "/bin:" + (path ? path : "/usr/bin") +
                          "' tem --script help.qis");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_EQ(o.output.find("HELP FILE NOT FOUND"), std::string::npos) << o.output;
  EXPECT_EQ(PngSize(testsupport::ReadFile(dir_ / "help.png")), std::make_pair(640u, 480u));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "bin/tem.INI"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(QUILLON_PROGRAM).parent_path() / "tem.INI"));
}

}  // namespace
