// SoundManager: the game's fixed sounds, one audio source per cue (menu music, in-game music,
// page jingles, button clicks, win and fail stings), each played by its own operation.
//
// One per scene that has sound; SoundManager::staticscript points at the live one and callers
// check it for emptiness (a scene without a sound manager is silent, not faulty). The sources
// are editor-set AudioSources of the scene. No cue looks at the mute: the mute acts through the
// engine's master volume (AudioManager, AudioListenerCheck). Main thread only.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

namespace bp {
class AudioSource;
class Scene;
class Slider;
}  // namespace bp

class SoundManager : public bp::Component {
 public:
  /// The live sound manager, or empty.
  static inline bp::LiveInstance<SoundManager> staticscript;

  bp::AudioSource* audio_menu = nullptr;
  bp::AudioSource* audio_btn = nullptr;
  bp::AudioSource* audio_levelSelection = nullptr;
  bp::AudioSource* audio_carSelection = nullptr;
  bp::AudioSource* audio_levelFail = nullptr;
  bp::AudioSource* audio_levelWin = nullptr;
  bp::AudioSource* audio_inGame = nullptr;
  bp::AudioSource* audio_nextCarClick = nullptr;
  bp::AudioSource* audio_pregameFail = nullptr;
  /// The parking sensors' beep (an effect).
  bp::AudioSource* audio_sensorBeep = nullptr;
  /// Held for the scene; no code reads it.
  bp::Slider* SoundSlider = nullptr;

  SoundManager() { staticscript.bind(this); }
  static void describe(bp::TypeBuilder<SoundManager>& t);

  // Cues. Each plays its source from the start, restarting it when it is already playing; a
  // source left empty in the scene makes its cue do nothing.
  /// Menu music.
  void MenuMusic();
  /// In-game music.
  void InGameMusic();
  /// Stops the in-game music.
  void StopIngameSound();
  void ButtonSound();
  void LevelSelectionPage();
  void CarSelectionPage();
  void LevelWin();
  void LevelFail();
  void NextCarClick();
  /// The pre-fail offer's sting.
  void PreGameFailSound();
  /// One beep of the parking sensors at `pitch` (1 as recorded; nearer obstacles beep higher).
  void SensorBeep(float pitch);
  /// No effect.
  void Ambience() {}
  /// No effect.
  void SetSoundVolume() {}

  /// The player's music and effects volumes (0..1, the settings page): the two music sources
  /// play at their scene volume times `music`, every other cue at its scene volume times
  /// `effects`. Applied when the sound manager starts and whenever the settings change.
  void ApplyVolumes(float music, float effects);
  /// The player's effects volume as last applied (0..1): the car's sounds, the parking
  /// sensors and every other effect play at their own volume times this.
  float EffectsVolume() const { return effects_; }
  /// The player's music volume as last applied (0..1).
  float MusicVolume() const { return music_; }

 protected:
  /// Notes the scene volume of every source (the level ApplyVolumes scales).
  void awake() override;
  /// Writes "Sound" = 1.0 when absent, then starts the menu music in the menu scene or the
  /// in-game music in a gameplay scene.
  void start() override;

 private:
  std::vector<std::pair<bp::AudioSource*, float>> sceneVolumes_;
  float music_ = 1.0f;
  float effects_ = 1.0f;
};

/// True if `scene` has an active and enabled component registered as `typeName`. O(components).
bool sceneHasLiveComponent(bp::Scene& scene, std::string_view typeName);

/// Registers SoundManager, AudioManager and AudioListenerCheck under those names.
void registerSoundTypes(bp::TypeRegistry& types);
