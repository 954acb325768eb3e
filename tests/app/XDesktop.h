// What the display tests ask of the X server from outside the program:
// a command's output, a state polled for, a desktop window found by title.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace xdesktop {

inline std::string Output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
  if (!p) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p.get()) != nullptr) out += buf;
  return out;
}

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

}  // namespace xdesktop
