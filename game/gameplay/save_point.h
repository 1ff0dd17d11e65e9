// SavePoint: a save point of a level — an invisible trigger that, on the first entry of the
// player's car, becomes the point the car continues from after a crash and a watched video
// (SavePointHandler::LastSavePointTransform). The point takes the height of the car as it
// entered, then its object is deactivated; on levels 1 and 2 the checkpoint banner shows for
// 0.65 s. Later entries do nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

class SavePoint : public bp::Component, public bp::TriggerListener {
 public:
  /// True until the car has entered.
  bool hasEntered = true;
  /// The point's position once corrected to the car's height (world, metres).
  bp::Vec3 mv_savedPosition{0.0f};

  /// Seconds the checkpoint banner stays up.
  static constexpr float kBannerSeconds = 0.65f;

  void onTriggerEnter(bp::Collider& other) override;
};
