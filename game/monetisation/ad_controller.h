// AdController: the advert adapter. It wraps the three advert networks (ironSource, AdMob and a
// third network) and is driven by AdManager; nothing else talks to a network.
//
// Rules it keeps (the same whichever networks sit behind it):
// - ironSource and AdMob, when they have nothing ready, try each other and then the third
//   network (only when AdManager has enabled it); the third network shows only when ready, and
//   a third-network display that fails is replaced by AdMob if loaded, else ironSource.
// - A rewarded-video request is ignored while a video is on screen. When no network has a video
//   ready the player sees the toast "Video not ready to display" (ironSource first) or
//   "--------- Video not ready to display" (AdMob first) and no outcome is reported.
// - The reward flag is cleared when a video opens and set when the network reports the reward;
//   at closing AdManager::VideoWatchedSuccessfully gets it, then that network loads its next
//   video. A failed AdMob video load is retried once at once; the retry is allowed again after
//   the next video that closes.
// - Interstitials load again after they close; ironSource's video and the enabled third
//   network load by themselves. A desktop network that found no advert tries again after a
//   back-off (5 s, doubling up to 2 min), as the real clients do.
//
// Desktop builds fill the three slots with DesktopAdNetwork from the behaviour list in force
// (BAYPARK_ADS, else the saved setting "DesktopAdNetworks", else the configuration document's
// "DesktopAds", else `mstr_desktopNetworks`). Tests may put their own networks in with
// setNetworks(). The saved setting "DesktopAdPreview" ("interstitial" or "video") shows one
// advert of that kind as soon as ironSource has loaded it, so a designer (or a screenshot) can
// look at the overlays without playing to them. Main thread only; network events arrive in this
// component's update.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/ad_network.h"

class AdController : public bp::Component {
 public:
  static inline bp::LiveInstance<AdController> instance;
  AdController() { instance.bind(this); }
  ~AdController() override;

  /// \name Identifiers of the build (scene content; unused by the desktop networks)
  ///@{
  std::string AdmobAdUnitID;
  std::string AdmobRewardID;
  std::string ThirdNetworkGameID;
  std::string ThirdNetworkPlacementId;
  std::string IronSourceID;
  ///@}
  /// Desktop network behaviour when nothing else sets it (see DesktopAdNetwork).
  std::string mstr_desktopNetworks = "all=ready@1";

  /// Set by AdManager when a rotation list holds 3: the third network may be used.
  bool IsEnableThirdNetworkInterstitial = false;
  bool IsEnableThirdNetworkReward = false;

  static void describe(bp::TypeBuilder<AdController>& t);

  /// \name Operations AdManager relies on
  ///@{
  void RequestAdmobInterstitial();
  void LoadIronSourceInterstitial();
  void RequestAdmobRewardBasedVideo();
  void ShowIronSourceInterstitial();
  void ShowAdmobInterstitial();
  void ShowThirdNetworkAd();
  void ShowIronSourceRewardVideo();
  void ShowAdmobRewardBasedVideo();
  void ShowThirdNetworkRewardedVideoAd();
  ///@}

  /// \name Set-up
  ///@{
  /// Network slots: 0 ironSource, 1 AdMob, 2 third network.
  static constexpr int kIronSource = 0, kAdmob = 1, kThird = 2;
  /// Replaces the three networks (Android SDK wrappers, test networks).
  void setNetworks(std::array<std::unique_ptr<AdNetwork>, 3> networks);
  AdNetwork* network(int slot) const { return networks_[slot].get(); }
  /// Applies a desktop behaviour list from the configuration document, unless the environment
  /// or the saved setting chose one. Returns an error naming the bad piece, or empty.
  std::string ConfigureDesktopNetworks(const std::string& behaviours);
  /// True while a rewarded video is on screen (or being opened).
  bool videoOnScreen() const { return videoSlot_ >= 0; }
  ///@}

 protected:
  void awake() override;
  void update() override;

 private:
  bool ready(int slot, AdFormat f) const;
  bool thirdAllowed(AdFormat f) const;
  bool showInterstitialFrom(std::initializer_list<int> order);
  bool showVideoFrom(std::initializer_list<int> order);
  void onEvent(int slot, AdFormat f, AdEvent e);
  void buildDesktopNetworks(const std::string& behaviours);

  std::array<std::unique_ptr<AdNetwork>, 3> networks_;
  int videoSlot_ = -1;         // network whose video is on screen, or -1
  int interstitialSlot_ = -1;  // network whose interstitial is on screen, or -1
  bool rewardFlag_ = false;
  bool admobRetryAllowed_ = true;
  bool specFromSetting_ = false;
  std::string preview_;  // "interstitial", "video" or "" (shown, or none asked for)
  bool previewAsked_ = false;
  // The third network's switches as last seen (it loads when one turns on).
  bool thirdInterstitialEnabled_ = false;
  bool thirdRewardEnabled_ = false;
};
