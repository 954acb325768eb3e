// display_probe: a small program on the display backend. It opens a frame,
// prints "ready <window id>" and serves its message loop until the frame is
// closed. The lost-display test kills its X server under it.
//
//   display_probe maximize   also prints "work L T R B" (the work area),
//                            maximises the frame and prints "maximized L T
//                            R B" for each rectangle the frame takes
//   display_probe compute    on SIGUSR1 copies two texts to the clipboard
//                            (each handed to the desktop at once, which
//                            reads what the desktop sent), then computes
//                            for three seconds without looking at the
//                            desktop; its lost-display handler prints
//                            "handler ran"
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clip/Clipboard.h"
#include "platform/display/Display.h"
#include "platform/win/Window.h"

namespace {
plat::LResult frameProc(plat::Hwnd w, uint32_t m, plat::WParam wp, plat::LParam lp) {
  if (m == plat::wm::Destroy) plat::postQuitMessage(0);
  return plat::defWindowProc(w, m, wp, lp);
}
}  // namespace

void serveFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  plat::Msg m;
  while (std::chrono::steady_clock::now() < end) {
    plat::display::waitForInput(50);
    while (plat::peekMessage(m, {}, 0, 0, plat::kPmRemove)) {
      plat::translateMessage(m);
      plat::dispatchMessage(m);
    }
  }
}

// A computation that keeps the program's thread busy for `ms`.
double computeFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  volatile double sum = 0;
  while (std::chrono::steady_clock::now() < end)
    for (int i = 1; i < 10000; ++i) sum = sum + 1.0 / i;
  return sum;
}

void handlerRan() {
  std::printf("handler ran\n");
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  const bool maximize = argc > 1 && std::strcmp(argv[1], "maximize") == 0;
  const bool compute = argc > 1 && std::strcmp(argv[1], "compute") == 0;
  sigset_t go;
  sigemptyset(&go);
  sigaddset(&go, SIGUSR1);
  if (compute) sigprocmask(SIG_BLOCK, &go, nullptr);
  std::string why;
  if (!plat::display::open(&why)) {
    std::fprintf(stderr, "display_probe: no display: %s\n", why.c_str());
    return 1;
  }
  plat::WindowClass wc;
  wc.name = "ProbeFrame";
  wc.proc = frameProc;
  plat::registerClass(wc);
  plat::Hwnd f = plat::createWindow("ProbeFrame", "Probe", plat::ws::OverlappedWindow | plat::ws::Visible, 40, 40, 300,
                                    200);
  plat::display::flush();
  std::printf("ready 0x%llx\n", static_cast<unsigned long long>(plat::display::nativeWindow(f)));
  std::fflush(stdout);
  if (compute) {
    plat::display::setLostHandler(handlerRan);
    int signal = 0;
    sigwait(&go, &signal);
    for (const char* text : {"copied", "copied again"}) {
      plat::openClipboard(f);
      plat::emptyClipboard();
      plat::setClipboardData(plat::kCfText, text);
      plat::closeClipboard();
    }
    computeFor(3000);
  }
  if (maximize) {
    const plat::Rect w = plat::workArea();
    std::printf("work %d %d %d %d\n", w.left, w.top, w.right, w.bottom);
    plat::showWindow(f, plat::ShowCmd::ShowMaximized);
    // a compositor answers with its size when it gets to it: each rectangle
    // the frame takes is told, for the test to wait for the one it expects
    plat::Rect told;
    while (plat::isWindow(f)) {
      plat::Rect r;
      plat::getWindowRect(f, r);
      if (r != told) {
        std::printf("maximized %d %d %d %d\n", r.left, r.top, r.right, r.bottom);
        std::fflush(stdout);
        told = r;
      }
      serveFor(50);
    }
  }
  plat::Msg m;
  while (plat::getMessage(m)) {
    plat::translateMessage(m);
    plat::dispatchMessage(m);
  }
  plat::display::close();
  return 0;
}
