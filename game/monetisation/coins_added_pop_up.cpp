/*
 * Shows a coin grant and offers one more video for further coins. Open fills in the texts and
 * starts the entry animations, and Close hides the page. WatchVideoClick asks AdManager for the
 * video and, once it was watched, credits the extra coins through CallbacksController, which does
 * not open this pop-up again for that kind of reward.
 */
#include "game/monetisation/coins_added_pop_up.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/monetisation/callbacks_controller.h"

void CoinsAddedPopUp::describe(bp::TypeBuilder<CoinsAddedPopUp>& t) {
  t.field("mg_page", &CoinsAddedPopUp::mg_page,
          "the whole pop-up (scrim and card), hidden at creation")
      .field("PopUp", &CoinsAddedPopUp::PopUp, "the card that drops in")
      .field("CloseBtn", &CoinsAddedPopUp::CloseBtn, "close button, grows in 2.5 s after the card")
      .field("Desc", &CoinsAddedPopUp::Desc, "heading: the reason of the grant")
      .field("RewardDesc", &CoinsAddedPopUp::RewardDesc, "amount line (\"Your reward 50 Coins\")")
      .op("Close", &CoinsAddedPopUp::Close)
      .op("WatchVideoClick", &CoinsAddedPopUp::WatchVideoClick);
}

void CoinsAddedPopUp::awake() {
  if (mg_page) mg_page->setActive(false);
}

bool CoinsAddedPopUp::IsShowing() const {
  return mg_page && mg_page->activeSelf();
}

void CoinsAddedPopUp::Open(int coins, RewardDescType rewardDescType) {
  if (mg_page) mg_page->setActive(true);
  if (Desc) {
    switch (rewardDescType) {
      case RewardDescType::WatchVideo:
        Desc->text = "Thank you for Watching!";
        break;
      case RewardDescType::Sharing:
        Desc->text = "Thank you for Sharing!";
        break;
      case RewardDescType::Rating:
        Desc->text = "Thank you for Rating!";
        break;
      case RewardDescType::Notification:
      case RewardDescType::Other:
        Desc->text = "";
        break;
      default:
        break;
    }
  }
  if (RewardDesc) RewardDesc->text = "Your reward " + std::to_string(coins) + " Coins";
  if (PopUp) {
    // The resting place is set before the tween, so that the card drops from y = 1000 to zero
    // wherever an earlier move left it.
    PopUp->transform().setLocalPosition({0, 0, 0});
    bp::tween::moveLocalFrom(*PopUp, {0, 1000, 0},
                             {.duration = 0.4f, .ease = bp::Ease::Spring, .axes = bp::Axes::Y});
  }
  if (CloseBtn) {
    // The pop-up can be opened again while the button's earlier tween is still waiting or growing;
    // stopping it and restoring full scale gives the new one a fixed start. The button's growth
    // ends 2.5 + 0.5 = 3 s after opening.
    bp::tween::stopAll(*CloseBtn);
    CloseBtn->transform().setLocalScale({1, 1, 1});
    bp::tween::scaleFrom(
        *CloseBtn, {0, 0, 1},
        {.duration = 0.5f, .delay = 2.5f, .ease = bp::Ease::Spring, .axes = bp::Axes::XY});
  }
}

void CoinsAddedPopUp::Close() {
  if (mg_page) mg_page->setActive(false);
}

void CoinsAddedPopUp::WatchVideoClick() {
  if (!AdManager::instance) return;
  AdManager::instance->ShowRewardVideoWithCallback(guard([this](bool rewarded) {
    // Runs when the video's result arrives, later than the click, so AdManager is checked again;
    // an unrewarded video leaves the pop-up open.
    if (!rewarded || !AdManager::instance) return;
    const int coins = AdManager::instance->RewardToWatchAnotherVideo;
    if (CallbacksController::instance)
      CallbacksController::instance->AddCoins(coins, RewardDescType::WatchVideo,
                                              RewardType::WatchVideoAgain);
    AdManager::instance->ShowToast(std::to_string(coins) + " coins added successfully");
    Close();
    AdManager::instance->ShowToast(std::to_string(coins) + " Coins added successfully");
  }));
}
