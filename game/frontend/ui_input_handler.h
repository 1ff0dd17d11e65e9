// UIInputHandler: the router that turns button presses into actions. The buttons of the menu,
// garage, level-selection and gameplay scenes call its InputRecieved operation with their own
// fixed name; the router matches the name (exactly, case-sensitive) against its table and calls
// the owning screen's operation, changes shared state, or opens a scene through the loading
// screen. A name that is not in the table, or whose guard fails, does nothing.
//
// It keeps no state: every row acts on StaticVariables and on the live instances of the other
// screens, which exist only in their own scenes, so a row whose target is absent does nothing
// (and logs one line). The screens above the router (the garage's showroom and shop, the level
// carousel, the main menu) are reached through the small interfaces below: the screen's
// component implements one and binds itself as the live one (RouterMenu::bindLive(this) in its
// constructor), as GearTogglesUI does for the vehicle package's GearSelector. The more-games
// page and the game-services overlays go through the advert scheduler (AdManager::instance).
// Rows that open a screen not in the build yet log one line and leave the player where they are.
//
// Scene changes write sv_sLoadScene and load "LoadScene"; the new scene is built at once and
// takes over at the start of the next frame, so a button handler never destroys the scene it
// runs in. One per scene that has routed buttons. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

// The router's target interfaces are bp::LiveInterface<T>: one live implementer at a time; the
// implementing component calls bindLive(this) in its constructor (live while enabled).

/// The garage's showroom (CameraHandler): the car on show and browsing between cars.
class RouterShowroom : public bp::LiveInterface<RouterShowroom> {
 public:
  /// Index of the car on show (0-based).
  virtual int CarSelected() const = 0;
  virtual void NextCar() = 0;
  virtual void PrevCar() = 0;
};

/// The garage's shop (CarSelectionUIHandler).
class RouterGarageShop : public bp::LiveInterface<RouterGarageShop> {
 public:
  /// Buys car `index` if the player can afford it.
  virtual void BuyVehicle(int index) = 0;
  /// The buy button: asks the player first where the screen can ask, then buys.
  virtual void AskToBuy(int index) { BuyVehicle(index); }
};

/// The level carousel of the level-selection screen.
class RouterLevelCarousel : public bp::LiveInterface<RouterLevelCarousel> {
 public:
  /// Current page of the carousel, 0 for level 1.
  virtual int CurrentPage() const = 0;
  /// Picks the level (sv_iInitialLevel) and opens its scene.
  virtual void ThemeLoad() = 0;
};

/// The main menu's pages.
class RouterMenu : public bp::LiveInterface<RouterMenu> {
 public:
  /// Starts the settings page's entry after `delay` seconds.
  virtual void SettingsIn(float delay) = 0;
  /// Settings page hidden, menu page shown.
  virtual void SettingsOut() = 0;
  /// True while the about box is shown.
  virtual bool AboutShown() const = 0;
  virtual void AboutInfoIn() = 0;
  virtual void AboutInfoOut() = 0;
};

class UIInputHandler : public bp::Component {
 public:
  /// Held for the scene; no row reads it.
  bp::GameObject* selectedLevelRefs = nullptr;

  /// Scene names the rows open.
  static inline const std::string kMenuScene = "MenuScene";
  static inline const std::string kCarSelection = "CarSelection";
  /// The garage's other set-up, opened by the menu's "Upgrade" (its showroom button).
  static inline const std::string kCarShowroom = "CarShowroom";
  static inline const std::string kLevelSelection = "LevelSelection";
  static inline const std::string kGameScene = "Game_Theme_1";
  /// The second theme's gameplay scene and its three-level chooser.
  static inline const std::string kTheme2Scene = "Game_Theme_2";
  static inline const std::string kTheme2Chooser = "0_LevelSelection";
  /// Saved key of the car chosen in the garage ("CarSelect" writes it).
  static inline const std::string kSelectedCarKey = "selectedCar";

  static void describe(bp::TypeBuilder<UIInputHandler>& t);

  /// Runs the row of button `name`; unknown names and failed guards do nothing.
  void InputRecieved(std::string name);
  /// The game-services achievements overlay, through the advert scheduler (AdManager), which
  /// forwards to the game-services client; one log line without a scheduler.
  void ShowAchivementss();
  /// The game-services leaderboards overlay, the same way.
  void Showleader();

  /// The scene "Next" opens after level `level`: the menu after the carousel's last level (and
  /// any number above it), else the carousel.
  static const std::string& NextTarget(const bp::Engine& engine, int level);

 private:
  void openScene(const std::string& scene);
  /// openScene, or one log line and nothing while `scene` is not in the build (a screen that
  /// has not been made yet): the rows start working as soon as their scene is added.
  void openBuiltScene(const std::string& scene, std::string_view row);
};

/// Registers UIInputHandler under that name. Call once per engine, next to the other modules'
/// registrations.
void registerRouterTypes(bp::TypeRegistry& types);
