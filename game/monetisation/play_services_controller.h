// PlayServicesController: signs the player in to the game services, unlocks achievements for
// chosen levels and opens the leaderboard and achievement screens, all through the live
// GameServicesClient. Nothing here blocks play: signed out, reports are dropped (and not
// remembered) and the screens ask to sign in instead.
//
// The first menu visit of a run signs in (AdManager calls CheckAutoSignIn for every menu
// report; only the first does anything): interactively until one sign-in has succeeded
// ("IsGoogleAuthenticate"), silently after. Level completions reach Check_UnlockAchievement.
// Lives on a keep-alive object of the boot scene. Main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/framework_hooks.h"

class GameServicesClient;

class PlayServicesController : public bp::Component, public GameServices {
 public:
  static inline bp::LiveInstance<PlayServicesController> instance;
  PlayServicesController() {
    instance.bind(this, bp::LiveFrom::Created);
    GameServices::bindLive(this, bp::LiveFrom::Created);
  }

  /// Levels whose completion unlocks an achievement (at most 10); position k uses
  /// AchievementIds[k].
  std::vector<int> UnlockAchievementsInLvls;
  /// The service's ids: the leaderboard, and the five achievements.
  std::string mstr_leaderboardId;
  std::vector<std::string> mstr_achievementIds;
  /// Achievement id by position: 0 to 3 the first four achievements, 4 to 9 the fifth (filled
  /// when the component starts).
  std::array<std::string, 10> AchievementIds;
  /// True once this run's automatic sign-in was tried.
  bool IsCheckedSignIn = false;

  static void describe(bp::TypeBuilder<PlayServicesController>& t);

  void CheckAutoSignIn() override;
  void SignIn();
  void SignInCallback(bool success);
  void ShowLeaderBoards() override;
  void ShowAchievements() override;
  void Check_UnlockAchievement(int LvlNo) override;
  void SubmitScoreToLB(int score) override;

 protected:
  void awake() override;
  void start() override;

 private:
  GameServicesClient* client() const;
};
