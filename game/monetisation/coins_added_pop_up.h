// CoinsAddedPopUp: the thank-you pop-up that shows a coin grant ("Thank you for Watching!",
// "Your reward 50 Coins"). It drops in from 1000 units above with a spring; its close button
// grows in 2.5 s later. The watch-again button asks for another rewarded video and, when it is
// watched, adds AdManager::RewardToWatchAnotherVideo coins, toasts twice and closes.
//
// Lives on the boot scene's keep-alive canvas; the component's own object stays active and
// `mg_page` (the scrim and card) is what shows and hides. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/ad_manager.h"

namespace bp {
class Text;
}

class CoinsAddedPopUp : public bp::Component {
 public:
  static inline bp::LiveInstance<CoinsAddedPopUp> instance;
  CoinsAddedPopUp() { instance.bind(this); }

  /// The whole pop-up (scrim and card), hidden at creation.
  bp::GameObject* mg_page = nullptr;
  /// The card that slides in.
  bp::GameObject* PopUp = nullptr;
  bp::GameObject* CloseBtn = nullptr;
  /// The heading.
  bp::Text* Desc = nullptr;
  /// The amount line.
  bp::Text* RewardDesc = nullptr;

  static void describe(bp::TypeBuilder<CoinsAddedPopUp>& t);

  void Open(int coins, RewardDescType rewardDescType);
  void Close();
  void WatchVideoClick();
  bool IsShowing() const;

 protected:
  void awake() override;
};
