// DesktopGameServices: the desktop form of the game services, a local service in the game
// itself. Signing in asks the player once with a prompt (SIGN IN or NOT NOW); a player who
// accepted is signed in silently on later runs. Unlocked achievements and submitted scores are
// kept in their own SQLite file, game_services.db beside the saved progress (in memory when the
// progress is), each write committed at once. The achievements screen and the leaderboard are
// overlays the game draws over any scene; an unlock shows a short toast with the achievement's
// name.
//
// The prompt is a card over a scrim, as a service's own dialog is: it stays over whatever
// scene is showing until it is answered, and takes the keys and the pad meanwhile (SIGN IN
// focused, the back key NOT NOW). The overlays take the keys the same way (the back key closes).
//
// The five achievements (ids, names, descriptions, icons) and the leaderboard are scene data.
// Lives on the boot scene's keep-alive canvas; the component's object stays active and its
// panels show and hide. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/game_services_client.h"

namespace bp {
class Text;
}

/// The local service's file: whether the player accepted to sign in, the unlocked achievements
/// and the submitted scores. Every write commits before it returns; a file that cannot be
/// opened or written leaves the service working in memory for the run (and logs once).
class LocalGameServiceStore {
 public:
  /// Opens (or creates) `path`; an empty path keeps everything in memory.
  explicit LocalGameServiceStore(const std::string& path);
  ~LocalGameServiceStore();
  LocalGameServiceStore(const LocalGameServiceStore&) = delete;
  LocalGameServiceStore& operator=(const LocalGameServiceStore&) = delete;

  bool accepted() const;
  void setAccepted();
  /// Records the unlock (the first moment stays); true when it is new.
  bool unlock(const std::string& id, const std::string& when);
  /// When `id` was unlocked ("" when it is not).
  std::string unlockedAt(const std::string& id) const;
  void addScore(const std::string& leaderboard, long long score, const std::string& when);
  struct Score {
    long long score = 0;
    std::string when;
  };
  /// The best `n` scores of `leaderboard`, best first.
  std::vector<Score> best(const std::string& leaderboard, int n) const;

 private:
  struct Db;
  std::unique_ptr<Db> db_;
};

class DesktopGameServices : public bp::Component, public GameServicesClient {
 public:
  static inline bp::LiveInstance<DesktopGameServices> instance;
  DesktopGameServices() {
    instance.bind(this, bp::LiveFrom::Created);
    GameServicesClient::bindLive(this, bp::LiveFrom::Created);
  }

  /// \name Panels (each hidden at creation)
  ///@{
  bp::GameObject* mg_signInPrompt = nullptr;
  bp::GameObject* mg_achievements = nullptr;
  /// Parent of the achievement rows (laid out from its top).
  bp::GameObject* mt_achievementRows = nullptr;
  bp::GameObject* mg_leaderboard = nullptr;
  bp::GameObject* mt_scoreRows = nullptr;
  bp::Text* mtext_leaderboardTitle = nullptr;
  ///@}

  /// \name The service's content
  ///@{
  std::vector<std::string> AchievementIds;
  std::vector<std::string> AchievementNames;
  std::vector<std::string> AchievementDescriptions;
  /// Icon of each achievement (an image in assets/).
  std::vector<std::string> AchievementIcons;
  std::string LeaderboardId;
  std::string LeaderboardName;
  ///@}

  static void describe(bp::TypeBuilder<DesktopGameServices>& t);

  /// \name GameServicesClient
  ///@{
  void Activate(const std::string& defaultLeaderboard, bool debugLog) override;
  bool IsSignedIn() const override { return signedIn_; }
  void Authenticate(bool silent, Done done) override;
  void ShowLeaderboardUI() override;
  void ShowAchievementsUI() override;
  void ReportProgress(const std::string& achievementId, double progress, Done done) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId, Done done) override;
  ///@}

  /// \name Buttons
  ///@{
  void AcceptSignIn();
  void DeclineSignIn();
  void CloseAchievements();
  void CloseLeaderboard();
  ///@}

  bool SignInPromptShowing() const;
  bool AchievementsShowing() const;
  bool LeaderboardShowing() const;
  LocalGameServiceStore& store();

 protected:
  void awake() override;

 private:
  void answer(Done done, bool ok);
  void clearRows(bp::GameObject* parent);
  std::unique_ptr<LocalGameServiceStore> store_;
  std::string defaultLeaderboard_;
  Done pendingSignIn_;
  bool signedIn_ = false;
  bool debug_ = false;
};
