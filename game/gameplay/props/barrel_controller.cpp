/*
 * Releases a list of barrels when the player's car enters the trigger, by switching each rigid
 * body from kinematic to simulated with gravity; empty list slots are skipped.
 */
#include "game/gameplay/props/barrel_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/player_collider.h"

void BarrelController::onTriggerEnter(bp::Collider& other) {
  if (!isPlayerCollider(other)) return;
  bp::log::error("triggered");
  for (bp::GameObject* barrel : allBarrels) {
    bp::log::error("triggered");
    if (!barrel) continue;
    if (auto* rb = barrel->getComponent<bp::RigidBody>()) {
      rb->setUseGravity(true);
      rb->setKinematic(false);
      rb->wakeUp();
    }
  }
}
