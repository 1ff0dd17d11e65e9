// GameServicesClient: what the game asks of a game-services service (sign-in, one leaderboard,
// achievements). PlayServicesController is its only caller; the desktop form is
// DesktopGameServices, and an Android build sets its own client with setLive().
//
// Every callback runs on the main thread, never inside the call that started it. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/live_instance.h"

class GameServicesClient : public bp::LiveInterface<GameServicesClient> {
 public:
  using Done = std::function<void(bool success)>;

  /// Initialises and activates the client with `defaultLeaderboard` as the leaderboard its
  /// leaderboard screen opens on; `debugLog` logs every call.
  virtual void Activate(const std::string& defaultLeaderboard, bool debugLog) = 0;
  /// True while the local player is signed in.
  virtual bool IsSignedIn() const = 0;
  /// Signs the player in: `silent` asks nothing (it succeeds only for a player who signed in
  /// before), otherwise the service asks the player, who may decline.
  virtual void Authenticate(bool silent, Done done) = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual void ShowAchievementsUI() = 0;
  /// Reports `progress` (0 to 100; 100 unlocks) of an achievement.
  virtual void ReportProgress(const std::string& achievementId, double progress, Done done) = 0;
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, Done done) = 0;
};
