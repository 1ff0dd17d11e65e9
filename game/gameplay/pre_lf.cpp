/*
 * Runs the pre-fail page, where a frame-by-frame countdown competes with the player's choice and
 * the outcome goes to the level controller as either a resume or a failure. Both ways out set the
 * time scale to 1 first and also hide the page.
 */
#include "game/gameplay/pre_lf.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "game/gameplay/game_manager.h"
#include "game/monetisation/ad_manager.h"

void PreLf::describe(bp::TypeBuilder<PreLf>& t) {
  t.field("fillBar", &PreLf::fillBar,
          "bar that drains over the decision time; when empty the level fails")
      .op("ContinueGame", &PreLf::ContinueGame)
      .op("ExitGame", &PreLf::ExitGame)
      .op("CallExit", &PreLf::CallExit)
      .op("TestContinueGame", &PreLf::TestContinueGame);
}

void PreLf::start() {
  Instance.set(this);
  isShowing = true;
  countTimer = 1.0f;
  startRoutine(countdown());
}

bp::Routine PreLf::countdown() {
  while (isShowing) {
    // A frame of 0.1 s takes 0.015 off the bar, so the drain per second does not depend on the
    // frame rate.
    countTimer -= time().deltaTime * kDrainPerSecond;
    if (fillBar) fillBar->setFillAmount(countTimer);
    if (countTimer <= 0.0f) {
      isShowing = false;
      ExitGame();
      co_return;
    }
    co_await bp::nextFrame;
  }
}

void PreLf::hidePage() {
  if (GameManager* gm = GameManager::staticscript.get(); gm && gm->PreLfPage)
    gm->PreLfPage->setActive(false);
}

void PreLf::ContinueGame() {
  bp::log::info("---- MenuWatchVideo Click");
  if (!AdManager::instance) return;
  // Without a reward the callback does nothing, so the page stays open and the choice remains.
  AdManager::instance->ShowRewardVideoWithCallback(guard([this](bool rewarded) {
    if (rewarded) TestContinueGame();
  }));
}

void PreLf::TestContinueGame() {
  engine().time().timeScale = 1.0f;
  if (GameManager::staticscript) GameManager::staticscript->WatchVideoToResumePreFail();
  hidePage();
}

void PreLf::ExitGame() {
  invoke(&PreLf::CallExit, kExitDelay);
}

void PreLf::CallExit() {
  engine().time().timeScale = 1.0f;
  hidePage();
  if (GameManager::staticscript) GameManager::staticscript->LevelFail();
}
