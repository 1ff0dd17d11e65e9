/*
 * Turns a button's level number into the shared state for a run, then opens the loading screen.
 * Both checks, for the scene and for its level count, come before the first write, so a refused
 * press returns with the shared state unchanged.
 */
#include "game/levels/harbour_level_chooser.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/core/level_catalog.h"
#include "game/core/static_variables.h"
#include "game/frontend/ui_input_handler.h"
#include "game/garage/car_ownership.h"
#include "game/levels/level_selection_manager.h"

void HarbourLevelChooser::describe(bp::TypeBuilder<HarbourLevelChooser>& t) {
  t.op("LevelSelected", &HarbourLevelChooser::LevelSelected);
}

void HarbourLevelChooser::start() {
  StaticVariables::of(*this).mCurrentScene = e_SCENE_STATE::LevelSelection;
  StaticVariables::of(*this).enum_MenuState = e_MenuState::LevelSelection;
}

void HarbourLevelChooser::LevelSelected(int levelNumber) {
  const std::string& scene = LevelSelectionManager::kTheme2Scene;
  if (levelNumber >= 1 && levelNumber <= 3) {
    if (!engine().hasScene(scene)) {
      bp::log::warn("---------- level {} of \"{}\": that scene is not in this build yet",
                    levelNumber, scene);
      return;
    }
    // Levels count from 1, so a catalog count of 2 lets levels 1 and 2 through and refuses 3.
    if (LevelCatalog::of(engine()).count(scene) < levelNumber) {
      bp::log::warn("---------- level {}: \"{}\" does not hold it yet", levelNumber, scene);
      return;
    }
    StaticVariables& state = StaticVariables::of(*this);
    state.sv_ilevelSelected = levelNumber;
    state.sv_iThemeNumber = 2;
    // The chooser opens from the menu and the carousel, not only after the garage: the level is
    // driven with the car the player chose last, and only when they own it (else the hatch).
    if (const bp::Prefs* prefs = engine().service<bp::Prefs>()) {
      const int car = prefs->getInt(UIInputHandler::kSelectedCarKey);
      // A car number of zero or below skips the ownership query and gives 0, the same result as a
      // car the player does not own.
      state.currentVehicleNum = car > 0 && CarOwnership::Owns(*prefs, car) ? car : 0;
    } else {
      state.currentVehicleNum = 0;
    }
    StaticVariables::of(*this).sv_sLoadScene = scene;
  }
  // Must be declared before loadScene: the guard lives until the closing brace and so spans the
  // call.
  bp::Engine::DeferSceneChanges wait(engine());
  engine().loadScene(LevelSelectionManager::kLoadingScene);
}
