/*
 * Switches on the animators of up to two doors when the player's collider enters; nothing here
 * switches them off again.
 */
#include "game/gameplay/props/door_open.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "game/gameplay/player_collider.h"

void DoorOpen::onTriggerEnter(bp::Collider& other) {
  if (!isPlayerCollider(other)) return;
  for (bp::GameObject* door : {door1, door2})
    if (door)
      if (auto* a = door->getComponent<bp::Animator>()) a->setEnabled(true);
}
