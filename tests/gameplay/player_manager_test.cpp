// The parking check on TimerFixture level 1: bay 0 is centred 40 m down the road, behind a
// route of two indicators (12 m and 22 m).
#include "game/gameplay/player_manager.h"

#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/gameplay/bay_paint.h"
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

/// The park-better warning with `reason` under it.
std::string parkBetter(const std::string& reason) {
  return std::string(kParkBetterMessage) + "\n" + reason;
}

struct Refusal {
  const char* what;
  bool route;    // drive the route first
  Vec3 at;       // where the car stands, before `over` is applied
  float yaw;     // degrees
  BaySide over;  // with `overCm`: the side pushed past its line
  float overCm;  // 0: the car stands at `at`
  float rollMs;  // > 0: the car is set rolling at this speed (m/s) just before the verdict
  std::string message;
  std::array<bool, kBaySides> red;  // the sides whose lines turn red
};

TEST_F(ParkingTest, RefusedParkingsTellThePlayerWhy) {
  // The fixture's bay: centre (0, 40), lines' inner edges 5.8 m ahead and behind, 2.8 m aside.
  const Vec3 centre{0, 0.2f, 40};
  const std::array<bool, kBaySides> none{}, frontBack{true, true, false, false};
  const Refusal cases[] = {
      {"left side out",
       true,
       centre,
       0,
       BaySide::Left,
       30,
       0,
       parkBetter("Left side over the line by 30 cm."),
       {false, false, true, false}},
      {"right side out",
       true,
       centre,
       0,
       BaySide::Right,
       45,
       0,
       parkBetter("Right side over the line by 45 cm."),
       {false, false, false, true}},
      {"front out",
       true,
       centre,
       0,
       BaySide::Front,
       20,
       0,
       parkBetter("Front over the line by 20 cm."),
       {true, false, false, false}},
      {"back out",
       true,
       centre,
       0,
       BaySide::Back,
       60,
       0,
       parkBetter("Back over the line by 60 cm."),
       {false, true, false, false}},
      {"at an angle", true, centre, 40, BaySide::Front, 0, 0,
       parkBetter("Angle off by 40°: line the car up with the bay."), frontBack},
      {"facing the wrong way", true, centre, 180, BaySide::Front, 0, 0,
       parkBetter("Wrong direction: the car's nose must point the way the arrow does."), frontBack},
      {"still moving", true, centre, 0, BaySide::Front, 0, 2.0f,
       parkBetter("Still moving at 7 km/h: stop the car, then select P."), none},
      {"short of the bay",
       true,
       {0, 0.2f, 30},
       0,
       BaySide::Front,
       0,
       0,
       parkBetter("The car is not in the bay yet."),
       none},
      {"beside the bay",
       true,
       {4.5f, 0.2f, 40},
       0,
       BaySide::Front,
       0,
       0,
       parkBetter("The car is not in the bay yet."),
       none},
      {"an indicator still lit", false, centre, 0, BaySide::Front, 0, 0, kIndicatorsMessage, none},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    begin();
    if (c.route) passRoute();
    placeCar(centre, c.yaw);
    // Push the chosen side `overCm` past its line's inner edge, measured from where its ray
    // starts.
    const auto frame = BayFrame::of(object("Levels/Level1/Bay0"));
    ASSERT_TRUE(frame);
    Vec3 at = c.at;
    if (c.overCm > 0) {
      const int s = static_cast<int>(c.over);
      const Vec2 origin = frame->local(player().probe().origin[s]);
      const float reach = s == 0 ? origin.y : s == 1 ? -origin.y : s == 2 ? -origin.x : origin.x;
      const float push = frame->edge[s] - reach + c.overCm / 100.0f;
      const Vec3 outward = s == 0   ? frame->forward
                           : s == 1 ? -frame->forward
                           : s == 2 ? -frame->right
                                    : frame->right;
      at += outward * push;
    }
    placeCar(at, c.yaw);
    BayPaint& paint = *object("Levels/Level1/Bay0").getComponent<BayPaint>();
    player().ParkCheck();
    if (c.rollMs > 0) {
      advance(0.9);
      car().getComponent<RigidBody>()->setVelocity(car().transform().forward() * c.rollMs);
      advance(0.15);
    } else {
      advance(1.05);
    }
    EXPECT_EQ(parkingsLeft(), 2);
    EXPECT_EQ(hud->messages, std::vector<std::string>{c.message});
    EXPECT_EQ(sv().enum_GameState, GS::Gameplay);
    auto drawn = [&](int s) { return paint.mr_lines[s]->material().color("_Color"); };
    for (int s = 0; s < kBaySides; ++s)
      EXPECT_EQ(drawn(s) == BayPaint::kFaultColor, c.red[s])
          << baySideName(static_cast<BaySide>(s)) << " line";
    advance(BayPaint::kFaultSeconds);
    for (int s = 0; s < kBaySides; ++s)
      EXPECT_NE(drawn(s), BayPaint::kFaultColor) << "red for 2 s only";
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
  EXPECT_EQ(hud->messages, std::vector<std::string>{
                               parkBetter("The car is not in the bay yet.")});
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
