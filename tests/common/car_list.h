// The garage's cars outside a gameplay scene: a test or benchmark that wants a real car (the
// saloon the player drives, the truck with its trailer) takes it from the car list,
// prefabs/player_cars.json, as the game does, instead of keeping a copy of its own. The list's
// prefabs carry the game's components, so the engine must know every type the game registers
// (registerAllTypes).
#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/transform.h"
#include "engine/vehicle/car_controller.h"
#include "game/gameplay/car_roster.h"

namespace bp::testing {

/// Cars of the list that tests drive by number.
inline constexpr int kHatch = 0;
inline constexpr int kSaloon = 1;
inline constexpr int kTruck = 3;

/// Instantiates a fresh car list into `scene` and stands car `index` at `pos` turned by `rot`,
/// active, its trailer hitched behind it as the list places it (every other car stays inactive).
/// Inputs come from code (readInput off). Each call takes the car from a list of its own, so two
/// of the same car may stand side by side. Throws std::out_of_range for a car not in the list.
inline RosterCar standListCar(Engine& engine, Scene& scene, int index, Vec3 pos,
                              Quat rot = Quat(1, 0, 0, 0)) {
  GameObject& list = SceneLoader(engine).instantiate(scene, "prefabs/player_cars.json");
  const RosterCar entry = list.getComponent<CarRoster>()->cars.at(static_cast<size_t>(index));
  GameObject& car = *entry.car;
  if (GameObject* trailer = entry.trailer) {
    const Vec3 behind = car.transform().inverseTransformPoint(trailer->transform().position());
    const Quat turn = glm::inverse(car.transform().rotation()) * trailer->transform().rotation();
    trailer->transform().setPositionAndRotation(pos + rot * behind, rot * turn);
    trailer->setActive(true);
  }
  car.transform().setPositionAndRotation(pos, rot);
  car.setActive(true);
  car.getComponent<CarController>()->readInput = false;
  return entry;
}

}  // namespace bp::testing
