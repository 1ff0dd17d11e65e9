/*
 * Writes a log line for a collision or trigger event that passes the filters, naming the other
 * side through nameOf().
 */
#include "engine/physics/contact_logger.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace bp {

namespace {
const std::string& nameOf(const Collider& c) {
  // A collider on a child object is named after the body it belongs to, for example the car rather
  // than its bumper.
  if (const RigidBody* b = c.attachedRigidbody()) return b->gameObject().name();
  return c.gameObject().name();
}
}  // namespace

void ContactLogger::onCollisionEnter(const Collision& c) {
  // A hit at exactly minImpactSpeed is still logged.
  if (c.impactSpeed < minImpactSpeed || !c.collider) return;
  log::info("{}: '{}' hit by '{}' at {:.1f} m/s", scene().name(), gameObject().name(),
            nameOf(*c.collider), c.impactSpeed);
}

void ContactLogger::onTriggerEnter(Collider& other) {
  log::info("{}: '{}' entered by '{}'", scene().name(), gameObject().name(), nameOf(other));
}

void ContactLogger::onTriggerExit(Collider& other) {
  if (logExits)
    log::info("{}: '{}' left by '{}'", scene().name(), gameObject().name(), nameOf(other));
}

}  // namespace bp
