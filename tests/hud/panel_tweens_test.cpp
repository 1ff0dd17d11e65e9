// The result and pause panels' animations on whole fixture scenes: the badges of the stars
// earned, the backdrop fades, the fail panel's slide-in, the menu states they set, and the win
// panel's video cash bonus.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/hud/level_fail_tween.h"
#include "game/hud/level_win_tween.h"
#include "tests/hud/hud_fixture.h"

namespace bp::test {
namespace {

// Plays whole levels and reads the panels' live values as game time is advanced. The tests open a
// level, wait for Gameplay and end or pause the attempt; the timed ones then step to moments on
// either side of a tween's start or end. The path helpers need an open level, since openLevel
// creates the game they look into.
class PanelTweensTest : public HudTest {
 protected:
  float scaleOf(const std::string& path) { return at(path).transform().localScale().x; }
  // The object at `path` must carry an Image: the component is used without a null check.
  float alphaOf(const std::string& path) { return at(path).getComponent<Image>()->color.a; }
  /// Completes the level with `timeLeftShare` of the countdown left (timer fixture).
  void completeWith(float timeLeftShare) {
    // Set before LevelComplete, because the stars follow from the time left at that moment: a
    // share of 0.5 earns two.
    gm().mf_remainingTime = gm().mf_timeSetInitial * timeLeftShare;
    gm().LevelComplete();
  }
};

// The win panel shows the stars the completion earned: bronze 0.65 s, silver 0.8 s and gold
// 0.95 s after the panel appears, as many as were earned.
TEST_F(PanelTweensTest, TheWinPanelPopsOneBadgePerStarEarned) {
  struct Case {
    const char* scene;
    float timeLeftShare;
    int stars;
  };
  // The crash scene earns three stars with a share of 0, so its stars do not depend on the time
  // left.
  for (const Case c : {Case{"HudTimerFixture", 0.05f, 1}, Case{"HudTimerFixture", 0.5f, 2},
                       Case{"HudTimerFixture", 0.9f, 3}, Case{"HudCrashFixture", 0.0f, 3}}) {
    SCOPED_TRACE(std::string(c.scene) + ", " + std::to_string(c.stars) + " stars");
    ASSERT_TRUE(openLevel({.scene = c.scene}));
    untilPlaying();
    completeWith(c.timeLeftShare);
    const std::string panel = "Canvas/LevelComplete/Panel/";
    const char* badges[3] = {"Bronze", "Silver", "Gold"};
    struct Sample {
      double at;
      int popping;  // badges that have begun to grow by then, if earned
    };
    double now = 0.0;
    // The samples fall between the badges' starts: 0.62 is before 0.65, 0.72 before 0.80, 0.87
    // before 0.95, and 1.02 after all three.
    for (const Sample s : {Sample{0.62, 0}, Sample{0.72, 1}, Sample{0.87, 2}, Sample{1.02, 3}}) {
      // Sample times count from the completion but advance takes a duration, so the second step is
      // 0.72 - 0.62 = 0.10 s.
      advance(s.at - now);
      now = s.at;
      for (int i = 0; i < 3; ++i) {
        // With two stars at 1.02 s, gold (i = 2) is due but not earned, so its scale must still be
        // 0.
        const bool growing = i < s.popping && i < c.stars;
        EXPECT_EQ(scaleOf(panel + badges[i]) > 0.0f, growing)
            << badges[i] << " at " << s.at << " s: scale " << scaleOf(panel + badges[i]);
      }
    }
    advance(2.0);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(scaleOf(panel + badges[i]), i < c.stars ? 1.0f : 0.0f) << badges[i];
  }
}

TEST_F(PanelTweensTest, TheWinPanelFadesInAndSetsLevelWinOnceTheShareButtonHasPopped) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  // A known starting value, so that the change to LevelWin can be pinned to the end of the share
  // button's pop.
  sv().enum_MenuState = e_MenuState::Gameplay;
  completeWith(0.9f);
  EXPECT_EQ(alphaOf("Canvas/LevelComplete"), 0.0f);
  advance(0.55);
  EXPECT_FLOAT_EQ(alphaOf("Canvas/LevelComplete"), 0.75f) << "faded 0 to 0.75 in 0.12 + 0.35 s";
  advance(0.70);  // 1.25 s: the share button is still popping (0.25 + 0.15 + 1 s)
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::Gameplay);
  // Past the end of the share button's pop at 1.4 s.
  advance(0.25);  // 1.5 s
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::LevelWin);
  EXPECT_EQ(scaleOf("Canvas/LevelComplete/Panel/Like"), 1.0f);
  EXPECT_EQ(scaleOf("Canvas/LevelComplete/Panel/Share"), 1.0f);
}

TEST_F(PanelTweensTest, TheFailPanelSlidesInThenPopsItsBannerAndSetsLevelFail) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  sv().enum_MenuState = e_MenuState::Gameplay;
  gm().LevelFail();
  const LevelFailTween& fail = *LevelFailTween::staticscript;
  advance(0.55);
  EXPECT_FLOAT_EQ(alphaOf("Canvas/LevelFail"), 0.75f);
  advance(1.15);  // 1.7 s: every slide is over (the retry button's ends at 0.15 + 0.45 + 1)
  // The targets come from the script's own mv_ fields, so moving the panel in the prefab does not
  // break these checks.
  EXPECT_EQ(fail.script_Panel->anchoredPosition, fail.mv_Panel);
  EXPECT_EQ(fail.script_home->anchoredPosition, fail.mv_home);
  EXPECT_EQ(fail.script_more->anchoredPosition, fail.mv_more);
  EXPECT_EQ(fail.script_retry->anchoredPosition, fail.mv_retry);
  EXPECT_GT(scaleOf("Canvas/LevelFail/Panel/Banner"), 0.0f) << "the banner pops from 1.15 s";
  advance(0.35);  // 2.05 s: the banner's pop ends at 0.15 + 0.85 + 0.15 + 1 = 2.15 s
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::Gameplay);
  // 2.25 s, past the end of the banner's pop at 2.15 s.
  advance(0.2);
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::LevelFail);
  EXPECT_EQ(scaleOf("Canvas/LevelFail/Panel/Banner"), 1.0f);
}

TEST_F(PanelTweensTest, TheFailPanelsCloseButtonRunsTheFinalFailureAgain) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  gm().LevelFail();
  // The advert double's count for page LF stands in for the number of final failures run.
  const auto failures = [&] { return ads->count(PageType::LF); };
  ASSERT_EQ(failures(), 1);
  LevelFailTween::staticscript->CloseButtonClicked();
  EXPECT_EQ(failures(), 2);
  // Running the failure a second time leaves the game in the same state.
  EXPECT_EQ(sv().enum_GameState, e_GameState::LevelFail);
}

TEST_F(PanelTweensTest, PausingAndResumingOnlyFadesTheBackdropAndLeavesTheMenuState) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  sv().enum_MenuState = e_MenuState::Gameplay;
  ASSERT_TRUE(press("PauseButton"));
  advance(0.55);
  EXPECT_FLOAT_EQ(alphaOf("Canvas/Pause"), 0.75f);
  advance(1.0);
  ASSERT_TRUE(press("Resume"));
  // The panel object is still active here, as it is hidden only about 1 s after the press, so the
  // faded backdrop can be seen before it goes.
  advance(0.55);
  EXPECT_FLOAT_EQ(alphaOf("Canvas/Pause"), 0.0f);
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::Gameplay);
}

// ---- The video cash bonus -------------------------------------------------------------------

TEST_F(PanelTweensTest, AWatchedBonusVideoPays5000AndASkippedOneNothing) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "skipped");
    ASSERT_TRUE(openLevel({.cash = 100}));
    untilPlaying();
    completeWith(0.9f);
    advance(1.0);
    // Read after the completion so the award is not taken for the bonus: 100 + 925 = 1025 here,
    // then 6025 if the video is watched.
    const int afterAward = cash();
    ASSERT_TRUE(press("VideoBonus"));
    ASSERT_EQ(ads->videos.size(), 1u);
    EXPECT_EQ(cash(), afterAward) << "nothing is paid before the video closes";
    ads->closeVideo(watched);
    EXPECT_EQ(cash(), afterAward + (watched ? LevelWinTween::kVideoBonus : 0));
    EXPECT_EQ(text("Canvas/LevelComplete/Panel/PlayerMoney"), std::to_string(afterAward))
        << "the bonus does not refresh the panel";
  }
}

TEST_F(PanelTweensTest, EveryBonusVideoWatchedPaysAgainAndWithoutASchedulerTheButtonDoesNothing) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  completeWith(0.9f);
  advance(1.0);
  const int afterAward = cash();
  ASSERT_TRUE(press("VideoBonus"));
  // Pressed again while the first video is still open: both stay pending and each pays when it
  // closes, 10000 in all.
  ASSERT_TRUE(press("VideoBonus"));
  ads->closeVideo(true);
  ads->closeVideo(true);
  EXPECT_EQ(cash(), afterAward + 2 * LevelWinTween::kVideoBonus);

  ASSERT_TRUE(openLevel({.ads = false}));
  // Confirms that the scheduler of the game just replaced is gone; otherwise the unchanged cash
  // below would prove nothing.
  ASSERT_FALSE(AdManager::instance);
  untilPlaying();
  completeWith(0.9f);
  advance(1.0);
  const int before = cash();
  // The press itself succeeds, so the cash stays the same for want of a scheduler and not for want
  // of a button.
  EXPECT_TRUE(press("VideoBonus"));
  EXPECT_EQ(cash(), before);
}

}  // namespace
}  // namespace bp::test
