// CallbacksController: reward delivery. Every coin grant outside level play (welcome gift,
// rating, sharing, coin notifications, rewarded videos asked for without a callback, a second
// video from the thank-you pop-up) goes through AddCoins: the saved cash grows at once (and
// saturates at the largest 32-bit value), then, for most kinds, the coins-added pop-up thanks
// the player. Lives on a keep-alive object of the boot scene. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/ad_manager.h"

class CallbacksController : public bp::Component {
 public:
  static inline bp::LiveInstance<CallbacksController> instance;
  CallbacksController() { instance.bind(this); }

  static void describe(bp::TypeBuilder<CallbacksController>& t);

  /// Credits `coins` (written before anything else happens); opens the coins-added pop-up
  /// unless `rewardType` is WelcomeGift or WatchVideoAgain.
  void AddCoins(int coins, RewardDescType rewardDescType, RewardType rewardType);
  /// Outcome of a video asked for with AdManager::ShowRewardVideo: on true, pays by
  /// AdManager::VideoRewardType (Coins credits VideoRewardCoins).
  void VideoRewardCallback(bool isRewarded);
};
