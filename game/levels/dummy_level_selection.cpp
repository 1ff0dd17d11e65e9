/*
 * Stores the chosen level, theme and scene in the shared static variables, then opens the loading
 * screen. A refused choice returns before anything is stored.
 */
#include "game/levels/dummy_level_selection.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/static_variables.h"
#include "game/levels/level_selection_manager.h"
#include "game/levels/theme_levels.h"

void DummyLevelSelection::describe(bp::TypeBuilder<DummyLevelSelection>& t) {
  t.op("LevelSelected", &DummyLevelSelection::LevelSelected);
}

void DummyLevelSelection::start() {
  StaticVariables::of(*this).mCurrentScene = e_SCENE_STATE::LevelSelection;
  StaticVariables::of(*this).enum_MenuState = e_MenuState::LevelSelection;
}

void DummyLevelSelection::LevelSelected(int levelNumber) {
  const std::string& scene = LevelSelectionManager::kTheme2Scene;
  // Other numbers skip the selection and leave sv_sLoadScene as it was.
  if (levelNumber >= 1 && levelNumber <= 3) {
    if (!engine().hasScene(scene)) {
      bp::log::warn("---------- level {} of \"{}\": that scene is not in this build yet",
                    levelNumber, scene);
      return;
    }
    // With two levels in the scene, choosing 3 stops here, while 1 and 2 go on.
    if (levels::themeLevelCount(engine(), scene) < levelNumber) {
      bp::log::warn("---------- level {}: \"{}\" does not hold it yet", levelNumber, scene);
      return;
    }
    StaticVariables::of(*this).sv_ilevelSelected = levelNumber;
    StaticVariables::of(*this).sv_iThemeNumber = 2;
    StaticVariables::of(*this).sv_sLoadScene = scene;
  }
  // A named object, so it lives to the end of the function and spans the loadScene call.
  bp::Engine::DeferSceneChanges wait(engine());
  engine().loadScene(LevelSelectionManager::kLoadingScene);
}
