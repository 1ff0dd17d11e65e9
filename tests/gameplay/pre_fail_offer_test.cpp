// Crashes and the continue offer on CrashFixture: a save point 12 m down the road and a hazard
// across it at 24 m; TruckFixture for a truck with its trailer.
#include "game/gameplay/pre_fail_offer.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/configurable_joint.h"
#include "engine/ui/image.h"
#include "game/gameplay/save_point_handler.h"
#include "tests/gameplay/level_fixture.h"

namespace bp::test {
namespace {

using GS = e_GameState;

class CrashTest : public LevelTest {
 protected:
  void begin(const char* scene = "CrashFixture", int car = 1) {
    // An ASSERT in a helper returns from the helper only, so a failed opening does not by itself
    // end the calling test.
    ASSERT_TRUE(openLevel({.scene = scene, .car = car}));
    untilPlaying();
    // The in-game sound is started so that a test can see the crash stop it; clearing the events
    // afterwards makes plays() count from here.
    object("Sound/InGame").getComponent<AudioSource>()->Play();
    audio().clearEvents();
  }
  GameObject& preFail() { return object("Hud/PreFail"); }
  /// Drives into the hazard (through the save point on the way, the first time), then holds
  /// the brake.
  void crash() {
    // The brake may still be held from an earlier crash, and the car could not drive off again
    // with it down.
    game->input().injectKey(Key::Down, false);
    // Either sound marks a crash, depending on whether a save point was reached. Comparing with
    // the earlier count keeps a second crash from being satisfied by the sounds of the first.
    const int before = plays("prefail") + plays("fail");
    ASSERT_TRUE(driveUntil([&] { return plays("prefail") + plays("fail") > before; }, 10.0));
    // Taken before the brake goes on, as the delay until the offer is measured from this moment.
    crashTime = engine().time().time;
    game->input().injectKey(Key::Down, true);
  }
  double crashTime = 0.0;
};

TEST_F(CrashTest, ACrashBeforeAnySavePointFailsAtOnce) {
  begin();
  // Teleporting from the start to 24 m never touches the save point's trigger at 12 m, so there is
  // nowhere to continue from.
  car().transform().setPosition({0, 0.2f, 24});  // straight into the hazard, skipping the point
  advance(0.1);
  EXPECT_EQ(sv().enum_GameState, GS::LevelFail);
  EXPECT_EQ(hud->fails, 1);
  EXPECT_EQ(ads->count(PageType::LF), 1);
  EXPECT_EQ(plays("fail"), 1);
  EXPECT_EQ(plays("prefail"), 0);
  EXPECT_FALSE(object("Sound/InGame").getComponent<AudioSource>()->isPlaying());
  advance(2.0);
  EXPECT_FALSE(preFail().activeSelf()) << "no continue is offered";
}

TEST_F(CrashTest, AfterASavePointTheOfferDrainsAndTheLevelFails) {
  begin();
  crash();
  // Driving to the hazard led through the save point, which is what makes the offer possible.
  ASSERT_NE(SavePointHandler::instance->LastSavePointTransform, nullptr);
  EXPECT_FALSE(object("Levels/Level1/SavePoint").activeSelf()) << "a save point fires once";
  EXPECT_FALSE(gm().isTimeStart) << "the countdown stops at the crash";
  EXPECT_EQ(plays("fail"), 0);

  ASSERT_TRUE(advanceUntil([&] { return preFail().activeSelf(); }, 2.0));
  EXPECT_NEAR(engine().time().time - crashTime, 1.0, 0.05);
  EXPECT_TRUE(game->logged("pre game fail"));
  EXPECT_EQ(plays("fail"), 1);
  EXPECT_EQ(sv().enum_GameState, GS::Gameplay) << "the offer keeps the state";
  const double shown = engine().time().time;

  Image& bar = *object("Hud/PreFail/Bar").getComponent<Image>();
  advance(2.0);
  // The bar loses 0.15 a second, so 2 s after it appeared about 0.7 is left.
  EXPECT_NEAR(bar.fillAmount, 1.0f - 0.15f * 2.0f, 0.02f);
  ASSERT_TRUE(advanceUntil([&] { return bar.fillAmount <= 0.0f; }, 6.0));
  EXPECT_NEAR(engine().time().time - shown, 1.0 / 0.15, 0.05) << "empty after about 6.7 s";
  EXPECT_EQ(sv().enum_GameState, GS::Gameplay);
  // An empty bar does not fail the level in the same frame, so the remaining delay is timed from
  // here.
  const double empty = engine().time().time;
  ASSERT_TRUE(advanceUntil([&] { return sv().enum_GameState == GS::LevelFail; }, 1.0));
  EXPECT_NEAR(engine().time().time - empty, 0.3, 0.03) << "the fail follows 0.3 s later";
  EXPECT_FALSE(preFail().activeSelf());
  EXPECT_EQ(hud->fails, 1);
  EXPECT_EQ(ads->count(PageType::LF), 1);
}

TEST_F(CrashTest, AWatchedVideoPutsTheCarBackAtTheSavePoint) {
  begin();
  crash();
  const Vec3 point = SavePointHandler::instance->LastSavePointTransform->position();
  EXPECT_NEAR(point.z, 12.0f, 0.01f);
  advance(1.5);
  ASSERT_TRUE(preFail().activeSelf());

  ASSERT_TRUE(press("Continue"));
  ads->closeVideo(false);  // closed early: the offer stays and keeps draining
  advance(0.5);
  EXPECT_TRUE(preFail().activeSelf());

  // Simulates the pause around a video. The continue has to set the scale back to 1, or the waits
  // that follow would see no game time pass.
  engine().time().timeScale = 0.0f;  // the scheduler pauses the game while the video plays
  ASSERT_TRUE(press("Continue"));
  ads->closeVideo(true);
  EXPECT_EQ(engine().time().timeScale, 1.0f);
  EXPECT_FALSE(preFail().activeSelf());
  EXPECT_TRUE(object("Hud/FadeRetry").getComponent<Image>()->enabled());
  RigidBody& body = *car().getComponent<RigidBody>();
  // Gravity off and repairNow on mark the hold at the save point; both are checked again after it
  // ends.
  EXPECT_FALSE(body.useGravity);
  EXPECT_TRUE(gm().currentCarController->repairNow);
  advance(0.1);
  EXPECT_NEAR(glm::length(carPosition() - point), 0.0f, 0.05f);
  advance(1.0);
  EXPECT_TRUE(body.useGravity) << "held for one second";
  EXPECT_FALSE(gm().currentCarController->repairNow);
  EXPECT_EQ(sv().enum_GameState, GS::Gameplay);
  EXPECT_FALSE(gm().isTimeStart) << "the countdown waits for a resume or a reset";
  // Eight seconds is longer than a full drain of about 6.7 s, so an offer still running while
  // hidden would have failed the level by now.
  advance(8.0);
  EXPECT_EQ(hud->fails, 0) << "the hidden offer no longer drains";
  EXPECT_FALSE(object("Hud/FadeRetry").getComponent<Image>()->enabled());
}

TEST_F(CrashTest, ASecondCrashFindsTheBarWhereItStopped) {
  begin();
  crash();
  // The offer appears about 1 s after the crash, so the bar drains for roughly 2 s and stops near
  // 0.7.
  advance(3.0);
  press("Continue");
  ads->closeVideo(true);
  const float left = object("Hud/PreFail/Bar").getComponent<Image>()->fillAmount;
  advance(1.5);
  crash();
  advance(1.5);
  ASSERT_TRUE(preFail().activeSelf());
  // Long enough to empty even a full bar, which shows that the second offer does not drain at all.
  advance(10.0);
  EXPECT_NEAR(object("Hud/PreFail/Bar").getComponent<Image>()->fillAmount, left, 0.001f);
  EXPECT_EQ(hud->fails, 0) << "the player has to choose";
  press("Exit");
  advance(0.35);
  EXPECT_EQ(hud->fails, 1);
}

TEST_F(CrashTest, AContinueBeforeAnySavePointRestartsTheLevel) {
  begin();
  // Kept only to compare addresses after the reload; it must not be dereferenced then.
  GameManager* first = &gm();
  gm().WatchVideoToResumePreFail();
  advance(0.1);
  ASSERT_TRUE(GameManager::staticscript);
  EXPECT_NE(&gm(), first) << "the scene was loaded again";
  EXPECT_EQ(scene().name(), "CrashFixture");
  untilPlaying();
  EXPECT_NEAR(carPosition().z, 0.0f, 0.3f);
}

TEST_F(CrashTest, ATrucksContinueBringsTheTrailerBackLocked) {
  begin("TruckFixture", 0);
  ConfigurableJoint& joint = *object("Trailer").getComponent<ConfigurableJoint>();
  crash();
  advance(1.5);
  ASSERT_TRUE(press("Continue"));
  ads->closeVideo(true);
  // The joint is locked while truck and trailer are moved together, and is back to Limited about a
  // quarter of a second later.
  EXPECT_EQ(joint.angularXMotion, JointMotion::Locked);
  EXPECT_EQ(joint.angularYMotion, JointMotion::Locked);
  advance(0.05);
  EXPECT_NEAR(carPosition().z, 20.0f, 0.05f) << "the truck at the save point";
  advance(0.2);
  EXPECT_EQ(joint.angularXMotion, JointMotion::Limited);
  EXPECT_EQ(joint.angularYMotion, JointMotion::Limited);
  advance(2.0);
  const Vec3 trailer = object("Trailer").transform().position();
  // The trailer must settle at its towing distance, and at a smaller z, since the truck faces down
  // the road towards +z.
  EXPECT_NEAR(glm::length(trailer - carPosition()), 6.6f, 0.3f);
  EXPECT_LT(trailer.z, carPosition().z);
}

TEST_F(CrashTest, TheAutomaticCloseFailsTheLevelAfterFiveTicks) {
  begin();
  gm().ClosePrefailPopUpAutomatic();
  // The ticks come a second apart: four have been counted at 4.9 s, and the fifth, before 5.1 s,
  // fails the level and sets cnt back to 0.
  advance(4.9);
  EXPECT_EQ(gm().cnt, 4);
  EXPECT_EQ(hud->fails, 0);
  advance(0.2);
  EXPECT_EQ(hud->fails, 1);
  EXPECT_EQ(gm().cnt, 0);
  // Three more seconds would show up as further ticks or a second fail if the repetition were
  // still running.
  advance(3.0);
  EXPECT_EQ(hud->fails, 1) << "it stops itself";
}

}  // namespace
}  // namespace bp::test
