// LevelSelectionManager: the controller of the level-selection screen ("LevelSelection").
//
// At start, in this order: the cash text, the scene state LevelSelection, the scale-in of the
// screen's panels (UiAllIn, 1 s, ease-out-back; then StateSet: the medal of the centred level
// and the menu state LevelSelection), the screen's jingle, the lock icons of the levels above
// "sv_iprefLevels" and the LvlSelection page report to the advert scheduler.
//
// The medal (mImg_badge) shows the best stars of the centred level: bronze, silver or gold for
// 1, 2 or 3. At first display a level without stars leaves the medal as placed in the scene;
// after each swipe (MedalDisplay, called by the carousel once the finger is lifted) it drops to
// scale 0 and, for a starred level, bounces back with that level's medal.
//
// Opening a level: ThemeLoad opens the level in StaticVariables::sv_iInitialLevel (levels 1 to
// 25 play in "Game_Theme_1"; any other number keeps the previous level and theme) through the
// loading screen. A level that its gameplay scene does not hold (yet) is refused with a log
// line and the screen stays, as does a theme whose scene is not in the build. SelectLevel(n)
// opens level n of "Game_Theme_1" when it is unlocked; neither ever changes saved progress.
//
// The router reaches the screen as its RouterLevelCarousel (page of the carousel, ThemeLoad);
// other code through LevelSelectionManager::staticscript, which follows the live instance.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/core/static_variables.h"
#include "game/frontend/main_menu_controller.h"
#include "game/frontend/ui_input_handler.h"

namespace bp {
class Image;
class Button;
class Text;
}  // namespace bp

class LevelSelectionManager : public bp::Component,
                              public RouterLevelCarousel,
                              public CarouselCashDisplay {
 public:
  static inline bp::LiveInstance<LevelSelectionManager> staticscript;

  /// Root of the screen's panels; scaled in at start.
  bp::GameObject* mg_levelSelectionParent = nullptr;
  /// Set while the player drags the carousel; cleared when the medal is refreshed.
  bool mb_userLevelSwipe = false;
  /// The medal of the centred level.
  bp::Image* mImg_badge = nullptr;
  /// Medal pictures for 1, 2 and 3 stars (asset paths).
  std::string sprite_bronze;
  std::string sprite_silver;
  std::string sprite_gold;
  /// The player's cash.
  bp::Text* mtext_playerMoney = nullptr;
  /// Lock icons, one per level in level order (index 0 = level 1).
  std::vector<bp::GameObject*> LockImg;
  /// Name and state of the centred level ("LEVEL 2", "LEVEL 9 · LOCKED"); optional.
  bp::Text* mtext_levelName = nullptr;
  /// The PLAY button: shown disabled (its disabled tint, no presses) while the centred level
  /// cannot be opened; optional.
  bp::Button* mBtn_play = nullptr;
  /// The previous and next arrows: shown disabled on the first and on the last level; optional.
  bp::Button* mBtn_previous = nullptr;
  bp::Button* mBtn_next = nullptr;

  /// Gameplay scenes of the themes.
  static inline const std::string kTheme1Scene = "Game_Theme_1";
  static inline const std::string kTheme2Scene = "Game_Theme_2";
  static inline const std::string kLoadingScene = "LoadScene";
  /// Seconds of the scale-in and of the medal's bounce.
  static constexpr float kScaleInTime = 1.0f;
  static constexpr float kBadgeTime = 1.0f;

  LevelSelectionManager() {
    staticscript.bind(this);
    RouterLevelCarousel::bindLive(this);
    CarouselCashDisplay::bindLive(this);
  }
  static void describe(bp::TypeBuilder<LevelSelectionManager>& t);

  /// Writes the saved cash into mtext_playerMoney (also MainMenuController::AddCoins's refresh).
  void UpdateMoneyText() override;
  /// Scales mg_levelSelectionParent to 1 over 1 s (ease-out-back), then StateSet. `delay` is
  /// not used.
  void UiAllIn(float delay);
  /// InitialCheck, then the menu state LevelSelection.
  void StateSet();
  /// Medal of the carousel's resting page at first display.
  void InitialCheck();
  /// Medal refresh after a swipe (only while mb_userLevelSwipe is set).
  void MedalDisplay();
  /// Grows the medal back to scale 1 with a bounce (1 s).
  void BadgeEffect();
  /// Shows the lock icon of every level above "sv_iprefLevels", hides the others.
  void CheckLocks();
  /// Opens the level in sv_iInitialLevel through the loading screen (see above).
  void ThemeLoad() override;
  /// Opens level `LvlNo` of "Game_Theme_1" if it is unlocked; logs "This level is locked" if
  /// not.
  void SelectLevel(int LvlNo);

  /// Moves the carousel one level on or back (arrow buttons and keys); the medal follows.
  void NextLevel();
  void PreviousLevel();

  /// Current page of the carousel's pager (0 for level 1); 0 without a carousel.
  int CurrentPage() const override;
  /// The line mtext_levelName shows for `level`.
  std::string LevelName(int level) const;
  /// True when `level` can be opened from here: unlocked and held by its gameplay scene.
  bool CanOpen(int level) const;
  /// Medal sprite for a star count, or "" for a value outside 1..3.
  const std::string& medalFor(int stars) const;

 protected:
  void start() override;
  void update() override;

 private:
  int starsOfCentredLevel() const;
  /// True when `level` can be played in `scene`; logs why not.
  bool playable(const std::string& scene, int level) const;
};
