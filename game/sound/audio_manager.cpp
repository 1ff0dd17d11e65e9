#include "game/sound/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/static_variables.h"

void AudioManager::describe(bp::TypeBuilder<AudioManager>& t) {
  t.field("mImg_source", &AudioManager::mImg_source,
          "the sound button's image, which shows the on or off sprite")
      .picture("msprite_soundOff", &AudioManager::msprite_soundOff,
               "sprite shown while the sound is off; optional")
      .picture("msprite_soundOn", &AudioManager::msprite_soundOn,
               "sprite shown while the sound is on; optional")
      .field("mtext_sound", &AudioManager::mtext_sound,
             "text that reads \"/\" while muted when there are no sprites; optional")
      .op("SoundClick", &AudioManager::SoundClick)
      .op("checkButtonshow", &AudioManager::checkButtonshow);
}

void AudioManager::checkButtonshow() {
  const bool muted = StaticVariables::of(*this).sv_bsound;
  const std::string& sprite = muted ? msprite_soundOff : msprite_soundOn;
  if (!sprite.empty()) {
    if (mImg_source) mImg_source->sprite = sprite;
  } else if (mtext_sound) {
    // Whole strings, not the two literals: GCC 12 with the precompiled standard headers warns
    // (-Warray-bounds, falsely) on assigning a literal chosen by ?: to a std::string.
    mtext_sound->text = muted ? std::string("/") : std::string();
  }
}

void AudioManager::SoundClick() {
  bool& muted = StaticVariables::of(*this).sv_bsound;
  muted = !muted;
  checkButtonshow();
  applyMute(engine(), muted);
}

void AudioManager::onEnable() {
  checkButtonshow();
}

void AudioManager::start() {
  checkButtonshow();
  applyMute(engine(), StaticVariables::of(*this).sv_bsound);
}

void applyMute(bp::Engine& engine, bool muted) {
  bp::AudioSystem* audio = engine.service<bp::AudioSystem>();
  if (!audio) return;
  // Sound on plays at the player's saved master volume (1 until the settings page changes it),
  // so the volume chosen there holds in every scene.
  const bp::Prefs* prefs = engine.service<bp::Prefs>();
  const float saved = prefs ? prefs->getFloat("Sound", 1.0f) : 1.0f;
  audio->setMasterVolume(muted ? 0.0f
                               : std::clamp(std::isfinite(saved) ? saved : 1.0f, 0.0f, 1.0f));
}
