// The parking aids in play on the HUD fixture: sensor bars and beeps against a wall, the
// reverse guide lines, the green bay lines, and each aid's setting.
#include "game/gameplay/parking_aids.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/player_settings.h"
#include "game/gameplay/bay_paint.h"
#include "game/gameplay/player_manager.h"
#include "game/sound/sound_manager.h"
#include "tests/hud/hud_fixture.h"

namespace bp::test {
namespace {

class ParkingAidsHudTest : public HudTest {
 protected:
  // Starts a new level each time, so the car, walls and aids of the previous call are gone and
  // must be fetched again.
  void begin(const HudOptions& o = {}) {
    ASSERT_TRUE(openLevel(o));
    untilPlaying();
  }
  ParkingAids& aids() { return *at("Canvas/PlayArea/Sensors").getComponent<ParkingAids>(); }
  GameObject& car() { return PlayerManager::staticscript->gameObject(); }
  void placeCar(const Vec3& at, float yaw = 0.0f) {
    car().transform().setPositionAndRotation(at, quatFromEuler({0, yaw, 0}));
    advance(0.5);
  }
  /// A wall across the road whose near face stands `gap` metres ahead of the car's front.
  void wallAhead(float gap) {
    // Reads the probe where the car stands now, so the car must be placed first, facing along +z.
    // The wall is 0.5 m thick and positioned by its centre, hence the extra 0.25: for a gap of 0.5
    // the centre is 0.75 m ahead and the near face 0.5 m.
    const Vec3 front = PlayerManager::staticscript->probe().origin[0];
    GameObject& wall = scene().createObject("Wall");
    wall.transform().setPosition({front.x, 1.0f, front.z + gap + 0.25f});
    wall.addComponent<BoxCollider>()->size = {8.0f, 2.0f, 0.5f};
  }
  // Can be called in the middle of play: the aids follow the saved value without the level being
  // opened again.
  void setAid(ParkingAid aid, bool on) { prefs().setInt(PlayerSettings::AidKey(aid), on ? 1 : 0); }
};

TEST_F(ParkingAidsHudTest, TheSensorsBeepAtTheIntervalOfTheDistance) {
  for (float gap : {0.5f, 1.2f, 2.0f, 3.0f}) {
    SCOPED_TRACE(::testing::Message() << "wall " << gap << " m ahead");
    begin();
    placeCar({0, 0.2f, 0});
    wallAhead(gap);
    advance(0.2);
    // The reading stops at the 2.5 m reach, so the wall at 3.0 m also reads 2.5.
    EXPECT_NEAR(aids().frontDistance(), std::min(gap, 2.5f), 0.05f);
    // Counted after the wall has been sensed, so that earlier beeps stay out of the comparison.
    const size_t before = aids().beepTimes().size();
    advance(3.0);
    const std::vector<double>& t = aids().beepTimes();
    // Empty when the gap is beyond the reach, as for 3.0 m; otherwise the seconds between two
    // beeps.
    const auto expected = sensorBeepInterval(gap, 2.5f);
    if (!expected) {
      EXPECT_EQ(t.size(), before) << "no beep beyond the sensors' reach";
      EXPECT_EQ(text("Canvas/PlayArea/Sensors/Panel/Distance"), "");
      continue;
    }
    ASSERT_GE(t.size() - before, 3u);
    // Starts at the second new beep so that both ends of each interval fall after the count. The
    // tolerance is one 60 Hz frame plus a millisecond, about 0.018 s, as a beep can only start on
    // a frame.
    for (size_t i = before + 1; i < t.size(); ++i)
      EXPECT_NEAR(t[i] - t[i - 1], *expected, 1.0 / 60 + 1e-3);
    EXPECT_NE(text("Canvas/PlayArea/Sensors/Panel/Distance"), "");
  }
}

TEST_F(ParkingAidsHudTest, TheBeepIsAnEffectAndEachAidHasItsSetting) {
  struct Case {
    const char* what;
    float music, effects;
    float beepVolume;  // times the scene's volume
  };
  // The two rows are opposites: muting the music leaves the beep at 0.7, muting the effects takes
  // it to 0.
  const Case cases[] = {{"music off", 0.0f, 1.0f, 1.0f}, {"effects off", 1.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(openLevel());
    prefs().setFloat(PlayerSettings::kMusicVolume, c.music);
    prefs().setFloat(PlayerSettings::kEffectsVolume, c.effects);
    SoundManager::staticscript->ApplyVolumes(c.music, c.effects);
    EXPECT_FLOAT_EQ(SoundManager::staticscript->audio_sensorBeep->volume, 0.7f * c.beepVolume);
  }

  // Sensors off: no panel, no beep.
  begin();
  // Switched off before the wall exists, since the check below wants no beep at all since the
  // level opened.
  setAid(ParkingAid::Sensors, false);
  placeCar({0, 0.2f, 0});
  wallAhead(0.6f);
  advance(1.0);
  EXPECT_FALSE(shown("Canvas/PlayArea/Sensors/Panel"));
  EXPECT_TRUE(aids().beepTimes().empty());
  setAid(ParkingAid::Sensors, true);
  advance(1.0);
  EXPECT_TRUE(shown("Canvas/PlayArea/Sensors/Panel")) << "switched on again, it is back at once";
  EXPECT_FALSE(aids().beepTimes().empty());
}

TEST_F(ParkingAidsHudTest, TheGuideLinesShowInReverseAndBendWithTheSteering) {
  begin();
  placeCar({0, 0.2f, 0});
  EXPECT_FALSE(aids().guideShown()) << "not in drive";
  // The gear buttons are found by object name: "2" selects reverse here and "1" park.
  ASSERT_TRUE(press("2"));
  advance(0.1);
  ASSERT_TRUE(aids().guideShown());
  // Taken in the car's own space, so that movement of the car itself does not count: negative z is
  // behind it, positive x to its right.
  const Vec3 straight = car().transform().inverseTransformPoint(aids().guideEnd(false));
  EXPECT_LT(straight.z, -4.0f) << "behind the car";
  game->input().injectKey(Key::Right, true);
  advance(1.0);
  // No frame runs between the release and the reading below, so the lines are still those of the
  // steered wheels.
  game->input().injectKey(Key::Right, false);
  const Vec3 turned = car().transform().inverseTransformPoint(aids().guideEnd(false));
  EXPECT_GT(turned.x - straight.x, 0.3f) << "steering right swings the back to the right";

  setAid(ParkingAid::GuideLines, false);
  advance(0.1);
  EXPECT_FALSE(aids().guideShown());
  // Switched on again first, so that only the gear can be what hides the lines next.
  setAid(ParkingAid::GuideLines, true);
  ASSERT_TRUE(press("1"));
  advance(0.1);
  EXPECT_FALSE(aids().guideShown()) << "parked";
}

TEST_F(ParkingAidsHudTest, TheBayTurnsGreenOnlyWhereSelectingParkWouldBeAccepted) {
  // The fixture's bay is centred at (0, 40) behind a route of two indicators (12 m and 22 m).
  struct Case {
    const char* what;
    bool route;    // the route driven first
    Vec3 at;       // where the car stands
    float yaw;     // degrees
    float rollMs;  // > 0: set rolling forward at this speed (m/s)
    bool green;    // the lines are green, and selecting park now is accepted
  };
  const Case cases[] = {
      {"centred and still", true, {0, 0.2f, 40}, 0, 0, true},
      {"creeping under the standing speed", true, {0, 0.2f, 40}, 0, 0.3f, true},
      {"rolling through the bay", true, {0, 0.2f, 40}, 0, 2.0f, false},
      {"over the right line", true, {3.5f, 0.2f, 40}, 0, 0, false},
      {"at an angle", true, {0, 0.2f, 40}, 40, 0, false},
      {"facing the wrong way", true, {0, 0.2f, 40}, 180, 0, false},
      {"short of the bay", true, {0, 0.2f, 30}, 0, 0, false},
      {"an indicator still lit", false, {0, 0.2f, 40}, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    begin();
    BayPaint& paint = *scene().find("Levels/Level1/Bay0")->getComponent<BayPaint>();
    // Looks the colour up on each call, so it gives the current one and not that of the moment the
    // lambda was made.
    auto drawn = [&] { return paint.mr_lines[0]->material().color("_Color"); };
    if (c.route) {
      placeCar({0, 0.2f, 12});
      placeCar({0, 0.2f, 22});
    }
    placeCar(c.at, c.yaw);
    RigidBody& body = *car().getComponent<RigidBody>();
    // Sets the speed afresh on each call, since the car would otherwise slow down between frames;
    // cases with 0 leave the body alone.
    auto roll = [&] {
      if (c.rollMs > 0) body.setVelocity(car().transform().forward() * c.rollMs);
    };
    roll();
    // Two frames let the paint follow the new speed while the car barely moves: at 2 m/s it covers
    // under 7 cm and is still in the bay.
    advance(2.0 / 60);
    EXPECT_EQ(drawn() == BayPaint::kAcceptedColor, c.green);
    EXPECT_EQ(PlayerManager::staticscript->WouldBeAccepted(), c.green);
    // Selecting park with the car kept as it stands gives the same answer.
    const int before = GameManager::staticscript->mi_numberOfParkings;
    // Starts the check, whose outcome comes only after some time. The 66 frames make 1.1 s, with
    // the speed renewed before each, so a rolling car cannot come to rest and be accepted after
    // all.
    PlayerManager::staticscript->ParkCheck();
    for (int frame = 0; frame < 66; ++frame) {
      roll();
      advance(1.0 / 60);
    }
    // The count goes down by one for an accepted parking and stays as it was for a refused one.
    EXPECT_EQ(GameManager::staticscript->mi_numberOfParkings == before - 1, c.green);
  }
  // The same route and position as the first case, which turns green, so the setting alone
  // accounts for the difference.
  begin();
  placeCar({0, 0.2f, 12});
  placeCar({0, 0.2f, 22});
  setAid(ParkingAid::GreenLines, false);
  placeCar({0, 0.2f, 40});
  BayPaint& paint = *scene().find("Levels/Level1/Bay0")->getComponent<BayPaint>();
  EXPECT_NE(paint.mr_lines[0]->material().color("_Color"), BayPaint::kAcceptedColor)
      << "switched off";
}

TEST_F(ParkingAidsHudTest, ThePausePanelsTogglesSaveTheAidsAtOnce) {
  begin();
  ASSERT_TRUE(press("PauseButton"));
  advance(0.2);
  ASSERT_TRUE(shown("Canvas/Pause/AidsHolder/ParkingAids"));
  for (const char* name : {"Guide", "Sensors", "Green"}) {
    SCOPED_TRACE(name);
    // One press flips an aid, so expecting "off" below relies on all three being on in a newly
    // opened level.
    ASSERT_TRUE(press(name));
  }
  // Read only after all three presses, with the panel still open: no toggle may undo another, and
  // saving must not wait for Resume.
  for (ParkingAid aid : {ParkingAid::GuideLines, ParkingAid::Sensors, ParkingAid::GreenLines})
    EXPECT_FALSE(PlayerSettings::AidOn(prefs(), aid));
}

}  // namespace
}  // namespace bp::test
