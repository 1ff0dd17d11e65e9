/*
 * Turns game events into calls on whichever GameServicesClient is live at that moment, looked up
 * afresh for each call. start() activates the client and expands the five configured achievement
 * ids into ten positions, so an unlock asked for before it finds an empty id and is dropped.
 * Sign-in goes through SignIn() or the silent path of CheckAutoSignIn(); both end in
 * SignInCallback(), which stores the success that makes later runs silent.
 */
#include "game/monetisation/play_services_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/core/static_variables.h"
#include "game/monetisation/game_services_client.h"

namespace {
// Preference holding the string "true" after a successful sign-in; a missing value reads as
// "false". Changing the key would make players who signed in before be asked again.
const char* kAuthenticatedKey = "IsGoogleAuthenticate";
}  // namespace

void PlayServicesController::describe(bp::TypeBuilder<PlayServicesController>& t) {
  t.field("UnlockAchievementsInLvls", &PlayServicesController::UnlockAchievementsInLvls,
          "levels whose completion unlocks an achievement (at most 10): the first four their own, "
          "the fifth to tenth all the fifth")
      .field("mstr_leaderboardId", &PlayServicesController::mstr_leaderboardId,
             "id of the game's leaderboard at the game services")
      .field("mstr_achievementIds", &PlayServicesController::mstr_achievementIds,
             "ids of the five achievements at the game services")
      .op("CheckAutoSignIn", &PlayServicesController::CheckAutoSignIn)
      .op("SignIn", &PlayServicesController::SignIn)
      .op("ShowLeaderBoards", &PlayServicesController::ShowLeaderBoards)
      .op("ShowAchievements", &PlayServicesController::ShowAchievements)
      .op("Check_UnlockAchievement", &PlayServicesController::Check_UnlockAchievement)
      .op("SubmitScoreToLB", &PlayServicesController::SubmitScoreToLB);
}

GameServicesClient* PlayServicesController::client() const {
  return GameServicesClient::live();
}

void PlayServicesController::awake() {
  IsCheckedSignIn = false;
  const std::string where = "object \"" + gameObject().path() + "\" PlayServicesController";
  // Check_UnlockAchievement uses a position in this list as an index into AchievementIds, so a
  // list longer than 10 is cut: with 12 levels, the last two are dropped.
  if (UnlockAchievementsInLvls.size() > AchievementIds.size()) {
    bp::log::error(
        "{} field \"UnlockAchievementsInLvls\": {} levels, at most {}; the rest "
        "unlock nothing",
        where, UnlockAchievementsInLvls.size(), AchievementIds.size());
    UnlockAchievementsInLvls.resize(AchievementIds.size());
  }
  // A wrong number of ids is only reported; start() fills the positions that lack one with an
  // empty id.
  if (mstr_achievementIds.size() != 5)
    bp::log::error("{} field \"mstr_achievementIds\": {} ids, expected 5", where,
                   mstr_achievementIds.size());
}

void PlayServicesController::start() {
  if (GameServicesClient* c = client()) {
    c->Activate(mstr_leaderboardId, true);
    bp::log::info("---------- play services authenticated={}", c->IsSignedIn());
  } else {
    bp::log::warn("---------- no game-services client in this run");
  }
  // Positions 4 to 9 share id 4 through the min: k = 2 takes id 2, k = 7 takes id 4. The bounds
  // check covers a configured list shorter than five.
  for (size_t k = 0; k < AchievementIds.size(); ++k) {
    const size_t id = std::min<size_t>(k, 4);
    AchievementIds[k] = id < mstr_achievementIds.size() ? mstr_achievementIds[id] : "";
  }
}

void PlayServicesController::CheckAutoSignIn() {
  if (IsCheckedSignIn) return;
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  // Without a preferences service the player counts as never signed in, so the interactive path is
  // taken.
  const bool before = prefs && prefs->getString(kAuthenticatedKey, "false") == "true";
  if (!before) {
    SignIn();
  } else if (GameServicesClient* c = client()) {
    c->Authenticate(true, guard([this](bool ok) { SignInCallback(ok); }));
  }
  // Set as soon as the attempt has been made, without waiting for its result, so a declined or
  // failed sign-in is not repeated at the next menu visit of this run.
  IsCheckedSignIn = true;
}

void PlayServicesController::SignIn() {
  GameServicesClient* c = client();
  if (!c || c->IsSignedIn()) return;
  c->Authenticate(false, guard([this](bool ok) { SignInCallback(ok); }));
}

// Only success is stored. A failure leaves the preference alone, so a failed silent sign-in keeps
// later runs silent; the interactive way then remains through the leaderboard and achievement
// screens.
void PlayServicesController::SignInCallback(bool success) {
  if (!success) {
    bp::log::info("---------- sign-in failed or declined");
    return;
  }
  bp::log::info(" Signed in!");
  if (bp::Prefs* prefs = engine().service<bp::Prefs>()) prefs->setString(kAuthenticatedKey, "true");
}

void PlayServicesController::ShowLeaderBoards() {
  GameServicesClient* c = client();
  if (c && c->IsSignedIn()) {
    c->ShowLeaderboardUI();
    return;
  }
  // The screen does not open by itself once this sign-in succeeds; the player has to ask for it
  // again.
  SignIn();
  bp::log::info("Cannot show leaderboard: not authenticated");
}

void PlayServicesController::ShowAchievements() {
  GameServicesClient* c = client();
  if (c && c->IsSignedIn()) {
    c->ShowAchievementsUI();
    return;
  }
  SignIn();
  bp::log::info("Cannot show Achievements, not logged in");
}

void PlayServicesController::Check_UnlockAchievement(int LvlNo) {
  // The listed numbers are the carousel's levels; the harbour's levels 1 to 3 are others.
  if (StaticVariables::of(*this).sv_iThemeNumber == 2) return;
  // The position of the level, not its number, picks the achievement: with levels {5, 10, 15},
  // completing level 10 gives k = 1 and reports AchievementIds[1]. A level listed twice uses its
  // first position.
  const auto it =
      std::find(UnlockAchievementsInLvls.begin(), UnlockAchievementsInLvls.end(), LvlNo);
  if (it == UnlockAchievementsInLvls.end()) return;
  const size_t k = static_cast<size_t>(it - UnlockAchievementsInLvls.begin());
  GameServicesClient* c = client();
  if (!c || !c->IsSignedIn() || AchievementIds[k].empty()) return;
  // The callback captures nothing of this component, so it can still run after the component is
  // gone.
  c->ReportProgress(AchievementIds[k], 100.0,
                    [](bool ok) { bp::log::info("Achievement unlocked {}", ok); });
}

void PlayServicesController::SubmitScoreToLB(int score) {
  GameServicesClient* c = client();
  if (!c || !c->IsSignedIn()) return;
  c->ReportScore(static_cast<std::int64_t>(score), mstr_leaderboardId,
                 [](bool ok) { bp::log::info("Score submitted to LB {}", ok); });
}
