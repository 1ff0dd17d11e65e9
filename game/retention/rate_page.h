// RatePage and SharePage: the rating and sharing pop-ups the advert scheduler offers after the
// configured levels (AdManager::CheckAndDisplayPopUp), each until the player has done it once.
//
// Rating: the player picks one to five stars; fewer than 4 shows a button that only thanks
// ("IsRated" stored, nothing else), 4 or 5 a button that opens the game's store page and pays
// AdManager::RateCoins 2 s later through reward delivery. Sharing: the share button hands
// AdManager::ShareUrl to the platform's share and pays AdManager::ShareCoins 2 s later, once;
// its close button only grows in after 2.5 s. Closing either without acting stores nothing,
// so it is offered again after the next configured level.
//
// Both live on the boot scene's keep-alive canvas; the component's object stays active and
// `mg_page` (scrim and card) shows and hides. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/framework_hooks.h"

namespace bp {
class Text;
}

/// Subscribers told when the player finishes the rating pop-up either way.
class RateSuccessEvent {
 public:
  /// Adds `fn`; returns its id for unsubscribe().
  int subscribe(std::function<void()> fn);
  void unsubscribe(int id);
  /// Calls every subscriber (a subscriber may unsubscribe meanwhile).
  void raise();
  bool empty() const { return subscribers_.empty(); }

 private:
  std::vector<std::pair<int, std::function<void()>>> subscribers_;
  int next_ = 1;
};

class RatePage : public bp::Component, public RatingPopUp {
 public:
  static inline bp::LiveInstance<RatePage> instance;
  RatePage() {
    instance.bind(this, bp::LiveFrom::Created);
    RatingPopUp::bindLive(this, bp::LiveFrom::Created);
  }
  static inline RateSuccessEvent RateSuccessCallBack;

  /// The whole pop-up (scrim and card), hidden at creation.
  bp::GameObject* mg_page = nullptr;
  /// The card that drops in.
  bp::GameObject* PopUp = nullptr;
  /// The filled-star images, in order (one to five).
  std::vector<bp::GameObject*> FillStars;
  /// Goes to the store (4 or 5 stars) / only thanks (1 to 3 stars).
  bp::GameObject* RateBtn = nullptr;
  bp::GameObject* ThankYouBtn = nullptr;
  bp::Text* Desc = nullptr;

  static void describe(bp::TypeBuilder<RatePage>& t);

  void Open() override;
  bool IsShowing() const;
  /// Bound to the five star buttons (1 to 5).
  void StarClick(int StarCount);
  void ThankYouClick();
  void RateClick();
  void Close();

 protected:
  void awake() override;
};

class SharePage : public bp::Component, public SharingPopUp {
 public:
  static inline bp::LiveInstance<SharePage> instance;
  SharePage() {
    instance.bind(this, bp::LiveFrom::Created);
    SharingPopUp::bindLive(this, bp::LiveFrom::Created);
  }

  bp::GameObject* mg_page = nullptr;
  bp::GameObject* PopUp = nullptr;
  /// Grows in 2.5 s after the card (not pressable before).
  bp::GameObject* CloseBtn = nullptr;
  bp::Text* Desc = nullptr;

  static void describe(bp::TypeBuilder<SharePage>& t);

  void Open() override;
  bool IsShowing() const;
  void ShareClick();
  void Close();

 protected:
  void awake() override;

 private:
  void allowClose();
};
