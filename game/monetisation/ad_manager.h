// AdManager: the advert scheduler every screen reports to, and the boot sequence of the game.
//
// One AdManager lives in the boot scene on a keep-alive object and stays for the whole run.
// Screens report with RunActions(page, level, score) when they start (and the level controller
// when a level ends); it decides when interstitials are loaded and shown, rotates the advert
// networks in the order the remote configuration gives, plays rewarded videos and hands their
// outcome back, offers the rating or sharing pop-up after chosen levels and forwards the
// game-services calls. It never talks to a network itself: AdController does.
//
// Boot sequence (once per launch, when it starts while the boot scene is the active scene):
// keep the screen on, show the loading overlay, LoadFirstScene() (the welcome gift on the very
// first launch, otherwise OpenMenuScene after 8 s, or at once when the promotion image is
// already there), count the launch in "SessionCount", name its object "AdManager" and place the
// rotation cursors. However many OpenMenuScene requests race, the menu is loaded once.
//
// Game code reaches it only through AdManager::instance and skips the call when the reference
// is empty (a gameplay scene opened without the boot scene has no scheduler). Tests derive
// doubles from it; a double created outside the boot scene never runs the boot sequence.
// Every wait is an engine-timed delayed call or routine of this component, so delayed shows and
// delayed coins still happen after a scene change. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

namespace bp {
class Prefs;
class Device;
class Scene;
}  // namespace bp

/// The screen a page report comes from. PreLF is never reported by the game's own screens.
enum class PageType {
  Menu = 0,
  LvlSelection = 1,
  Upgrade = 2,
  InGame = 3,
  LC = 4,
  LF = 5,
  PreLF = 6
};
BP_ENUM_NAMES(PageType, {"Menu", 0}, {"LvlSelection", 1}, {"Upgrade", 2}, {"InGame", 3}, {"LC", 4},
              {"LF", 5}, {"PreLF", 6});

/// The game's category; picks the menu-ad document ("Driving.xml", ..., "Innovative.xml").
enum class GameCategory {
  Driving = 0,
  Simulation = 1,
  Action = 2,
  Racing = 3,
  Casual = 4,
  Tapping = 5,
  Match3 = 6,
  Other = 7
};
BP_ENUM_NAMES(GameCategory, {"Driving", 0}, {"Simulation", 1}, {"Action", 2}, {"Racing", 3},
              {"Casual", 4}, {"Tapping", 5}, {"Match3", 6}, {"Other", 7});

/// Kind of a coin grant; decides whether the coins-added pop-up opens.
enum class RewardType {
  WelcomeGift = 0,
  Coins = 1,
  DoubleCoins = 2,
  Resume = 3,
  WatchVideoAgain = 4
};
BP_ENUM_NAMES(RewardType, {"WelcomeGift", 0}, {"Coins", 1}, {"DoubleCoins", 2}, {"Resume", 3},
              {"WatchVideoAgain", 4});

/// Reason of a grant, shown as the pop-up's heading.
enum class RewardDescType {
  WelcomeGift = 0,
  WatchVideo = 1,
  Sharing = 2,
  Rating = 3,
  Notification = 4,
  Other = 5
};
BP_ENUM_NAMES(RewardDescType, {"WelcomeGift", 0}, {"WatchVideo", 1}, {"Sharing", 2}, {"Rating", 3},
              {"Notification", 4}, {"Other", 5});

/// Called once when a rewarded video closes: `rewarded` is true only if it was watched to the
/// end. Never called when no network had a video ready.
using RewardVideoCallback = std::function<void(bool rewarded)>;

/// Menu-ad document file name of a category ("Driving.xml"; "Innovative.xml" for Other); empty
/// for a value outside the table.
std::string MenuAdFileName(GameCategory category);

class AdManager : public bp::Component {
 public:
  /// The live scheduler, or empty.
  static inline bp::LiveInstance<AdManager> instance;

  AdManager() { instance.bind(this); }

  /// \name Boot fields
  ///@{
  /// The loading overlay shown while the boot scene waits and until the menu has loaded.
  bp::GameObject* Loading = nullptr;
  GameCategory Game_Category = GameCategory::Driving;
  /// Address of the menu-ad document; set when the component awakes from the category.
  std::string MenuAdUrl;
  /// Address of the common configuration document ("allcomman.xml"); set when it awakes.
  std::string AllCommonUrl;
  /// Launches before this one.
  int SessionCount = 0;
  /// True once the menu has been requested; never reset.
  bool IsMenuLoaded = false;
  /// True once the menu promotion page has opened in this run.
  bool IsMenuAdOpened = false;
  /// Name of the downloaded promotion image (a runtime texture); empty until it arrives.
  std::string menuAdImg;
  /// Seconds the boot scene waits for the promotion image before opening the menu.
  float mf_bootWait = 8.0f;
  ///@}

  /// \name Scheduler fields (scene values; the remote configuration overwrites them)
  ///@{
  /// Page switches: switch i is on when it holds i + 1 (0 promotion page, 1 level selection,
  /// 2 garage, 3 level complete, 4 pre-fail, 5 level failed).
  std::array<int, 6> AdInPages{1, 0, 0, 4, 0, 6};
  /// Network codes in the order they are used: 0 none, 1 ironSource, 2 AdMob, 3 third network.
  std::vector<int> RotationAdsList{1, 2, 3};
  std::vector<int> RotationVideoAdsList{1, 2, 3};
  int AdIndexAtRAdsList = -1;
  int AdIndexAtVideoRAdsList = -1;
  int RotationAdCheckCount = 0;
  int RotationVideoAdCheckCount = 0;
  /// The ad gap: seconds between two interstitial attempts.
  int AdDelay = 90;
  /// Scaled time of the last interstitial attempt (seconds since start).
  float LastAdShownTime = -90.0f;
  /// Seconds between a page report and its interstitial.
  float LcAdDelay = 1.0f;
  float LfAdDelay = 1.0f;
  float PreLfAdDelay = 1.0f;
  float LsAdDelay = 0.5f;
  std::vector<int> RatingPopInLevels;
  std::vector<int> SharingPopInLevels;
  /// Seconds before the rating or sharing pop-up opens.
  float PopUpDelayTime = 1.0f;
  int RateCoins = 500;
  int ShareCoins = 500;
  std::string RateDesc;
  std::string ShareDesc;
  std::string ShareUrl;
  /// The studio's pages that the like, follow and subscribe buttons open.
  std::string FacebookPageUrl;
  std::string TwitterProfileUrl;
  std::string InstagramProfileUrl;
  std::string YoutubeChannelUrl;
  /// The follow-us panel's object (ShowSocialBtns activates it; it opens itself).
  bp::GameObject* SocialBtns = nullptr;
  /// Coins and kind of the video asked for with ShowRewardVideo.
  int VideoRewardCoins = 0;
  RewardType VideoRewardType = RewardType::WelcomeGift;
  /// The pending rewarded video's callback, or empty.
  RewardVideoCallback RewardSuccessEvent;
  ///@}

  /// \name Reward amounts (scene values)
  ///@{
  int WelcomeGiftReward = 1000;
  int RewardToWatchAnotherVideo = 200;
  ///@}

  /// \name Menu-ad document values
  ///@{
  std::string MenuAdImgLink;
  std::string MenuAdLinkTo;
  std::string MgLink;
  std::string ExitLink;
  /// The more-games list: image links, their target links and the images (texture names; ""
  /// while not downloaded or failed).
  std::vector<std::string> MgImgLinkList;
  std::vector<std::string> MgLinkToList;
  std::vector<std::string> MgImgList;
  float menuAdDelay = 1.0f;
  ///@}

  static void describe(bp::TypeBuilder<AdManager>& t);

  /// \name Boot sequence
  ///@{
  /// The welcome gift on a first launch, else the menu after the boot wait (or at once when the
  /// promotion image is there). Also called by the welcome gift page when it closes.
  void LoadFirstScene();
  /// After `waitTime` seconds loads the menu (build index 1) unless it was requested already.
  void OpenMenuScene(float waitTime, bool IsFromXml);
  /// Scene-loaded hook: on the menu hides the overlay and opens the promotion page once.
  void OnSceneLoaded(bp::Scene& scene);
  ///@}

  /// \name Page reports and rewarded videos
  /// Both return at once; whatever the scheduler shows happens later, on the main thread.
  ///@{
  /// Reports that `page` is showing, with the level being played (1-based) and the score (0).
  virtual void RunActions(PageType page, int level, int score);
  /// Asks for a rewarded video; `callback` follows the RewardVideoCallback contract. The
  /// callback may arrive after the caller's scene has gone: guard what it captures.
  virtual void ShowRewardVideoWithCallback(RewardVideoCallback callback);
  /// Asks for a rewarded video whose reward goes to CallbacksController::VideoRewardCallback;
  /// dropped (like any request) while a video is on screen.
  void ShowRewardVideo(int coins, RewardType type);
  /// Delivers a rewarded video's outcome (AdController calls it when a video closes).
  void VideoWatchedSuccessfully(bool isRewarded);
  ///@}

  /// \name Interstitials and cursors
  ///@{
  void RequestAd();
  void RequestAdWithDelay();
  void ShowAd();
  void RequestRewardVideo();
  /// Puts both cursors on the first non-zero network of their rotation (3 steps at most).
  void SetInitialAdIndex();
  void setNextInterstitialAdIndex();
  void setNextVideoAdIndex();
  ///@}

  /// \name Everything else the screens call
  ///@{
  /// True when the internet can be reached (answers at once, no request).
  bool isWifi_OR_Data_Availble() const;
  /// Schedules the rating (first) or sharing pop-up after `LvlNo`; true if one was scheduled.
  bool CheckAndDisplayPopUp(int LvlNo);
  void ShowRatePopUp();
  void ShowSharePopUp();
  /// A short toast over every scene.
  void ShowToast(const std::string& msg);
  /// Shares ShareUrl (the desktop form of the share sheet copies it and toasts); pays
  /// `rewardCoins` 2 s later when above 0.
  void FacebookShare(int rewardCoins);
  /// Open the studio's page; the first time (per installation) each pays `rewardCoins` 2 s
  /// later when above 0 and stores its entry ("FacebookUsed", ...). Opening again only opens.
  void FBLike(int rewardCoins);
  void TwitterFollow(int rewardCoins);
  void InstagramFollow(int rewardCoins);
  void YoutubeSubscribe(int rewardCoins);
  /// Open and close the follow-us panel.
  void ShowSocialBtns();
  void HideSocialBtns();
  /// Show and hide the level-complete more-games panel.
  void ShowLCMoreGames();
  void HideLCMoreGames();
  /// The more-games panel for MgLink.
  void ShowMoreGames();
  /// The exit panel for ExitLink (the back key on the menu).
  void ShowExitView();
  /// Credits `coins` through CallbacksController after `waitTime` seconds (survives scene
  /// changes: the wait runs on this keep-alive component).
  void AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);
  void SubmitScore(int score);
  void UnlockAchievements(int LvlNo);
  void ShowLeaderBoards();
  void ShowAchievements();
  ///@}

  /// Seconds of scaled time since the engine started (the clock of LastAdShownTime).
  float now() const;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;

 private:
  bp::Routine openMenuAfter(float waitTime, bool fromXml);
  bp::Routine addCoinsAfter(float waitTime, int coins, RewardDescType desc);
  void openSocial(const std::string& link, const char* usedKey, int rewardCoins);
  void showLoading(bool show);
  void advance(const std::vector<int>& list, int& cursor, int& checks);
  bp::Prefs* prefs() const;
  int sceneLoadedId_ = 0;
  int menuLoads_ = 0;

 public:
  /// Menu loads this scheduler requested (tests: exactly one per run).
  int menuLoadRequests() const { return menuLoads_; }
};
