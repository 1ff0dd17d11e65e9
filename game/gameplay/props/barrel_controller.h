// BarrelController: a trigger beside a stack of barrels. Whenever the player's car enters it,
// every barrel of allBarrels gets gravity and stops being kinematic, so the stack collapses
// across the lane. Logs "triggered" before the loop and once per barrel. Fires on every entry
// (later entries find the barrels already loose). A barrel without a rigid body is skipped.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

class BarrelController : public bp::Component, public bp::TriggerListener {
 public:
  std::vector<bp::GameObject*> allBarrels;

  static void describe(bp::TypeBuilder<BarrelController>& t) {
    t.field("allBarrels", &BarrelController::allBarrels,
            "barrels that get gravity and fall when the player's car enters the trigger");
  }

  void onTriggerEnter(bp::Collider& other) override;
};
