/*
 * Sorts a player's hit on the trigger into an immediate fail or a delayed offer, by whether
 * SavePointHandler holds a last save point. The delayed half runs later through invoke, so it
 * looks the GameManager up afresh instead of keeping a pointer.
 */
#include "game/gameplay/ai_destroyer.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "game/sound/sound_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/player_collider.h"
#include "game/gameplay/save_point_handler.h"

void AiDestroyer::onTriggerEnter(bp::Collider& other) {
  if (!isPlayerCollider(other)) return;
  SoundManager* sound = SoundManager::staticscript.get();
  GameManager* gm = GameManager::staticscript.get();
  // Without a handler, or with one whose LastSavePointTransform is unset, the hit counts as
  // unsaved.
  const bool saved =
      SavePointHandler::instance && SavePointHandler::instance->LastSavePointTransform;
  if (!saved) {
    if (sound && sound->audio_inGame) sound->audio_inGame->Stop();
    if (sound && sound->audio_levelFail) sound->audio_levelFail->Play();
    if (gm) gm->LevelFail();
    return;
  }
  if (gm) gm->isTimeStart = false;
  if (sound) sound->PreGameFailSound();
  invoke(&AiDestroyer::CallPreGameFailPopUp, kOfferDelay);
}

void AiDestroyer::CallPreGameFailPopUp() {
  if (GameManager::staticscript) GameManager::staticscript->PreLevelFail();
}
