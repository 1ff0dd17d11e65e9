// ConveyorPush: a trigger that throws the player's car towards a point. Whenever the car enters it,
// dir := position of lcPoint - position of this prop, and the current player car's rigid body
// (GameManager's mg_playerCarArray[sv_iselectedCar]) gets an impulse of dir × 2000 (N·s): a
// prop 10 m from its point gives 20000 N·s towards it. Fires on every entry; does nothing
// without a lcPoint, a level controller or a car body.
//
// Scene data names it "CarAtLc" (its registered type; `baypark types` shows both names).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

class ConveyorPush : public bp::Component, public bp::TriggerListener {
 public:
  /// Newton-seconds of impulse per metre between the prop and its point.
  static constexpr float kImpulsePerMetre = 2000.0f;

  /// The point the car is thrown towards.
  bp::GameObject* lcPoint = nullptr;
  /// The last push direction (metres, world): lcPoint - this prop.
  bp::Vec3 dir{0.0f};

  static void describe(bp::TypeBuilder<ConveyorPush>& t) {
    t.field("lcPoint", &ConveyorPush::lcPoint,
            "point the player's car is thrown towards when it enters the trigger")
        .field("dir", &ConveyorPush::dir, bp::unit::m,
               "state: from the prop to lcPoint, set at each entry");
  }

  void onTriggerEnter(bp::Collider& other) override;
};
