/*
 * Turns a typed level and car into a running gameplay scene, or into one error message with the
 * shared state untouched. checkLevelStart parses both texts, finds the scene, builds it or reuses
 * the kept build, and compares the numbers with that build's own lists. startLevel runs the same
 * check first, then writes the shared state and opens the scene through the loading screen.
 */
#include "game/gameplay/level_start.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/name_number.h"
#include "game/gameplay/scene_change.h"

namespace {

// Empty when the scene is neither in the build list nor in an extra folder. The build list wins
// over a folder holding the same name, and its path is returned without a look at the disk;
// folders are tried in order and the first hit counts.
std::string sceneFile(bp::Engine& engine, const LevelStart& start) {
  namespace fs = std::filesystem;
  const auto& build = engine.buildList();
  if (std::find(build.begin(), build.end(), start.scene) != build.end())
    return engine.assetPath("scenes/" + start.scene + ".json");
  for (const std::string& folder : start.sceneFolders) {
    const fs::path p = fs::path(folder) / (start.scene + ".json");
    if (fs::exists(p)) return p.string();
  }
  return {};
}

// The level and car of `start` against the lists of the built gameplay scene.
bool checkLists(bp::Scene& built, const LevelStart& start, int level, int car, std::string& error) {
  const auto managers = built.findComponents<LevelManager>(true);
  const auto controllers = built.findComponents<GameManager>(true);
  if (managers.empty() || controllers.empty()) {
    error = fmt::format(
        "--scene: \"{}\" is not a gameplay scene (it needs a LevelManager and a "
        "GameManager)",
        start.scene);
    return false;
  }
  const int levels = managers.front()->levelCount();
  if (level < 1 || level > levels) {
    error = fmt::format("--level: level {} is not in scene \"{}\" (its levels are 1 to {})", level,
                        start.scene, levels);
    return false;
  }
  const std::vector<bp::GameObject*> cars = controllers.front()->playerCars();
  const int carCount = static_cast<int>(cars.size());
  // The bounds tests must stand before the indexing. A slot inside the range can still be null,
  // and it is refused with the same message.
  if (car < 0 || car >= carCount || !cars[static_cast<size_t>(car)]) {
    error = fmt::format("--car: car {} is not in scene \"{}\" (its cars are 0 to {})", car,
                        start.scene, carCount - 1);
    return false;
  }
  return true;
}

}  // namespace

bool checkLevelStart(bp::Engine& engine, const LevelStart& start, std::string& error) {
  // Only the form of the text is judged here: "7a" stops at this point, while "-1" parses and is
  // refused later by the range test in checkLists.
  const std::optional<int> level = numberInName(start.level);
  if (!level) {
    error =
        fmt::format("--level: \"{}\" is not a number (give the level number, from 1)", start.level);
    return false;
  }
  const std::optional<int> car = numberInName(start.car);
  if (!car) {
    error = fmt::format("--car: \"{}\" is not a number (give the car index, from 0)", start.car);
    return false;
  }
  const std::string file = sceneFile(engine, start);
  if (file.empty() || !engine.hasScene(start.scene)) {
    error = fmt::format("--scene: no scene \"{}\" in the game", start.scene);
    return false;
  }

  // The scene is built once, without starting anything, to read its lists; the load opens
  // this very build. A refused request drops it again.
  bp::Scene* built = engine.keptScene(start.scene);
  if (!built) {
    std::string why;
    std::unique_ptr<bp::Scene> fresh = engine.buildSceneAhead(start.scene, why);
    if (!fresh) {
      error = fmt::format("--scene: {}", why);
      return false;
    }
    // The raw pointer is taken before ownership moves to the engine; the move leaves the scene
    // object where it is, so checkLists can still read it.
    built = fresh.get();
    engine.keepBuiltScene(std::move(fresh));
  }
  const bool ok = checkLists(*built, start, *level, *car, error);
  if (!ok) engine.keepBuiltScene(nullptr);
  return ok;
}

bool startLevel(bp::Engine& engine, const LevelStart& start, std::string& error) {
  if (!checkLevelStart(engine, start, error)) return false;
  const int level = *numberInName(start.level);
  const int car = *numberInName(start.car);
  StaticVariables& sv = StaticVariables::of(engine);
  // Written before the scene opens, because LevelManager reads sv_ilevelSelected as soon as it is
  // enabled.
  sv.sv_ilevelSelected = level;
  sv.currentVehicleNum = car;
  sv.sv_iselectedCar = car;
  sv.mCurrentScene = e_SCENE_STATE::GamePlay;
  openSceneThroughLoading(engine, start.scene);
  return true;
}
