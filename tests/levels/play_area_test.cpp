// Nobody drives off the world: a car that leaves its level's play area, over any side or below
// its floor, is put back on the course at once with a message the player sees; and in every
// level the play area holds the whole course (start, route, reset and save points, bays and the
// committed drive) over ground where a car cannot stand stuck without being put back, and a car
// driven off each side comes back. The levels are read from the level data, so new levels are
// covered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/toggle.h"
#include "game/gameplay/level_data.h"
#include "game/gameplay/path_indicator_trigger.h"
#include "game/gameplay/play_area.h"
#include "game/gameplay/reset_car_pos.h"
#include "game/gameplay/save_point.h"
#include "tests/levels/level_run.h"
#include "tools/levels/level_plans.h"

namespace bp::levels {
namespace {

using GS = e_GameState;
}  // namespace
void PrintTo(const LevelPlan& p, std::ostream* os);
namespace {

bool openAndPlay(LevelRun& run, std::string& error) {
  if (!run.open(error)) return false;
  if (run.game().advanceUntil([&] { return run.sv().enum_GameState == GS::Gameplay; }, 6.0))
    return true;
  error = "the level never reached Gameplay";
  return false;
}

/// The active level's play area, or nullptr.
PlayArea* playAreaOf(LevelRun& run) {
  LevelData* level = run.gm() ? run.gm()->script_levelData : nullptr;
  if (!level) return nullptr;
  const auto areas = level->gameObject().getComponentsInChildren<PlayArea>(true);
  return areas.size() == 1 ? areas.front() : nullptr;
}

/// Puts the car at `p` facing `yaw` degrees, at rest.
void putCar(LevelRun& run, const Vec3& p, float yaw = 0) {
  run.car()->transform().setPositionAndRotation(p, quatFromEuler({0, yaw, 0}));
  if (auto* rb = run.car()->getComponent<RigidBody>()) {
    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({0, 0, 0});
  }
}

std::string warning(LevelRun& run) {
  return run.game().text("HUD/Canvas/ParkBetterUI/WarningText");
}

// ---- The put-back ----------------------------------------------------------------------------

struct PutBack {
  const char* name;
  /// Brings level 1 into the state under test (after Gameplay has begun).
  std::function<void(LevelRun&)> before;
  /// Where the car is put (outside the play area or not).
  Vec3 where;
  /// The point the car must be back at ("" when it must stay where it was put).
  const char* backAt;
  const char* message;
};
void PrintTo(const PutBack& c, std::ostream* os) {
  *os << c.name;
}

void enterResetPoint(LevelRun& run) {
  putCar(run, {0, 0.3f, -30});
  run.game().advance(0.3);
  ASSERT_NE(run.gm()->Savepoint, nullptr) << "the reset point was entered";
}

class CarPutBack : public ::testing::TestWithParam<PutBack> {};

TEST_P(CarPutBack, LeavingThePlayAreaPutsTheCarBackOnTheCourse) {
  const PutBack& c = GetParam();
  LevelRun run({.level = 1, .car = 1});
  std::string error;
  ASSERT_TRUE(openAndPlay(run, error)) << error;
  run.game().advance(0.5);
  c.before(run);
  const GS state = run.sv().enum_GameState;
  const int resets = run.sv().resetCounter;
  const bool freeReset = run.gm()->resetButton->activeSelf();
  const float timeLeft = run.gm()->mf_remainingTime;
  const double startedAt = run.now();
  putCar(run, c.where);
  run.game().frames(3);
  const Vec3 at = run.car()->transform().position();
  if (!*c.backAt) {
    EXPECT_LT(glm::distance(at, c.where), 0.5f) << c.name << ": the car stays where it is";
    EXPECT_EQ(warning(run), "") << c.name;
    return;
  }
  const GameObject* point = run.game().find(std::string("Levels/Level1/") + c.backAt);
  ASSERT_NE(point, nullptr) << c.backAt;
  EXPECT_LT(glm::distance(at, point->transform().position()), 0.05f)
      << c.name << ": the car is at " << at.x << ", " << at.y << ", " << at.z;
  EXPECT_GT(glm::dot(run.car()->transform().forward(), point->transform().forward()), 0.999f)
      << c.name << ": facing the way the point faces";
  EXPECT_EQ(warning(run), c.message) << c.name;
  EXPECT_TRUE(run.game().find("HUD/Canvas/PlayArea/Gears/0")->getComponent<Toggle>()->isOn)
      << c.name << ": the selector shows D";
  EXPECT_FALSE(run.controller()->reverseGear || run.controller()->neutralGear)
      << c.name << ": in drive";
  EXPECT_EQ(run.controller()->handbrakeInput, 0.0f) << c.name;
  // Leaving the course is not a reset: the countdown runs on, the resets stay as they were.
  EXPECT_EQ(run.sv().enum_GameState, state) << c.name;
  EXPECT_EQ(run.sv().resetCounter, resets) << c.name;
  EXPECT_EQ(run.gm()->resetButton->activeSelf(), freeReset) << c.name;
  EXPECT_NEAR(run.gm()->mf_remainingTime, timeLeft - float(run.now() - startedAt), 0.05f) << c.name;
  run.game().advance(1.0);
  EXPECT_LT(run.controller()->speed(), 0.3f) << c.name << ": the car stands after the hold";
  EXPECT_TRUE(playAreaOf(run)->contains(run.car()->transform().position())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CarPutBack,
    ::testing::Values(
        PutBack{"off the east side before any reset point",
                [](LevelRun&) {},
                {60, 0.3f, 0},
                "Start",
                kPutBackToStartMessage},
        PutBack{"off the north side after a reset point",
                enterResetPoint,
                {0, 0.3f, 80},
                "ResetPoint0",
                kPutBackMessage},
        PutBack{"off the west side in reverse",
                [](LevelRun& run) {
                  ASSERT_TRUE(run.game().press("2"));
                  run.game().frames(2);
                  ASSERT_TRUE(run.controller()->reverseGear);
                },
                {-50, 0.3f, -10},
                "Start",
                kPutBackToStartMessage},
        PutBack{"off the south side after three resets (the video button is up)",
                [](LevelRun& run) {
                  enterResetPoint(run);
                  for (int i = 0; i < 3; ++i)
                    run.gm()->ResetCarPOsition();
                  run.game().advance(0.3);
                  ASSERT_FALSE(run.gm()->resetButton->activeSelf());
                },
                {0, 0.3f, -70},
                "ResetPoint0",
                kPutBackMessage},
        PutBack{"fallen below the floor inside the sides",
                [](LevelRun&) {},
                {0, -3, -20},
                "Start",
                kPutBackToStartMessage},
        PutBack{"on the grass just inside the sides", [](LevelRun&) {}, {43.5f, 0.3f, -26}, "", ""},
        PutBack{"off a side after the level failed",
                [](LevelRun& run) {
                  run.gm()->LevelFail();
                  run.game().advance(0.3);
                },
                {60, 0.3f, 0},
                "",
                ""}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- Every level -----------------------------------------------------------------------------

class LevelPlayArea : public ::testing::TestWithParam<LevelPlan> {};

/// Metres between the course and a side of the play area (a car's half length and a bit).
constexpr float kCourseMargin = 3.0f;

TEST_P(LevelPlayArea, HoldsTheCourseOverGroundACarCannotBeStuckOn) {
  const LevelPlan& plan = GetParam();
  LevelRun run({.scene = plan.scene, .level = plan.level, .car = 1});
  std::string error;
  ASSERT_TRUE(openAndPlay(run, error)) << error;
  PlayArea* area = playAreaOf(run);
  ASSERT_NE(area, nullptr) << plan.label() << " has no play area (a child with a PlayArea)";
  GameObject& level = run.gm()->script_levelData->gameObject();

  auto holds = [&](const Vec3& p, const std::string& what) {
    for (Vec3 d : {Vec3(kCourseMargin, 0, 0), Vec3(-kCourseMargin, 0, 0), Vec3(0, 0, kCourseMargin),
                   Vec3(0, 0, -kCourseMargin)})
      if (!area->contains(p + d)) {
        ADD_FAILURE() << plan.label() << ": " << what << " at " << p.x << ", " << p.y << ", " << p.z
                      << " is not " << kCourseMargin << " m inside the play area";
        return;
      }
  };
  holds(run.gm()->script_levelData->mt_startPosition->position(), "the start");
  for (ResetCarPos* r : level.getComponentsInChildren<ResetCarPos>(true))
    holds(r->transform().position(), r->gameObject().path());
  for (SavePoint* s : level.getComponentsInChildren<SavePoint>(true))
    holds(s->transform().position(), s->gameObject().path());
  for (PathIndicatorTrigger* t : level.getComponentsInChildren<PathIndicatorTrigger>(true))
    holds(t->transform().position(), t->gameObject().path());
  for (GameObject* bay : run.gm()->mg_parkingSpots)
    for (const char* line : {"LineLeft", "LineRight", "LineFront", "LineBack"})
      if (GameObject* l = bay->find(line)) holds(l->transform().position(), l->path());
  for (const Leg& leg : plan.legs)
    for (const Vec2& p : leg.path)
      holds({p.x, 0.3f, p.y}, "a point of the committed drive");

  // Ground under the area: a car that drops into a pit or the water must go below the floor,
  // where it is put back; ground between the floor and the level's surface would hold it.
  const Vec3 half = area->mv_size * 0.5f;
  PhysicsWorld& physics = PhysicsWorld::of(run.engine().activeScene());
  QueryOptions q;
  q.triggers = QueryTriggers::Ignore;
  q.ignoreBody = run.car()->getComponent<RigidBody>();
  const float floorY = area->transform().transformPoint({0, -half.y, 0}).y;
  int stuck = 0;
  for (float x = -half.x; x <= half.x; x += 2.0f)
    for (float z = -half.z; z <= half.z; z += 2.0f) {
      const Vec3 top = area->transform().transformPoint({x, half.y, z});
      RaycastHit hit;
      if (!physics.raycast(top, {0, -1, 0}, hit, q)) continue;
      if (hit.point.y > -0.6f || hit.point.y < floorY + 0.5f) continue;
      if (++stuck <= 3)
        ADD_FAILURE() << plan.label() << ": a car could stand stuck at " << hit.point.x << ", "
                      << hit.point.y << ", " << hit.point.z << " on \""
                      << (hit.gameObject ? hit.gameObject->path() : std::string("?"))
                      << "\", above the play area's floor (" << floorY << ")";
    }
}

TEST_P(LevelPlayArea, ACarDrivenOffAnySideComesBack) {
  const LevelPlan& plan = GetParam();
  LevelRun run({.scene = plan.scene, .level = plan.level, .car = 1});
  std::string error;
  ASSERT_TRUE(openAndPlay(run, error)) << error;
  PlayArea* area = playAreaOf(run);
  ASSERT_NE(area, nullptr) << plan.label() << " has no play area";
  const Vec3 half = area->mv_size * 0.5f;
  struct Side {
    const char* name;
    Vec3 local;  // where the car starts, 4 m inside the middle of the side
    float yaw;   // facing out
  };
  const Side sides[] = {{"east", {half.x - 4, 0, 0}, 90},
                        {"west", {-half.x + 4, 0, 0}, -90},
                        {"north", {0, 0, half.z - 4}, 0},
                        {"south", {0, 0, -half.z + 4}, 180}};
  for (const Side& s : sides) {
    Vec3 p = area->transform().transformPoint(s.local);
    p.y = 0.4f;
    putCar(run, p, s.yaw);
    run.game().frames(2);
    const int before = run.game().log().count("off the course");
    run.game().input().injectKey(Key::Up, true);
    // The physics step may carry the car over a side after the frame's check: it must be
    // back by the next frame.
    bool back = false;
    int outside = 0, longestOutside = 0;
    for (int f = 0; f < 5 * 60 && !back; ++f) {
      run.game().frames(1);
      back = run.game().log().count("off the course") > before;
      outside = area->contains(run.car()->transform().position()) ? 0 : outside + 1;
      longestOutside = std::max(longestOutside, outside);
    }
    run.game().input().injectKey(Key::Up, false);
    run.game().frames(2);
    EXPECT_LE(longestOutside, 1) << plan.label() << ", " << s.name
                                 << ": the car stayed outside the play area";
    // A car that did not come back was held inside by a kerb, a wall or a fence.
    if (back) {
      EXPECT_TRUE(area->contains(run.car()->transform().position()))
          << plan.label() << ", " << s.name;
    }
    EXPECT_EQ(run.sv().enum_GameState, GS::Gameplay) << plan.label() << ", " << s.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlayArea, ::testing::ValuesIn(levelPlans()), planTestName);

}  // namespace
}  // namespace bp::levels
