/*
 * Keeps one flag in step with trigger events from colliders tagged as parking bays; other
 * colliders leave it unchanged.
 */
#include "game/gameplay/collision_trigger_handler.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

void CollisionTriggerHandler::onTriggerEnter(bp::Collider& other) {
  if (other.gameObject().tag == kParkTriggerTag) mb_inParkZone = true;
}

void CollisionTriggerHandler::onTriggerExit(bp::Collider& other) {
  if (other.gameObject().tag == kParkTriggerTag) mb_inParkZone = false;
}
