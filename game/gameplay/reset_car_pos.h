// ResetCarPos: a reset point of a level — an invisible trigger that, whenever the player's car
// enters it, becomes the point the reset button returns the car to (GameManager::Savepoint).
// Reset points stay active and can be entered again. ResetCarPos::instance is the last started.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

class ResetCarPos : public bp::Component, public bp::TriggerListener {
 public:
  static inline bp::LiveInstance<ResetCarPos> instance;

  ResetCarPos() { instance.bind(this); }

  void onTriggerEnter(bp::Collider& other) override;

 protected:
  void start() override { instance.set(this); }
};
