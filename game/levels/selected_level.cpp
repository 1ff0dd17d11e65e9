/*
 * Decides whether one level of the selection screen takes presses, and starts it when pressed.
 * Validation, run at start and again after an unlock, reads the level number from the object's
 * name, then the level's saved mark, and sets collider, panel and highest open level to match.
 * UnLockThisLevel and Press both rely on the CurrentLevel that validation stored, so validation
 * has to run first.
 */
#include "game/levels/selected_level.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "game/core/static_variables.h"
#include "game/levels/level_carousel.h"
#include "game/levels/level_selection_manager.h"
#include "game/levels/level_tile.h"

void SelectedLevel::describe(bp::TypeBuilder<SelectedLevel>& t) {
  t.field("VideoButton", &SelectedLevel::VideoButton,
          "this level's watch-videos panel, hidden once videos have opened the level")
      .op("ValidationOfUnlock", &SelectedLevel::ValidationOfUnlock)
      .op("UnLockThisLevel", &SelectedLevel::UnLockThisLevel)
      .op("Press", &SelectedLevel::Press);
}

void SelectedLevel::start() {
  ValidationOfUnlock();
}

void SelectedLevel::ValidationOfUnlock() {
  CurrentLevel = levelNumberFromName(gameObject().name());
  if (CurrentLevel <= 0) {
    bp::log::warn("SelectedLevel \"{}\": the name carries no level number (a name like Level_7)",
                  gameObject().path());
    return;
  }
  // Pop in from zero width and height to the scale the object stands at (the carousel sets it
  // every frame, so the first validation's scale is kept for the later ones).
  if (!popScaleKnown_) {
    popScale_ = transform().localScale();
    popScaleKnown_ = true;
  }
  bp::tween::scaleFrom(
      gameObject(), {0.0f, 0.0f, popScale_.z},
      {.duration = kPopTime, .delay = kPopDelay, .ease = bp::Ease::OutBack, .axes = bp::Axes::XY});
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  Temporary = prefs ? prefs->getString(StaticVariables::sv_LevelSelectionArray,
                                       StaticVariables::kDefaultLevelMarks)
                    : StaticVariables::kDefaultLevelMarks;
  // Level numbers start at 1 and marks at 0, so Level_7 reads character 6. A string too short to
  // hold the character counts as not opened by videos, and the collider goes off.
  const size_t index = static_cast<size_t>(CurrentLevel - 1);
  const bool openByVideos = index < Temporary.size() && Temporary[index] == '1';
  bp::BoxCollider* collider = gameObject().getComponent<bp::BoxCollider>();
  if (openByVideos) {
    if (VideoButton) VideoButton->setActive(false);
    if (collider) collider->setEnabled(true);
    if (prefs && CurrentLevel >= prefs->getInt(StaticVariables::sv_iprefLevels)) {
      // Compared before the write, since afterwards the saved value equals CurrentLevel. With 5
      // saved, level 7 stores 7 and refreshes the screen; with 7 saved, it stores 7 again and
      // skips the refresh.
      const bool raised = CurrentLevel > prefs->getInt(StaticVariables::sv_iprefLevels);
      prefs->setInt(StaticVariables::sv_iprefLevels, CurrentLevel);
      if (raised) {
        // The screen's locks and fading follow the newly opened level.
        if (LevelSelectionManager::staticscript) LevelSelectionManager::staticscript->CheckLocks();
        if (LevelCarousel::mee) LevelCarousel::mee->FadeLockedLevels();
      }
    }
  } else if (collider) {
    collider->setEnabled(false);
  }
}

void SelectedLevel::UnLockThisLevel() {
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  // Saved first so that CheckLocks and FadeLockedLevels run with the new value in place. The
  // validation below then finds it equal to CurrentLevel and does not refresh the screen a second
  // time. It enables the collider only if the level's mark is already '1'.
  if (prefs && CurrentLevel > prefs->getInt(StaticVariables::sv_iprefLevels)) {
    prefs->setInt(StaticVariables::sv_iprefLevels, CurrentLevel);
    if (LevelSelectionManager::staticscript) LevelSelectionManager::staticscript->CheckLocks();
    if (LevelCarousel::mee) LevelCarousel::mee->FadeLockedLevels();
  }
  ValidationOfUnlock();
}

void SelectedLevel::Press() {
  isClicked = true;
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs || prefs->getInt(StaticVariables::sv_iprefLevels) < CurrentLevel) return;
  // Stored before ThemeLoad runs, so the choice is in place when the screen starts loading.
  StaticVariables::of(*this).sv_iInitialLevel = CurrentLevel;
  if (LevelSelectionManager::staticscript)
    LevelSelectionManager::staticscript->ThemeLoad();
  else
    bp::log::info("SelectedLevel: no level-selection screen, level {} not opened", CurrentLevel);
}
