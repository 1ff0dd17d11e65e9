/*
 * Runs interstitials and rewarded videos over three interchangeable network slots and falls back
 * from one to another when an advert is not loaded. awake picks the behaviour string and builds
 * the networks, setNetworks attaches the listeners, and update ticks them; the Show methods take
 * the first ready slot, and onEvent reloads, retries, replaces or reports the result to AdManager.
 * interstitialSlot_ and videoSlot_ hold the slot whose advert is showing, or -1, and rewardFlag_
 * carries a reward from its event to the close.
 */
#include "game/monetisation/ad_controller.h"

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/store/prefs.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/ad_overlay.h"
#include "game/monetisation/desktop_ad_network.h"

namespace {
const char* kSettingKey = "DesktopAdNetworks";
const char* kPreviewKey = "DesktopAdPreview";
const char* kNotReady = "Video not ready to display";
const char* kNotReadyAdmob = "--------- Video not ready to display";
// Indexed by slot: entry i names networks_[i], so the order has to follow the slot constants.
const char* kNames[3] = {"ironSource", "AdMob", "third network"};
}  // namespace

AdController::~AdController() {
  if (AdOverlay::instance) AdOverlay::instance->Abandon();
}

void AdController::describe(bp::TypeBuilder<AdController>& t) {
  t.field("AdmobAdUnitID", &AdController::AdmobAdUnitID,
          "AdMob interstitial unit of the build; not used by the desktop networks")
      .field("AdmobRewardID", &AdController::AdmobRewardID,
             "AdMob rewarded-video unit of the build; not used by the desktop networks")
      .field("ThirdNetworkGameID", &AdController::ThirdNetworkGameID,
             "third network's game id of the build; not used by the desktop networks")
      .field("ThirdNetworkPlacementId", &AdController::ThirdNetworkPlacementId,
             "third network's placement of the build; not used by the desktop networks")
      .field("IronSourceID", &AdController::IronSourceID,
             "ironSource app key of the build; not used by the desktop networks")
      .field("mstr_desktopNetworks", &AdController::mstr_desktopNetworks,
             "desktop advert behaviour when no environment, saved setting or configuration sets "
             "one (e.g. \"all=ready@1\")")
      .op("RequestAdmobInterstitial", &AdController::RequestAdmobInterstitial)
      .op("LoadIronSourceInterstitial", &AdController::LoadIronSourceInterstitial)
      .op("RequestAdmobRewardBasedVideo", &AdController::RequestAdmobRewardBasedVideo)
      .op("ShowIronSourceInterstitial", &AdController::ShowIronSourceInterstitial)
      .op("ShowAdmobInterstitial", &AdController::ShowAdmobInterstitial)
      .op("ShowThirdNetworkAd", &AdController::ShowThirdNetworkAd)
      .op("ShowIronSourceRewardVideo", &AdController::ShowIronSourceRewardVideo)
      .op("ShowAdmobRewardBasedVideo", &AdController::ShowAdmobRewardBasedVideo)
      .op("ShowThirdNetworkRewardedVideoAd", &AdController::ShowThirdNetworkRewardedVideoAd);
}

// A non-empty BAYPARK_ADS wins over the saved setting, which wins over the component's own field.
// An empty variable counts as unset, whereas a saved key counts even if its text is empty. Either
// of the first two sets specFromSetting_, and ConfigureDesktopNetworks then leaves the networks
// alone.
void AdController::awake() {
  std::string behaviours = mstr_desktopNetworks;
  if (const char* env = std::getenv("BAYPARK_ADS"); env && *env) {
    behaviours = env;
    specFromSetting_ = true;
  } else if (auto* prefs = engine().service<bp::Prefs>(); prefs && prefs->hasKey(kSettingKey)) {
    behaviours = prefs->getString(kSettingKey);
    specFromSetting_ = true;
  }
  buildDesktopNetworks(behaviours);
  if (auto* prefs = engine().service<bp::Prefs>()) {
    preview_ = prefs->getString(kPreviewKey);
    if (!preview_.empty() && preview_ != "interstitial" && preview_ != "video") {
      bp::log::warn("setting \"{}\": \"{}\" is neither interstitial nor video; no preview",
                    kPreviewKey, preview_);
      preview_.clear();
    }
  }
}

void AdController::buildDesktopNetworks(const std::string& behaviours) {
  DesktopAdBehaviours b{};
  if (std::string err = ParseDesktopAdBehaviours(behaviours, b); !err.empty()) {
    bp::log::error(
        "AdController on \"{}\": desktop advert networks \"{}\": {}; every network "
        "fills after 1 s instead",
        gameObject().path(), behaviours, err);
    // Drops whatever the parser filled in before it failed, so a half-read string cannot leave a
    // mix of settings.
    b = DesktopAdBehaviours{};
  }
  // The lambda copies this pointer, so it stays usable after the function returns; the engine's
  // generator has to outlive the networks.
  bp::Random* random = &engine().random();
  std::array<std::unique_ptr<AdNetwork>, 3> nets;
  for (int i = 0; i < 3; ++i)
    nets[i] =
        std::make_unique<DesktopAdNetwork>(kNames[i], b[i], [random] { return random->value(); });
  setNetworks(std::move(nets));
}

std::string AdController::ConfigureDesktopNetworks(const std::string& behaviours) {
  // Starting from the current behaviours keeps whatever the parser leaves untouched. A malformed
  // string is reported even when a setting or the environment rules; a good one is then accepted
  // without being applied.
  DesktopAdBehaviours b{};
  for (int i = 0; i < 3; ++i)
    if (auto* d = dynamic_cast<DesktopAdNetwork*>(networks_[i].get())) b[i] = d->behaviour();
  if (std::string err = ParseDesktopAdBehaviours(behaviours, b); !err.empty()) return err;
  if (specFromSetting_) return {};
  for (int i = 0; i < 3; ++i)
    if (auto* d = dynamic_cast<DesktopAdNetwork*>(networks_[i].get())) d->setBehaviour(b[i]);
  return {};
}

// Listeners go in before the first load, so an event raised during load is not lost. Clearing the
// two enabled flags makes the next update see an already enabled third network as newly enabled
// and load its adverts.
void AdController::setNetworks(std::array<std::unique_ptr<AdNetwork>, 3> networks) {
  networks_ = std::move(networks);
  videoSlot_ = interstitialSlot_ = -1;
  thirdInterstitialEnabled_ = thirdRewardEnabled_ = false;
  for (int i = 0; i < 3; ++i)
    if (networks_[i])
      networks_[i]->setListener([this, i](AdFormat f, AdEvent e) { onEvent(i, f, e); });
  // ironSource's video loads by itself from the start.
  if (networks_[kIronSource]) networks_[kIronSource]->load(AdFormat::RewardedVideo);
}

void AdController::update() {
  const double now = time().unscaledTime;
  // The enabled third network keeps an advert of each kind loaded by itself: it loads when it
  // is enabled and after each advert closes, and a network that found none tries again after
  // its back-off (never once a frame).
  if (AdNetwork* third = networks_[kThird].get()) {
    if (IsEnableThirdNetworkInterstitial && !thirdInterstitialEnabled_)
      third->load(AdFormat::Interstitial);
    if (IsEnableThirdNetworkReward && !thirdRewardEnabled_) third->load(AdFormat::RewardedVideo);
  }
  // Last frame's switches are kept to spot the change from off to on: off, on, on loads once, and
  // turning the switch off and on again loads once more.
  thirdInterstitialEnabled_ = IsEnableThirdNetworkInterstitial;
  thirdRewardEnabled_ = IsEnableThirdNetworkReward;
  for (auto& n : networks_)
    if (n) n->tick(now);
  if (preview_ == "interstitial") {
    if (!previewAsked_) LoadIronSourceInterstitial();
    previewAsked_ = true;
    if (ready(kIronSource, AdFormat::Interstitial)) {
      preview_.clear();
      ShowIronSourceInterstitial();
    }
  } else if (preview_ == "video" && ready(kIronSource, AdFormat::RewardedVideo)) {
    // Cleared before showing, so the preview plays once. No request is needed here because
    // setNetworks already started ironSource's video load.
    preview_.clear();
    ShowIronSourceRewardVideo();
  }
}

bool AdController::ready(int slot, AdFormat f) const {
  return networks_[slot] && networks_[slot]->isReady(f);
}

bool AdController::thirdAllowed(AdFormat f) const {
  return f == AdFormat::Interstitial ? IsEnableThirdNetworkInterstitial
                                     : IsEnableThirdNetworkReward;
}

// ---- Loading ------------------------------------------------------------------------------

void AdController::RequestAdmobInterstitial() {
  if (networks_[kAdmob]) networks_[kAdmob]->load(AdFormat::Interstitial);
}

void AdController::LoadIronSourceInterstitial() {
  if (networks_[kIronSource]) networks_[kIronSource]->load(AdFormat::Interstitial);
}

void AdController::RequestAdmobRewardBasedVideo() {
  if (networks_[kAdmob]) networks_[kAdmob]->load(AdFormat::RewardedVideo);
}

// ---- Interstitials ------------------------------------------------------------------------

bool AdController::showInterstitialFrom(std::initializer_list<int> order) {
  if (interstitialSlot_ >= 0 || videoSlot_ >= 0) return false;
  for (int slot : order) {
    if (slot == kThird && !thirdAllowed(AdFormat::Interstitial)) continue;
    if (!ready(slot, AdFormat::Interstitial)) continue;
    // Taken before show, so a failure reported from inside show finds the slot and frees it; set
    // afterwards, the slot would stay taken and block later interstitials.
    interstitialSlot_ = slot;
    networks_[slot]->show(AdFormat::Interstitial);
    return true;
  }
  return false;
}

void AdController::ShowIronSourceInterstitial() {
  showInterstitialFrom({kIronSource, kAdmob, kThird});
}

void AdController::ShowAdmobInterstitial() {
  showInterstitialFrom({kAdmob, kIronSource, kThird});
}

// Names the third network alone, so nothing plays when it is switched off or empty; a replacement
// comes only from onEvent, after a failed display.
void AdController::ShowThirdNetworkAd() {
  if (!ready(kThird, AdFormat::Interstitial)) return;
  showInterstitialFrom({kThird});
}

// ---- Rewarded videos ----------------------------------------------------------------------

bool AdController::showVideoFrom(std::initializer_list<int> order) {
  // Does not check for a video already on screen; the Show methods do that first, and onEvent
  // frees videoSlot_ before calling.
  for (int slot : order) {
    if (slot == kThird && !thirdAllowed(AdFormat::RewardedVideo)) continue;
    if (!ready(slot, AdFormat::RewardedVideo)) continue;
    videoSlot_ = slot;
    networks_[slot]->show(AdFormat::RewardedVideo);
    return true;
  }
  return false;
}

namespace {
void toast(const char* text) {
  if (AdManager::instance) AdManager::instance->ShowToast(text);
}
}  // namespace

void AdController::ShowIronSourceRewardVideo() {
  if (videoOnScreen()) return;
  if (!showVideoFrom({kIronSource, kAdmob, kThird})) toast(kNotReady);
}

void AdController::ShowAdmobRewardBasedVideo() {
  if (videoOnScreen()) return;
  if (!showVideoFrom({kAdmob, kIronSource, kThird})) toast(kNotReadyAdmob);
}

void AdController::ShowThirdNetworkRewardedVideoAd() {
  if (videoOnScreen()) return;
  if (ready(kThird, AdFormat::RewardedVideo) && showVideoFrom({kThird})) return;
  // A third-network video that cannot play is replaced by ironSource, else AdMob.
  if (!showVideoFrom({kIronSource, kAdmob})) toast(kNotReady);
}

// ---- Events -------------------------------------------------------------------------------

void AdController::onEvent(int slot, AdFormat f, AdEvent e) {
  AdNetwork& net = *networks_[slot];
  bp::log::info("---------- {} {} {}", net.name(),
                f == AdFormat::Interstitial ? "interstitial" : "rewarded video",
                e == AdEvent::Loaded       ? "loaded"
                : e == AdEvent::LoadFailed ? "failed to load"
                : e == AdEvent::Opened     ? "opened"
                : e == AdEvent::Rewarded   ? "rewarded"
                : e == AdEvent::Closed     ? "closed"
                                           : "failed to show");
  if (f == AdFormat::Interstitial) {
    if (e == AdEvent::Closed || e == AdEvent::ShowFailed) {
      if (interstitialSlot_ == slot) interstitialSlot_ = -1;
      if (slot == kIronSource) LoadIronSourceInterstitial();
      if (slot == kAdmob) RequestAdmobInterstitial();
      if (slot == kThird && thirdAllowed(AdFormat::Interstitial)) net.load(AdFormat::Interstitial);
    }
    // Runs after the slot was freed above, since showInterstitialFrom refuses while one is taken.
    // Only the third network's failure leads here, so a failing replacement does not start another
    // round.
    if (e == AdEvent::ShowFailed && slot == kThird) {
      // A failed third-network display: AdMob if loaded, else ironSource if available.
      if (!showInterstitialFrom({kAdmob})) showInterstitialFrom({kIronSource});
    }
    return;
  }
  switch (e) {
    case AdEvent::Loaded:
      break;
    case AdEvent::LoadFailed:
      // One retry between closed videos: the first failure spends the permission and asks again,
      // the next one stops there. Clearing it before the request keeps a failure raised inside
      // load from looping. The close of a video from any of the networks restores it.
      if (slot == kAdmob && admobRetryAllowed_) {
        admobRetryAllowed_ = false;
        RequestAdmobRewardBasedVideo();
      }
      break;
    case AdEvent::Opened:
      rewardFlag_ = false;
      break;
    case AdEvent::Rewarded:
      rewardFlag_ = true;
      break;
    case AdEvent::Closed: {
      // Reward and close arrive as separate events, so the flag tells a rewarded video from one
      // closed early. Copying and resetting it, and freeing the slot, before AdManager is called
      // lets that call ask for another video without stale state.
      const bool rewarded = rewardFlag_;
      rewardFlag_ = false;
      videoSlot_ = -1;
      admobRetryAllowed_ = true;
      net.load(AdFormat::RewardedVideo);
      if (AdManager::instance) AdManager::instance->VideoWatchedSuccessfully(rewarded);
      break;
    }
    case AdEvent::ShowFailed:
      // A late failure from a slot that no longer holds the video must not free another network's.
      if (videoSlot_ != slot) break;
      videoSlot_ = -1;
      net.load(AdFormat::RewardedVideo);
      // Only the third network gets a replacement; videoSlot_ was reset above because
      // showVideoFrom stores the new slot there. The toast appears when neither ironSource nor
      // AdMob is ready.
      if (slot == kThird) {
        if (!showVideoFrom({kIronSource, kAdmob})) toast(kNotReady);
      } else {
        toast(slot == kAdmob ? kNotReadyAdmob : kNotReady);
      }
      break;
  }
}
