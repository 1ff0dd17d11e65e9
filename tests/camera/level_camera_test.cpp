// The level camera with the garage's saloon on a flat floor, rigged as in a level (follow anchor,
// orbit pivot, camera): reversing keeps the view behind the car's heading, a bay beside the road
// raises the chase without turning it, the top view keeps the level's forward up while the car
// turns, the bay view is offered only near the bay, and a wall, a container or a kerb round the
// car never puts the lens inside a collider.
#include "game/gameplay/camera/level_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/vehicle/car_camera.h"
#include "tests/common/car_list.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace bp {
namespace {

// Yaw of a direction in degrees, from its x and z only: +z gives 0, +x gives 90, -z gives 180.
// Height is ignored, so a tilted camera and a level car compare directly, but a vector pointing
// straight up or down has no meaningful heading.
float headingOfDir(const Vec3& d) {
  return glm::degrees(std::atan2(d.x, d.z));
}

class LevelCameraViews : public testing::VehicleFixture {
 protected:
  // Builds the car and the chain anchor, orbit pivot, lens, then lets it run 0.1 s, because tests
  // read the pitch and the level yaw right after construction. `carYaw` is the car's starting
  // heading in degrees.
  explicit LevelCameraViews(float carYaw = 0.0f) {
    flatGround();
    car = &listCar(testing::kSaloon, {0, 0.05f, 0}, quatFromEuler({0, carYaw, 0}));
    GameObject& rig = scene().createObject("Car Camera Rig");
    anchor = rig.addComponent<CarCamera>();
    anchor->distance = 1.5f;
    anchor->height = 0.0f;
    anchor->lookHeight = 0.0f;
    anchor->positionSmoothing = 20.0f;
    anchor->headingSmoothing = 2.5f;
    // The reversing and bay tests depend on this and on `focusRange` below: they expect the view
    // to keep the car's heading even when it backs up or has a focus set.
    anchor->swingWhenReversing = false;
    anchor->focusRange = 0.0f;
    GameObject& orbit = scene().createObject("Orbit", &rig);
    orbit.transform().setLocalPosition({0, 1, 1.5f});
    orbit.transform().setLocalEulerAngles({27, 0, 0});
    GameObject& lens = scene().createObject("Main Camera", &orbit);
    // With the pivot tilted 27 degrees, 11.5 m back puts the lens about 10.2 m behind the pivot
    // and 5.2 m above it.
    lens.transform().setLocalPosition({0, 0, -11.5f});
    camera = lens.addComponent<Camera>();
    camera->fieldOfView = 55.0f;
    views = lens.addComponent<LevelCamera>();
    anchor->setPlayerCar(&car->gameObject());
    seconds(0.1f);
  }
  /// A painted bay of 3 × 5.8 m at `pos` (its lines' places, as the bay prefab has them).
  Transform& bay(Vec3 pos) {
    GameObject& b = scene().createObject("Bay");
    b.transform().setPosition(pos);
    scene().createObject("LineLeft", &b).transform().setLocalPosition({-1.5f, 0.01f, 0});
    scene().createObject("LineFront", &b).transform().setLocalPosition({0, 0.01f, 2.9f});
    return b.transform();
  }
  GameObject& block(const char* name, Vec3 pos, Vec3 size) {
    // `pos` is the centre of the box, so something standing on the ground needs half its height as
    // y: the 0.16 m kerb sits at 0.08.
    GameObject& o = scene().createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<BoxCollider>()->size = size;
    return o;
  }
  /// Degrees between the camera's heading and the car's.
  float headingOff() const {
    // Headings jump at ±180, so the difference goes through deltaAngle: 179 and -179 are 2 degrees
    // apart, not 358.
    return std::abs(
        deltaAngle(headingOfDir(car->transform().forward()), headingOfDir(lensForward())));
  }
  Vec3 lensForward() const { return camera->transform().forward(); }
  Vec3 lensAt() const { return camera->transform().position(); }
  // Positive when the lens looks down, 0 when level, 90 straight down.
  float lensPitch() const { return glm::degrees(std::asin(-lensForward().y)); }
  /// The solid colliders the lens touches (a sphere round its near plane).
  size_t lensContacts() {
    QueryOptions q;
    // Every layer counts, so the car's own body and the ground are found as well as the obstacle;
    // triggers are left out because they are not solid.
    q.layerMask = ~0u;
    q.triggers = QueryTriggers::Ignore;
    return PhysicsWorld::of(scene()).overlapSphere(lensAt(), 0.45f, q).size();
  }
  bool onScreen(const Vec3& p) const {
    // A point behind the camera can still project inside the 1280 × 720 rectangle, hence the depth
    // test. This checks framing only; something in front may still hide the point.
    const Vec3 s = camera->worldToScreenPoint(p, {1280, 720});
    return s.z > 0 && s.x >= 0 && s.x <= 1280 && s.y >= 0 && s.y <= 720;
  }

  // The tests use these four without null checks, so the constructor has to set them all.
  CarController* car = nullptr;
  CarCamera* anchor = nullptr;
  Camera* camera = nullptr;
  LevelCamera* views = nullptr;
};

TEST_F(LevelCameraViews, ReversingKeepsTheViewBehindTheCarsHeadingAndRisesToShowWhatIsBehind) {
  car->throttleInput = 1.0f;
  seconds(2.0f);
  car->throttleInput = 0.0f;
  car->brakeInput = 1.0f;
  seconds(1.5f);
  car->brakeInput = 0.0f;
  // Taken after braking and before the shift to reverse, as the baseline for the rise checked at
  // the end.
  const float pitchForward = lensPitch();
  car->shiftToReverse();
  car->throttleInput = 1.0f;
  float worstOff = 0.0f;
  for (int i = 0; i < 150; ++i) {
    engine.step(PhysicsWorld::kStep);
    worstOff = std::max(worstOff, headingOff());
    ASSERT_LT(glm::dot(lensAt() - car->transform().position(), car->transform().forward()), 0.0f)
        << "the camera stays behind the car, step " << i;
  }
  // Shows that the car really backed up; otherwise the heading checks would pass on a parked car.
  EXPECT_LT(car->speedKmh, -3.0f) << "the car backs up";
  EXPECT_LT(worstOff, 5.0f) << "no flip round to look back";
  EXPECT_GT(lensPitch(), pitchForward + 15.0f) << "the view rises over the car";
  EXPECT_TRUE(onScreen(car->transform().position() - car->transform().forward() * 6.0f))
      << "6 m behind the car is in view";
}

TEST_F(LevelCameraViews, ABayBesideTheRoadRaisesTheChaseWithoutTurningItAndKeepsTheBayInView) {
  Transform& b = bay({7, 0, 18});
  anchor->focus = &b;
  car->throttleInput = 0.6f;
  float worstOff = 0.0f;
  int nearFrames = 0, bayShown = 0;
  // The time limit ends the loop if the car never gets to z = 24.
  while (car->transform().position().z < 24.0f && engine.time().time < 20.0) {
    engine.step(PhysicsWorld::kStep);
    worstOff = std::max(worstOff, headingOff());
    if (std::abs(car->transform().position().z - 18.0f) < 8.0f) {
      ++nearFrames;
      bool all = true;
      // The bay's centre (7, 18) plus and minus half its size, 1.5 and 2.9: x from 5.5 to 8.5, z
      // from 15.1 to 20.9.
      for (const Vec3 corner :
           {Vec3(5.5f, 0, 15.1f), Vec3(8.5f, 0, 15.1f), Vec3(5.5f, 0, 20.9f), Vec3(8.5f, 0, 20.9f)})
        all = all && onScreen(corner);
      bayShown += all;
    }
  }
  // Without enough frames near the bay, the equality of the two counts below could hold at 0 = 0.
  EXPECT_GT(nearFrames, 20);
  EXPECT_LT(worstOff, 3.0f) << "the chase follows the heading, not the bay";
  EXPECT_GT(views->parking(), 0.5f) << "near the bay the chase has risen";
  EXPECT_EQ(bayShown, nearFrames) << "every corner of the bay shows while the car passes it";
}

class LevelCameraFacingEast : public LevelCameraViews {
 protected:
  // Starting at 90 degrees separates the level's forward from the world's +z; at 0 a view fixed to
  // the world axis would pass too.
  LevelCameraFacingEast() : LevelCameraViews(90.0f) {}
};

TEST_F(LevelCameraFacingEast, TheTopViewKeepsTheLevelsForwardUpWhileTheCarTurns) {
  EXPECT_FLOAT_EQ(views->levelYaw(), 90.0f) << "the car's heading at the start";
  views->setView(LevelView::Top);
  car->throttleInput = 0.6f;
  car->steerInput = 1.0f;
  float carTurned = 0.0f, worstUp = 0.0f;
  const float startHeading = headingOfDir(car->transform().forward());
  for (int i = 0; i < 200; ++i) {
    engine.step(PhysicsWorld::kStep);
    // Looking down, the lens has hardly any horizontal forward, so its up vector tells which way
    // the screen's top points.
    const Vec3 up = camera->transform().up();
    worstUp = std::max(worstUp, std::abs(deltaAngle(90.0f, headingOfDir(up))));
    // The largest turn is kept, since a car going round in a circle comes back to its first
    // heading.
    carTurned = std::max(
        carTurned, std::abs(deltaAngle(startHeading, headingOfDir(car->transform().forward()))));
    ASSERT_GT(lensAt().y - car->transform().position().y, 20.0f) << "high over the car";
  }
  EXPECT_GT(carTurned, 60.0f) << "the car turned";
  EXPECT_LT(worstUp, 0.5f) << "screen-up stays the level's forward";
  EXPECT_TRUE(onScreen(car->transform().position())) << "and the car stays in view";
}

TEST_F(LevelCameraViews, TheCameraButtonCyclesThroughTheBayViewOnlyWhileTheCarIsNearTheBay) {
  Transform& b = bay({0, 0, 60});
  anchor->focus = &b;
  ASSERT_FALSE(views->bayInReach());
  // Ends on Top, so the next press, made with the bay near, is the one that must give Bay.
  const LevelView farCycle[] = {LevelView::Top, LevelView::Chase, LevelView::Top};
  for (const LevelView want : farCycle) {
    views->Cycle();
    EXPECT_EQ(views->view(), want) << "far from the bay";
  }
  b.setPosition({3, 0, 12});
  // Lets the camera run with the bay's new place before its reach is read.
  seconds(0.1f);
  ASSERT_TRUE(views->bayInReach());
  views->Cycle();
  EXPECT_EQ(views->view(), LevelView::Bay);
  seconds(0.5f);
  EXPECT_TRUE(onScreen(b.position())) << "the bay view looks at the bay";
  EXPECT_GT(lensPitch(), 45.0f);
  views->Cycle();
  EXPECT_EQ(views->view(), LevelView::Chase);
  views->setView(LevelView::Bay);
  b.setPosition({3, 0, 80});
  seconds(0.1f);
  EXPECT_EQ(views->view(), LevelView::Chase) << "the bay view ends when the bay is out of reach";
}

TEST_F(LevelCameraViews, WhatStandsRoundTheCarNeverPutsTheLensInsideItAndTheRoofNeverFillsTheView) {
  struct Case {
    const char* what;
    Vec3 pos, size;
    bool tilts;  // the chase must look down over it
  };
  // The car stands still at the origin. The sight line rises at 27 degrees from 1 m, so 7 m back
  // it is about 4.6 m high, inside the container's 0.9 to 6.1 m; over the kerb it is about 3 m
  // high, far above 0.16.
  const Case cases[] = {
      {"a wall right behind the car (after backing into it)", {0, 2, -3.2f}, {12, 4, 0.4f}, true},
      {"a container stack over the line of sight", {0, 3.5f, -7}, {8, 5.2f, 2.4f}, true},
      {"a kerb behind the car", {0, 0.08f, -4}, {8, 0.16f, 0.3f}, false},
  };
  // Measured once with nothing around; each case is compared with it and has to return to it.
  const float freePitch = lensPitch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& o = block("Obstacle", c.pos, c.size);
    for (int i = 0; i < 60; ++i) {
      engine.step(PhysicsWorld::kStep);
      // Checked from the first step after the obstacle appears, so the lens may not pass through
      // it on the way to its new place.
      ASSERT_EQ(lensContacts(), 0u) << "step " << i;
    }
    const Vec3 roof = car->transform().position() + Vec3(0, 1.4f, 0);
    EXPECT_GT(glm::distance(lensAt(), roof), 3.0f) << "the lens keeps away from the roof";
    EXPECT_TRUE(onScreen(car->transform().position())) << "the car stays in view";
    if (c.tilts)
      EXPECT_GT(lensPitch(), freePitch + 10.0f) << "looks down over it";
    else
      EXPECT_NEAR(lensPitch(), freePitch, 2.0f) << "a low kerb changes nothing";
    scene().destroy(o);
    // Time for the view to settle, so the next case does not start from a raised camera.
    seconds(4.0f);
    EXPECT_NEAR(lensPitch(), freePitch, 2.0f) << "back to the free view once it is gone";
  }
}

}  // namespace
}  // namespace bp
