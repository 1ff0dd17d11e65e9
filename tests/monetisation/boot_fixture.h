// Shared set-up of the monetisation tests: the real boot scene on a second launch (the welcome
// gift already given), its advert networks chosen by the DesktopAdNetworks setting, and the
// configuration host pointed wherever the test wants (a folder that does not exist keeps every
// starting value). Also a config_host process on 127.0.0.1 for the network tests.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "game/monetisation/ad_controller.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/ad_overlay.h"
#include "game/monetisation/remote_hosts.h"
#include "tests/common/game_harness.h"

extern char** environ;

namespace bp::test {

struct BootOptions {
  /// Behaviour of the three desktop networks.
  std::string networks = "all=ready@0.5";
  /// Host of the configuration documents; the default has none, so nothing is fetched.
  std::string host = "file:/nonexistent-baypark-host";
  bool giftGiven = true;
  std::string dataDir;
};

class BootTest : public ::testing::Test {
 protected:
  /// Opens the boot scene and runs until the menu has loaded (false if it never did).
  bool boot(const BootOptions& o = {}, bool waitForMenu = true) {
    testing::HarnessOptions h;
    h.dataDir = o.dataDir;
    game = std::make_unique<testing::GameHarness>(h);
    host.host = o.host;
    game->engine().provide<RemoteHostSetting>(&host);
    if (o.giftGiven) game->prefs().setString("IsGotWelcomeGift", "true");
    game->prefs().setString("DesktopAdNetworks", o.networks);
    if (!game->open("Boot")) return false;
    game->frames(1);
    if (!waitForMenu) return true;
    return game->advanceUntil([&] { return game->scene().name() == "MenuScene"; }, 9.0);
  }
  AdManager& ads() { return *AdManager::instance; }
  AdController& adapter() { return *AdController::instance; }
  AdOverlay& overlay() { return *AdOverlay::instance; }
  /// Frames with a little real time between them, so that network replies can arrive.
  template <class Pred>
  bool advanceRealtime(Pred pred, double maxSeconds) {
    const double end = game->engine().time().unscaledTime + maxSeconds;
    while (!pred()) {
      if (game->engine().time().unscaledTime >= end) return false;
      game->engine().step();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
  }

  RemoteHostSetting host;
  std::unique_ptr<testing::GameHarness> game;
};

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

}  // namespace bp::test
