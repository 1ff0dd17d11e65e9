// The wheel model of WheelCollider, run by PhysicsWorld (internal to engine/physics).
#pragma once

namespace bp {

class PhysicsWorld;
class RigidBody;
class WheelCollider;

struct WheelSolver {
  /// Suspension and tyre impulses of every wheel of `body` for one step of `dt` seconds.
  static void run(PhysicsWorld& world, RigidBody& body, float dt);
  /// Updates the wheel's spin after the body moved.
  static void afterStep(WheelCollider& wheel);
};

}  // namespace bp
