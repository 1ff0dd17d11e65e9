// The parking check on TimerFixture level 1: bay 0 is centred 40 m down the road, behind a
// route of two indicators (12 m and 22 m).
#include "game/gameplay/player_manager.h"

#include "game/gameplay/collision_trigger_handler.h"
#include "tests/gameplay/level_fixture.h"

namespace bp::test {
namespace {

using GS = e_GameState;

class ParkingTest : public LevelTest {
 protected:
  void begin(const LevelOptions& o = {}) {
    ASSERT_TRUE(openLevel(o));
    untilPlaying();
  }
  /// Drives through both indicators (teleports into them, in chain order).
  void passRoute() {
    placeCar({0, 0.2f, 12});
    placeCar({0, 0.2f, 22});
    ASSERT_FALSE(object("Levels/Level1/Route/5").activeSelf());
  }
  int parkingsLeft() { return gm().mi_numberOfParkings; }
};

TEST_F(ParkingTest, AParkingInTheBayAfterTheRouteCountsOneSecondLater) {
  begin();
  passRoute();
  placeCar({0, 0.2f, 40});
  player().ParkCheck();
  EXPECT_TRUE(player().mb_frontPark && player().mb_backPark && player().mb_leftPark &&
              player().mb_rightPark);
  advance(0.95);
  EXPECT_EQ(parkingsLeft(), 2) << "no verdict before one second";
  advance(0.1);
  EXPECT_EQ(parkingsLeft(), 1);
  EXPECT_TRUE(object("Levels/Level1/Bay1").activeSelf());
  EXPECT_FALSE(player().mb_frontPark) << "the next bay starts with cleared flags";
  EXPECT_TRUE(hud->messages.empty());
}

struct Refusal {
  const char* what;
  bool route;           // drive the route first
  Vec3 at;              // where the car stands
  float yaw;            // degrees
  const char* message;  // nullptr: no message
};

TEST_F(ParkingTest, RefusedParkingsTellThePlayerWhy) {
  const Refusal cases[] = {
      {"short of the bay", true, {0, 0.2f, 30}, 0, kParkBetterMessage},
      {"facing the wrong way", true, {0, 0.2f, 40}, 180, kParkBetterMessage},
      {"beside the bay", true, {4.5f, 0.2f, 40}, 0, kParkBetterMessage},
      {"an indicator still lit", false, {0, 0.2f, 40}, 0, kIndicatorsMessage},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    begin();
    if (c.route) passRoute();
    placeCar(c.at, c.yaw);
    player().ParkCheck();
    advance(1.1);
    EXPECT_EQ(parkingsLeft(), 2);
    EXPECT_EQ(hud->messages, std::vector<std::string>{c.message});
    EXPECT_EQ(sv().enum_GameState, GS::Gameplay);
  }
}

TEST_F(ParkingTest, MarkersSeenFromOutsideTheBayVolumeClearTheFlagsSilently) {
  // The bay's volume stands beside its markers: the rays see all four, the body is outside.
  const std::string folder = variant("TimerFixture", "VolumeAside", [](nlohmann::json& d) {
    entry(d, "Levels/Level1/Bay0/Volume")["position"] = {10, 1, 0};
  });
  LevelOptions o;
  o.scene = "VolumeAside";
  o.sceneFolders = {folder};
  begin(o);
  passRoute();
  placeCar({0, 0.2f, 40});
  player().ParkCheck();
  ASSERT_TRUE(player().mb_frontPark && player().mb_backPark && player().mb_leftPark &&
              player().mb_rightPark);
  EXPECT_FALSE(player().script_coltrig->mb_inParkZone);
  advance(1.1);
  EXPECT_EQ(parkingsLeft(), 2);
  EXPECT_TRUE(hud->messages.empty());
  EXPECT_FALSE(player().mb_frontPark || player().mb_backPark || player().mb_leftPark ||
               player().mb_rightPark);
}

TEST_F(ParkingTest, EverySelectionWithinOneSecondGetsItsOwnVerdict) {
  begin();
  placeCar({0, 0.2f, 40});
  player().ParkCheck();
  advance(0.5);
  player().ParkCheck();
  advance(0.6);
  EXPECT_EQ(hud->messages.size(), 1u);
  advance(0.5);
  EXPECT_EQ(hud->messages, (std::vector<std::string>{kIndicatorsMessage, kIndicatorsMessage}));

  // With the route done the first of two quick selections is accepted; the second, judged on
  // the next bay's cleared flags, is not.
  passRoute();
  placeCar({0, 0.2f, 40});
  hud->messages.clear();
  player().ParkCheck();
  advance(0.3);
  player().ParkCheck();
  advance(1.1);
  EXPECT_EQ(parkingsLeft(), 1);
  EXPECT_EQ(hud->messages, std::vector<std::string>{kParkBetterMessage});
}

TEST_F(ParkingTest, TheRaysReachFifteenMetres) {
  // The front marker moved so that its face is `d` metres ahead of the front ray's origin.
  for (float d : {14.5f, 15.5f}) {
    SCOPED_TRACE(::testing::Message() << "marker " << d << " m ahead");
    const std::string folder = variant("TimerFixture", "FarMarker", [d](nlohmann::json& doc) {
      entry(doc, "Levels/Level1/Bay0/Front")["position"] = {0, 0.8, 2.1 + d + 0.2};
    });
    LevelOptions o;
    o.scene = "FarMarker";
    o.sceneFolders = {folder};
    begin(o);
    placeCar({0, 0.2f, 40});
    player().ParkCheck();
    EXPECT_EQ(player().mb_frontPark, d < 15.0f);
  }
}

TEST_F(ParkingTest, StoppingTheCarTakesItsControlsAway) {
  begin();
  CarController& controller = *car().getComponent<CarController>();
  player().StopCar();
  EXPECT_FALSE(controller.canControl);
  game->input().injectKey(Key::Up, true);
  advance(1.0);
  EXPECT_NEAR(carPosition().z, 0.0f, 0.05f) << "the throttle does nothing";
  player().StartCar();
  EXPECT_TRUE(controller.canControl);
  advance(1.0);
  EXPECT_GT(carPosition().z, 0.5f);
}

}  // namespace
}  // namespace bp::test
