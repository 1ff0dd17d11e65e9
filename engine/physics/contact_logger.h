// ContactLogger: writes the contacts and trigger overlaps of its object to the debug log, for
// test scenes and headless runs ("what happened"). Lines look like
//   "PhysicsPlayground: 'TriggerZone' entered by 'Sedan'"
//   "PhysicsPlayground: 'Crate3' hit by 'Sedan' at 4.2 m/s"
// The other side is named by its rigid body's object when it has one. Collisions slower than
// minImpactSpeed (m/s along the normal) are not logged.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

namespace bp {

class ContactLogger : public Component, public CollisionListener, public TriggerListener {
 public:
  float minImpactSpeed = 0.5f;
  /// Also log the exits.
  bool logExits = true;

  static void describe(TypeBuilder<ContactLogger>& t) {
    t.field("minImpactSpeed", &ContactLogger::minImpactSpeed, unit::m_per_s,
            "hits slower than this are not logged")
        .field("logExits", &ContactLogger::logExits,
               "also log when contacts and trigger overlaps end");
  }

  void onCollisionEnter(const Collision& c) override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace bp
