/*
 * Runs a fixed driving scene and folds the physics state after every step into one 64-bit number,
 * so that two runs can be compared by a single value. The seed goes into the engine's
 * configuration, and the driving inputs are drawn from that engine's random numbers. The result
 * therefore depends on the order in which objects are created and numbers are drawn as well as on
 * the physics. The engine is local to the call, so no scene carries over from one run to the next.
 */
#include "tests/physics/determinism_scene.h"

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/car_controller.h"
#include "tests/common/car_list.h"

namespace bp::testing {

uint64_t runDeterminismScene(const std::string& assetDir, uint64_t seed, int steps) {
  log::setEcho(false);
  EngineConfig cfg;
  cfg.assetDir = assetDir;
  cfg.seed = seed;
  Engine engine(cfg);
  baypark::registerAllTypes(engine.types());
  Scene& s = engine.activeScene();

  GameObject& floor = s.createObject("Floor");
  // The box is 2 m thick, so a centre at y = -1 puts its top at y = 0.
  floor.transform().setPosition({0, -1, 0});
  floor.addComponent<BoxCollider>()->size = {400, 2, 400};
  GameObject& ramp = s.createObject("Ramp");
  ramp.transform().setPosition({-12, 0, 20});
  auto* m = ramp.addComponent<MeshCollider>();
  m->mesh = "ramp";
  m->meshSize = {5, 2, 11.34f};
  for (int i = 0; i < 12; ++i) {
    GameObject& c = s.createObject("Crate" + std::to_string(i));
    // Three crates to a layer and four layers, by integer division: crate 7 has column 1 and layer
    // 2, which puts it at x = 7.05 and y = 2.5.
    c.transform().setPosition(
        {6.0f + 1.05f * static_cast<float>(i % 3), 0.5f + static_cast<float>(i / 3), 15.0f});
    c.addComponent<RigidBody>()->mass = 20;
    c.addComponent<BoxCollider>();
  }
  // The garage's saloon and its truck with the trailer.
  auto* car = standRosterCar(engine, s, kSaloon, {0, 0.02f, 0}).car->getComponent<CarController>();
  auto* truck =
      standRosterCar(engine, s, kTruck, {-12, 0.02f, -5}).car->getComponent<CarController>();

  PhysicsWorld& world = PhysicsWorld::of(s);
  uint64_t chain = 1469598103934665603ull;
  for (int i = 0; i < steps; ++i) {
    // Inputs change every second, chosen by the engine's seeded random numbers.
    if (i % 50 == 0) {
      // Each draw advances the one generator, so adding, removing or swapping draws changes all
      // later inputs and with them the result.
      car->throttleInput = engine.random().range(0.0f, 1.0f);
      car->steerInput = engine.random().range(-1.0f, 1.0f);
      car->brakeInput = engine.random().value() < 0.2f ? 1.0f : 0.0f;
      truck->throttleInput = engine.random().range(0.0f, 0.6f);
      truck->steerInput = engine.random().range(-1.0f, 1.0f);
      // Nested in the one-second block, so it is reached at steps 0, 500, 1000 and so on, every
      // ten seconds.
      if (i % 500 == 0) {
        if (engine.random().value() < 0.5f)
          truck->shiftToReverse();
        else
          truck->shiftToFirstGear();
      }
    }
    engine.step(PhysicsWorld::kStep);
    const uint64_t h = world.stateHash();
    // Mixes the hash in byte by byte, lowest first, using shifts, so the order does not depend on
    // how the machine stores integers. A difference at one step stays in the chain even if the
    // bodies later agree again.
    for (int b = 0; b < 8; ++b) {
      chain ^= (h >> (8 * b)) & 0xFF;
      chain *= 1099511628211ull;
    }
  }
  return chain;
}

}  // namespace bp::testing
