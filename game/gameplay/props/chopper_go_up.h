// ChopperGoUp: a trigger by the helicopter pad. Whenever the player's car enters it, the
// helicopter (plane) lifts off: a linear move tween of its height to moveY (metres, world) over
// moveTime seconds. `delay` is kept for scene data and not used.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

class ChopperGoUp : public bp::Component, public bp::TriggerListener {
 public:
  bp::GameObject* plane = nullptr;
  /// World height the helicopter climbs to (metres).
  int moveY = 20;
  /// Seconds of the climb.
  float moveTime = 10.0f;
  /// Not used.
  float delay = 10.0f;

  static void describe(bp::TypeBuilder<ChopperGoUp>& t) {
    t.field("plane", &ChopperGoUp::plane,
            "the helicopter that lifts off when the player's car enters the trigger")
        .field("moveY", &ChopperGoUp::moveY, bp::unit::m, "world height the helicopter climbs to")
        .field("moveTime", &ChopperGoUp::moveTime, bp::unit::s, "time of the climb")
        .field("delay", &ChopperGoUp::delay, bp::unit::s, "not used");
  }

  void onTriggerEnter(bp::Collider& other) override;
};
