// The program's entry: chooses how the window system runs, then hands over
// to the main routine.
//
//   quillon                 the program in its window on the desktop
//   quillon --script FILE   a headless run driven by an input script
#include <signal.h>

#include <cstdio>
#include <string>

#include "app/Quillon.h"
#include "platform/display/Display.h"
#include "platform/os/Os.h"
#include "platform/test/Test.h"
#include "platform/win/Window.h"
#include "toolkit/core/Startup.h"
#include "toolkit/core/WindowHooks.h"

namespace {

void Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--script FILE]\n", program);
}

// A lost display ends the program; what the user set is kept if the
// settings can still be written (before the main window opened they were
// not read yet, and the user's file stays as it is). A save that fails is
// told on the standard error, where the user still reads something; the
// run's temporary files go whatever became of the settings.
void SaveSettingsOnLostDisplay() {
  struct TemporariesGo {
    ~TemporariesGo() { YYTempFilesRemove(); }
  } temporariesGo;
  YYWindowBoxesGone();
  if (MainState().WindowOpen && !MainState().Ended) QuillonSaveSettings();
}

// A write past the size the system allows a file (ulimit -f) raises
// SIGXFSZ, which by default ends the process at once: the user would lose
// the session without a word, and the half-written temporary would stay.
// Caught, the write fails instead (EFBIG) and takes a full disk's way: the
// save says so and the old file stays whole. A handler that does nothing
// rather than the signal ignored, so that the programs this one starts
// (print queues, mail, the desktop's opener) get the default back at their
// start, as from the user's shell; a signal the shell already ignores stays
// ignored.
void WritesPastTheFileSizeLimitFail() {
  struct sigaction now {};
  if (::sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) return;
  struct sigaction caught {};
  caught.sa_handler = [](int) {};
  ::sigemptyset(&caught.sa_mask);
  caught.sa_flags = SA_RESTART;
  ::sigaction(SIGXFSZ, &caught, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  WritesPastTheFileSizeLimitFail();
  // Memory may run out before the toolkit starts (reading the script,
  // opening the display): it ends the same way then, never by an uncaught
  // exception.
  InstallAllocationFailedHandler();
  plat::SetArguments(argc, argv);
  const std::string program = plat::ProgramPath();
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--script" && i + 1 < argc) {
      script = argv[++i];
    } else {
      Usage(argv[0]);
      return 2;
    }
  }
  if (!script.empty()) {
    std::string error;
    if (!plat::test::loadInputScript(script, error)) {
      std::fprintf(stderr, "quillon: %s\n", error.c_str());
      return 2;
    }
  } else {
    // Without a script the program needs the desktop: its window opens
    // there. With no display it says so, and how to run it without one.
    std::string why;
    if (!plat::display::open(&why)) {
      std::fprintf(stderr,
                   "quillon: no display to open the window on (%s).\n"
                   "Run it under a virtual X server:  xvfb-run -a -s \"-screen 0 1280x1024x24\" %s\n"
                   "or headless with an input script: %s --script FILE\n",
                   why.c_str(), program.c_str(), program.c_str());
      return 1;
    }
    plat::display::setLostHandler(SaveSettingsOnLostDisplay);
  }
  int status = 1;
  try {
    status = QUILLON();
  } catch (const plat::FatalError& e) {
    std::fprintf(stderr, "quillon: %s\n", e.what());
  }
  // The desktop's windows go with the process; the display stays open to
  // the end, as its libraries expect.
  return status;
}
