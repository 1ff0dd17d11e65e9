// PlaneController: a trigger that sends a vehicle off along its path. At start-up it finds its
// vehicle, the object named "AiCar" below it (plane). Whenever the player's car enters the
// trigger, the vehicle's BezierController is started (which sets its clip playing) and its
// audio source, if it has one, is enabled.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

class PlaneController : public bp::Component, public bp::TriggerListener {
 public:
  /// Name of the vehicle object below the trigger.
  static constexpr const char* kVehicle = "AiCar";

  /// The vehicle; found at start-up.
  bp::GameObject* plane = nullptr;

  static void describe(bp::TypeBuilder<PlaneController>& /*t*/) {}

  void onTriggerEnter(bp::Collider& other) override;

 protected:
  void start() override;
};
