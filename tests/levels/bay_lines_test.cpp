// The painted lines of every bay and the parking check agree: a car standing inside the lines,
// straight, at a small angle, right up to a line or nosed against a barrier, wall or parked car
// just beyond the front or back line, stands in the bay; a car over one of the four lines does
// not. A truck's trailer counts: its end must be inside the back line. Every level and every car
// it is meant for (every car its plan's notForCars does not leave out) is checked, read from
// the level data, so new levels and cars are covered; a car meant for a level that has no room
// between a bay's lines fails here.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/gameplay/path_indicator_trigger.h"
#include "game/gameplay/player_manager.h"
#include "tests/levels/level_run.h"
#include "tools/levels/level_plans.h"

namespace bp::levels {
namespace {

struct Case {
  std::string scene;
  int level;
  int car;
};

/// Half extents of a bay's painted box up to the inner edges of its lines (bay-local metres).
Vec2 paintedHalfSize(GameObject& bay) {
  auto line = [&](const char* name) { return bay.find(name); };
  GameObject* left = line("LineLeft");
  GameObject* front = line("LineFront");
  if (!left || !front) return {0, 0};
  const float width = left->getComponent<MeshRenderer>()->size.x;
  return {std::abs(left->transform().localPosition().x) - width / 2,
          std::abs(front->transform().localPosition().z) - width / 2};
}

/// The body's box of a car or trailer: half extents (x, z) and its centre along it (z).
struct Footprint {
  Vec2 half{0};
  float centreZ = 0;
};
Footprint footprintOf(GameObject& car) {
  Footprint f;
  for (BoxCollider* b : car.getComponentsInChildren<BoxCollider>()) {
    if (b->isTrigger) continue;
    const Vec3 at = car.transform().inverseTransformPoint(b->transform().position()) + b->center;
    f.half = {b->size.x / 2, b->size.z / 2};
    f.centreZ = at.z;
    break;
  }
  return f;
}

/// Metres beyond a line within which a solid object ends the bay for a player (they stop there
/// rather than at the paint).
constexpr float kObstacleReach = 1.5f;

/// The nearest solid thing straight ahead of or behind a rig standing in a bay.
struct Obstacle {
  bool ahead;
  /// Metres from the rig's front (ahead) or back (behind) to it, along the bay.
  float distance;
  std::string name;
};

/// What stands in the way ahead of and behind a rig of half width `halfWidth` that runs from
/// `backZ` to `frontZ` along `bay` (bay-local metres), looked for up to 4 m away by rays at
/// bumper and bonnet heights over its width. The car and trailer themselves are not seen.
std::vector<Obstacle> obstaclesAround(Scene& scene, GameObject& bay, float halfWidth, float backZ,
                                      float frontZ, GameObject& car, GameObject* trailer) {
  PhysicsWorld& physics = PhysicsWorld::of(scene);
  std::vector<Obstacle> out;
  for (bool ahead : {true, false}) {
    QueryOptions q;
    q.triggers = QueryTriggers::Ignore;
    q.maxDistance = 4.0f;
    q.ignoreBody =
        (!ahead && trailer) ? trailer->getComponent<RigidBody>() : car.getComponent<RigidBody>();
    const Vec3 along = bay.transform().forward() * (ahead ? 1.0f : -1.0f);
    const float z = ahead ? frontZ + 0.01f : backZ - 0.01f;
    Obstacle nearest{ahead, q.maxDistance, ""};
    for (float x : {-halfWidth + 0.05f, -halfWidth / 2, 0.0f, halfWidth / 2, halfWidth - 0.05f})
      for (float y : {0.35f, 0.7f}) {
        RaycastHit hit;
        if (!physics.raycast(bay.transform().transformPoint({x, y, z}), along, hit, q)) continue;
        if (!hit.gameObject || hit.distance >= nearest.distance) continue;
        nearest.distance = hit.distance;
        nearest.name = hit.gameObject->path();
      }
    if (!nearest.name.empty()) out.push_back(nearest);
  }
  return out;
}

/// Where a trailer stands behind its car (metres along the car's back).
constexpr float kTrailerBehindCar = 6.6f;

// Opening the level is the costly part: the cars of a level share one test case, each in a run
// of its own; a failure names the level, the bay and the car.
class BayLines : public ::testing::TestWithParam<LevelPlan> {};

/// Opens the level with the car of `c` and stands it inside and over the lines of every bay.
void checkLines(const Case& c) {
  LevelRun run({.scene = c.scene, .level = c.level, .car = c.car});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  ASSERT_TRUE(
      run.game().advanceUntil([&] { return run.sv().enum_GameState == e_GameState::Gameplay; }, 5));
  for (PathIndicatorTrigger* t : run.engine().activeScene().findComponents<PathIndicatorTrigger>())
    t->gameObject().setActive(false);
  GameManager& gm = *run.gm();
  GameObject& car = *run.car();
  PlayerManager& player = *PlayerManager::staticscript;
  RigidBody* body = car.getComponent<RigidBody>();
  body->setKinematic(true);  // stands exactly where it is put
  GameObject* trailer = static_cast<size_t>(c.car) < gm.mg_playerCarArrayTrailer.size()
                            ? gm.mg_playerCarArrayTrailer[static_cast<size_t>(c.car)]
                            : nullptr;
  if (trailer) trailer->getComponent<RigidBody>()->setKinematic(true);
  const Footprint foot = footprintOf(car);
  ASSERT_GT(foot.half.x, 0.0f) << "no body box on the car";
  // The rig from its front to its back, along the car from the car's origin (the trailer's end
  // for a truck).
  const float frontZ = foot.centreZ + foot.half.y;
  float backZ = foot.centreZ - foot.half.y;
  float halfWidth = foot.half.x;
  if (trailer) {
    const Footprint t = footprintOf(*trailer);
    backZ = -kTrailerBehindCar + t.centreZ - t.half.y;
    halfWidth = std::max(halfWidth, t.half.x);
  }

  for (size_t i = 0; i < gm.mg_parkingSpots.size(); ++i) {
    GameObject& bay = *gm.mg_parkingSpots[i];
    bay.setActive(true);
    const Vec2 box = paintedHalfSize(bay);
    ASSERT_GT(box.x, 0.0f) << "bay " << i << " has no painted lines";
    const float sideRoom = box.x - halfWidth;
    const float lengthRoom = box.y - (frontZ - backZ) / 2;
    // A car the level is meant for has room to stand between the lines: at least 10 cm to
    // spare each side and each end, room enough to be put right up to a line.
    if (sideRoom < 0.1f || lengthRoom < 0.1f) {
      ADD_FAILURE() << fmt::format(
          "{} level {} bay {}: car {} ({:.2f} x {:.2f} m) does not fit between the lines "
          "({:.2f} x {:.2f} m inside them); make the car or the bay fit, or put it in the "
          "level's notForCars",
          c.scene, c.level, i, c.car, 2 * halfWidth, frontZ - backZ, 2 * box.x, 2 * box.y);
      continue;
    }
    struct Spot {
      const char* what;
      float dx, dz, yaw;
      bool inside;
    };
    const float centred = -(frontZ + backZ) / 2;
    const float front = box.y - frontZ, back = -box.y - backZ;
    const std::vector<Spot> spots = {
        {"centred", 0, centred, 0, true},
        {"turned 4 degrees left", 0, centred, -4, true},
        {"turned 4 degrees right", 0, centred, 4, true},
        {"up to the front line", 0, front - 0.05f, 0, true},
        {"up to the back line", 0, back + 0.05f, 0, true},
        {"up to the left line", -(sideRoom - 0.05f), centred, 0, true},
        {"up to the right line", sideRoom - 0.05f, centred, 0, true},
        {"over the front line", 0, front + 0.3f, 0, false},
        {"over the back line", 0, back - 0.3f, 0, false},
        {"over the left line", -(sideRoom + 0.3f), centred, 0, false},
        {"over the right line", sideRoom + 0.3f, centred, 0, false},
    };
    auto standAt = [&](float dx, float dz, float yaw) {
      const Quat turn = bay.transform().rotation() * quatFromEuler({0, yaw, 0});
      Vec3 p = bay.transform().transformPoint({dx, 0, dz});
      p.y = bay.transform().position().y + 0.05f;
      car.transform().setPositionAndRotation(p, turn);
      if (trailer)
        trailer->transform().setPositionAndRotation(p + turn * Vec3(0, 0, -kTrailerBehindCar),
                                                    turn);
      run.game().advance(0.1);
    };
    // A barrier, wall or parked car just beyond the front or back line is where a player stops:
    // nosed (or backed) against it, a car whose body is inside the lines must be accepted.
    std::vector<Spot> all = spots;
    std::vector<std::string> against(spots.size());
    standAt(0, centred, 0);
    for (const Obstacle& o : obstaclesAround(run.engine().activeScene(), bay, halfWidth,
                                             centred + backZ, centred + frontZ, car, trailer)) {
      const float lineGap = o.ahead ? front - centred : centred - back;
      if (o.distance > lineGap + kObstacleReach) continue;  // well beyond the line
      const float touch = o.distance - 0.03f;
      all.push_back({o.ahead ? "nosed against" : "backed against", 0,
                     o.ahead ? centred + touch : centred - touch, 0, true});
      against.push_back(" \"" + o.name + "\"");
    }
    for (size_t k = 0; k < all.size(); ++k) {
      const Spot& s = all[k];
      standAt(s.dx, s.dz, s.yaw);
      player.ResetParkingFlags();
      EXPECT_EQ(player.StandsInBay(), s.inside)
          << c.scene << " level " << c.level << " bay " << i << " car " << c.car << " " << s.what
          << against[k] << (s.inside ? ": refused inside the lines" : ": accepted over a line");
    }
    if (i + 1 < gm.mg_parkingSpots.size()) bay.setActive(false);
  }
}

TEST_P(BayLines, ACarInsideTheLinesStandsInTheBayAndACarOverALineDoesNot) {
  for (int car : bayCarsToCheck(GetParam())) {
    SCOPED_TRACE(::testing::Message() << "car " << car);
    checkLines({GetParam().scene, GetParam().level, car});
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, BayLines, ::testing::ValuesIn(levelPlans()), planTestName);

}  // namespace
}  // namespace bp::levels
