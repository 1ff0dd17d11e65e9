// LevelCarousel: the 3D level carousel of the level-selection screen, laid out every
// frame from the swipe pager's continuous page position.
//
// The level objects (`obj`, level 1 first) stand in a row: the centred level faces the camera,
// each neighbour is turned 20 degrees further per page and shifted one page sideways, and the
// ones further away sit a little deeper. The pager (`swipeCtrl`, on the same object unless the
// scene names another) follows the finger or mouse over the whole screen and settles on a page;
// page 0 is level 1.
//
// When created it sets the pager up (one page per level object, page width = screen width /
// last page), puts it on the level the player is most likely to play next (the level after the
// one just completed when the player comes from a won level, else the highest unlocked level),
// repairs an unset or non-positive "sv_iprefLevels" to 1 and fades every level above it to alpha
// 0.3. Every frame it watches the first level object: once it has moved more than 0.15 from
// where it rested while no finger was down, the screen controller's mb_userLevelSwipe is set;
// in the first frame after that the medal is refreshed (LevelSelectionManager::MedalDisplay).
// Levels more than kDrawnPages from the centre are not drawn (their graphics are disabled; the
// objects and their components stay active).
//
// LevelCarousel::mee points at the live carousel. Main thread only.
//
// Scene data names it "Example3DObjectCharacter" (its registered type; `baypark types` shows both
// names).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {
class SwipePager;
}  // namespace bp

class LevelCarousel : public bp::Component {
 public:
  static inline bp::LiveInstance<LevelCarousel> mee;

  /// The pager it drives; the SwipePager on this object when not set.
  bp::SwipePager* swipeCtrl = nullptr;
  /// The level objects, level 1 first. Left empty with mstr_cardPrefab set, the carousel makes
  /// them itself when it awakes: one card per level of the level catalog's carousel scene.
  std::vector<bp::GameObject*> obj;
  /// The card prefab of one level (a LevelTile with SelectedLevel, its "Lock" and its "Video"
  /// panel); each card n is named "Level_n", shows the picture "ui/levels/level_n.png" (the
  /// question-mark card kNewCardPicture until that is drawn) and
  /// counts its videos in entry n - 1 of the saved counts.
  std::string mstr_cardPrefab;
  /// Local x range of the carousel (metres): the centred level stands at minXPos - 1.
  float minXPos = 0.0f;
  float maxXPos = 1.0f;

  /// \name Runtime values
  ///@{
  float xDist = 1.0f;
  float xDistFactor = 1.0f;
  float swipeSmoothFactor = 1.0f;
  /// World position of the first level object while no finger is down.
  bp::Vec3 mv_lastPosi{0.0f};
  ///@}

  /// \name Layout
  ///@{
  /// Degrees each page away from the centre turns a level about y.
  static constexpr float kTurnPerPage = 20.0f;
  static constexpr float kHeight = 0.4f;
  /// Local z = (kDepthBase - min(|pages from centre|, 3)) * kDepthStep: 0.55 at the centre.
  static constexpr float kDepthBase = 110.0f;
  static constexpr float kDepthStep = 0.005f;
  static constexpr float kDepthPages = 3.0f;
  /// Local scale of every level object.
  static constexpr float kScaleXY = 16.0f / 12.0f;
  static constexpr float kScaleZ = 16.0f;
  /// Distance the first level object must move before the carousel counts as swiped.
  static constexpr float kSwipeThreshold = 0.15f;
  /// Card picture of a level whose own picture has not been drawn yet.
  static inline const std::string kNewCardPicture = "ui/levels/level_new.png";
  /// Alpha of the sprites of locked levels.
  static constexpr float kLockedAlpha = 0.3f;
  /// Levels further than this many pages from the centre are off the screen: their pictures
  /// are not drawn (a carousel of 25 levels then draws about 7).
  static constexpr float kDrawnPages = 2.5f;
  ///@}

  LevelCarousel() { mee.bind(this); }
  static void describe(bp::TypeBuilder<LevelCarousel>& t);

  /// Fades the levels above "sv_iprefLevels" to kLockedAlpha and shows the others opaque.
  void FadeLockedLevels();
  /// Page the carousel opens on (0-based) for `unlocked` levels and the run's shared state.
  int OpeningPage(int unlocked) const;
  /// Number of level objects.
  int levelCount() const { return static_cast<int>(obj.size()); }
  /// The child `name` of level object `level` (1-based; "Lock", "Video"), or nullptr.
  bp::GameObject* cardPart(int level, const std::string& name) const;

 protected:
  void awake() override;
  void update() override;

 private:
  /// "sv_iprefLevels", repaired to 1 (and saved) when unset or not positive.
  int unlockedLevels();
  /// Makes the cards of the catalog's levels from mstr_cardPrefab into obj.
  void makeCards();
  void layout();
  void detectSwipe();
  /// Turns the drawing of level `i`'s pictures and texts on or off.
  void setDrawn(int i, bool drawn);
  std::vector<signed char> drawn_;
};
