// A virtual X screen of a given size for the length of a test: starts its own Xvfb server on a
// free display number and points DISPLAY at it, so a window test can see how the game behaves
// on a screen larger or smaller than its window. The destructor stops the server and gives
// DISPLAY back. Needs the Xvfb program (the one xvfb-run starts); without it `error()` says so.
//
//   XvfbDisplay screen(1920, 1080);
//   if (!screen.error().empty()) GTEST_SKIP() << screen.error();
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

extern char** environ;

namespace bp::testing {

class XvfbDisplay {
 public:
  XvfbDisplay(int width, int height) {
    if (const char* d = std::getenv("DISPLAY")) previous_ = d;
    int fds[2];
    if (pipe(fds) != 0) {
      error_ = "no pipe for Xvfb";
      return;
    }
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                          screen.c_str(), "-nolisten",  "tcp",      "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc =
        posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = -1;
      error_ = "no Xvfb program to make a " + screen + " screen";
      return;
    }
    // Xvfb writes its display number and a newline once it accepts connections.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    if (number.empty()) {
      error_ = "Xvfb did not start a " + screen + " screen";
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  ~XvfbDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (previous_)
      setenv("DISPLAY", previous_->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  /// Why the screen could not be made; empty when DISPLAY now names it.
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::optional<std::string> previous_;
  std::string error_;
};

}  // namespace bp::testing
