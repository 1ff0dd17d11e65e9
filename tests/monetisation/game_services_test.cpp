// Game services through the desktop service on the real boot scene: the first menu visit asks
// to sign in, a declined prompt asks again next run, a success signs in silently after, menu
// visits of one run try once; the ten listed levels unlock their achievements (the fifth to
// tenth all the fifth), a signed-out completion unlocks nothing even after a sign-in; the
// achievements and leaderboard overlays and the service's own file.
#include "game/monetisation/play_services_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/input.h"
#include "game/monetisation/callbacks_controller.h"
#include "game/monetisation/coins_added_pop_up.h"
#include "game/monetisation/desktop_game_services.h"
#include "game/monetisation/game_services_client.h"
#include "tests/common/temp_dir.h"
#include "tests/monetisation/boot_fixture.h"

namespace bp::test {
namespace {

/// Records what the controller asks of the service; signed in or not as the test says.
class RecordingServices : public GameServicesClient {
 public:
  void Activate(const std::string&, bool) override {}
  bool IsSignedIn() const override { return signedIn; }
  void Authenticate(bool silent, Done done) override {
    (silent ? silentAsks : promptAsks)++;
    done(signedIn);
  }
  void ShowLeaderboardUI() override {}
  void ShowAchievementsUI() override {}
  void ReportProgress(const std::string& id, double progress, Done done) override {
    if (progress >= 100) unlocked.push_back(id);
    done(true);
  }
  void ReportScore(std::int64_t, const std::string&, Done done) override { done(true); }
  bool signedIn = true;
  int silentAsks = 0;
  int promptAsks = 0;
  std::vector<std::string> unlocked;
};

class GameServicesTest : public BootTest {
 protected:
  void TearDown() override { GameServicesClient::setLive(nullptr); }
  /// One run on the shared data folder, until the first menu visit's sign-in has been asked.
  void run() {
    game.reset();
    ASSERT_TRUE(boot({.dataDir = data.path(), .declineSignIn = false}));
    game->frames(3);
  }
  DesktopGameServices& service() { return *DesktopGameServices::instance; }
  PlayServicesController& controller() { return *PlayServicesController::instance; }
  std::string stored() { return game->prefs().getString("IsGoogleAuthenticate", "(none)"); }
  void tapKey(Key k) {
    game->input().injectKey(k, true);
    game->frames(2);
    game->input().injectKey(k, false);
    game->frames(2);
  }
  testing::TempDir data;
};

TEST_F(GameServicesTest, DecliningAsksAgainNextRunAndASuccessSignsInSilentlyAfter) {
  run();
  ASSERT_TRUE(service().SignInPromptShowing()) << "the first menu visit asks";
  ASSERT_TRUE(game->press("NotNowBtn"));
  game->frames(2);
  EXPECT_FALSE(service().IsSignedIn());
  EXPECT_EQ(stored(), "(none)") << "a decline is not stored";
  for (int visit = 0; visit < 3; ++visit)
    ads().RunActions(PageType::Menu, 0, 0);
  game->frames(2);
  EXPECT_FALSE(service().SignInPromptShowing()) << "one try per run";

  run();
  ASSERT_TRUE(service().SignInPromptShowing()) << "the next run asks again";
  ASSERT_TRUE(game->press("SignInBtn"));
  game->frames(2);
  EXPECT_TRUE(service().IsSignedIn());
  EXPECT_EQ(stored(), "true");
  EXPECT_TRUE(game->logged(" Signed in!"));

  run();
  EXPECT_FALSE(service().SignInPromptShowing()) << "silent from now on";
  EXPECT_TRUE(service().IsSignedIn());
  EXPECT_TRUE(std::filesystem::exists(data.file("game_services.db")));
}

// The card is drawn over every pop-up of the game, so it keeps the keys even when one opens
// under it after it: the back key says not now to the card, then Return closes the pop-up.
TEST_F(GameServicesTest, TheCardKeepsTheKeysOverAPopUpThatOpensUnderIt) {
  run();
  ASSERT_TRUE(service().SignInPromptShowing());
  CallbacksController::instance->AddCoins(50, RewardDescType::WatchVideo, RewardType::Coins);
  game->advance(3.5);  // the pop-up's close button has grown in
  ASSERT_TRUE(CoinsAddedPopUp::instance->IsShowing());
  tapKey(Key::Escape);
  EXPECT_FALSE(service().SignInPromptShowing()) << "the back key answered the card";
  EXPECT_FALSE(service().IsSignedIn());
  EXPECT_TRUE(CoinsAddedPopUp::instance->IsShowing()) << "and nothing under it";
  tapKey(Key::Return);
  EXPECT_FALSE(CoinsAddedPopUp::instance->IsShowing()) << "the pop-up has the keys now";

  // Over a pop-up already up, Return signs in and leaves the pop-up alone.
  run();
  CallbacksController::instance->AddCoins(50, RewardDescType::WatchVideo, RewardType::Coins);
  game->advance(3.5);
  ASSERT_TRUE(service().SignInPromptShowing());
  tapKey(Key::Return);
  EXPECT_TRUE(service().IsSignedIn());
  EXPECT_TRUE(CoinsAddedPopUp::instance->IsShowing());
}

TEST_F(GameServicesTest, TheFifthToTenthListedLevelsUnlockTheFifthAchievement) {
  run();
  RecordingServices spy;
  GameServicesClient::setLive(&spy);
  auto& c = controller();
  ASSERT_EQ(c.UnlockAchievementsInLvls.size(), 10u);
  const auto& ids = c.mstr_achievementIds;
  for (int level = 1; level <= 25; ++level)
    ads().RunActions(PageType::LC, level, 0);
  const std::vector<std::string> expected = {ids[0], ids[1], ids[2], ids[3], ids[4],
                                             ids[4], ids[4], ids[4], ids[4], ids[4]};
  EXPECT_EQ(spy.unlocked, expected);

  spy.unlocked.clear();
  game->state().sv_iThemeNumber = 2;  // the harbour's level 3 is not the carousel's
  ads().RunActions(PageType::LC, 3, 0);
  EXPECT_TRUE(spy.unlocked.empty()) << "a harbour level unlocks nothing";
  game->state().sv_iThemeNumber = 1;

  spy.signedIn = false;
  ads().RunActions(PageType::LC, c.UnlockAchievementsInLvls[0], 0);
  EXPECT_TRUE(spy.unlocked.empty()) << "signed out: nothing is reported";
}

TEST_F(GameServicesTest, ASignedOutCompletionStaysLockedAfterALaterSignIn) {
  run();
  ASSERT_TRUE(game->press("NotNowBtn"));
  const int level = controller().UnlockAchievementsInLvls[0];
  const std::string id = controller().AchievementIds[0];
  ads().RunActions(PageType::LC, level, 0);
  game->frames(2);
  ads().ShowAchievements();  // signed out: asks to sign in instead
  game->frames(2);
  EXPECT_TRUE(game->logged("Cannot show Achievements, not logged in"));
  ASSERT_TRUE(game->press("SignInBtn"));
  game->frames(2);
  EXPECT_EQ(service().store().unlockedAt(id), "") << "not remembered from the signed-out run";
  ads().RunActions(PageType::LC, level, 0);
  game->frames(2);
  EXPECT_NE(service().store().unlockedAt(id), "");
}

TEST_F(GameServicesTest, TheOverlaysShowTheAchievementsAndTheScores) {
  run();
  ASSERT_TRUE(game->press("SignInBtn"));
  game->frames(2);
  ads().RunActions(PageType::LC, controller().UnlockAchievementsInLvls[1], 0);
  game->frames(2);
  ads().ShowAchievements();
  ASSERT_TRUE(service().AchievementsShowing());
  const std::string rows = "FrameworkCanvas/GameServices/Achievements/Card/Rows/";
  EXPECT_EQ(game->text(rows + "Achievement2/Name"), "Heavy Load");
  EXPECT_EQ(game->text(rows + "Achievement1/State"), "Locked");
  EXPECT_NE(game->text(rows + "Achievement2/State").find("Unlocked"), std::string::npos);
  ASSERT_TRUE(game->press("CloseBtn"));
  EXPECT_FALSE(service().AchievementsShowing());

  ads().ShowLeaderBoards();
  ASSERT_TRUE(service().LeaderboardShowing());
  const std::string scores = "FrameworkCanvas/GameServices/Leaderboard/Card/Rows/";
  EXPECT_NE(game->text(scores + "Empty/Text").find("No scores yet"), std::string::npos);
  service().CloseLeaderboard();
  ads().SubmitScore(1200);
  ads().SubmitScore(14800);
  game->frames(2);
  ads().ShowLeaderBoards();
  game->frames(1);
  EXPECT_EQ(game->text(scores + "Score1/Score"), "14,800") << "best first, grouped";
  EXPECT_EQ(game->text(scores + "Score2/Score"), "1,200");
}

}  // namespace
}  // namespace bp::test
