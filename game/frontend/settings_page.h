// SettingsPage: the menu's settings page. Every choice is saved in the store the moment it is
// made and applied at once: music and effects volumes (the sound manager), full screen (the
// screen), graphics quality (render scale, shadows and edge smoothing of the renderer), steering
// control (two hold buttons or an on-screen wheel) and camera (follow camera or top view) - the
// last two are read by the level when it starts. The sound on/off button and the master volume are
// Part of the page too (AudioManager and VolumeSlider beside this component). Reset progress asks
// first; confirmed, it deletes what the player has earned (cash, cars, levels, stars, fit
// scores, video counts), writes the first-run values again and keeps the settings and the
// daily-bonus streak.
//
// When the page becomes enabled its widgets are set from the store (at the end of that frame,
// once they are all up) without firing their events.
// Put it on the page's root object. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {
class Engine;
class Prefs;
class Slider;
class Toggle;
}  // namespace bp

class SettingsPage : public bp::Component {
 public:
  bp::Toggle* mToggle_fullScreen = nullptr;
  /// One toggle per choice, in the order of the choice's values (quality: low, medium, high;
  /// steering: buttons, wheel; camera: follow, top view).
  std::vector<bp::Toggle*> mToggle_quality;
  std::vector<bp::Toggle*> mToggle_steering;
  std::vector<bp::Toggle*> mToggle_camera;
  bp::Slider* mSlider_music = nullptr;
  bp::Slider* mSlider_effects = nullptr;
  /// The reset-progress confirmation (hidden until asked).
  bp::GameObject* mg_resetConfirm = nullptr;

  static void describe(bp::TypeBuilder<SettingsPage>& t);

  /// \name Widget events (each saves and applies)
  ///@{
  void OnMusicVolume(float value);
  void OnEffectsVolume(float value);
  void OnFullScreen(bool on);
  /// Any toggle of a group changed: the one that is on is saved.
  void OnQuality(bool on);
  void OnSteering(bool on);
  void OnCamera(bool on);
  ///@}

  /// Leaves the page: the master volume is saved (VolumeSlider) and the menu page shown.
  void Back();
  /// \name Reset progress
  ///@{
  void ResetProgressAsk();
  void ResetProgressCancel();
  void ResetProgressConfirm();
  ///@}

  /// Deletes the player's progress (see above) and writes the first-run values again, for
  /// `carouselLevels` levels.
  static void ResetProgress(bp::Prefs& prefs, int carouselLevels);
  /// Applies the saved display settings (full screen, graphics quality) to the screen and the
  /// renderer of `engine`, where there are any. The menu calls it when it starts.
  static void ApplyDisplaySettings(bp::Engine& engine);

 protected:
  void onEnable() override;
  void lateUpdate() override;

 private:
  void loadWidgets();
  void saveChoice(const std::vector<bp::Toggle*>& toggles, const std::string& key);
  bool loading_ = false;
};

/// VolumeSlider: the master volume slider. When its page starts the slider takes the saved
/// "Sound" value; every frame while the page is up the master volume follows it (not while the
/// sound is muted: the mute button's 0 holds until sound is switched on again) and a changed
/// value is saved to "Sound" at once; Back saves it too and shows the menu page again.
class VolumeSlider : public bp::Component {
 public:
  bp::Slider* mSlider_volume = nullptr;

  static void describe(bp::TypeBuilder<VolumeSlider>& t);

  /// Saves the slider's value as "Sound" and shows the menu page (MainMenuController::SettingsOut).
  void Back();

 protected:
  void onEnable() override;
  void update() override;

 private:
  /// The value last read from or written to "Sound".
  float saved_ = 1.0f;
};
