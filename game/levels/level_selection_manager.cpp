/*
 * Runs the level-selection screen by reading the carousel's current page and deriving everything
 * else from it. Each frame update turns that page into a level number and refreshes the caption
 * and the buttons. The medal works on demand instead: a move sets mb_userLevelSwipe, and
 * MedalDisplay consumes it. ThemeLoad and SelectLevel both check the level with playable, leave
 * the target scene in sv_sLoadScene and then load the loading scene. Pages count from 0 and levels
 * from 1, so conversions between them add or subtract one.
 */
#include "game/levels/level_selection_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/swipe_pager.h"
#include "engine/ui/text.h"
#include "game/core/level_catalog.h"
#include "game/core/loading_page.h"
#include "game/core/static_variables.h"
#include "game/levels/level_carousel.h"
#include "game/monetisation/ad_manager.h"
#include "game/sound/sound_manager.h"

void LevelSelectionManager::describe(bp::TypeBuilder<LevelSelectionManager>& t) {
  t.field("mg_levelSelectionParent", &LevelSelectionManager::mg_levelSelectionParent,
          "root of the screen's panels, scaled in at start")
      .field("mImg_badge", &LevelSelectionManager::mImg_badge, "medal of the centred level")
      .picture("sprite_bronze", &LevelSelectionManager::sprite_bronze, "medal picture for one star")
      .picture("sprite_silver", &LevelSelectionManager::sprite_silver,
               "medal picture for two stars")
      .picture("sprite_gold", &LevelSelectionManager::sprite_gold, "medal picture for three stars")
      .field("mtext_playerMoney", &LevelSelectionManager::mtext_playerMoney, "player's cash")
      .field("LockImg", &LevelSelectionManager::LockImg,
             "lock icons, one per level in level order, shown on levels not yet open; empty: "
             "the \"Lock\" of each carousel card")
      .field("mtext_levelName", &LevelSelectionManager::mtext_levelName,
             "name and state of the centred level (\"LEVEL 9 · LOCKED\"); optional")
      .field("mBtn_play", &LevelSelectionManager::mBtn_play,
             "the PLAY button, disabled while the centred level cannot be opened")
      .field("mBtn_previous", &LevelSelectionManager::mBtn_previous,
             "the previous-level arrow, disabled on the first level")
      .field("mBtn_next", &LevelSelectionManager::mBtn_next,
             "the next-level arrow, disabled on the last level")
      .op("UpdateMoneyText", &LevelSelectionManager::UpdateMoneyText)
      .op("UiAllIn", &LevelSelectionManager::UiAllIn)
      .op("StateSet", &LevelSelectionManager::StateSet)
      .op("InitialCheck", &LevelSelectionManager::InitialCheck)
      .op("MedalDisplay", &LevelSelectionManager::MedalDisplay)
      .op("BadgeEffect", &LevelSelectionManager::BadgeEffect)
      .op("CheckLocks", &LevelSelectionManager::CheckLocks)
      .op("ThemeLoad", &LevelSelectionManager::ThemeLoad)
      .op("SelectLevel", &LevelSelectionManager::SelectLevel)
      .op("NextLevel", &LevelSelectionManager::NextLevel)
      .op("PreviousLevel", &LevelSelectionManager::PreviousLevel);
}

void LevelSelectionManager::start() {
  UpdateMoneyText();
  StaticVariables::of(*this).mCurrentScene = e_SCENE_STATE::LevelSelection;
  UiAllIn(0.0f);
  if (SoundManager::staticscript) SoundManager::staticscript->LevelSelectionPage();
  CheckLocks();
  if (AdManager::instance)
    AdManager::instance->RunActions(PageType::LvlSelection,
                                    StaticVariables::of(*this).sv_ilevelSelected, 0);
}

// The lock is tested before the catalog, so a level that fails both reads LOCKED. With 6 levels
// unlocked and 5 in the scene, level 6 reads COMING SOON and level 7 LOCKED. Without a Prefs
// service only level 1 counts as unlocked.
std::string LevelSelectionManager::LevelName(int level) const {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  const int unlocked = prefs ? prefs->getInt(StaticVariables::sv_iprefLevels) : 1;
  std::string line = "LEVEL " + std::to_string(level);
  if (level > unlocked) return line + "  \u00B7  LOCKED";
  if (level > LevelCatalog::of(engine()).count(kTheme1Scene)) return line + "  \u00B7  COMING SOON";
  return line;
}

// Uses the same two limits as LevelName, so PLAY is enabled exactly when the caption carries no
// suffix. Whether the scene itself is in the build is left to playable, at the moment of opening.
bool LevelSelectionManager::CanOpen(int level) const {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  const int unlocked = prefs ? prefs->getInt(StaticVariables::sv_iprefLevels) : 1;
  return level <= unlocked && level <= LevelCatalog::of(engine()).count(kTheme1Scene);
}

void LevelSelectionManager::update() {
  const int level = CurrentPage() + 1;
  if (mtext_levelName) {
    const std::string line = LevelName(level);
    if (mtext_levelName->text != line) mtext_levelName->text = line;
  }
  if (mBtn_play) mBtn_play->setInteractable(CanOpen(level));
  const LevelCarousel* carousel = LevelCarousel::mee.get();
  // Without a carousel the page and the last page are both 0, which leaves both arrows disabled.
  const int last = carousel && carousel->swipeCtrl ? carousel->swipeCtrl->lastPageIndex() : 0;
  if (mBtn_previous) mBtn_previous->setInteractable(level > 1);
  // level - 1 is the page index again: with 25 pages the last index is 24, so the arrow goes off
  // at level 25.
  if (mBtn_next) mBtn_next->setInteractable(level - 1 < last);
}

void LevelSelectionManager::UpdateMoneyText() {
  if (!mtext_playerMoney) return;
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  mtext_playerMoney->text =
      std::to_string(prefs ? prefs->getInt(StaticVariables::sv_iprefMoneyEarned) : 0);
}

// StateSet must run on both paths, because it places the first medal and sets the menu state. With
// a panel root it waits for the end of the scale-in; without one it runs at once.
void LevelSelectionManager::UiAllIn(float /*delay*/) {
  if (!mg_levelSelectionParent) {
    StateSet();
    return;
  }
  bp::tween::scaleTo(*mg_levelSelectionParent, {1.0f, 1.0f, 1.0f},
                     {.duration = kScaleInTime,
                      .ease = bp::Ease::OutBack,
                      .onCompleteFn = guard([this] { StateSet(); })});
}

void LevelSelectionManager::StateSet() {
  if (staticscript) staticscript->InitialCheck();
  StaticVariables::of(*this).enum_MenuState = e_MenuState::LevelSelection;
}

int LevelSelectionManager::CurrentPage() const {
  const LevelCarousel* carousel = LevelCarousel::mee.get();
  return carousel && carousel->swipeCtrl ? carousel->swipeCtrl->currentPage() : 0;
}

int LevelSelectionManager::starsOfCentredLevel() const {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  return prefs ? prefs->getInt(StaticVariables::LevelStarsKey(CurrentPage() + 1)) : 0;
}

// Returns a reference, so the empty string for other star counts has to be static; a local one
// would be gone by the time the caller reads it.
const std::string& LevelSelectionManager::medalFor(int stars) const {
  static const std::string none;
  switch (stars) {
    case 1:
      return sprite_bronze;
    case 2:
      return sprite_silver;
    case 3:
      return sprite_gold;
    default:
      return none;
  }
}

// Unlike MedalDisplay, this neither needs the swipe flag nor shrinks the medal first, so a level
// without stars changes nothing on the screen.
void LevelSelectionManager::InitialCheck() {
  const int stars = starsOfCentredLevel();
  if (stars < 1 || stars > 3 || !mImg_badge) return;
  mImg_badge->sprite = medalFor(stars);
  BadgeEffect();
}

// The flag is cleared before anything else, so repeated calls after one swipe refresh the medal
// only once.
void LevelSelectionManager::MedalDisplay() {
  if (!mb_userLevelSwipe) return;
  mb_userLevelSwipe = false;
  if (!mImg_badge) return;
  bp::GameObject& medal = mImg_badge->gameObject();
  // A bounce from the previous swipe may still be running; it would keep writing the scale and
  // bring the old medal back after the reset to 0.
  bp::tween::stopAll(medal);
  medal.transform().setLocalScale({0.0f, 0.0f, 0.0f});
  const int stars = starsOfCentredLevel();
  // Leaving here keeps the medal at scale 0, which is how a level without stars hides it.
  if (stars < 1 || stars > 3) return;
  mImg_badge->sprite = medalFor(stars);
  BadgeEffect();
}

void LevelSelectionManager::BadgeEffect() {
  if (!mImg_badge) return;
  bp::tween::scaleTo(mImg_badge->gameObject(), {1.0f, 1.0f, 1.0f},
                     {.duration = kBadgeTime, .ease = bp::Ease::OutBounce});
}

// The icons taken from the cards are kept in LockImg, so later calls reuse them and only switch
// them on or off.
void LevelSelectionManager::CheckLocks() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  const int unlocked = prefs ? prefs->getInt(StaticVariables::sv_iprefLevels) : 1;
  // Without icons of its own the screen takes each carousel card's "Lock".
  if (LockImg.empty() && LevelCarousel::mee)
    for (int level = 1; level <= LevelCarousel::mee->levelCount(); ++level)
      LockImg.push_back(LevelCarousel::mee->cardPart(level, "Lock"));
  // Index i stands for level i + 1. With 6 levels unlocked, index 5 (level 6) is hidden and index
  // 6 (level 7) is shown. A null entry is skipped but keeps its place, since removing it would
  // shift the levels after it.
  for (size_t i = 0; i < LockImg.size(); ++i)
    if (LockImg[i]) LockImg[i]->setActive(static_cast<int>(i) > unlocked - 1);
}

// Both ways of opening a level call this before they write sv_sLoadScene, so a refusal leaves the
// earlier load target in place.
bool LevelSelectionManager::playable(const std::string& scene, int level) const {
  if (!engine().hasScene(scene)) {
    bp::log::warn("---------- level {}: its scene \"{}\" is not in this build yet", level, scene);
    return false;
  }
  const int held = LevelCatalog::of(engine()).count(scene);
  if (level < 1 || level > held) {
    bp::log::warn("---------- level {}: \"{}\" holds levels 1 to {} only; it cannot be played yet",
                  level, scene, held);
    return false;
  }
  return true;
}

void LevelSelectionManager::ThemeLoad() {
  const int n = StaticVariables::of(*this).sv_iInitialLevel;
  // A carousel level forces theme 1. For any other number the theme and level chosen earlier stay
  // in force, which is the only way the theme 2 branch below is reached: with n = 0, theme 2 and
  // level 3 already set, level 3 of kTheme2Scene is opened.
  if (n >= 1 && n <= LevelCatalog::of(engine()).carouselCount()) {
    StaticVariables::of(*this).sv_iThemeNumber = 1;
    StaticVariables::of(*this).sv_ilevelSelected = n;
  }
  const std::string* scene = nullptr;
  if (StaticVariables::of(*this).sv_iThemeNumber == 1)
    scene = &kTheme1Scene;
  else if (StaticVariables::of(*this).sv_iThemeNumber == 2)
    scene = &kTheme2Scene;
  if (!scene) {
    bp::log::info("---------- theme {} has no scene, nothing opened",
                  StaticVariables::of(*this).sv_iThemeNumber);
    return;
  }
  if (!playable(*scene, StaticVariables::of(*this).sv_ilevelSelected)) return;
  // The gameplay scene is not loaded directly: its name is left in sv_sLoadScene, and only the
  // loading scene is requested here.
  StaticVariables::of(*this).sv_sLoadScene = *scene;
  bp::Engine::DeferSceneChanges wait(engine());
  engine().loadScene(kLoadingScene);
}

void LevelSelectionManager::SelectLevel(int LvlNo) {
  // Stored before the lock check, so sv_ilevelSelected holds the requested number even when the
  // level is then refused.
  StaticVariables::of(*this).sv_ilevelSelected = LvlNo;
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (LvlNo > (prefs ? prefs->getInt(StaticVariables::sv_iprefLevels) : 1)) {
    bp::log::info("This level is locked");
    return;
  }
  if (!playable(kTheme1Scene, LvlNo)) return;
  StaticVariables::of(*this).sv_sLoadScene = kTheme1Scene;
  bp::Engine::DeferSceneChanges wait(engine());
  engine().loadScene(kLoadingScene);
}

namespace {

// Shared by NextLevel and PreviousLevel. The flag is set only after a real move, so a refused step
// does not make the medal bounce again.
void step(LevelSelectionManager& screen, int by) {
  LevelCarousel* carousel = LevelCarousel::mee.get();
  if (!carousel || !carousel->swipeCtrl) return;
  bp::SwipePager& pager = *carousel->swipeCtrl;
  const int page = pager.currentPage() + by;
  // A finger on the pager has priority over buttons and keys. The range check means there is no
  // wrap-around: from page 24 of 0 to 24, a step of +1 gives 25 and is dropped.
  if (pager.fingerDown() || page < 0 || page > pager.lastPageIndex()) return;
  pager.goToPage(page);
  // Counts as a swipe: the carousel refreshes the medal in its next frame.
  screen.mb_userLevelSwipe = true;
}

}  // namespace

void LevelSelectionManager::NextLevel() {
  step(*this, 1);
}

void LevelSelectionManager::PreviousLevel() {
  step(*this, -1);
}
