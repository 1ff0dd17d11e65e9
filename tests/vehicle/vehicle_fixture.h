// Driving tests' world: the garage's own cars (prefabs/player_cars.json, the list the game drives)
// on a large floor or a slope, one physics step per frame, inputs written straight into the
// CarController. The cars carry the game's components, so the engine knows every type the game
// registers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/car_controller.h"
#include "tests/common/car_list.h"

namespace bp::testing {

class VehicleFixture : public ::testing::Test {
 protected:
  VehicleFixture() : engine(config()) {
    log::setEcho(false);
    baypark::registerAllTypes(engine.types());
  }
  ~VehicleFixture() override { log::setEcho(true); }
  static EngineConfig config() {
    EngineConfig c;
    c.assetDir = BAYPARK_ASSET_DIR;
    return c;
  }

  Scene& scene() { return engine.activeScene(); }

  /// A flat static floor, 2 km square, top at y = 0.
  GameObject& flatGround() {
    GameObject& g = scene().createObject("Ground");
    g.layer = engine.layers().index("Ground");
    g.transform().setPosition({0, -1, 0});
    g.addComponent<BoxCollider>()->size = {2000, 2, 2000};
    return g;
  }
  /// A plane tilted by `degrees` that rises toward +Z, passing through the origin.
  GameObject& slope(float degrees) {
    GameObject& g = scene().createObject("Slope");
    g.layer = engine.layers().index("Ground");
    g.transform().setRotation(quatFromEuler({-degrees, 0, 0}));
    g.transform().setPosition(g.transform().rotation() * Vec3(0, -1, 0));
    g.addComponent<BoxCollider>()->size = {200, 2, 200};
    return g;
  }
  /// Car `index` of the garage's list at `pos` turned by `rot`, with its trailer (standRosterCar).
  RosterCar listEntry(int index, Vec3 pos, Quat rot = Quat(1, 0, 0, 0)) {
    return standRosterCar(engine, scene(), index, pos, rot);
  }
  CarController& listCar(int index, Vec3 pos, Quat rot = Quat(1, 0, 0, 0)) {
    return *listEntry(index, pos, rot).car->getComponent<CarController>();
  }
  void seconds(float s) {
    const int n = static_cast<int>(s / PhysicsWorld::kStep + 0.5f);
    for (int i = 0; i < n; ++i)
      engine.step(PhysicsWorld::kStep);
  }

  Engine engine;
};

}  // namespace bp::testing
