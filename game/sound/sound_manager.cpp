/*
 * Plays the scene's sound cues and keeps their sources at the player's volumes. awake records the
 * volume each source has in the scene; start reads the settings, scales the sources through
 * ApplyVolumes and then begins the music that suits the scene. Later calls of ApplyVolumes scale
 * from the same record. The cues share playFromStart, which does the actual playing.
 */
#include "game/sound/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/store/prefs.h"
#include "engine/ui/slider.h"
#include "game/core/player_settings.h"
#include "game/sound/audio_listener_check.h"
#include "game/sound/audio_manager.h"

namespace {

// Handles an unassigned source in one place, so a cue can pass its field on without a check.
void playFromStart(bp::AudioSource* source) {
  if (source) source->Play();
}

}  // namespace

// The strings are the names that scene data uses for fields and operations, so renaming one here
// means changing the scenes as well. SensorBeep takes a pitch and is not among the operations.
void SoundManager::describe(bp::TypeBuilder<SoundManager>& t) {
  t.field("audio_menu", &SoundManager::audio_menu, "menu music")
      .field("audio_btn", &SoundManager::audio_btn, "button click")
      .field("audio_levelSelection", &SoundManager::audio_levelSelection,
             "played when the level selection opens")
      .field("audio_carSelection", &SoundManager::audio_carSelection,
             "played when the garage opens")
      .field("audio_levelFail", &SoundManager::audio_levelFail, "played when a level is failed")
      .field("audio_levelWin", &SoundManager::audio_levelWin, "played when a level is won")
      .field("audio_inGame", &SoundManager::audio_inGame, "music while driving")
      .field("audio_nextCarClick", &SoundManager::audio_nextCarClick,
             "played when the garage shows another car")
      .field("audio_pregameFail", &SoundManager::audio_pregameFail,
             "sting of the offer shown before a level fails")
      .field("audio_sensorBeep", &SoundManager::audio_sensorBeep, "one beep of the parking sensors")
      .field("SoundSlider", &SoundManager::SoundSlider, "held for the scene; no code reads it")
      .op("MenuMusic", &SoundManager::MenuMusic)
      .op("InGameMusic", &SoundManager::InGameMusic)
      .op("StopIngameSound", &SoundManager::StopIngameSound)
      .op("ButtonSound", &SoundManager::ButtonSound)
      .op("LevelSelectionPage", &SoundManager::LevelSelectionPage)
      .op("CarSelectionPage", &SoundManager::CarSelectionPage)
      .op("LevelWin", &SoundManager::LevelWin)
      .op("LevelFail", &SoundManager::LevelFail)
      .op("NextCarClick", &SoundManager::NextCarClick)
      .op("PreGameFailSound", &SoundManager::PreGameFailSound)
      .op("Ambience", &SoundManager::Ambience)
      .op("SetSoundVolume", &SoundManager::SetSoundVolume);
}

void SoundManager::MenuMusic() {
  playFromStart(audio_menu);
}
void SoundManager::InGameMusic() {
  playFromStart(audio_inGame);
}
void SoundManager::StopIngameSound() {
  if (audio_inGame) audio_inGame->Stop();
}
void SoundManager::ButtonSound() {
  playFromStart(audio_btn);
}
void SoundManager::LevelSelectionPage() {
  playFromStart(audio_levelSelection);
}
void SoundManager::CarSelectionPage() {
  playFromStart(audio_carSelection);
}
void SoundManager::LevelWin() {
  playFromStart(audio_levelWin);
}
void SoundManager::LevelFail() {
  playFromStart(audio_levelFail);
}
void SoundManager::NextCarClick() {
  playFromStart(audio_nextCarClick);
}
void SoundManager::PreGameFailSound() {
  playFromStart(audio_pregameFail);
}
void SoundManager::SensorBeep(float pitch) {
  // Needs its own check because the pitch is set before playFromStart gets to look at the source.
  if (!audio_sensorBeep) return;
  // Set before playing so that this beep starts at the new pitch, which then stays on the source
  // until the next beep.
  audio_sensorBeep->setPitch(pitch);
  playFromStart(audio_sensorBeep);
}

void SoundManager::awake() {
  // Must run before the first ApplyVolumes, which would otherwise find nothing to scale. A new
  // source has to be added to this list, or the player's volume settings will not reach it.
  // Unassigned sources are left out, so ApplyVolumes can use each entry without a null check.
  for (bp::AudioSource* s :
       {audio_menu, audio_inGame, audio_btn, audio_levelSelection, audio_carSelection,
        audio_levelFail, audio_levelWin, audio_nextCarClick, audio_pregameFail, audio_sensorBeep})
    if (s) sceneVolumes_.emplace_back(s, s->volume);
}

void SoundManager::ApplyVolumes(float music, float effects) {
  music_ = music;
  effects_ = effects;
  // Scales from the recorded scene volume, not the current one, so repeated calls do not compound:
  // a source recorded at 0.8 plays at 0.4 with a setting of 0.5, and returns to 0.8 when the
  // setting goes back to 1.
  for (const auto& [source, volume] : sceneVolumes_) {
    const bool isMusic = source == audio_menu || source == audio_inGame;
    source->setVolume(volume * (isMusic ? music : effects));
  }
}

void SoundManager::start() {
  if (bp::Prefs* prefs = engine().service<bp::Prefs>()) {
    if (!prefs->hasKey("Sound")) prefs->setFloat("Sound", 1.0f);
    // Comes before the music starts, so that its first moment is already at the player's volume.
    // Without Prefs the sources keep their scene volumes and both factors stay at 1.
    ApplyVolumes(PlayerSettings::MusicVolume(*prefs), PlayerSettings::EffectsVolume(*prefs));
  }
  // The menu controller and the level controller are found by their scene-data names so that
  // sound does not depend on the menu or the level rules.
  if (sceneHasLiveComponent(scene(), "MenuManager_New"))
    MenuMusic();
  else if (sceneHasLiveComponent(scene(), "GameManager"))
    InGameMusic();
}

// Searching by the base type Component and comparing registered names avoids including the class
// looked for. The name must match exactly, and the search ends at the first match.
bool sceneHasLiveComponent(bp::Scene& scene, std::string_view typeName) {
  for (bp::Component* c : scene.findComponents<bp::Component>())
    if (c->typeName() == typeName) return true;
  return false;
}

// These names are what scene data puts in a component's "type", so they must stay the same even if
// a class is renamed.
void registerSoundTypes(bp::TypeRegistry& types) {
  types.add<SoundManager>("SoundManager");
  types.add<AudioManager>("AudioManager");
  types.add<AudioListenerCheck>("AudioListenerCheck");
}
