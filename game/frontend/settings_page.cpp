/*
 * Ties the settings widgets to the saved preferences and applies the choices to sound, screen and
 * renderer. onEnable raises loading_, lateUpdate then fills the widgets from the store and lowers
 * it, and from there on the handlers save what the player changes. Volume, full screen and quality
 * also take effect at once, while steering and camera are only saved. VolumeSlider is a separate
 * component that handles the master volume by checking its slider every frame. ResetProgress
 * clears the player's progress and writes the first-run defaults again.
 */
#include "game/frontend/settings_page.h"

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/toasts.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/store/prefs.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/core/level_catalog.h"
#include "game/core/player_settings.h"
#include "game/core/static_variables.h"
#include "game/frontend/main_menu_controller.h"
#include "game/frontend/menu_cash_display.h"
#include "game/sound/sound_manager.h"

namespace {

// Key of the master volume, used by VolumeSlider; the music and effects volumes have their own
// keys in PlayerSettings.
const std::string kMasterVolume = "Sound";

bp::Prefs* prefsOf(bp::Engine& e) {
  return e.service<bp::Prefs>();
}

// Reads both volumes back from the store, so a handler must save its new value before calling
// this.
void applyVolumes(bp::Engine& engine) {
  const bp::Prefs* prefs = prefsOf(engine);
  if (prefs && SoundManager::staticscript)
    SoundManager::staticscript->ApplyVolumes(PlayerSettings::MusicVolume(*prefs),
                                             PlayerSettings::EffectsVolume(*prefs));
}

// For index 1 of three toggles, toggle 1 goes on first, then 0 and 2 go off. Null entries are
// skipped, and an index outside the list turns every toggle off.
void showChoice(const std::vector<bp::Toggle*>& toggles, int index) {
  // The one that goes on first, so that a group never has none on.
  if (index >= 0 && index < static_cast<int>(toggles.size()) && toggles[index])
    toggles[index]->setIsOn(true, false);
  for (int i = 0; i < static_cast<int>(toggles.size()); ++i)
    if (toggles[i] && i != index) toggles[i]->setIsOn(false, false);
}

}  // namespace

void SettingsPage::describe(bp::TypeBuilder<SettingsPage>& t) {
  t.field("mToggle_fullScreen", &SettingsPage::mToggle_fullScreen, "full screen on or off")
      .field("mToggle_quality", &SettingsPage::mToggle_quality,
             "graphics quality toggles: low, medium, high (render scale and shadows)")
      .field("mToggle_steering", &SettingsPage::mToggle_steering,
             "steering toggles: buttons, wheel (read when a level starts)")
      .field("mToggle_camera", &SettingsPage::mToggle_camera,
             "camera toggles: follow, top view (read when a level starts)")
      .field("mSlider_music", &SettingsPage::mSlider_music, "music volume")
      .field("mSlider_effects", &SettingsPage::mSlider_effects, "sound effects volume")
      .field("mg_resetConfirm", &SettingsPage::mg_resetConfirm,
             "\"reset progress?\" box shown before progress is deleted")
      .op("OnMusicVolume", &SettingsPage::OnMusicVolume)
      .op("OnEffectsVolume", &SettingsPage::OnEffectsVolume)
      .op("OnFullScreen", &SettingsPage::OnFullScreen)
      .op("OnQuality", &SettingsPage::OnQuality)
      .op("OnSteering", &SettingsPage::OnSteering)
      .op("OnCamera", &SettingsPage::OnCamera)
      .op("Back", &SettingsPage::Back)
      .op("ResetProgressAsk", &SettingsPage::ResetProgressAsk)
      .op("ResetProgressCancel", &SettingsPage::ResetProgressCancel)
      .op("ResetProgressConfirm", &SettingsPage::ResetProgressConfirm);
}

void SettingsPage::onEnable() {
  // The page's widgets are enabled after this component: a toggle group that finds none of its
  // toggles on while they come up switches one on and reports it. Nothing is saved until the
  // widgets have been set from the store, at the end of this frame.
  loading_ = true;
}

// Does its work once per opening: loadWidgets lowers the flag, and later frames pass straight
// through.
void SettingsPage::lateUpdate() {
  if (loading_) loadWidgets();
}

void SettingsPage::loadWidgets() {
  const bp::Prefs* prefs = prefsOf(engine());
  // With a store the flag stays up while the widgets are set, so a change they report meanwhile is
  // not saved. Without one it drops at once, so lateUpdate does not try again every frame.
  loading_ = prefs != nullptr;
  if (!prefs) return;
  if (mSlider_music) mSlider_music->setValue(PlayerSettings::MusicVolume(*prefs), false);
  if (mSlider_effects) mSlider_effects->setValue(PlayerSettings::EffectsVolume(*prefs), false);
  if (mToggle_fullScreen) {
    const bp::Screen* screen = engine().service<bp::Screen>();
    // The screen's present state wins over the saved one: if 1 is saved but the game is now in a
    // window, the toggle shows off. The saved value counts only when there is no screen service.
    const bool on = screen ? screen->fullScreen() : prefs->getInt(PlayerSettings::kFullScreen) != 0;
    mToggle_fullScreen->setIsOn(on, false);
  }
  // The saved enum value is used as the toggle's index, and saveChoice writes that index back, so
  // the toggles must stand in the enum's order.
  showChoice(mToggle_quality, static_cast<int>(PlayerSettings::Quality(*prefs)));
  showChoice(mToggle_steering, static_cast<int>(PlayerSettings::Steering(*prefs)));
  showChoice(mToggle_camera, static_cast<int>(PlayerSettings::Camera(*prefs)));
  // Closes a confirmation box left open when the page was last hidden.
  if (mg_resetConfirm) mg_resetConfirm->setActive(false);
  loading_ = false;
}

void SettingsPage::OnMusicVolume(float value) {
  if (bp::Prefs* prefs = prefsOf(engine()); prefs && !loading_) {
    prefs->setFloat(PlayerSettings::kMusicVolume, value);
    applyVolumes(engine());
  }
}

void SettingsPage::OnEffectsVolume(float value) {
  if (bp::Prefs* prefs = prefsOf(engine()); prefs && !loading_) {
    prefs->setFloat(PlayerSettings::kEffectsVolume, value);
    applyVolumes(engine());
  }
}

// Saving and switching are independent: without a store the screen still changes, and without a
// screen the choice is still saved.
void SettingsPage::OnFullScreen(bool on) {
  if (loading_) return;
  if (bp::Prefs* prefs = prefsOf(engine())) prefs->setInt(PlayerSettings::kFullScreen, on ? 1 : 0);
  if (bp::Screen* screen = engine().service<bp::Screen>()) screen->setFullScreen(on);
}

// Saves the index of the first toggle that is on. When none is on, nothing is written and the
// earlier choice stays.
void SettingsPage::saveChoice(const std::vector<bp::Toggle*>& toggles, const std::string& key) {
  bp::Prefs* prefs = prefsOf(engine());
  if (loading_ || !prefs) return;
  for (int i = 0; i < static_cast<int>(toggles.size()); ++i)
    if (toggles[i] && toggles[i]->isOn) {
      // The default of -1 equals no index, so a first choice of toggle 0 is written even though
      // the key is absent. Choosing the saved toggle again writes nothing.
      if (prefs->getInt(key, -1) != i) prefs->setInt(key, i);
      return;
    }
}

void SettingsPage::OnQuality(bool on) {
  // Switching within a group can report both the toggle going off and the one going on; only the
  // latter is acted on.
  if (!on) return;
  saveChoice(mToggle_quality, PlayerSettings::kQuality);
  // Comes after the save because it reads the quality from the store.
  ApplyDisplaySettings(engine());
}

void SettingsPage::OnSteering(bool on) {
  if (on) saveChoice(mToggle_steering, PlayerSettings::kSteering);
}

void SettingsPage::OnCamera(bool on) {
  if (on) saveChoice(mToggle_camera, PlayerSettings::kCamera);
}

void SettingsPage::Back() {
  // A VolumeSlider on the same object saves its volume and closes the page itself, so the other
  // branch must not close it a second time.
  if (auto* volume = gameObject().getComponent<VolumeSlider>()) {
    volume->Back();
  } else if (MainMenuController::staticscript) {
    MainMenuController::staticscript->SettingsOut();
  }
}

void SettingsPage::ResetProgressAsk() {
  if (mg_resetConfirm) mg_resetConfirm->setActive(true);
}

void SettingsPage::ResetProgressCancel() {
  if (mg_resetConfirm) mg_resetConfirm->setActive(false);
}

void SettingsPage::ResetProgressConfirm() {
  if (mg_resetConfirm) mg_resetConfirm->setActive(false);
  bp::Prefs* prefs = prefsOf(engine());
  if (!prefs) return;
  ResetProgress(*prefs, LevelCatalog::of(engine()).carouselCount());
  StaticVariables& sv = StaticVariables::of(*this);
  // These selections live in memory, so deleting the saved entries does not touch them; they are
  // set back by hand.
  sv.currentVehicleNum = 1;
  sv.sv_iselectedCar = 0;
  // Follows the reset, so the text shows the new saved cash at once.
  if (MenuCashDisplay::staticscript) MenuCashDisplay::staticscript->UpdateMoneyText();
  bp::showToast(engine(), "Progress reset: a fresh start");
}

void SettingsPage::ResetProgress(bp::Prefs& prefs, int carouselLevels) {
  using SV = StaticVariables;
  bp::log::info("settings: the player reset their progress");
  // Taken before anything is rewritten and put back at the end, so a finished tutorial stays
  // finished whatever the defaults write.
  const bool tutorialDone = prefs.getInt(SV::sv_ipreftutorial) == 1;
  // Level entries are recognised by the form of their key, so the reset needs no list of levels.
  for (const bp::PrefEntry& e : prefs.entries())
    if (SV::IsLevelStarsKey(e.key) || SV::IsLevelFitKey(e.key)) prefs.deleteKey(e.key);
  // The volume, quality, steering, camera and full-screen keys are not in this list: a reset
  // clears progress and leaves the player's settings.
  for (const std::string& key :
       {SV::sv_iprefLevels, SV::sv_iprefMoneyEarned, SV::sv_prefVehiclesBought, SV::sv_videoCount,
        SV::sv_videoCount2, SV::sv_videoCount3, SV::sv_videoCount4, SV::sv_videoCount5,
        SV::sv_videoCount6, SV::sv_videoCount7, SV::sv_videoCount8, SV::sv_videoCount9,
        SV::sv_LevelSelectionArray, SV::sv_LevelSelectionWatchVideoArray, std::string("vehicle"),
        std::string("latestlevelunlocked"), std::string("selectedCar")})
    prefs.deleteKey(key);
  // Must follow the deletions, which would otherwise remove the fresh defaults as well.
  MainMenuController::FirstRunDefaults(prefs, carouselLevels);
  // The player knows how to drive: the reset does not send them through the tutorial again.
  if (tutorialDone) prefs.setInt(SV::sv_ipreftutorial, 1);
}

void SettingsPage::ApplyDisplaySettings(bp::Engine& engine) {
  const bp::Prefs* prefs = prefsOf(engine);
  if (!prefs) return;
  if (bp::Renderer* renderer = engine.service<bp::Renderer>()) {
    const GraphicsQuality q = PlayerSettings::Quality(*prefs);
    renderer->setRenderScale(PlayerSettings::RenderScale(q));
    renderer->setShadowsEnabled(PlayerSettings::Shadows(q));
    // A count of 4 gives multisampling with 4 samples; 1 or less turns antialiasing off.
    const int samples = PlayerSettings::Samples(q);
    renderer->setAntialiasing(samples > 1 ? bp::Antialiasing::Multisample : bp::Antialiasing::None,
                              samples);
  }
  // Without a saved choice the screen is left as it is, so a player who never used the toggle is
  // not forced into either mode.
  if (bp::Screen* screen = engine.service<bp::Screen>();
      screen && prefs->hasKey(PlayerSettings::kFullScreen))
    screen->setFullScreen(prefs->getInt(PlayerSettings::kFullScreen) != 0);
}

void VolumeSlider::describe(bp::TypeBuilder<VolumeSlider>& t) {
  t.field("mSlider_volume", &VolumeSlider::mSlider_volume,
          "master volume slider; saved as \"Sound\" as soon as it moves")
      .op("Back", &VolumeSlider::Back);
}

void VolumeSlider::onEnable() {
  const bp::Prefs* prefs = prefsOf(engine());
  // Without a store or an entry the volume is full. The slider gets the same value as saved_, so
  // the first update sees no difference to write.
  saved_ = prefs ? prefs->getFloat(kMasterVolume, 1.0f) : 1.0f;
  if (mSlider_volume) mSlider_volume->setValue(saved_, false);
}

void VolumeSlider::update() {
  if (!mSlider_volume) return;
  // Written through as it moves (a killed game keeps it), also while the sound is muted.
  if (mSlider_volume->value != saved_) {
    if (bp::Prefs* prefs = prefsOf(engine())) prefs->setFloat(kMasterVolume, mSlider_volume->value);
    // Remembers what was written: moving from 1.0 to 0.6 saves 0.6 once, and the following frames
    // find the values equal.
    saved_ = mSlider_volume->value;
  }
  // While this flag is set the audio system is left alone; otherwise the slider's value would be
  // applied over it every frame.
  if (StaticVariables::of(*this).sv_bsound) return;
  if (bp::AudioSystem* audio = engine().service<bp::AudioSystem>())
    audio->setMasterVolume(mSlider_volume->value);
}

void VolumeSlider::Back() {
  // Saves once more before leaving, so a move made since the last update is kept even if closing
  // the page stops further updates.
  if (bp::Prefs* prefs = prefsOf(engine()); prefs && mSlider_volume)
    prefs->setFloat(kMasterVolume, mSlider_volume->value);
  if (MainMenuController::staticscript) MainMenuController::staticscript->SettingsOut();
}
