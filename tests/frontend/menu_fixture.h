// The real "MenuScene" run headless through the harness: a fresh data folder per test (or a
// kept one for a "second start"), a fixed calendar day for the daily bonus, and a double for the
// advert scheduler that records the page reports.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/pointer_driver.h"
#include "game/core/static_variables.h"
#include "game/frontend/main_menu_controller.h"
#include "game/monetisation/ad_manager.h"
#include "game/retention/daily_bonus_script.h"
#include "game/retention/local_date.h"
#include "tests/common/ad_double.h"
#include "tests/common/game_harness.h"
#include "tests/common/temp_dir.h"

namespace bp::test {

using testing::AdDouble;

/// A calendar set by the test.
class FixedCalendar : public LocalCalendar {
 public:
  LocalDate date{2026, 12, 24};
  LocalDate today() const override { return date; }
};

class MenuTest : public ::testing::Test {
 public:
  /// A new run of the application on the test's data folder (saved progress carries over).
  void newRun(bool ads = true) {
    testing::HarnessOptions h;
    h.dataDir = data.path();
    game.reset();
    game = std::make_unique<testing::GameHarness>(h);
    game->engine().provide<LocalCalendar>(&calendar);
    ads_ = nullptr;
    if (ads) ads_ = engine().keepAliveScene().createObject("AdDouble").addComponent<AdDouble>();
  }
  /// A player who has finished the tutorial and claimed today's bonus.
  void returningPlayer() {
    prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    prefs().setString(DailyBonusScript::_dailyBonusStrin, calendar.date.iso());
    prefs().setInt(DailyBonusScript::_dailyBonusDaysCount, 1);
    prefs().setInt(DailyBonusScript::_dailyBonusClaimed, 1);
  }
  /// Opens the menu as the boot scene would and runs its first frame.
  bool openMenu() {
    const bool ok = game->open("MenuScene");
    if (!ok) ADD_FAILURE() << game->log().text();
    game->frames(1);
    return ok;
  }

  Engine& engine() { return game->engine(); }
  StaticVariables& sv() { return StaticVariables::of(engine()); }
  Scene& scene() { return game->scene(); }
  Prefs& prefs() { return game->prefs(); }
  AudioSystem& audio() { return *engine().service<AudioSystem>(); }
  AdDouble& ads() { return *ads_; }
  GameObject& at(const std::string& path) {
    GameObject* o = game->find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    return o ? *o : scene().createObject("missing " + path);
  }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  bool press(const std::string& name) { return ui::pressByName(scene(), name); }
  int cash() { return prefs().getInt(StaticVariables::sv_iprefMoneyEarned); }

  testing::TempDir data;
  FixedCalendar calendar;
  std::unique_ptr<testing::GameHarness> game;
  AdDouble* ads_ = nullptr;
};

}  // namespace bp::test
