/*
 * Turns a car's entry into one impulse: after the early exits, the vector to the target is both
 * direction and strength.
 */
#include "game/gameplay/props/conveyor_push.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/player_collider.h"

void ConveyorPush::onTriggerEnter(bp::Collider& other) {
  if (!isPlayerCollider(other) || !lcPoint || !GameManager::staticscript) return;
  // Stored before the car lookup, so it changes even when no push follows.
  dir = lcPoint->transform().position() - transform().position();
  bp::GameObject* car = GameManager::staticscript->currentCar();
  if (!car) return;
  if (auto* rb = car->getComponent<bp::RigidBody>())
    rb->addForce(dir * kImpulsePerMetre, bp::ForceMode::Impulse);
}
