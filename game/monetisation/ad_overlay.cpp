/*
 * Drives the one advert on screen as a small state machine kept in kind_. A show call stores the
 * caller's callback and goes through open(), which fills the screen and restarts the clock;
 * update() then moves the progress bar and reveals the close button. CloseClick and SkipClick end
 * the advert through finish(), which runs the callback, while Abandon() drops it. Times are
 * measured from shownAt_ on the unscaled clock.
 */
#include "game/monetisation/ad_overlay.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void AdOverlay::describe(bp::TypeBuilder<AdOverlay>& t) {
  t.field("mg_screen", &AdOverlay::mg_screen,
          "the full-screen advert, hidden while no advert shows")
      .field("mtext_network", &AdOverlay::mtext_network, "name of the network showing the advert")
      .field("mtext_title", &AdOverlay::mtext_title, "advert's title")
      .field("mtext_body", &AdOverlay::mtext_body, "advert's text")
      .field("mImg_picture", &AdOverlay::mImg_picture, "house advert's picture")
      .field("mImg_progress", &AdOverlay::mImg_progress, "rewarded video's progress bar fill")
      .field("mg_progressBar", &AdOverlay::mg_progressBar,
             "rewarded video's progress bar, shown during a video")
      .field("mg_closeBtn", &AdOverlay::mg_closeBtn,
             "close button, shown after mf_closeDelay (interstitial) or at the end of a video")
      .field("mg_skipBtn", &AdOverlay::mg_skipBtn,
             "skip button of a rewarded video: closes it without the reward")
      .field("HouseAds", &AdOverlay::HouseAds,
             "house adverts shown in turn, each \"Title|Body|picture\" (picture: an asset path; "
             "optional)")
      .field("mf_closeDelay", &AdOverlay::mf_closeDelay, bp::unit::s,
             "real time before an interstitial's close button appears")
      .field("mf_videoSeconds", &AdOverlay::mf_videoSeconds, bp::unit::s,
             "real time a rewarded video runs before its reward")
      .op("CloseClick", &AdOverlay::CloseClick)
      .op("SkipClick", &AdOverlay::SkipClick);
}

void AdOverlay::awake() {
  if (mg_screen) mg_screen->setActive(false);
}

void AdOverlay::open(Kind kind, const std::string& network) {
  kind_ = kind;
  shownAt_ = time().unscaledTime;
  rewardEarned_ = false;
  if (mg_screen) mg_screen->setActive(true);
  // Hidden again for each advert, because update() reveals the button only while it is inactive.
  if (mg_closeBtn) mg_closeBtn->setActive(false);
  if (mg_skipBtn) mg_skipBtn->setActive(kind == Kind::Video);
  if (mg_progressBar) mg_progressBar->setActive(kind == Kind::Video);
  if (mImg_progress) mImg_progress->setFillAmount(0.0f);
  if (mtext_network)
    mtext_network->text = (kind == Kind::Video ? "Rewarded video - " : "Advert - ") + network;
  std::string title = "Baypark";
  std::string body;
  std::string picture;
  if (!HouseAds.empty()) {
    // The counter runs on across adverts of both kinds and the remainder picks the entry: with
    // three adverts, counts 0, 1, 2, 3 pick entries 0, 1, 2, 0.
    const std::string& ad = HouseAds[nextHouseAd_ % HouseAds.size()];
    ++nextHouseAd_;
    // An entry without a bar is all title, since substr(0, npos) takes the whole string.
    const size_t bar = ad.find('|');
    title = ad.substr(0, bar);
    if (bar != std::string::npos) {
      const size_t bar2 = ad.find('|', bar + 1);
      // For "Fast cars|Race today|car.png" the bars are at 9 and 20, so the body is 20 - 9 - 1 =
      // 10 characters from position 10.
      body = ad.substr(bar + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar - 1);
      if (bar2 != std::string::npos) picture = ad.substr(bar2 + 1);
    }
  }
  // An entry without a picture hides the image object; the next one that has a picture turns it on
  // again.
  if (mImg_picture) {
    mImg_picture->sprite = picture;
    mImg_picture->gameObject().setActive(!picture.empty());
  }
  if (mtext_title) mtext_title->text = title;
  if (mtext_body)
    mtext_body->text = kind == Kind::Video ? body + "\nWatch to the end for your reward" : body;
  bp::log::info("---------- {} on screen ({})",
                kind == Kind::Video ? "rewarded video" : "interstitial", network);
}

void AdOverlay::ShowInterstitial(const std::string& network, std::function<void()> closed) {
  interstitialClosed_ = std::move(closed);
  videoClosed_ = nullptr;
  open(Kind::Interstitial, network);
}

void AdOverlay::ShowRewardedVideo(const std::string& network, std::function<void(bool)> closed) {
  videoClosed_ = std::move(closed);
  interstitialClosed_ = nullptr;
  open(Kind::Video, network);
}

// An interstitial goes by elapsed time, a video only by rewardEarned_, which update() sets.
bool AdOverlay::closeAllowed() const {
  if (kind_ == Kind::None) return false;
  const double shown = time().unscaledTime - shownAt_;
  return kind_ == Kind::Video ? rewardEarned_ : shown >= mf_closeDelay;
}

void AdOverlay::update() {
  if (kind_ == Kind::None) return;
  const double shown = time().unscaledTime - shownAt_;
  if (kind_ == Kind::Video && !rewardEarned_) {
    // A length of zero or less counts as finished at once, which also avoids dividing by zero; 6 s
    // of a 15 s video gives 0.4.
    const float f = mf_videoSeconds > 0.0f ? static_cast<float>(shown / mf_videoSeconds) : 1.0f;
    if (mImg_progress) mImg_progress->setFillAmount(std::min(f, 1.0f));
    if (f >= 1.0f) {
      // Only marks the reward as earned; the caller hears of it when CloseClick passes it to
      // finish().
      rewardEarned_ = true;
      if (mg_skipBtn) mg_skipBtn->setActive(false);
    }
  }
  if (mg_closeBtn && !mg_closeBtn->activeSelf() && closeAllowed()) mg_closeBtn->setActive(true);
}

void AdOverlay::CloseClick() {
  if (!closeAllowed()) return;
  finish(kind_ == Kind::Video && rewardEarned_);
}

void AdOverlay::SkipClick() {
  if (kind_ != Kind::Video || rewardEarned_) return;
  finish(false);
}

// Clears the state and moves the callbacks out before calling either, so that a callback may start
// another advert: clearing afterwards would wipe out the new advert's kind and callback.
void AdOverlay::finish(bool rewarded) {
  const Kind kind = kind_;
  kind_ = Kind::None;
  if (mg_screen) mg_screen->setActive(false);
  auto interstitial = std::move(interstitialClosed_);
  auto video = std::move(videoClosed_);
  interstitialClosed_ = nullptr;
  videoClosed_ = nullptr;
  if (kind == Kind::Interstitial && interstitial) interstitial();
  if (kind == Kind::Video && video) video(rewarded);
}

void AdOverlay::Abandon() {
  interstitialClosed_ = nullptr;
  videoClosed_ = nullptr;
  if (kind_ != Kind::None && mg_screen) mg_screen->setActive(false);
  kind_ = Kind::None;
}
