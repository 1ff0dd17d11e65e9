// CollisionTriggerHandler: on the player's car, tracks whether the car body overlaps a parking
// bay's volume (a trigger collider tagged "ParkTrigger"). The parking check asks it through
// ParkCheck(). An entry sets the flag and an exit clears it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

/// Tag of a bay's volume.
inline constexpr const char* kParkTriggerTag = "ParkTrigger";

class CollisionTriggerHandler : public bp::Component, public bp::TriggerListener {
 public:
  /// The car is inside a bay volume.
  bool mb_inParkZone = false;

  /// True while the car overlaps a bay volume.
  bool ParkCheck() const { return mb_inParkZone; }

  void onTriggerEnter(bp::Collider& other) override;
  void onTriggerExit(bp::Collider& other) override;
};
