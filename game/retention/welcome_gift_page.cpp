/*
 * Shows the welcome gift over the boot scene, credits it on a claim and then moves on to the first
 * scene. The claim button's interactable flag doubles as the record that the gift was taken, and
 * Close is the common way out, with or without a claim.
 */
#include "game/retention/welcome_gift_page.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/callbacks_controller.h"

void WelcomeGiftPage::describe(bp::TypeBuilder<WelcomeGiftPage>& t) {
  t.field("mg_page", &WelcomeGiftPage::mg_page,
          "the gift page (scrim and card), hidden at creation")
      .field("PopUp", &WelcomeGiftPage::PopUp, "the card that drops in")
      .field("ClaimBtn", &WelcomeGiftPage::ClaimBtn,
             "claim button: credits the gift once and closes")
      .field("Desc", &WelcomeGiftPage::Desc, "description text; not changed by code")
      .op("Open", &WelcomeGiftPage::Open)
      .op("claimBtnClick", &WelcomeGiftPage::claimBtnClick)
      .op("Close", &WelcomeGiftPage::Close);
}

void WelcomeGiftPage::awake() {
  if (mg_page) mg_page->setActive(false);
}

bool WelcomeGiftPage::IsShowing() const {
  // Asks the whole hierarchy, so a page under an inactive parent doesn't count as showing.
  return mg_page && mg_page->activeInHierarchy();
}

void WelcomeGiftPage::Open() {
  if (mg_page) mg_page->setActive(true);
  if (PopUp) {
    // The resting position is set first; the tween then starts 1000 units away on Y and brings the
    // card back to it.
    PopUp->transform().setLocalPosition({0, 0, 0});
    bp::tween::moveLocalFrom(*PopUp, {0, 1000, 0},
                             {.duration = 0.4f, .ease = bp::Ease::Spring, .axes = bp::Axes::Y});
  }
}

void WelcomeGiftPage::claimBtnClick() {
  // Makes a repeated call harmless after the first claim, including one that doesn't come from the
  // button.
  if (ClaimBtn && !ClaimBtn->interactable) return;
  const int gift = AdManager::instance ? AdManager::instance->WelcomeGiftReward : 0;
  if (CallbacksController::instance)
    CallbacksController::instance->AddCoins(gift, RewardDescType::WelcomeGift,
                                            RewardType::WelcomeGift);
  else
    bp::log::error("WelcomeGiftPage: no reward delivery in the boot scene; the gift is lost");
  // Disabled before Close, so the claim is already spent when the scene change begins.
  if (ClaimBtn) ClaimBtn->interactable = false;
  Close();
}

void WelcomeGiftPage::Close() {
  if (mg_page) mg_page->setActive(false);
  if (AdManager::instance) AdManager::instance->LoadFirstScene();
}
