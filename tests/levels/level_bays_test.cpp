// The bays of every level accept a car that stands in them: each garage car the level is meant
// for (all but its plan's notForCars), placed on a bay's parking spot, facing the way its arrow
// shows, with the route driven, is accepted when park is selected, bay after bay, until the level
// is complete. A marker, volume or arrow placed wrong in a level's data, or a car too big for a
// bay, fails here with the level, bay and car named.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/pointer_driver.h"
#include "game/gameplay/path_indicator.h"
#include "game/gameplay/path_indicator_trigger.h"
#include "tests/levels/level_run.h"
#include "tools/levels/level_plans.h"

namespace bp::levels {
namespace {

// Opening the level is the costly part: the cars of a level share one test case, each in a run
// of its own, so a failure names the level and the car.
class LevelBays : public ::testing::TestWithParam<LevelPlan> {};

/// Where a trailer stands behind its truck (metres between their origins).
constexpr float kTrailerBehind = 6.6f;

/// The back and front of the solid body box of `o`, along it from its origin (metres).
Vec2 bodyEnds(GameObject& o) {
  for (BoxCollider* b : o.getComponentsInChildren<BoxCollider>()) {
    if (b->isTrigger) continue;
    const float z = o.transform().inverseTransformPoint(b->transform().position()).z + b->center.z;
    return {z - b->size.z / 2, z + b->size.z / 2};
  }
  return {0, 0};
}

/// Puts `body`'s object at `p` facing `yaw`, at rest.
void place(GameObject& o, const Vec3& p, float yaw) {
  o.transform().setPositionAndRotation(p, quatFromEuler({0, yaw, 0}));
  if (auto* rb = o.getComponent<RigidBody>()) {
    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({0, 0, 0});
  }
}

/// Opens the level with `car` and stands it in every bay in turn, pressing park in each.
void parkInEveryBay(const LevelPlan& plan, int car) {
  LevelRun run({.scene = plan.scene, .level = plan.level, .car = car});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  ASSERT_TRUE(run.game().advanceUntil(
      [&] { return run.sv().enum_GameState == e_GameState::Gameplay; }, 5.0));
  // The route counts as driven.
  for (PathIndicatorTrigger* t : run.engine().activeScene().findComponents<PathIndicatorTrigger>())
    t->gameObject().setActive(false);

  GameManager& gm = *run.gm();
  const std::vector<GameObject*> bays = gm.mg_parkingSpots;
  ASSERT_FALSE(bays.empty());
  for (size_t i = 0; i < bays.size(); ++i) {
    GameObject* volume = bays[i]->find("Volume");
    ASSERT_NE(volume, nullptr) << "bay " << i << " of " << plan.label() << " has no Volume";
    const Vec3 spot = volume->transform().position();
    const float yaw = bays[i]->transform().eulerAngles().y;
    // On the bay's own floor (a deck or a ferry may lie above or below the ground).
    const float floor = bays[i]->transform().position().y + 0.1f;
    const size_t index = static_cast<size_t>(car);
    GameObject* trailer =
        index < gm.mg_playerCarArrayTrailer.size() ? gm.mg_playerCarArrayTrailer[index] : nullptr;
    place(*run.car(), {spot.x, floor, spot.z}, yaw);
    if (trailer) {
      // The whole rig centred on the spot: the truck ahead of it, the trailer's end as far
      // inside the back line as the truck's nose is inside the front line.
      const Vec3 forward = run.car()->transform().forward();
      const float rigMiddle = (bodyEnds(*run.car()).y + bodyEnds(*trailer).x - kTrailerBehind) / 2;
      const Vec3 truckAt = Vec3(spot.x, floor, spot.z) - forward * rigMiddle;
      place(*run.car(), truckAt, yaw);
      place(*trailer, truckAt - forward * kTrailerBehind, yaw);
    }
    run.game().advance(0.8);
    const int before = gm.mi_numberOfParkings;
    ASSERT_TRUE(ui::pressByName(run.engine().activeScene(), "1"));
    run.game().advance(1.3);
    const bool last = i + 1 == bays.size();
    if (last) {
      EXPECT_TRUE(run.completed())
          << plan.label() << " car " << car << ": last bay " << i << " did not complete the level\n"
          << run.game().log().text();
    } else {
      EXPECT_EQ(gm.mi_numberOfParkings, before - 1)
          << plan.label() << " car " << car << ": bay " << i << " refused the car\n"
          << run.game().log().text();
    }
    ASSERT_TRUE(ui::pressByName(run.engine().activeScene(), "0") || last);
  }
}

TEST_P(LevelBays, EveryBayAcceptsEachCarTheLevelIsMeantForStandingInIt) {
  for (int car : bayCarsToCheck(GetParam())) {
    SCOPED_TRACE(::testing::Message() << "car " << car);
    parkInEveryBay(GetParam(), car);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelBays, ::testing::ValuesIn(levelPlans()), planTestName);

}  // namespace
}  // namespace bp::levels
