// The autopilot's view of a level, from the level's data alone: a small level written as scene
// data (the game's own bay, parked-car and car prefabs), read into a layout and planned. A bay
// ahead, one the car must reverse into, a parallel gap between two parked cars, a bay with a
// crate in it (nothing planned, and the message names the bay) and a truck bay for a truck with
// its trailer; which colliders count as obstacles; the indicators in the order the route lights
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "game/gameplay/autopilot/level_layout.h"
#include "game/gameplay/autopilot/movers.h"
#include "game/gameplay/autopilot/route_plan.h"
#include "tests/common/game_harness.h"
#include "tests/common/temp_dir.h"

namespace bp::autopilot {
namespace {

using nlohmann::json;
constexpr double kPi = std::numbers::pi;

json box(const std::string& name, std::vector<double> pos, std::vector<double> size,
         double yaw = 0.0) {
  return {{"name", name},
          {"position", pos},
          {"rotation", {0.0, yaw, 0.0}},
          {"components", {{{"type", "BoxCollider"}, {"size", size}}}}};
}

json parked(const std::string& name, double x, double z, double yaw = 0.0) {
  return {{"prefab", "prefabs/props/parked_car.json"},
          {"name", name},
          {"position", {x, 0.0, z}},
          {"rotation", {0.0, yaw, 0.0}}};
}

/// A level in a 40 × 60 m yard: the car starts at (0, -20) facing +z (yaw 0); bay 0 stands at
/// (`bayX`, `bayZ`) turned by `bayYaw` degrees (0: its arrow along +z); `things` stand in the
/// level. The scene also holds the saloon (prefabs/cars/car_sedan.json) as "Car".
struct Yard {
  double bayX = 0.0, bayZ = 10.0, bayYaw = 0.0;
  std::vector<json> things;
  json route = nullptr;
  std::string car = "prefabs/cars/car_sedan.json";
  std::string bay = "prefabs/props/bay_car.json";
  /// A trailer ("Trailer", prefabs/cars/trailer.json) hitched straight behind the car.
  bool trailer = false;
};

std::string sceneText(const Yard& y) {
  json level = {{"name", "Level1"},
                {"components",
                 {{{"type", "LevelData"},
                   {"enum_missionType", "TimerBased"},
                   {"mt_startPosition", "Level1/Start"},
                   {"charpos", "Level1/Start"},
                   {"mf_timer", {60}},
                   {"mi_numberOfParkings", 1},
                   {"mg_parkingPathArray", {"Level1/Bay0"}}}}},
                {"children",
                 {{{"name", "Start"}, {"position", {0.0, 0.12, -20.0}}},
                  {{"name", "PlayArea"},
                   {"position", {0.0, 9.0, 0.0}},
                   {"components", {{{"type", "PlayArea"}, {"mv_size", {40, 21, 60}}}}}},
                  {{"prefab", y.bay},
                   {"name", "Bay0"},
                   {"position", {y.bayX, 0.0, y.bayZ}},
                   {"rotation", {0.0, y.bayYaw, 0.0}}}}}};
  for (const json& t : y.things)
    level["children"].push_back(t);
  if (!y.route.is_null()) level["children"].push_back(y.route);
  json scene = {{"objects",
                 {box("Ground", {0, -0.5, 0}, {60, 1, 80}),
                  {{"prefab", y.car}, {"name", "Car"}, {"position", {0.0, 0.12, -20.0}}},
                  level}}};
  if (y.trailer)
    scene["objects"].push_back(
        {{"prefab", "prefabs/cars/trailer.json"},
         {"name", "Trailer"},
         {"position", {0.0, 0.12, -26.6}},
         {"components", {{{"type", "ConfigurableJoint"}, {"connectedBody", "Car"}}}}});
  return scene.dump(1);
}

/// The yard opened in a headless game; the layout and the car's body read from it.
struct Opened {
  testing::TempDir dir;
  std::unique_ptr<testing::GameHarness> game;
  std::optional<CarBody> body;
  std::optional<LevelLayout> layout;
  std::string error;
};

std::unique_ptr<Opened> open(const Yard& y) {
  auto o = std::make_unique<Opened>();
  o->dir.write("YardFixture.json", sceneText(y));
  testing::HarnessOptions h;
  h.sceneFolders = {o->dir.path()};
  o->game = std::make_unique<testing::GameHarness>(h);
  if (!o->game->open("YardFixture")) {
    o->error = "the fixture did not open:\n" + o->game->log().text();
    return o;
  }
  GameObject* car = o->game->find("Car");
  GameObject* level = o->game->find("Level1");
  if (!car || !level) {
    o->error = "no Car or Level1 in the fixture";
    return o;
  }
  GameObject* trailer = o->game->find("Trailer");
  o->body = carBodyOf(*car, o->error, trailer);
  std::vector<const GameObject*> ignore{car, trailer};
  for (const Mover& m : readMovers(*level))
    ignore.push_back(m.target);
  if (o->body) o->layout = readLevelLayout(*level, *o->body, ignore, o->error);
  return o;
}

struct BayCase {
  const char* name;
  Yard yard;
  /// The heading the car must end with (radians) and whether it must back in.
  double endHeading;
  bool backsIn;
};

class BayPlans : public ::testing::TestWithParam<BayCase> {};

TEST_P(BayPlans, EndsCentredInTheBayFacingItsArrowClearOfEveryBox) {
  const BayCase& c = GetParam();
  auto o = open(c.yard);
  ASSERT_TRUE(o->layout) << o->error;
  const RoutePlan plan = planRoute(*o->layout, *o->body, o->layout->start, 0, 0);
  ASSERT_TRUE(plan.ok()) << plan.failure;
  const std::vector<planning::PathStretch> path = plan.stretches();
  ASSERT_FALSE(path.empty());
  const planning::Pose end = path.back().points.back().pose;
  EXPECT_NEAR(planning::wrapAngle(end.heading_rad - c.endHeading), 0.0, 0.01);
  // The footprint's middle on the bay's middle.
  const double d = o->body->centre_m - o->body->rearAxle_m;
  EXPECT_NEAR(end.x_m + d * std::cos(end.heading_rad), c.yard.bayX, 0.02);
  EXPECT_NEAR(end.z_m + d * std::sin(end.heading_rad), c.yard.bayZ, 0.02);
  EXPECT_EQ(path.back().gear == planning::Gear::Reverse, c.backsIn);
  for (const planning::PathStretch& s : path)
    for (const planning::PathPoint& p : s.points)
      ASSERT_TRUE(planning::footprintClear(o->layout->world, o->body->shape, p.pose, 0.0))
          << "at (" << p.pose.x_m << ", " << p.pose.z_m << ")";
}

INSTANTIATE_TEST_SUITE_P(Yard, BayPlans,
                         ::testing::Values(
                             // Ahead, between two parked cars, a wall beyond.
                             BayCase{"StraightAhead",
                                     {0.0,
                                      10.0,
                                      0.0,
                                      {parked("P1", -3, 10), parked("P2", 3, 10),
                                       box("Wall", {0, 1, 13.6}, {40, 2, 0.4})}},
                                     kPi / 2,
                                     false},
                             // Its arrow points back at the start and the wall behind it runs the
                             // yard's width: the car can only back in.
                             BayCase{"BackIntoTheRow",
                                     {0.0,
                                      10.0,
                                      180.0,
                                      {parked("P1", -3, 10), parked("P2", 3, 10),
                                       box("Wall", {0, 1, 13.6}, {40, 2, 0.4})}},
                                     -kPi / 2,
                                     true},
                             // A gap along a wall, a car parked before it and after it.
                             BayCase{"ParallelBetweenTwoCars",
                                     {4.0,
                                      0.0,
                                      0.0,
                                      {parked("P1", 4, -6.4), parked("P2", 4, 6.4),
                                       box("Wall", {6.2, 1, 0}, {0.4, 2, 60})}},
                                     kPi / 2,
                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A truck pulling a trailer into a truck bay just long enough for the rig: the plan ends with
// the whole rig between the bay's front and back markers, not the truck alone centred with the
// trailer out behind (which the parking check refuses: its back ray starts on the trailer).
TEST(BayPlans, ATruckWithItsTrailerEndsWithTheWholeRigInTheBay) {
  Yard y;
  y.car = "prefabs/cars/truck.json";
  y.bay = "prefabs/props/bay_truck.json";
  y.trailer = true;
  y.bayZ = 12.0;
  auto o = open(y);
  ASSERT_TRUE(o->layout) << o->error;
  ASSERT_TRUE(o->body->trailer);
  const RoutePlan plan = planRoute(*o->layout, *o->body, o->layout->start, 0, 0);
  ASSERT_TRUE(plan.ok()) << plan.failure;
  const planning::Pose end = plan.stretches().back().points.back().pose;
  EXPECT_NEAR(planning::wrapAngle(end.heading_rad - kPi / 2), 0.0, 0.01);
  const BayFrame& bay = o->layout->bays[0].frame;
  // Along the bay's arrow from its centre: the truck's nose and the trailer's back.
  const double axle = end.z_m - bay.centre.z;
  const double nose =
      axle + o->body->centre_m + 0.5 * o->body->shape.length_m - o->body->rearAxle_m;
  const double tail = axle + o->body->rigRear_m - o->body->rearAxle_m;
  EXPECT_LT(nose, bay.edge[static_cast<int>(BaySide::Front)]);
  EXPECT_GT(tail, -bay.edge[static_cast<int>(BaySide::Back)]);
}

TEST(BayPlans, ABayWithACrateInItPlansNothingAndSaysWhichBay) {
  Yard y;
  y.things = {parked("P1", -3, 10), parked("P2", 3, 10), box("Crate", {0, 0.5, 10}, {1, 1, 1})};
  auto o = open(y);
  ASSERT_TRUE(o->layout) << o->error;
  const RoutePlan plan = planRoute(*o->layout, *o->body, o->layout->start, 0, 0);
  EXPECT_FALSE(plan.ok());
  EXPECT_TRUE(plan.stretches().empty());
  EXPECT_NE(plan.failure.find("bay 0 \"Bay0\""), std::string::npos) << plan.failure;
  EXPECT_NE(plan.failure.find("goal pose"), std::string::npos) << plan.failure;
}

TEST(LevelLayout, ObstaclesAreWhatTheBodyWouldMeet) {
  struct Case {
    json object;
    bool obstacle;
  };
  json trigger = box("Trigger", {-8, 1, 0}, {2, 2, 2});
  trigger["components"][0]["isTrigger"] = true;
  json raisedDeck = box("Deck", {8, 0.6, 0}, {8, 0.4, 8});
  json tiltedRamp = box("Ramp", {-8, 0.5, -8}, {6, 0.4, 10});
  tiltedRamp["rotation"] = {-7.0, 0.0, 0.0};
  const std::vector<Case> cases = {
      {box("Kerb", {-12, 0.08, 0}, {0.3, 0.16, 20}), true},
      {box("Line", {12, 0.005, 0}, {0.14, 0.01, 6}), false},
      {box("Container", {12, 1.3, -10}, {2.44, 2.6, 6.06}, 90.0), true},
      {box("Sign", {12, 3.5, 10}, {2, 1, 0.2}), false},  // above the roof
      {raisedDeck, false},
      {tiltedRamp, false},
      {trigger, false},
  };
  Yard y;
  for (const Case& c : cases)
    y.things.push_back(c.object);
  auto o = open(y);
  ASSERT_TRUE(o->layout) << o->error;
  const auto& names = o->layout->obstacleNames;
  for (const Case& c : cases) {
    const std::string path = "Level1/" + c.object["name"].get<std::string>();
    const bool found = std::find(names.begin(), names.end(), path) != names.end();
    EXPECT_EQ(found, c.obstacle) << path;
  }
  // The ground and the car itself never are.
  for (const std::string& n : names) {
    EXPECT_NE(n, "Ground");
    EXPECT_NE(n.rfind("Car", 0), 0u) << n;
  }
  // A container turned a quarter: its long side across x.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == "Level1/Container") {
      const planning::OrientedBox& b = o->layout->world.obstacles[i];
      const double alongX = std::abs(std::cos(b.heading_rad)) * b.halfLength_m +
                            std::abs(std::sin(b.heading_rad)) * b.halfWidth_m;
      EXPECT_NEAR(alongX, 3.03, 0.01);
    }
}

// A gate leaf sliding open and shut on a loop across the way is a mover, and where its box will
// be a moment ahead, read from the clip's keys, is where the running game then puts it (on the
// way open, standing open, and on the way back).
TEST(LevelLayout, AGateOnALoopIsAMoverWhoseBoxIsReadAhead) {
  json leaf = box("Leaf", {0, 0.9, 0}, {5.4, 1.8, 0.2});
  leaf["components"].push_back(
      {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
  leaf["components"].push_back({{"type", "Animator"},
                                {"clip",
                                 {{"loop", true},
                                  {"relative", true},
                                  {"length", 6.0},
                                  {"tracks",
                                   {{{"position",
                                      {{0, 0, 0, 0},
                                       {0.5, 0, 0, 0},
                                       {1.7, -5.5, 0, 0},
                                       {4.6, -5.5, 0, 0},
                                       {5.8, 0, 0, 0}}}}}}}}});
  Yard y;
  y.things = {{{"name", "Gate"}, {"position", {2.0, 0.0, -5.0}}, {"children", {leaf}}}};
  auto o = open(y);
  ASSERT_TRUE(o->layout) << o->error;
  const std::vector<Mover> movers = readMovers(*o->game->find("Level1"));
  ASSERT_EQ(movers.size(), 1u);
  EXPECT_EQ(movers[0].target->path(), "Level1/Gate/Leaf");
  for (const double ahead : {0.6, 1.3, 2.0, 1.8, 2.4}) {
    const planning::OrientedBox predicted = movers[0].boxesIn(ahead).at(0);
    o->game->advance(ahead);
    const planning::OrientedBox now = movers[0].boxesIn(0.0).at(0);
    EXPECT_NEAR(predicted.centreX_m, now.centreX_m, 0.1) << ahead << " s ahead";
    EXPECT_NEAR(predicted.centreZ_m, now.centreZ_m, 0.01) << ahead << " s ahead";
  }
}

TEST(LevelLayout, IndicatorsComeInTheOrderTheRouteLightsThem) {
  auto gate = [](const std::string& name, double z) {
    return json{{"prefab", "prefabs/props/path_indicator.json"},
                {"name", name},
                {"position", {0.0, 0.02, z}}};
  };
  // Element 0 is named "2": element 2 ("1") lights next, then element 1 ("7", past the end).
  Yard y;
  y.route = {{"name", "Route"},
             {"components",
              {{{"type", "PathIndicator"},
                {"script_pathArray", {"Level1/Route/2", "Level1/Route/7", "Level1/Route/1"}}}}},
             {"children", {gate("2", -14), gate("7", -2), gate("1", -8)}}};
  auto o = open(y);
  ASSERT_TRUE(o->layout) << o->error;
  std::vector<std::string> order;
  for (const RouteGate& g : o->layout->route)
    order.push_back(g.name);
  EXPECT_EQ(order, (std::vector<std::string>{"2", "1", "7"}));
  // The plan drives through each, in that order, facing on toward the bay.
  const RoutePlan plan = planRoute(*o->layout, *o->body, o->layout->start, 0, 0);
  ASSERT_TRUE(plan.ok()) << plan.failure;
  ASSERT_EQ(plan.legs.size(), 4u);
  const double d = o->body->centre_m - o->body->rearAxle_m;
  const double zs[] = {-14, -8, -2};
  for (size_t i = 0; i < 3; ++i) {
    const planning::Pose g = plan.legs[i].target.goal;
    EXPECT_NEAR(g.z_m + d * std::sin(g.heading_rad), zs[i], 0.01) << plan.legs[i].target.label;
    EXPECT_NEAR(g.heading_rad, kPi / 2, 0.01) << plan.legs[i].target.label;
  }
}

}  // namespace
}  // namespace bp::autopilot
