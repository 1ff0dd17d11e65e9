/*
 * Starts a height tween on the helicopter when the player's car enters.
 */
#include "game/gameplay/props/chopper_go_up.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "game/gameplay/player_collider.h"

void ChopperGoUp::onTriggerEnter(bp::Collider& other) {
  if (!isPlayerCollider(other) || !plane) return;
  // Axes::Y limits the tween to height, so the zero x and z are not targets.
  bp::tween::moveTo(*plane, {0.0f, static_cast<float>(moveY), 0.0f},
                    {.duration = moveTime, .ease = bp::Ease::Linear, .axes = bp::Axes::Y});
}
