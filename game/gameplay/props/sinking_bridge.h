// SinkingBridge: a floating bridge (a pontoon) that sinks under the car and rises again.
//
// The bridge object carries a dynamic rigid body held by a lifting constant force against
// gravity's absence, a joint that lets it move only up and down, and a trigger over its deck.
// When the player's car enters the trigger, gravity goes on and the lifting force off: the
// bridge sinks. When any collider leaves, gravity goes off and the lifting force on, and 2 s
// later the bridge is put back at its start. Every physics step: rising, at or above its start
// height the lifting force goes off; sinking, at or below max_down gravity goes off; at either
// limit the bridge is held there (kinematic) until the car drives on or off again, so it never
// rises above its start or sinks below max_down, whatever stands on it.
//
// With a heavy car selected (its row of the car list says "heavy": the truck, minibus, tipper,
// box van and transporter) the bridge's mass is set to 2500 kg at start-up ("container mass::"
// is logged); with any other car it keeps its scene mass.
// SinkingBridge::_instance is the live bridge.
//
// Scene data names it "ColidBridge" (its registered type; `baypark types` shows both names).
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

namespace bp {
class RigidBody;
}

class SinkingBridge : public bp::Component, public bp::TriggerListener {
 public:
  static inline bp::LiveInstance<SinkingBridge> _instance;
  /// Kilograms of the bridge under a heavy car.
  static constexpr float kHeavyMass = 2500.0f;
  /// Seconds after a collider leaves before the bridge is put back.
  static constexpr float kReturnDelay = 2.0f;

  /// Start height (metres, world); taken at start-up.
  float pz_iniziale = 0.0f;
  /// Lowest height (metres, world).
  float max_down = -1.0f;
  /// Start position (world); taken at start-up.
  bp::Vec3 initialPos{0.0f};

  SinkingBridge() { _instance.bind(this); }
  static void describe(bp::TypeBuilder<SinkingBridge>& t) {
    t.field("max_down", &SinkingBridge::max_down, bp::unit::m,
            "lowest world height the bridge sinks to under the car")
        .op("ResetBridge", &SinkingBridge::ResetBridge);
  }

  void onTriggerEnter(bp::Collider& other) override;
  void onTriggerExit(bp::Collider& other) override;
  /// Puts the bridge back at initialPos, at rest.
  void ResetBridge();

 protected:
  void start() override;
  void fixedUpdate() override;

 private:
  bp::Routine returnLater();
  bp::RigidBody* body_ = nullptr;
  bp::Vec3 lift_{0.0f};
  bp::RoutineId returning_ = 0;
};
