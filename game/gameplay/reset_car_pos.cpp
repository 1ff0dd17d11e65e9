/*
 * Hands the game manager a pointer to this trigger's transform, not a copy, and a later entry
 * replaces it.
 */
#include "game/gameplay/reset_car_pos.h"

#include "engine/physics/collider.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/player_collider.h"

void ResetCarPos::onTriggerEnter(bp::Collider& other) {
  if (!isPlayerCollider(other) || !GameManager::staticscript) return;
  GameManager::staticscript->Savepoint = &transform();
}
