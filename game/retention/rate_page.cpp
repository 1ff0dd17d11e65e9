/*
 * Runs two pop-ups, one asking for a star rating and one asking for a share, plus the small event
 * that tells listeners when a rating is finished. Open shows mg_page, resets what an earlier visit
 * left and drops the card in; a button handler then stores a "true" preference, may request coins
 * from AdManager, and closes. The rating handlers also raise RateSuccessCallBack between storing
 * the preference and hiding the page, so IsShowing still returns true while the listeners run.
 */
#include "game/retention/rate_page.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/remote_hosts.h"

namespace {
// Each key holds the text "true" once the player has acted. RateBtnHandler reads "IsRated" through
// its own literal, so the two spellings must change together.
const char* kRatedKey = "IsRated";
const char* kSharedKey = "IsFBShared";

/// Drops `popUp` in from 1000 units above its place (0.4 s, spring).
void dropIn(bp::GameObject* popUp) {
  if (!popUp) return;
  // An unfinished drop is stopped before the position is reset, or it would go on moving the card.
  // The reset gives the drop its resting place, so a card caught halfway, say at y 400, still
  // lands at 0.
  bp::tween::stopAll(*popUp);
  popUp->transform().setLocalPosition({0, 0, 0});
  bp::tween::moveLocalFrom(*popUp, {0, 1000, 0},
                           {.duration = 0.4f, .ease = bp::Ease::Spring, .axes = bp::Axes::Y});
}
}  // namespace

// Ids count up from 1 and are not handed out again after an unsubscribe, which leaves 0 free to
// mean no subscription, as RateBtnHandler uses it.
int RateSuccessEvent::subscribe(std::function<void()> fn) {
  subscribers_.emplace_back(next_, std::move(fn));
  return next_++;
}

// An id that is unknown or already removed matches no entry and changes nothing.
void RateSuccessEvent::unsubscribe(int id) {
  std::erase_if(subscribers_, [id](const auto& s) { return s.first == id; });
}

void RateSuccessEvent::raise() {
  // Walks a copy because a callback may change the live list and invalidate its iterators. Each
  // entry is looked up again just before its call, so if the first callback removes the second,
  // the second is not called. One added during the round waits for the next raise.
  const auto copy = subscribers_;
  for (const auto& [id, fn] : copy)
    if (std::any_of(subscribers_.begin(), subscribers_.end(),
                    [id = id](const auto& s) { return s.first == id; }))
      fn();
}

// ---- Rating -------------------------------------------------------------------------------

void RatePage::describe(bp::TypeBuilder<RatePage>& t) {
  t.field("mg_page", &RatePage::mg_page, "the whole pop-up (scrim and card), hidden at creation")
      .field("PopUp", &RatePage::PopUp, "the card that drops in")
      .field("FillStars", &RatePage::FillStars, "the filled-star images, first to fifth")
      .field("RateBtn", &RatePage::RateBtn, "button to the store page, shown for 4 or 5 stars")
      .field("ThankYouBtn", &RatePage::ThankYouBtn, "button that only thanks, for 1 to 3 stars")
      .field("Desc", &RatePage::Desc, "body text; AdManager::RateDesc when the game has one")
      .op("StarClick", &RatePage::StarClick)
      .op("ThankYouClick", &RatePage::ThankYouClick)
      .op("RateClick", &RatePage::RateClick)
      .op("Close", &RatePage::Close);
}

void RatePage::awake() {
  bp::setActive(mg_page, false);
}

bool RatePage::IsShowing() const {
  return mg_page && mg_page->activeSelf();
}

void RatePage::Open() {
  bp::setActive(mg_page, true);
  // Clears the choice of an earlier visit, so neither button shows until StarClick picks one.
  for (bp::GameObject* star : FillStars)
    bp::setActive(star, false);
  bp::setActive(RateBtn, false);
  bp::setActive(ThankYouBtn, false);
  if (Desc && AdManager::instance && !AdManager::instance->RateDesc.empty())
    Desc->text = AdManager::instance->RateDesc;
  dropIn(PopUp);
}

void RatePage::StarClick(int StarCount) {
  // Both go off first, so changing the choice from 5 stars to 2 does not leave two buttons
  // showing.
  bp::setActive(RateBtn, false);
  bp::setActive(ThankYouBtn, false);
  // Stars are indexed from 0: a StarCount of 3 lights 0, 1 and 2 and, being below 4, brings up the
  // thank-you button, while 4 lights one more and brings up the store button.
  for (size_t i = 0; i < FillStars.size(); ++i)
    bp::setActive(FillStars[i], static_cast<int>(i) < StarCount);
  bp::setActive(StarCount < 4 ? ThankYouBtn : RateBtn, true);
}

void RatePage::ThankYouClick() {
  if (auto* prefs = engine().service<bp::Prefs>()) prefs->setString(kRatedKey, "true");
  RateSuccessCallBack.raise();
  Close();
}

void RatePage::RateClick() {
  if (auto* prefs = engine().service<bp::Prefs>()) prefs->setString(kRatedKey, "true");
  if (auto* device = engine().service<bp::Device>())
    device->openUrl(std::string("market://details?id=") + RemoteHosts::kPackageId);
  if (AdManager::instance && AdManager::instance->RateCoins > 0)
    AdManager::instance->AddCoinsWithDelay(2.0f, AdManager::instance->RateCoins,
                                           RewardDescType::Rating);
  RateSuccessCallBack.raise();
  Close();
}

void RatePage::Close() {
  bp::setActive(mg_page, false);
}

// ---- Sharing ------------------------------------------------------------------------------

void SharePage::describe(bp::TypeBuilder<SharePage>& t) {
  t.field("mg_page", &SharePage::mg_page, "the whole pop-up (scrim and card), hidden at creation")
      .field("PopUp", &SharePage::PopUp, "the card that drops in")
      .field("CloseBtn", &SharePage::CloseBtn,
             "close button; grows in 2.5 s after the card and cannot be pressed before")
      .field("Desc", &SharePage::Desc, "body text; AdManager::ShareDesc when the game has one")
      .op("ShareClick", &SharePage::ShareClick)
      .op("allowClose", &SharePage::allowClose)
      .op("Close", &SharePage::Close);
}

void SharePage::awake() {
  bp::setActive(mg_page, false);
}

bool SharePage::IsShowing() const {
  return mg_page && mg_page->activeSelf();
}

void SharePage::Open() {
  bp::setActive(mg_page, true);
  if (Desc && AdManager::instance && !AdManager::instance->ShareDesc.empty())
    Desc->text = AdManager::instance->ShareDesc;
  dropIn(PopUp);
  if (CloseBtn) {
    bp::tween::stopAll(*CloseBtn);
    // Full size is restored before the growth starts, so a button stopped halfway by the line
    // above does not keep its partial scale.
    CloseBtn->transform().setLocalScale({1, 1, 1});
    bp::tween::scaleFrom(
        *CloseBtn, {0, 0, 1},
        {.duration = 0.5f, .delay = 2.5f, .ease = bp::Ease::Spring, .axes = bp::Axes::XY});
    // Neither a press nor the back key closes it before it has grown in.
    if (auto* button = CloseBtn->getComponent<bp::Button>()) button->setInteractable(false);
    // Matches the delay of the tween: presses are accepted as the growth begins, and full size is
    // reached at 2.5 + 0.5 = 3.0 s. Change the two delays together.
    invoke(&SharePage::allowClose, 2.5f);
  }
}

void SharePage::allowClose() {
  if (auto* button = CloseBtn ? CloseBtn->getComponent<bp::Button>() : nullptr)
    button->setInteractable(true);
}

void SharePage::ShareClick() {
  if (auto* prefs = engine().service<bp::Prefs>()) prefs->setString(kSharedKey, "true");
  if (AdManager::instance) {
    // Passes 0 coins because the payout is requested separately below, with the Sharing
    // description; passing ShareCoins here as well would ask for the reward twice.
    AdManager::instance->FacebookShare(0);
    if (AdManager::instance->ShareCoins > 0)
      AdManager::instance->AddCoinsWithDelay(2.0f, AdManager::instance->ShareCoins,
                                             RewardDescType::Sharing);
  }
  Close();
}

void SharePage::Close() {
  bp::setActive(mg_page, false);
}
