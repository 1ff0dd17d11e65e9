// AudioManager: the sound on/off button. Pressing it flips the run's mute flag
// (StaticVariables::sv_bsound, true = muted) and sets the engine's master volume to 0 (muted) or
// back to the saved master volume "Sound" (sound on; 1 until the player changes it), whatever a
// volume slider had set without saving; its image (or, without sprites, its text) shows the
// state.
//
// The mute is not saved: it lasts until the application ends and is re-applied by
// AudioListenerCheck whenever a scene comes up. AudioManager::staticscript_audio points at the
// live button. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

namespace bp {
class Engine;
class Image;
class Text;
}  // namespace bp

class AudioManager : public bp::Component {
 public:
  static inline bp::LiveInstance<AudioManager> staticscript_audio;

  /// The button's image; receives the state sprite.
  bp::Image* mImg_source = nullptr;
  /// Sprites of the two states (asset names); optional.
  std::string msprite_soundOff;
  std::string msprite_soundOn;
  /// Written with "/" (muted) or "" (sound on) when the state has no sprite.
  bp::Text* mtext_sound = nullptr;

  AudioManager() { staticscript_audio.bind(this); }
  static void describe(bp::TypeBuilder<AudioManager>& t);

  /// The button's press: flips the mute, refreshes the look, sets the master volume 0 or 1.
  void SoundClick();
  /// Refreshes the button's look from the mute flag.
  void checkButtonshow();

 protected:
  void onEnable() override;
  void start() override;
};

/// Sets the master volume of `engine`'s AudioSystem to 0 when `muted`, else to the saved master
/// volume "Sound" (1 when absent). Does nothing without an AudioSystem.
void applyMute(bp::Engine& engine, bool muted);
