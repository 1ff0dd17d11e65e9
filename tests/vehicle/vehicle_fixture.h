// Driving tests' world: the real car prefabs on a large floor or a slope, one physics step per
// frame, inputs written straight into the CarController.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_types.h"

namespace bp::testing {

class VehicleFixture : public ::testing::Test {
 protected:
  VehicleFixture() : engine(config()) {
    log::setEcho(false);
    registerCoreTypes(engine.types());
    registerPhysicsTypes(engine.types());
    registerVehicleTypes(engine.types());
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
  /// Instantiates a car prefab at `pos` turned by `yaw` degrees; its inputs come from code.
  CarController& car(const std::string& prefab, Vec3 pos, Quat rot = Quat(1, 0, 0, 0)) {
    GameObject& o = SceneLoader(engine).instantiate(scene(), prefab);
    o.transform().setPositionAndRotation(pos, rot);
    auto* c = o.getComponentInChildren<CarController>();
    c->readInput = false;
    return *c;
  }
  void seconds(float s) {
    const int n = static_cast<int>(s / PhysicsWorld::kStep + 0.5f);
    for (int i = 0; i < n; ++i)
      engine.step(PhysicsWorld::kStep);
  }

  Engine engine;
};

}  // namespace bp::testing
