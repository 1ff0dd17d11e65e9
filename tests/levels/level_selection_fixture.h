// The level-selection screen ("LevelSelection") run headless through the harness, with a double
// for the advert scheduler that records page reports and keeps video requests until the test
// closes them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/swipe_pager.h"
#include "game/core/level_catalog.h"
#include "game/core/static_variables.h"
#include "game/levels/level_carousel.h"
#include "game/levels/level_selection_manager.h"
#include "game/monetisation/ad_manager.h"
#include "tests/common/ad_double.h"
#include "tests/common/game_harness.h"

namespace bp::test {

using testing::AdDouble;

/// Saved progress and run state before the screen opens.
struct ScreenSetup {
  /// "sv_iprefLevels"; unset when 0 and `setLevels` is false.
  int levels = 1;
  bool setLevels = true;
  int cash = 0;
  /// Best stars per level, level 1 first.
  std::vector<int> stars;
  /// "LevelSelectionStringArray" / "LevelSelectionWatchVideoArray"; unset when empty.
  std::string marks;
  std::string counts;
  std::string scene = "LevelSelection";
  bool ads = true;
};

class LevelSelectionTest : public ::testing::Test {
 public:
  /// The carousel's levels, as the game's level catalog counts them in its asset folder.
  static int carouselLevels() {
    return LevelCatalog::read(baypark::defaultAssetDir()).carouselCount();
  }

  /// A fresh run on a fresh data folder (or `dataDir` to keep one across runs).
  void newRun(const std::string& dataDir = {}) {
    ads = nullptr;
    game.reset();
    testing::HarnessOptions h;
    h.dataDir = dataDir;
    game = std::make_unique<testing::GameHarness>(h);
  }

  bool openScreen(const ScreenSetup& s = {}, const std::string& dataDir = {}) {
    if (!game || !dataDir.empty()) newRun(dataDir);
    if (s.setLevels) prefs().setInt(StaticVariables::sv_iprefLevels, s.levels);
    if (s.cash) prefs().setInt(StaticVariables::sv_iprefMoneyEarned, s.cash);
    for (size_t i = 0; i < s.stars.size(); ++i)
      if (s.stars[i])
        prefs().setInt(StaticVariables::LevelStarsKey(static_cast<int>(i) + 1), s.stars[i]);
    if (!s.marks.empty()) prefs().setString(StaticVariables::sv_LevelSelectionArray, s.marks);
    if (!s.counts.empty())
      prefs().setString(StaticVariables::sv_LevelSelectionWatchVideoArray, s.counts);
    if (s.ads && !ads)
      ads = engine().keepAliveScene().createObject("AdDouble").addComponent<AdDouble>();
    const bool opened = game->open(s.scene);
    if (!opened) ADD_FAILURE() << game->log().text();
    game->frames(2);
    return opened;
  }

  Engine& engine() { return game->engine(); }
  Prefs& prefs() { return game->prefs(); }
  StaticVariables& sv() { return StaticVariables::of(engine()); }
  GameObject* find(std::string_view path) { return game->find(path); }

  LevelSelectionManager& screen() { return *LevelSelectionManager::staticscript; }
  LevelCarousel& carousel() { return *LevelCarousel::mee; }
  SwipePager& pager() { return *carousel().swipeCtrl; }
  EventSystem& events() { return game->scene().system<EventSystem>(); }

  /// Drags finger 0 horizontally by `dx` pixels over `seconds`, then lifts it.
  void drag(float dx, double seconds = 0.3, bool lift = true) {
    const Vec2 from{640.0f, 200.0f};
    events().pointerDown(0, from);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
      events().pointerMove(0, {from.x + dx * i / steps, from.y});
      game->advance(seconds / steps);
    }
    if (lift) events().pointerUp(0, {from.x + dx, from.y});
  }

  std::unique_ptr<testing::GameHarness> game;
  AdDouble* ads = nullptr;
};

}  // namespace bp::test
