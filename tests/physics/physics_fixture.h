// A small world for physics tests: an engine with an empty scene, helpers that build bodies and
// colliders in code, and frames of exactly one physics step.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace bp::testing {

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() : engine(EngineConfig{}) {
    log::setEcho(false);
    registerCoreTypes(engine.types());
    registerPhysicsTypes(engine.types());
  }
  ~PhysicsFixture() override { log::setEcho(true); }

  Scene& scene() { return engine.activeScene(); }
  PhysicsWorld& world() { return PhysicsWorld::of(scene()); }

  /// A box of `size` at `pos`; dynamic with `mass` kg, static when mass is 0.
  GameObject& box(const std::string& name, Vec3 pos, Vec3 size, float mass = 0.0f,
                  GameObject* parent = nullptr) {
    GameObject& o = scene().createObject(name, parent);
    o.transform().setPosition(pos);
    if (mass > 0) o.addComponent<RigidBody>()->mass = mass;
    o.addComponent<BoxCollider>()->size = size;
    return o;
  }
  /// A 100 m x 100 m static floor whose top is at y = 0, on layer "Ground".
  GameObject& ground() {
    GameObject& g = box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    g.layer = engine.layers().index("Ground");
    return g;
  }
  /// Runs `n` frames of one physics step (0.02 s) each.
  void steps(int n) {
    for (int i = 0; i < n; ++i)
      engine.step(PhysicsWorld::kStep);
  }

  Engine engine;
};

}  // namespace bp::testing
