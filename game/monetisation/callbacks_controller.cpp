/*
 * Turns a grant into saved cash and then a thank-you. AddCoins credits before it opens the pop-up,
 * and VideoRewardCallback takes the reward type and amount from AdManager when the video's result
 * arrives, passing coin rewards on to AddCoins.
 */
#include "game/monetisation/callbacks_controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/core/cash.h"
#include "game/monetisation/coins_added_pop_up.h"

void CallbacksController::describe(bp::TypeBuilder<CallbacksController>&) {}

void CallbacksController::AddCoins(int coins, RewardDescType rewardDescType,
                                   RewardType rewardType) {
  if (bp::Prefs* prefs = engine().service<bp::Prefs>()) {
    const int total = CreditCash(*prefs, coins);
    bp::log::info("---------- {} coins added, cash {}", coins, total);
  } else {
    bp::log::error("CallbacksController: no saved progress, {} coins are not credited", coins);
  }
  // WatchVideoAgain is granted from the pop-up's own button, whose callback closes it after the
  // grant, so opening it here would replace its text just before it shuts.
  if (rewardType == RewardType::WelcomeGift || rewardType == RewardType::WatchVideoAgain) return;
  if (CoinsAddedPopUp::instance) CoinsAddedPopUp::instance->Open(coins, rewardDescType);
}

void CallbacksController::VideoRewardCallback(bool isRewarded) {
  if (!isRewarded || !AdManager::instance) return;
  switch (AdManager::instance->VideoRewardType) {
    case RewardType::Coins:
      bp::log::info("------ Give coins as reward");
      AddCoins(AdManager::instance->VideoRewardCoins, RewardDescType::WatchVideo,
               RewardType::Coins);
      break;
    case RewardType::DoubleCoins:
      bp::log::info("----- Give Double coins as reward");
      break;
    case RewardType::Resume:
      bp::log::info("----- Resume Game play");
      break;
    default:
      break;
  }
}
