#include "game/gameplay/level_complete.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/sound/sound_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/player_collider.h"

void LevelComplete::start() {
  if (bp::GameObject* o = scene().findByName("GameManager")) gm = o->getComponent<GameManager>();
}

void LevelComplete::onTriggerEnter(bp::Collider& other) {
  if (!isPlayerCollider(other)) return;
  if (SoundManager* sound = SoundManager::staticscript.get()) {
    if (sound->audio_inGame) sound->audio_inGame->Stop();
    if (sound->audio_levelWin) sound->audio_levelWin->Play();
  }
  if (gm) gm->Effectss(kEffectsWait);
  invoke(&LevelComplete::LevelCompleteM, kCompleteDelay);
}

void LevelComplete::LevelCompleteM() {
  // Tested again here because this runs 3 s after the entry, when the controller may no longer be
  // live.
  if (GameManager::staticscript) GameManager::staticscript->LevelComplete();
}
