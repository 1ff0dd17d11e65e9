/*
 * Schedules interstitials and rewarded videos from the page reports that screens send, and runs
 * the first steps of a launch up to the loading of the menu. A report reaches RunActions, which
 * asks AdController to load adverts ahead of need and queues ShowAd after a page-specific delay.
 * Two cursors, one per rotation list, choose the network; they start at -1, must be placed by
 * SetInitialAdIndex before anything can show, and move on after an attempt. LastAdShownTime is
 * shared by requesting and showing, so both measure the same gap. A video's outcome comes back
 * through VideoWatchedSuccessfully and goes either to the stored callback or to
 * CallbacksController.
 */
#include "game/monetisation/ad_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/device.h"
#include "engine/platform/toasts.h"
#include "engine/store/prefs.h"
#include "game/monetisation/ad_controller.h"
#include "game/monetisation/callbacks_controller.h"
#include "game/monetisation/framework_hooks.h"
#include "game/monetisation/lc_more_games.h"
#include "game/monetisation/remote_hosts.h"
#include "game/monetisation/web_view_controller.h"

namespace {
// These names are stored on the player's device. Renaming one makes an existing installation look
// new for that entry: the gift would be offered again, or the launch count would restart at 0.
const char* kWelcomeGiftKey = "IsGotWelcomeGift";
const char* kSessionKey = "SessionCount";
const char* kRatedKey = "IsRated";
const char* kSharedKey = "IsFBShared";

bool contains(const std::vector<int>& list, int v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}
}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a category
// added without a file name. A number outside the enum falls through to the empty result, which
// awake() turns into an empty MenuAdUrl instead of a bare folder address.
std::string MenuAdFileName(GameCategory category) {
  switch (category) {
    case GameCategory::Driving:
      return "Driving.xml";
    case GameCategory::Simulation:
      return "Simulation.xml";
    case GameCategory::Action:
      return "Action.xml";
    case GameCategory::Racing:
      return "Racing.xml";
    case GameCategory::Casual:
      return "Casual.xml";
    case GameCategory::Tapping:
      return "Tapping.xml";
    case GameCategory::Match3:
      return "Match3.xml";
    case GameCategory::Other:
      return "Innovative.xml";
  }
  return {};
}

// Registers the values a scene can set and the operations offered by name. Runtime state such as
// the cursors and the pending callback is left out, and so is AdInPages, which starts from its
// default in the header.
void AdManager::describe(bp::TypeBuilder<AdManager>& t) {
  t.field("Loading", &AdManager::Loading,
          "loading overlay shown while the boot scene waits and until the menu has loaded")
      .field("Game_Category", &AdManager::Game_Category,
             "game category; picks the promotion document fetched at boot")
      .field("mf_bootWait", &AdManager::mf_bootWait, bp::unit::s,
             "longest wait in the boot scene for the promotion image before the menu opens")
      .field("RotationAdsList", &AdManager::RotationAdsList,
             "advert networks for interstitials, in the order tried: 1 ironSource, 2 AdMob, 3 "
             "third network (0 none)")
      .field("RotationVideoAdsList", &AdManager::RotationVideoAdsList,
             "advert networks for rewarded videos, in the same codes and order")
      .field("AdDelay", &AdManager::AdDelay, bp::unit::s, "least time between two interstitials")
      .field("LcAdDelay", &AdManager::LcAdDelay, bp::unit::s,
             "wait from a level's completion to its interstitial")
      .field("LfAdDelay", &AdManager::LfAdDelay, bp::unit::s,
             "wait from a level's failure to its interstitial")
      .field("PreLfAdDelay", &AdManager::PreLfAdDelay, bp::unit::s,
             "wait from the pre-fail offer to its interstitial")
      .field("LsAdDelay", &AdManager::LsAdDelay, bp::unit::s,
             "wait from the level selection or garage opening to its interstitial")
      .field("RatingPopInLevels", &AdManager::RatingPopInLevels,
             "levels after whose completion the rating pop-up is offered (once, until rated)")
      .field("SharingPopInLevels", &AdManager::SharingPopInLevels,
             "levels after whose completion the sharing pop-up is offered")
      .field("PopUpDelayTime", &AdManager::PopUpDelayTime, bp::unit::s,
             "wait before the rating or sharing pop-up opens")
      .field("RateCoins", &AdManager::RateCoins, "cash paid for rating the game")
      .field("ShareCoins", &AdManager::ShareCoins, "cash paid for sharing the game")
      .field("RateDesc", &AdManager::RateDesc, "text of the rating pop-up")
      .field("ShareDesc", &AdManager::ShareDesc, "text of the sharing pop-up")
      .field("ShareUrl", &AdManager::ShareUrl, "link the share button copies")
      .field("FacebookPageUrl", &AdManager::FacebookPageUrl,
             "the studio's social-network page (the like button)")
      .field("TwitterProfileUrl", &AdManager::TwitterProfileUrl,
             "the studio's short-message profile (the follow button)")
      .field("InstagramProfileUrl", &AdManager::InstagramProfileUrl,
             "the studio's photo-sharing profile (the follow button)")
      .field("YoutubeChannelUrl", &AdManager::YoutubeChannelUrl,
             "the studio's video channel (the subscribe button)")
      .field("SocialBtns", &AdManager::SocialBtns, "the follow-us panel's object")
      .field("WelcomeGiftReward", &AdManager::WelcomeGiftReward,
             "cash of the first launch's welcome gift")
      .field("RewardToWatchAnotherVideo", &AdManager::RewardToWatchAnotherVideo,
             "cash paid by the coins pop-up's watch-again video")
      .field("menuAdDelay", &AdManager::menuAdDelay, bp::unit::s,
             "wait before the menu's promotion page opens (a negative one counts as 0)")
      .op("LoadFirstScene", &AdManager::LoadFirstScene)
      .op("RequestAd", &AdManager::RequestAd)
      .op("RequestAdWithDelay", &AdManager::RequestAdWithDelay)
      .op("ShowAd", &AdManager::ShowAd)
      .op("RequestRewardVideo", &AdManager::RequestRewardVideo)
      .op("SetInitialAdIndex", &AdManager::SetInitialAdIndex)
      .op("ShowRatePopUp", &AdManager::ShowRatePopUp)
      .op("ShowSharePopUp", &AdManager::ShowSharePopUp)
      .op("ShowToast", &AdManager::ShowToast)
      .op("FacebookShare", &AdManager::FacebookShare)
      .op("FBLike", &AdManager::FBLike)
      .op("TwitterFollow", &AdManager::TwitterFollow)
      .op("InstagramFollow", &AdManager::InstagramFollow)
      .op("YoutubeSubscribe", &AdManager::YoutubeSubscribe)
      .op("ShowSocialBtns", &AdManager::ShowSocialBtns)
      .op("HideSocialBtns", &AdManager::HideSocialBtns)
      .op("ShowLCMoreGames", &AdManager::ShowLCMoreGames)
      .op("HideLCMoreGames", &AdManager::HideLCMoreGames)
      .op("ShowMoreGames", &AdManager::ShowMoreGames)
      .op("ShowExitView", &AdManager::ShowExitView)
      .op("ShowLeaderBoards", &AdManager::ShowLeaderBoards)
      .op("ShowAchievements", &AdManager::ShowAchievements);
}

bp::Prefs* AdManager::prefs() const {
  return engine().service<bp::Prefs>();
}

// Scaled time stands still while the time scale is 0, so a paused game does not use up the gap
// between interstitials.
float AdManager::now() const {
  return static_cast<float>(time().time);
}

void AdManager::awake() {
  // Puts the last attempt one full gap in the past, so the first advert is due at time 0 (-90 +
  // 90). If AdDelay is raised to 120 afterwards, the first one becomes due at 30 s.
  LastAdShownTime = -static_cast<float>(AdDelay);
  const RemoteHosts hosts = ResolveRemoteHosts(engine());
  AllCommonUrl = hosts.allCommonUrl;
  const std::string file = MenuAdFileName(Game_Category);
  MenuAdUrl = file.empty() ? std::string() : hosts.categoryFolderUrl + file;
}

void AdManager::onEnable() {
  // The handler captures this component, so the id is kept for onDisable to remove it; otherwise
  // the engine would go on calling a disabled or destroyed object. An id of 0 means nothing is
  // registered.
  sceneLoadedId_ = engine().onSceneLoaded([this](bp::Scene& s) { OnSceneLoaded(s); });
}

void AdManager::onDisable() {
  if (sceneLoadedId_) engine().removeSceneLoaded(sceneLoadedId_);
  sceneLoadedId_ = 0;
}

void AdManager::start() {
  // The boot sequence belongs to the boot scene; a scheduler made elsewhere (a test's double,
  // a scene opened by name) only schedules.
  if (!engine().hasActiveScene() || engine().activeScene().buildIndex() != 0) return;
  if (auto* device = engine().service<bp::Device>()) device->setSleepTimeout(-1);
  showLoading(true);
  LoadFirstScene();
  if (bp::Prefs* p = prefs()) {
    // SessionCount keeps the value from before this launch while the stored one moves on: a stored
    // 4 leaves 4 here and writes 5.
    SessionCount = p->getInt(kSessionKey, 0);
    p->setInt(kSessionKey, SessionCount + 1);
  }
  gameObject().setName("AdManager");
  // Only the boot path places the cursors. A scheduler started elsewhere keeps them at -1, and
  // ShowAd and the video requests then show nothing until SetInitialAdIndex is called.
  SetInitialAdIndex();
}

void AdManager::showLoading(bool show) {
  if (Loading) Loading->setActive(show);
}

// Runs twice on a first launch: once from start(), which writes the key and opens the gift, and
// again when the gift page closes, when the key exists and the menu branch is taken. Only the
// key's presence counts, not its text. Without a Prefs service there is no key to find, so the
// gift branch is taken.
void AdManager::LoadFirstScene() {
  showLoading(false);
  bp::Prefs* p = prefs();
  if (p && p->hasKey(kWelcomeGiftKey)) {
    if (IsMenuLoaded) return;
    showLoading(true);
    // A promotion image that is already there removes the reason to wait, so the delay drops from
    // mf_bootWait to 0.
    OpenMenuScene(menuAdImg.empty() ? mf_bootWait : 0.0f, false);
    return;
  }
  // Written before the page opens: a launch ended while the gift shows never offers it again.
  if (p) p->setString(kWelcomeGiftKey, "true");
  if (WelcomeGiftOffer::live()) {
    WelcomeGiftOffer::live()->Open();
  } else {
    bp::log::warn("---------- no welcome gift page in the boot scene; opening the menu");
    showLoading(true);
    OpenMenuScene(mf_bootWait, false);
  }
}

void AdManager::OpenMenuScene(float waitTime, bool IsFromXml) {
  startRoutine(openMenuAfter(waitTime, IsFromXml));
}

bp::Routine AdManager::openMenuAfter(float waitTime, bool fromXml) {
  bp::log::info("-------- CallToOpenMenuScene IsFromXml={}", fromXml);
  if (waitTime > 0.0f) co_await bp::WaitForSeconds{waitTime};
  // Checked after the wait, not before it, because another request may have finished meanwhile.
  // With an 8 s request pending and a 0 s one arriving, the second loads the menu and the first
  // wakes up, sees the flag and ends.
  if (IsMenuLoaded) co_return;
  IsMenuLoaded = true;
  ++menuLoads_;
  engine().loadScene(1);
}

void AdManager::OnSceneLoaded(bp::Scene& scene) {
  if (scene.buildIndex() != 1) return;
  showLoading(false);
  // The image must have arrived by the time the menu loads. If it has not, IsMenuAdOpened stays
  // false, so a later return to the menu can still open the page.
  if (AdInPages[0] == 1 && !menuAdImg.empty() && !IsMenuAdOpened && MenuPromotion::live()) {
    MenuPromotion::live()->Open();
    IsMenuAdOpened = true;
  }
}

// ---- Page reports -------------------------------------------------------------------------

void AdManager::RunActions(PageType page, int level, int score) {
  bp::log::info("----- RunActions pageType={}", bp::enumName(page));
  // A switch holds its own position plus one, so a 0 or a misplaced number reads as off. The
  // defaults {1, 0, 0, 4, 0, 6} turn on 0, 3 and 5: promotion page, level complete and level
  // failed.
  auto on = [this](int i) { return AdInPages[i] == i + 1; };
  switch (page) {
    case PageType::Menu:
      if (GameServices::live()) GameServices::live()->CheckAutoSignIn();
      // Loads ahead for the level selection and the garage, the pages with switches 1 and 2,
      // because their own reports only show an advert and do not request one.
      if (on(1) || on(2)) RequestAd();
      RequestRewardVideo();
      break;
    case PageType::LvlSelection:
      RequestRewardVideo();
      if (on(1)) invoke(&AdManager::ShowAd, LsAdDelay);
      break;
    case PageType::Upgrade:
      RequestRewardVideo();
      if (on(2)) invoke(&AdManager::ShowAd, LsAdDelay);
      break;
    case PageType::InGame:
      RequestRewardVideo();
      // The level's three possible endings only show adverts, so the load is asked for while the
      // level is being played.
      if (on(3) || on(4) || on(5)) RequestAd();
      break;
    case PageType::LC:
      // The result is not used: the pop-up and the interstitial are scheduled independently, each
      // with its own delay, and one does not hold back the other.
      CheckAndDisplayPopUp(level);
      if (on(3)) invoke(&AdManager::ShowAd, LcAdDelay);
      UnlockAchievements(level);
      if (score > 0) SubmitScore(score);
      break;
    case PageType::LF:
      if (on(5)) invoke(&AdManager::ShowAd, LfAdDelay);
      break;
    case PageType::PreLF:
      if (on(4)) invoke(&AdManager::ShowAd, PreLfAdDelay);
      break;
  }
}

// ---- Interstitials ------------------------------------------------------------------------

void AdManager::RequestAd() {
  bp::log::info("-------Gameconcontroller RequestAd");
  if (!isWifi_OR_Data_Availble()) return;
  // Page reports can repeat within one gap; dropping the waiting call first leaves at most one
  // load pending. An offline request returns earlier and leaves a pending load alone.
  cancelInvoke(&AdManager::RequestAdWithDelay);
  const float due = LastAdShownTime + static_cast<float>(AdDelay);
  if (now() < due)
    invoke(&AdManager::RequestAdWithDelay, (due - now()) * 0.5f);
  else
    RequestAdWithDelay();
}

void AdManager::RequestAdWithDelay() {
  AdController* ads = AdController::instance.get();
  if (!ads) return;
  const auto& list = RotationAdsList;
  // The code under the cursor, or 0 when the cursor is off the list, which matches neither network
  // below.
  const int c = (AdIndexAtRAdsList >= 0 && AdIndexAtRAdsList < static_cast<int>(list.size()))
                    ? list[AdIndexAtRAdsList]
                    : 0;
  if (list.size() >= 2 && list[1] != 0 && c == 2) ads->RequestAdmobInterstitial();
  if (!list.empty() && list[0] != 0 && c == 1) ads->LoadIronSourceInterstitial();
  // Depends on the list alone, not on the cursor, since the third network also serves as a
  // fallback for the other two. Nothing in this class switches it off again.
  if (contains(list, 3)) ads->IsEnableThirdNetworkInterstitial = true;
}

void AdManager::ShowAd() {
  bp::log::info("------------ Show Ad ----------- AdIndexAtRAdsList={}", AdIndexAtRAdsList);
  const auto& list = RotationAdsList;
  const bool inList = AdIndexAtRAdsList >= 0 && AdIndexAtRAdsList < static_cast<int>(list.size());
  // An early attempt is refused without touching the time or the cursor, so the same network is
  // still next. With the last attempt at 100 s and a gap of 90 s, 189 s is refused and 190 s goes
  // ahead.
  if (!inList || now() < LastAdShownTime + static_cast<float>(AdDelay)) {
    bp::log::error("------- Wait for addelay or Ads Not Activated");
    return;
  }
  AdController* ads = AdController::instance.get();
  switch (list[AdIndexAtRAdsList]) {
    case 1:
      if (ads) ads->ShowIronSourceInterstitial();
      break;
    case 2:
      if (ads) ads->ShowAdmobInterstitial();
      break;
    case 3:
      if (ads) ads->ShowThirdNetworkAd();
      break;
    default:
      bp::log::error("----------- Ads Not Activated");
      break;
  }
  // The gap counts from the attempt, whether or not a network had an advert ready.
  LastAdShownTime = now();
  // advance() adds to this count and stops skipping zeros once it reaches 3, so it must start from
  // 0 for each move.
  RotationAdCheckCount = 0;
  setNextInterstitialAdIndex();
}

// Moves at least one step, wraps at the end and skips codes of 0. In {1, 0, 3} from position 0 it
// passes position 1 and stops at 2 with two checks counted. The limit of 3 ends the loop when the
// list holds only zeros. A cursor left beyond a list that has become shorter also wraps to 0, and
// an empty list leaves the cursor unchanged.
void AdManager::advance(const std::vector<int>& list, int& cursor, int& checks) {
  if (list.empty()) return;
  const int n = static_cast<int>(list.size());
  do {
    ++checks;
    ++cursor;
    if (cursor >= n) cursor = 0;
  } while (list[cursor] == 0 && checks < 3);
}

void AdManager::setNextInterstitialAdIndex() {
  advance(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount);
}

void AdManager::setNextVideoAdIndex() {
  advance(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

void AdManager::SetInitialAdIndex() {
  bp::log::info("---- SetInitialAdIndex");
  // Starting from -1 makes the first step land on position 0, so the first entry is considered
  // too. For {0, 2, 3} the cursor ends at 1.
  AdIndexAtRAdsList = -1;
  AdIndexAtVideoRAdsList = -1;
  RotationAdCheckCount = 0;
  RotationVideoAdCheckCount = 0;
  setNextInterstitialAdIndex();
  setNextVideoAdIndex();
}

// ---- Rewarded videos ----------------------------------------------------------------------

void AdManager::RequestRewardVideo() {
  AdController* ads = AdController::instance.get();
  if (!ads) return;
  // Looks through the whole rotation instead of the cursor's entry, so AdMob can have a video
  // ready before its turn. ironSource gets no request here because its videos load by themselves.
  for (int code : RotationVideoAdsList)
    if (code == 2) ads->RequestAdmobRewardBasedVideo();
  if (contains(RotationVideoAdsList, 3)) ads->IsEnableThirdNetworkReward = true;
}

namespace {
void dispatchVideo(int code) {
  AdController* ads = AdController::instance.get();
  if (!ads) return;
  switch (code) {
    case 1:
      ads->ShowIronSourceRewardVideo();
      break;
    case 2:
      ads->ShowAdmobRewardBasedVideo();
      break;
    case 3:
      ads->ShowThirdNetworkRewardedVideoAd();
      break;
    default:
      break;
  }
}

/// Shows a rewarded video of the network under the manager's video cursor and moves the cursor
/// on; nothing when the cursor is off the rotation.
void showVideoAtCursor(AdManager& m) {
  // The network is chosen before the cursor moves, and the cursor moves whether or not a video
  // appeared, so the next request starts with the next network in the rotation.
  const auto& list = m.RotationVideoAdsList;
  const int at = m.AdIndexAtVideoRAdsList;
  if (at < 0 || list.empty() || at >= static_cast<int>(list.size())) return;
  dispatchVideo(list[at]);
  m.RotationVideoAdCheckCount = 0;
  m.setNextVideoAdIndex();
}
}  // namespace

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback callback) {
  bp::log::info("------------ ShowRewardVideoWithCallback Ad ----------- AdIndexAtVideoRAdsList={}",
                AdIndexAtVideoRAdsList);
  // A video on screen keeps its caller: a request made meanwhile is dropped whole instead of
  // taking over the outcome of the video that is playing.
  if (AdController::instance && AdController::instance->videoOnScreen()) {
    bp::log::info("------------ a rewarded video is on screen; request ignored");
    return;
  }
  // Replaces, without calling it, a callback left by an earlier request that showed nothing. It is
  // stored before the show so that the outcome finds it.
  RewardSuccessEvent = std::move(callback);
  showVideoAtCursor(*this);
}

void AdManager::ShowRewardVideo(int coins, RewardType type) {
  bp::log::info("------------ ShowRewardVideo Ad ----------- AdIndexAtVideoRAdsList={}",
                AdIndexAtVideoRAdsList);
  // A video on screen keeps its caller and its reward: this request is dropped whole.
  if (AdController::instance && AdController::instance->videoOnScreen()) {
    bp::log::info("------------ a rewarded video is on screen; request ignored");
    return;
  }
  // VideoRewardCallback is passed only true or false, so the amount and kind of the reward are
  // kept in these fields until the video closes.
  VideoRewardCoins = coins;
  VideoRewardType = type;
  // A callback left by an earlier request that showed nothing must not take this video's
  // outcome: this request pays through reward delivery.
  RewardSuccessEvent = nullptr;
  showVideoAtCursor(*this);
}

// Exactly one side hears the outcome: a stored callback takes it and returns, otherwise
// CallbacksController gets it if one is live. A video closed early is reported too, with false.
void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
  if (RewardSuccessEvent) {
    // Cleared before the call: a callback that asks for another video stores a new one.
    RewardVideoCallback cb = std::move(RewardSuccessEvent);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; the test
    // above relies on that for the next video.
    RewardSuccessEvent = nullptr;
    cb(isRewarded);
    return;
  }
  if (CallbacksController::instance) CallbacksController::instance->VideoRewardCallback(isRewarded);
}

// ---- Pop-ups, toasts, links ---------------------------------------------------------------

bool AdManager::isWifi_OR_Data_Availble() const {
  // Without a Device service the answer is offline, which stops interstitial requests and pop-ups.
  const auto* device = engine().service<bp::Device>();
  return device ? device->isOnline() : false;
}

bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
  bp::Prefs* p = prefs();
  // A missing entry reads as "false", so an untouched installation still gets both offers; any
  // other stored text ends that offer.
  auto isFalse = [p](const char* key) { return !p || p->getString(key, "false") == "false"; };
  if (!isWifi_OR_Data_Availble()) return false;
  // Rating wins when a level is in both lists. If level 5 is in both, it offers rating until the
  // game is rated, and sharing from then on.
  if (contains(RatingPopInLevels, LvlNo) && isFalse(kRatedKey)) {
    invoke(&AdManager::ShowRatePopUp, PopUpDelayTime);
    return true;
  }
  if (contains(SharingPopInLevels, LvlNo) && isFalse(kSharedKey)) {
    invoke(&AdManager::ShowSharePopUp, PopUpDelayTime);
    return true;
  }
  return false;
}

void AdManager::ShowRatePopUp() {
  // With no pop-up page live, the text and amount are only logged and no coins are paid here.
  if (RatingPopUp::live())
    RatingPopUp::live()->Open();
  else
    bp::log::info("---------- ShowRatePopUp: {} ({} coins)", RateDesc, RateCoins);
}

void AdManager::ShowSharePopUp() {
  if (SharingPopUp::live())
    SharingPopUp::live()->Open();
  else
    bp::log::info("---------- ShowSharePopUp: {} ({} coins)", ShareDesc, ShareCoins);
}

void AdManager::ShowToast(const std::string& msg) {
  if (WebViewController::instance)
    WebViewController::instance->ShowToastMessage(msg);
  else
    bp::showToast(engine(), msg);
}

void AdManager::FacebookShare(int rewardCoins) {
  if (WebViewController::instance) WebViewController::instance->FBShare(ShareUrl);
  // Unlike openSocial this stores no entry, so a positive amount is scheduled on each call.
  if (rewardCoins > 0) AddCoinsWithDelay(2.0f, rewardCoins, RewardDescType::Sharing);
}

// The link opens first and does not depend on the payment. Without Prefs nothing is paid, because
// the payment could not be recorded as made.
void AdManager::openSocial(const std::string& link, const char* usedKey, int rewardCoins) {
  if (auto* device = engine().service<bp::Device>()) device->openUrl(link);
  bp::Prefs* p = prefs();
  // Paid once per installation, wherever the button sits; opening again only opens the link.
  if (!p || p->getString(usedKey, "false") == "true") return;
  // Stored before the coins are scheduled, so a second press during the 2 s wait pays nothing. It
  // is stored even when the amount is 0, which uses up the one payment for that key.
  p->setString(usedKey, "true");
  if (rewardCoins > 0) AddCoinsWithDelay(2.0f, rewardCoins, RewardDescType::Sharing);
}

// Each of the four buttons has its own key, so using one leaves the payment of the other three
// available.
void AdManager::FBLike(int rewardCoins) {
  openSocial(FacebookPageUrl, "FacebookUsed", rewardCoins);
}

void AdManager::TwitterFollow(int rewardCoins) {
  openSocial(TwitterProfileUrl, "TwitterUsed", rewardCoins);
}

void AdManager::InstagramFollow(int rewardCoins) {
  openSocial(InstagramProfileUrl, "InstagramUsed", rewardCoins);
}

void AdManager::YoutubeSubscribe(int rewardCoins) {
  openSocial(YoutubeChannelUrl, "YoutubeUsed", rewardCoins);
}

void AdManager::ShowSocialBtns() {
  // Activation opens the panel only when the object was inactive; one that is already active has
  // to be opened through the live panel.
  if (SocialBtns && !SocialBtns->activeInHierarchy())
    SocialBtns->setActive(true);  // the panel opens itself
  else if (FollowUsPanel::live())
    FollowUsPanel::live()->Open();
}

void AdManager::HideSocialBtns() {
  if (FollowUsPanel::live()) FollowUsPanel::live()->Close();
}

void AdManager::ShowLCMoreGames() {
  if (LCMoreGames::instance) LCMoreGames::instance->Show();
}

void AdManager::HideLCMoreGames() {
  if (LCMoreGames::instance) LCMoreGames::instance->Hide();
}

void AdManager::ShowMoreGames() {
  if (WebViewController::instance)
    WebViewController::instance->showMoreGamesView(MgLink, RemoteHosts::kPackageId);
}

void AdManager::ShowExitView() {
  if (WebViewController::instance)
    WebViewController::instance->showExitView(ExitLink, RemoteHosts::kPackageId);
}

void AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
  startRoutine(addCoinsAfter(waitTime, coins, TypeofDesc));
}

// The arguments are taken by value because the routine outlives the call that started it.
bp::Routine AdManager::addCoinsAfter(float waitTime, int coins, RewardDescType desc) {
  co_await bp::WaitForSeconds{waitTime};
  // Looked up after the wait, so the coins go to the controller that is live at that moment; if
  // there is none, they are not credited.
  if (CallbacksController::instance)
    CallbacksController::instance->AddCoins(coins, desc, RewardType::Coins);
}

// ---- Game services ------------------------------------------------------------------------

void AdManager::SubmitScore(int score) {
  // Passes on whatever score it is given; the rule that only scores above 0 are sent is kept by
  // RunActions.
  if (GameServices::live()) GameServices::live()->SubmitScoreToLB(score);
}

void AdManager::UnlockAchievements(int LvlNo) {
  if (GameServices::live()) GameServices::live()->Check_UnlockAchievement(LvlNo);
}

void AdManager::ShowLeaderBoards() {
  // The toast gives the player an answer to the button press when no game services are present.
  if (GameServices::live())
    GameServices::live()->ShowLeaderBoards();
  else
    ShowToast("Leaderboards are not available in this build");
}

void AdManager::ShowAchievements() {
  if (GameServices::live())
    GameServices::live()->ShowAchievements();
  else
    ShowToast("Achievements are not available in this build");
}
