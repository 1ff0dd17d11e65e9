// MainMenuController: the controller of the main menu ("MenuScene"), the hub between the boot
// scene, the garage and the levels.
//
// When the scene starts it runs the menu's start-up once, in this order:
//   1. a level has ended since the offer page was last counted ("firstTImeOpen" holds
//      "canShowAd"): "showAd" := 1;
//   2. first play (the tutorial not done, sv_ipreftutorial != 1): the help overlay is shown,
//      level 1 and car 1 are selected and "Game_Theme_1" is opened through the loading screen;
//      the rest of the start-up still runs in this frame;
//   3. FirstRunDefaults: every saved entry the game needs is written, each only when absent;
//   4. the player's display settings are applied (SettingsPage::ApplyDisplaySettings), the menu
//      state becomes Menu and the menu page is shown;
//   5. the offer page (unlock a car by watching videos) on every second start-up once a level
//      has ended, as long as the garage has not been visited in this run (canDisplayAd); its
//      close button appears 5 seconds after start-up;
//   6. the menu music and the Menu page report to the advert scheduler (skipped without one).
// Afterwards it only answers the router: "Settings" (SettingsIn after 0.15 s), "MenuHome"
// (SettingsOut) and "About". The settings page, the offer page and the help overlay are scene
// objects it shows and hides; what is on them belongs to their own components.
//
// MainMenuController::staticscript points at the live instance while it is enabled; it is also the
// router's live menu (RouterMenu). AddCoins is the coin grant of every credit outside level
// play: it adds to the saved cash and refreshes the one cash display on screen. Main thread only.
//
// Scene data names it "MenuManager_New" (its registered type; `baypark types` shows both names).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_binding.h"
#include "game/frontend/ui_input_handler.h"

namespace bp {
class Engine;
class Prefs;
class Slider;
}  // namespace bp

/// A screen's cash display that MainMenuController::AddCoins refreshes after a grant. The garage
/// interface and the level-selection screen implement it and bind themselves as the live one
/// (GarageCashDisplay::bindLive(this) in the constructor); the level HUD and the menu's own
/// display are reached directly.
class GarageCashDisplay : public bp::LiveInterface<GarageCashDisplay> {
 public:
  /// Shows the saved cash again.
  virtual void UpdateMoneyText() = 0;
};
class CarouselCashDisplay : public bp::LiveInterface<CarouselCashDisplay> {
 public:
  virtual void UpdateMoneyText() = 0;
};

class MainMenuController : public bp::Component, public RouterMenu {
 public:
  /// The live menu controller, or empty.
  static inline bp::LiveInstance<MainMenuController> staticscript;
  // Whether this run may still show the offer page is StaticVariables::canDisplayAd: the garage
  // clears it when it starts, and it lasts until the application ends.

  /// \name Editor fields
  ///@{
  bp::GameObject* MenuPage = nullptr;
  bp::GameObject* SettingsPage = nullptr;
  /// Shown while the first-play redirect opens the tutorial level.
  bp::GameObject* helpImage = nullptr;
  /// The offer page (unlock a car by watching videos) and its close button.
  bp::GameObject* UnlockCarWithVideoPage = nullptr;
  bp::GameObject* CloseBtnWatchVideo = nullptr;
  /// The "leave the game?" prompt the back key opens over the menu page; optional.
  bp::GameObject* QuitPrompt = nullptr;
  /// About-box flag read by the router's "About" row; no code sets it.
  bool b_about = false;
  /// Held for the scene; no code uses them.
  bp::UiEvent<> callBack;
  bp::Slider* Myslider = nullptr;
  ///@}

  /// \name Timings (seconds) and names
  ///@{
  static constexpr float kSettingsDelay = 0.15f;
  static constexpr float kCloseButtonDelay = 5.0f;
  static constexpr float kFadeDuration = 0.35f;
  static constexpr float kFadeDelay = 0.12f;
  /// The menu start-up that shows the offer page (counted in "value").
  static constexpr int kOfferEvery = 2;
  static inline const std::string kTutorialScene = "Game_Theme_1";
  static inline const std::string kGarageScene = "CarSelection";
  ///@}

  MainMenuController();
  static void describe(bp::TypeBuilder<MainMenuController>& t);

  /// Writes every first-run default of saved progress whose entry is absent (never overwrites);
  /// the video counts get one entry per level of the carousel (`carouselLevels`).
  static void FirstRunDefaults(bp::Prefs& prefs, int carouselLevels);

  /// \name Pages
  ///@{
  void MenuIn();
  void CallMenuUI() { MenuIn(); }
  void MenuOut();
  /// After `delay` seconds: settings page shown, menu page hidden (the router passes 0.15).
  void SettingsIn(float delay) override;
  /// Settings page hidden, menu page shown, menu state Menu.
  void SettingsOut() override;
  /// Shows the offer page's close button (5 s after start-up).
  void EnableCloseBtnWatchVideo();
  /// Closes the offer page and shows the menu page again.
  void CloseWatchVideoPage();
  /// Opens the garage through the loading screen (logs and stays while it is not built).
  void GotocarSel();
  /// The quit prompt: shown, hidden, and its quit button (ends the run).
  void OpenQuitPrompt();
  void CloseQuitPrompt();
  void QuitGame();
  ///@}

  /// Adds `amount` to the saved cash at once (stopping at the largest cash rather than wrapping),
  /// then refreshes exactly one cash display: the garage's, else the level selection's, else the
  /// level HUD's, else the menu's own.
  static void AddCoins(bp::Engine& engine, int amount);

  /// \name About box and older page operations (no effect)
  ///@{
  bool AboutShown() const override { return b_about; }
  void AboutInfoIn() override {}
  void AboutInfoOut() override {}
  void BarIn() {}
  void BarOut() {}
  void SlideInSettings() {}
  void SlideOutSettings() {}
  void FadeValue(float) {}
  void IntergerInfo() {}
  void AboutInfo() {}
  void MenuUIBtn(float) {}
  ///@}
  /// A linear value tween on this object from `from` to `to` (0.35 s after 0.12 s) handing each
  /// value to `op` (FadeValue when empty). Nothing in the menu uses it.
  void Fade(float from, float to, const std::string& op = {});

 protected:
  void awake() override;
  void start() override;

 private:
  bp::Routine SettingsInAfter(float delay);
  void OfferPage(bp::Prefs& prefs);
  bp::RoutineId settingsIn_ = 0;
};

/// Registers the main menu's component types (the controllers, the animation components, the
/// settings page and the menu's small utilities). Call once per engine.
void registerMenuTypes(bp::TypeRegistry& types);
