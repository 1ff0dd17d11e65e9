/*
 * Opens a scene through the loading screen or directly, at once or one frame later.
 */
#include "game/gameplay/scene_change.h"

#include "engine/core/engine.h"
#include "game/core/loading_page.h"
#include "game/core/static_variables.h"

void openSceneThroughLoading(bp::Engine& engine, const std::string& scene) {
  if (engine.hasScene("LoadScene")) {
    OpenThroughLoadingScreen(engine, scene);
  } else {
    // The target is recorded on this path too, so sv_sLoadScene names it either way.
    StaticVariables::of(engine).sv_sLoadScene = scene;
    engine.loadScene(scene);
  }
}

// The name is taken by value: the routine keeps its own copy across the wait, when a caller's
// string could already be gone.
bp::Routine openSceneThroughLoadingNextFrame(bp::Engine* engine, std::string scene) {
  co_await bp::nextFrame;
  openSceneThroughLoading(*engine, scene);
}

bp::Routine reloadSceneNextFrame(bp::Engine* engine, std::string scene) {
  co_await bp::nextFrame;
  engine->loadScene(scene);
}
