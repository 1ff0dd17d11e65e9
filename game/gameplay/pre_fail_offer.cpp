/*
 * Runs the timed choice between resuming and failing the level, with a routine draining the bar
 * frame by frame. The empty bar and the exit button share ExitGame, which leads to LevelFail after
 * a delay, while a rewarded video leads to WatchVideoToResumePreFail. Both endings set the time
 * scale to 1 and hide the page.
 */
#include "game/gameplay/pre_fail_offer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "game/gameplay/game_manager.h"
#include "game/monetisation/ad_manager.h"

void PreFailOffer::describe(bp::TypeBuilder<PreFailOffer>& t) {
  t.field("fillBar", &PreFailOffer::fillBar,
          "bar that drains over the decision time; when empty the level fails")
      .op("ContinueGame", &PreFailOffer::ContinueGame)
      .op("ExitGame", &PreFailOffer::ExitGame)
      .op("CallExit", &PreFailOffer::CallExit)
      .op("TestContinueGame", &PreFailOffer::TestContinueGame);
}

void PreFailOffer::start() {
  Instance.set(this);
  isShowing = true;
  countTimer = 1.0f;
  startRoutine(countdown());
}

bp::Routine PreFailOffer::countdown() {
  while (isShowing) {
    // Scaled time drives the bar, so slowed game time drains it more slowly; a frame of 0.02 s
    // takes off 0.003.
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

void PreFailOffer::hidePage() {
  if (GameManager* gm = GameManager::staticscript.get(); gm && gm->PreLfPage)
    gm->PreLfPage->setActive(false);
}

void PreFailOffer::ContinueGame() {
  bp::log::info("---- MenuWatchVideo Click");
  if (!AdManager::instance) return;
  AdManager::instance->ShowRewardVideoWithCallback(guard([this](bool rewarded) {
    // A video that ends without a reward changes nothing here, so the page stays up and the choice
    // remains open.
    if (rewarded) TestContinueGame();
  }));
}

void PreFailOffer::TestContinueGame() {
  engine().time().timeScale = 1.0f;
  if (GameManager::staticscript) GameManager::staticscript->WatchVideoToResumePreFail();
  hidePage();
}

void PreFailOffer::ExitGame() {
  invoke(&PreFailOffer::CallExit, kExitDelay);
}

void PreFailOffer::CallExit() {
  engine().time().timeScale = 1.0f;
  hidePage();
  if (GameManager::staticscript) GameManager::staticscript->LevelFail();
}
