// DoorOpen: a trigger in front of a door (or a pair of doors). Whenever the player's car enters
// it, the animators of door1 and door2 are enabled, so the doors play their opening clip. Either
// door may be empty, and a door without an Animator is skipped. Fires on every entry.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

class DoorOpen : public bp::Component, public bp::TriggerListener {
 public:
  bp::GameObject* door1 = nullptr;
  bp::GameObject* door2 = nullptr;

  static void describe(bp::TypeBuilder<DoorOpen>& t) {
    t.field("door1", &DoorOpen::door1,
            "door whose opening clip plays when the player's car enters; optional")
        .field("door2", &DoorOpen::door2, "second door, the same; optional");
  }

  void onTriggerEnter(bp::Collider& other) override;
};
