// ConfigHost: tools/config_host run by a test on an ephemeral port of 127.0.0.1, stopped when
// the object goes. Needs BAYPARK_CONFIG_HOST_BIN (the test's CMake passes the program's path).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace bp::testing {

/// The configuration host (tools/config_host) on an ephemeral port of 127.0.0.1, started by
/// the test and stopped when this object goes.
class ConfigHost {
 public:
  explicit ConfigHost(const std::string& root, const std::string& mode = "serve",
                      const std::string& only = "") {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    // Nothing of the test's own output is held by the host (ctest waits for those pipes).
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args = {BAYPARK_CONFIG_HOST_BIN, "--root", root, "--mode", mode};
    if (!only.empty()) args.insert(args.end(), {"--only", only});
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[128] = {0};
    if (f && fgets(line, sizeof line, f)) std::sscanf(line, "listening on 127.0.0.1:%d", &port_);
    if (f) fclose(f);
  }
  ~ConfigHost() { stop(); }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace bp::testing
