// The pages and services the advert scheduler and the configuration reader call, declared here
// and implemented by components of the folders above (the welcome gift in retention, the
// rating and sharing pop-ups, the menu promotion page, the level-complete more-games panel,
// push notifications and game services). Each has one live implementer at a time
// (bp::LiveInterface); callers check live() and fall back to a log line, so a build or a test
// without the page still runs.
#pragma once

#include <string>

#include "engine/core/live_instance.h"

/// The first-launch welcome gift page (WelcomeGiftPage).
class WelcomeGiftOffer : public bp::LiveInterface<WelcomeGiftOffer> {
 public:
  /// Drops the page in.
  virtual void Open() = 0;
  /// True while the page is on screen.
  virtual bool IsShowing() const = 0;
};

/// The menu promotion page (MenuAdPage).
class MenuPromotion : public bp::LiveInterface<MenuPromotion> {
 public:
  /// Takes AdManager::menuAdImg; the page stays hidden.
  virtual void SetMenuAdTexture() = 0;
  /// Shows the page after AdManager::menuAdDelay seconds.
  virtual void Open() = 0;
};

/// The level-complete more-games panel (LCMoreGames).
class MoreGamesList : public bp::LiveInterface<MoreGamesList> {
 public:
  /// True once the panel has built its list in this run.
  virtual bool HasList() const = 0;
  /// Builds `count` entries from AdManager::MgImgList and MgLinkToList.
  virtual void CreateMGList(int count) = 0;
};

/// The rating pop-up (RatePage).
class RatingPopUp : public bp::LiveInterface<RatingPopUp> {
 public:
  virtual void Open() = 0;
};

/// The sharing pop-up (SharePage).
class SharingPopUp : public bp::LiveInterface<SharingPopUp> {
 public:
  virtual void Open() = 0;
};

/// The follow-us panel (SocialBtnsController).
class FollowUsPanel : public bp::LiveInterface<FollowUsPanel> {
 public:
  virtual void Open() = 0;
  virtual void Close() = 0;
};

/// The push-notification controller.
class PushNotifications : public bp::LiveInterface<PushNotifications> {
 public:
  /// Push-service ids from the configuration (stored; used by initPushLocally).
  virtual void SetIds(const std::string& pushAppId, const std::string& projectId) = 0;
  /// Starts the push service with the ids known now.
  virtual void initPushLocally() = 0;
};

/// Sign-in, leaderboards and achievements (PlayServicesController).
class GameServices : public bp::LiveInterface<GameServices> {
 public:
  virtual void CheckAutoSignIn() = 0;
  virtual void Check_UnlockAchievement(int LvlNo) = 0;
  virtual void SubmitScoreToLB(int score) = 0;
  virtual void ShowLeaderBoards() = 0;
  virtual void ShowAchievements() = 0;
};
