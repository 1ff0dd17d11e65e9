// Shared set-up of the monetisation tests: the real boot scene on a second launch (the welcome
// gift already given), its advert networks chosen by the DesktopAdNetworks setting, and the
// configuration host pointed wherever the test wants (a folder that does not exist keeps every
// starting value). The sign-in card of the first menu visit is declined unless a test asks.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "game/monetisation/ad_controller.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/ad_overlay.h"
#include "game/monetisation/desktop_game_services.h"
#include "game/monetisation/remote_hosts.h"
#include "game/monetisation/xml_reader.h"
#include "tests/common/config_host_process.h"
#include "tests/common/game_harness.h"

namespace bp::test {

struct BootOptions {
  /// Behaviour of the three desktop networks.
  std::string networks = "all=ready@0.5";
  /// Host of the configuration documents; the default has none, so nothing is fetched.
  std::string host = "file:/nonexistent-baypark-host";
  bool giftGiven = true;
  std::string dataDir;
  /// Time-out of each document and image (seconds; headless frames wait for it).
  float timeout = 1.0f;
  /// Answers the first menu visit's sign-in card with NOT NOW, as most tests want the menu.
  bool declineSignIn = true;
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
    if (o.giftGiven) {
      game->prefs().setString("IsGotWelcomeGift", "true");
      game->prefs().setInt("sv_ipreftutorial", 1);  // past the tutorial: the menu keeps them
    }
    game->prefs().setString("DesktopAdNetworks", o.networks);
    if (!game->open("Boot")) return false;
    if (XMLReader::instance) {
      XMLReader::instance->mf_documentTimeout = o.timeout;
      XMLReader::instance->mf_imageTimeout = o.timeout;
    }
    game->frames(1);
    if (!waitForMenu) return true;
    if (!game->advanceUntil([&] { return game->scene().name() == "MenuScene"; }, 9.0)) return false;
    if (o.declineSignIn) {
      game->frames(2);  // the menu's first report asks to sign in
      if (DesktopGameServices::instance && DesktopGameServices::instance->SignInPromptShowing())
        DesktopGameServices::instance->DeclineSignIn();
      game->frames(1);
    }
    return true;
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

}  // namespace bp::test
