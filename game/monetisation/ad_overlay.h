// AdOverlay: the full-screen advert the desktop advert networks show over the game.
//
// An interstitial is a house advert (one of the studio's own cars and levels, picked in turn
// from `HouseAds`) whose close button appears after `mf_closeDelay` seconds. A rewarded video
// runs `mf_videoSeconds` with a progress bar and a skip button (closing it early: no reward);
// at the end the reward is granted and the close button appears. All times are real
// (unscaled) seconds, so a paused game can still watch a video. One advert at a time.
//
// Lives on the boot scene's keep-alive canvas; `instance` is the live overlay. Scene content
// (every field set in the scene): the screen object shown while an advert is up, its texts, the
// progress bar and the two buttons, which call CloseClick and SkipClick.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
class Text;
}  // namespace bp

class AdOverlay : public bp::Component {
 public:
  static inline bp::LiveInstance<AdOverlay> instance;
  AdOverlay() { instance.bind(this); }

  bp::GameObject* mg_screen = nullptr;
  bp::Text* mtext_network = nullptr;
  bp::Text* mtext_title = nullptr;
  bp::Text* mtext_body = nullptr;
  /// The house advert's picture.
  bp::Image* mImg_picture = nullptr;
  bp::Image* mImg_progress = nullptr;
  bp::GameObject* mg_progressBar = nullptr;
  bp::GameObject* mg_closeBtn = nullptr;
  bp::GameObject* mg_skipBtn = nullptr;
  /// House adverts, each "Title|Body|picture" (the picture an asset path; optional).
  std::vector<std::string> HouseAds;
  float mf_closeDelay = 3.0f;
  float mf_videoSeconds = 15.0f;

  static void describe(bp::TypeBuilder<AdOverlay>& t);

  /// Shows a house advert for network `network`; `closed` runs once when the player closes it.
  void ShowInterstitial(const std::string& network, std::function<void()> closed);
  /// Plays a rewarded video; `closed(rewarded)` runs once when it closes.
  void ShowRewardedVideo(const std::string& network, std::function<void(bool)> closed);
  /// The close button (allowed once it shows).
  void CloseClick();
  /// The skip button of a rewarded video: closes it without the reward.
  void SkipClick();
  /// True while an advert is on screen.
  bool busy() const { return kind_ != Kind::None; }
  bool showingVideo() const { return kind_ == Kind::Video; }
  bool closeAllowed() const;
  /// Forgets the pending callback without calling it (the networks are going away).
  void Abandon();

 protected:
  void awake() override;
  void update() override;

 private:
  enum class Kind { None, Interstitial, Video };
  void open(Kind kind, const std::string& network);
  void finish(bool rewarded);
  Kind kind_ = Kind::None;
  double shownAt_ = 0.0;
  bool rewardEarned_ = false;
  int nextHouseAd_ = 0;
  std::function<void()> interstitialClosed_;
  std::function<void(bool)> videoClosed_;
};
