// The wheel model of WheelCollider, run by PhysicsWorld (internal to engine/physics): it hangs
// the wheels on their bodies and steps them, and is the only code that writes a wheel's state.
#pragma once

class btRigidBody;

namespace bp {

class PhysicsWorld;
class RigidBody;
class WheelCollider;
struct RaycastHit;

struct WheelSolver {
  /// Hangs the wheel on `body` as it stands now, its suspension top and rotation fixed in the
  /// body's frame; nullptr takes it off its body (it keeps its last anchor).
  static void hang(WheelCollider& wheel, RigidBody* body);
  /// The wheel left the world: on no body and off the ground.
  static void release(WheelCollider& wheel);
  /// Suspension and tyre impulses of every wheel of `body` for one step of `dt` seconds.
  static void run(PhysicsWorld& world, RigidBody& body, float dt);
  /// Updates the wheel's spin after the body moved.
  static void afterStep(WheelCollider& wheel);

 private:
  // The phases of run(), in order.
  struct Step;
  struct Contact;
  /// False for a body that is kinematic or asleep (a wheel torque or steer change wakes it).
  static bool awake(RigidBody& body, btRigidBody* b);
  static void suspension(PhysicsWorld& world, Step& step, float dt);
  static void contact(Step& step, Contact& s, WheelCollider& wheel, const RaycastHit& hit,
                      float dt);
  static void tyreFriction(Step& step, float dt);
  static void spinWithTheGround(Step& step, float dt);
};

}  // namespace bp
