// The small button components of rating, sharing, following and game services, and the
// follow-us panel.
//
// Each handler attaches its click handler to the Button on its own object when it awakes, and
// calls the advert scheduler's operation (AdManager::instance; nothing when there is none):
// RateBtnHandler opens the rating pop-up and turns unusable once the game is rated;
// FBShareHandler, FBLikeHandler, TwitterFollowHandler, InstagramFollowHandler and
// YoutubeSubscribeHandler open their link with their scene-set `RewardCoins` (a follow, like or
// subscribe pays at most once per installation, wherever its button sits); ShowLBHandler and
// ShowAchHandler open the leaderboard and the achievements.
//
// SocialBtnsController is the follow-us panel: it offers one action not yet done at a time,
// rotating through Facebook, YouTube, Twitter and Instagram across visits ("ScocialBtnType").
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/framework_hooks.h"

namespace bp {
class Button;
class Text;
}  // namespace bp

/// Base of the handlers: finds the Button on its object and attaches onClick().
class SocialButtonHandler : public bp::Component {
 protected:
  void awake() override;
  void onDestroy() override;
  virtual void onClick() = 0;
  bp::Button* button_ = nullptr;
  int listener_ = 0;
};

class RateBtnHandler : public SocialButtonHandler {
 public:
  static void describe(bp::TypeBuilder<RateBtnHandler>&) {}

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onClick() override;

 private:
  int subscription_ = 0;
};

/// The share, like, follow and subscribe buttons: one type each, differing in the operation.
class CoinLinkHandler : public SocialButtonHandler {
 public:
  /// Coins paid 2 s after the link opens (0: none).
  int RewardCoins = 0;
};

class FBShareHandler : public CoinLinkHandler {
 public:
  static void describe(bp::TypeBuilder<FBShareHandler>& t);

 protected:
  void onClick() override;
};
class FBLikeHandler : public CoinLinkHandler {
 public:
  static void describe(bp::TypeBuilder<FBLikeHandler>& t);

 protected:
  void onClick() override;
};
class TwitterFollowHandler : public CoinLinkHandler {
 public:
  static void describe(bp::TypeBuilder<TwitterFollowHandler>& t);

 protected:
  void onClick() override;
};
class InstagramFollowHandler : public CoinLinkHandler {
 public:
  static void describe(bp::TypeBuilder<InstagramFollowHandler>& t);

 protected:
  void onClick() override;
};
class YoutubeSubscribeHandler : public CoinLinkHandler {
 public:
  static void describe(bp::TypeBuilder<YoutubeSubscribeHandler>& t);

 protected:
  void onClick() override;
};

class ShowLBHandler : public SocialButtonHandler {
 public:
  static void describe(bp::TypeBuilder<ShowLBHandler>&) {}

 protected:
  void onClick() override;
};
class ShowAchHandler : public SocialButtonHandler {
 public:
  static void describe(bp::TypeBuilder<ShowAchHandler>&) {}

 protected:
  void onClick() override;
};

class SocialBtnsController : public bp::Component, public FollowUsPanel {
 public:
  static inline bp::LiveInstance<SocialBtnsController> instance;
  SocialBtnsController() {
    instance.bind(this, bp::LiveFrom::Created);
    FollowUsPanel::bindLive(this, bp::LiveFrom::Created);
  }

  /// The panel (hidden by Close).
  bp::GameObject* mg_panel = nullptr;
  bp::GameObject* FacebookBtn = nullptr;
  bp::GameObject* YoutubeBtn = nullptr;
  bp::GameObject* TwitterBtn = nullptr;
  bp::GameObject* InstagramBtn = nullptr;
  bp::Text* FBCoinsTxt = nullptr;
  bp::Text* YoutubeCoinsTxt = nullptr;
  bp::Text* TwitterCoinsTxt = nullptr;
  bp::Text* InstagramCoinsTxt = nullptr;
  int FBRewardCoins = 0;
  int YoutubeRewardCoins = 0;
  int TwitterRewardCoins = 0;
  int InstagramRewardCoins = 0;

  static void describe(bp::TypeBuilder<SocialBtnsController>& t);

  /// Shows the panel with the next action not done yet (none when all four are done).
  void Open() override;
  void Close() override;
  /// The four buttons' clicks: open the link with the button's coins, then offer the next.
  void FacebookClick();
  void YoutubeClick();
  void TwitterClick();
  void InstagramClick();

 protected:
  void onEnable() override;

 private:
  void chooseNext();
};
