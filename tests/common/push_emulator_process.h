// PushEmulator: tools/push_emulator run by a test on an ephemeral port of 127.0.0.1, stopped
// when the object goes, with the emulator's own calls at hand. It never sees the desktop's
// session bus, only one the test hands it. Needs BAYPARK_PUSH_EMULATOR_BIN
// (the test's CMake passes the program's path) and cpp-httplib.
#pragma once

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace bp::testing {

class PushEmulator {
 public:
  /// Starts the emulator with `args` (e.g. {"--open-with", ...}) and, as its desktop, the D-Bus
  /// at `busAddress` (empty: none; the test's own session bus is never handed on).
  explicit PushEmulator(std::vector<std::string> args = {}, const std::string& busAddress = "") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0) env.push_back(*e);
    if (!busAddress.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
    std::vector<char*> envp;
    for (auto& e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    args.insert(args.begin(), BAYPARK_PUSH_EMULATOR_BIN);
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[128] = {0};
    if (f && fgets(line, sizeof line, f)) std::sscanf(line, "listening on 127.0.0.1:%d", &port_);
    if (f) fclose(f);
  }
  ~PushEmulator() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  /// GET of one of the emulator's lists ("/emulator/notifications"); null when it failed.
  nlohmann::json list(const std::string& path) const {
    httplib::Client c("127.0.0.1", port_);
    auto r = c.Get(path.c_str());
    return r && r->status == 200 ? nlohmann::json::parse(r->body, nullptr, false) : nullptr;
  }
  /// POST to one of the emulator's calls ("/emulator/deliver?at=..."); the answer's status and
  /// body.
  std::pair<int, std::string> call(const std::string& path, const std::string& body = "") const {
    httplib::Client c("127.0.0.1", port_);
    auto r = c.Post(path.c_str(), body, "application/json");
    return r ? std::pair{r->status, r->body} : std::pair{0, std::string()};
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace bp::testing
