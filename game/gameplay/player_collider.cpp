/*
 * Matches the collider's own object first, then the object of its attached body, so untagged child
 * colliders of the car count too.
 */
#include "game/gameplay/player_collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

bool isPlayerCollider(const bp::Collider& collider) {
  if (collider.gameObject().tag == kPlayerTag) return true;
  const bp::RigidBody* body = collider.attachedRigidbody();
  return body && body->gameObject().tag == kPlayerTag;
}
