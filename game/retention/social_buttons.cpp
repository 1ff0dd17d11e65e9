/*
 * Connects social buttons to AdManager. SocialButtonHandler hooks the Button on its own object at
 * awake and passes presses to onClick, which the handlers fill with one AdManager call each. The
 * rate button also follows the "IsRated" preference and RatePage's success event, so it goes dead
 * once the player has rated. SocialBtnsController is a panel that offers one of four link buttons
 * at a time, taking turns through an index kept in the preferences and skipping links already
 * marked as used.
 */
#include "game/retention/social_buttons.h"

#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/monetisation/ad_manager.h"
#include "game/retention/rate_page.h"

namespace {
// May be null when no AdManager is live, so callers test it before use and a press then opens
// nothing.
AdManager* ads() {
  return AdManager::instance.get();
}

// Shared by the five link handlers so that their coin field has the same name and description; T
// must have a RewardCoins member.
template <class T>
void describeCoins(bp::TypeBuilder<T>& t) {
  t.field("RewardCoins", &T::RewardCoins, "coins paid 2 s after the link opens (0: none)");
}
}  // namespace

void SocialButtonHandler::awake() {
  // An object without a Button leaves button_ null, and the handler then stays idle.
  button_ = gameObject().getComponent<bp::Button>();
  if (button_) listener_ = button_->onClick.addListener([this] { onClick(); });
}

void SocialButtonHandler::onDestroy() {
  // The listener captures this, so it has to go before the component does; otherwise a later press
  // would call into a destroyed handler.
  if (button_ && listener_) button_->onClick.removeListener(listener_);
}

// ---- Rate button --------------------------------------------------------------------------

void RateBtnHandler::start() {
  const auto* prefs = engine().service<bp::Prefs>();
  // Covers a rating stored in an earlier session. A missing key reads as "false", and with no
  // preferences service the button stays usable.
  if (button_) button_->setInteractable(!prefs || prefs->getString("IsRated", "false") != "true");
}

void RateBtnHandler::onEnable() {
  // Covers a rating finished while this button is enabled, which start, having already run, would
  // not notice. The callback captures this, so onDisable must remove it.
  subscription_ = RatePage::RateSuccessCallBack.subscribe([this] {
    if (button_) button_->setInteractable(false);
  });
}

void RateBtnHandler::onDisable() {
  RatePage::RateSuccessCallBack.unsubscribe(subscription_);
  // Subscription ids start at 1, so 0 marks that none is held.
  subscription_ = 0;
}

void RateBtnHandler::onClick() {
  if (ads()) ads()->ShowRatePopUp();
}

// ---- Link buttons -------------------------------------------------------------------------

void FBShareHandler::describe(bp::TypeBuilder<FBShareHandler>& t) {
  describeCoins(t);
}
void FBShareHandler::onClick() {
  if (ads()) ads()->FacebookShare(RewardCoins);
}
void FBLikeHandler::describe(bp::TypeBuilder<FBLikeHandler>& t) {
  describeCoins(t);
}
void FBLikeHandler::onClick() {
  if (ads()) ads()->FBLike(RewardCoins);
}
void TwitterFollowHandler::describe(bp::TypeBuilder<TwitterFollowHandler>& t) {
  describeCoins(t);
}
void TwitterFollowHandler::onClick() {
  if (ads()) ads()->TwitterFollow(RewardCoins);
}
void InstagramFollowHandler::describe(bp::TypeBuilder<InstagramFollowHandler>& t) {
  describeCoins(t);
}
void InstagramFollowHandler::onClick() {
  if (ads()) ads()->InstagramFollow(RewardCoins);
}
void YoutubeSubscribeHandler::describe(bp::TypeBuilder<YoutubeSubscribeHandler>& t) {
  describeCoins(t);
}
void YoutubeSubscribeHandler::onClick() {
  if (ads()) ads()->YoutubeSubscribe(RewardCoins);
}

void ShowLBHandler::onClick() {
  if (ads()) ads()->ShowLeaderBoards();
}
void ShowAchHandler::onClick() {
  if (ads()) ads()->ShowAchievements();
}

// ---- Follow-us panel ----------------------------------------------------------------------

void SocialBtnsController::describe(bp::TypeBuilder<SocialBtnsController>& t) {
  t.field("mg_panel", &SocialBtnsController::mg_panel, "the panel Close hides")
      .field("FacebookBtn", &SocialBtnsController::FacebookBtn, "like-our-page button")
      .field("YoutubeBtn", &SocialBtnsController::YoutubeBtn, "subscribe-to-our-channel button")
      .field("TwitterBtn", &SocialBtnsController::TwitterBtn, "follow-us button")
      .field("InstagramBtn", &SocialBtnsController::InstagramBtn, "follow-our-photos button")
      .field("FBCoinsTxt", &SocialBtnsController::FBCoinsTxt, "coin label of the Facebook button")
      .field("YoutubeCoinsTxt", &SocialBtnsController::YoutubeCoinsTxt,
             "coin label of the YouTube button")
      .field("TwitterCoinsTxt", &SocialBtnsController::TwitterCoinsTxt,
             "coin label of the Twitter button")
      .field("InstagramCoinsTxt", &SocialBtnsController::InstagramCoinsTxt,
             "coin label of the Instagram button")
      .field("FBRewardCoins", &SocialBtnsController::FBRewardCoins, "coins for liking the page")
      .field("YoutubeRewardCoins", &SocialBtnsController::YoutubeRewardCoins,
             "coins for subscribing to the channel")
      .field("TwitterRewardCoins", &SocialBtnsController::TwitterRewardCoins,
             "coins for following the profile")
      .field("InstagramRewardCoins", &SocialBtnsController::InstagramRewardCoins,
             "coins for following the photo profile")
      .op("Open", &SocialBtnsController::Open)
      .op("Close", &SocialBtnsController::Close)
      .op("FacebookClick", &SocialBtnsController::FacebookClick)
      .op("YoutubeClick", &SocialBtnsController::YoutubeClick)
      .op("TwitterClick", &SocialBtnsController::TwitterClick)
      .op("InstagramClick", &SocialBtnsController::InstagramClick);
}

void SocialBtnsController::onEnable() {
  Open();
}

// Runs on each enable and can also be called by name. Every call goes through chooseNext and so
// moves the saved turn on, which means that opening the panel twice normally offers two different
// links.
void SocialBtnsController::Open() {
  bp::setActive(mg_panel, true);
  const std::pair<bp::Text*, int> labels[] = {{FBCoinsTxt, FBRewardCoins},
                                              {YoutubeCoinsTxt, YoutubeRewardCoins},
                                              {TwitterCoinsTxt, TwitterRewardCoins},
                                              {InstagramCoinsTxt, InstagramRewardCoins}};
  for (const auto& [label, coins] : labels)
    if (label) label->text = std::to_string(coins);
  chooseNext();
}

void SocialBtnsController::Close() {
  bp::setActive(mg_panel, false);
}

void SocialBtnsController::chooseNext() {
  // The two arrays run in parallel: position i of one belongs to position i of the other, and the
  // saved turn is such a position. Reordering them would change what a stored turn points to.
  const std::array<bp::GameObject*, 4> buttons = {FacebookBtn, YoutubeBtn, TwitterBtn,
                                                  InstagramBtn};
  const std::array<const char*, 4> keys = {"FacebookUsed", "YoutubeUsed", "TwitterUsed",
                                           "InstagramUsed"};
  // Hiding all four first means that the early returns below leave the panel without a link
  // button.
  for (bp::GameObject* b : buttons)
    bp::setActive(b, false);
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs) return;
  auto done = [&](int i) { return prefs->getString(keys[i], "false") == "true"; };
  // Besides ending the offer when all links are used, this guarantees that the search loop below
  // finds a free one and stops.
  if (done(0) && done(1) && done(2) && done(3)) return;
  int at = prefs->getInt("ScocialBtnType", 0);
  // A stored value outside 0 to 3 would index past the arrays, so it falls back to the first
  // button.
  if (at < 0 || at > 3) at = 0;
  // With a saved turn of 3, Instagram used and Facebook not, at goes from 3 to (3 + 1) % 4 = 0,
  // Facebook is shown and 1 is stored for next time. If only one link is left, it is shown again
  // on every call.
  while (done(at))
    at = (at + 1) % 4;
  bp::setActive(buttons[at], true);
  prefs->setInt("ScocialBtnType", (at + 1) % 4);
}

// The four click methods share one order: the link call first, then chooseNext, so a used mark
// stored during the call already counts in the choice. This class only reads those marks. The
// panel moves on even when no AdManager is live.
void SocialBtnsController::FacebookClick() {
  if (ads()) ads()->FBLike(FBRewardCoins);
  chooseNext();
}
void SocialBtnsController::YoutubeClick() {
  if (ads()) ads()->YoutubeSubscribe(YoutubeRewardCoins);
  chooseNext();
}
void SocialBtnsController::TwitterClick() {
  if (ads()) ads()->TwitterFollow(TwitterRewardCoins);
  chooseNext();
}
void SocialBtnsController::InstagramClick() {
  if (ads()) ads()->InstagramFollow(InstagramRewardCoins);
  chooseNext();
}
