/*
 * Sets the master volume through the same applyMute as the sound button, so an unmuted scene gets
 * the saved volume.
 */
#include "game/sound/audio_listener_check.h"

#include "game/core/static_variables.h"
#include "game/sound/audio_manager.h"

void AudioListenerCheck::onEnable() {
  applyMute(engine(), StaticVariables::of(*this).sv_bsound);
}
