/*
 * Checks the ray, sphere-cast and sphere-overlap queries of the physics world against boxes at
 * known places, so that each expected distance can be worked out by hand. RaycastScene adds a row
 * of three boxes to the plain fixture, and its tests vary the layer mask, the trigger rule and the
 * reach over that same row. The other tests build their own bodies. No test here runs a physics
 * step: the queries are made straight after the objects are created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/physics/physics_fixture.h"

namespace bp {
namespace {

using testing::PhysicsFixture;

// Along +Z from the origin: a trigger (Parking) at z = 2, a box on "Ignore Raycast" at z = 3,
// a box on Default at z = 5, all 1 m cubes centred at y = 0.5, over a Ground floor.
class RaycastScene : public PhysicsFixture {
 protected:
  // The near faces of the cubes lie half a metre before their centres, at z = 1.5, 2.5 and 4.5,
  // and these are the distances the ray cases expect from the origin.
  RaycastScene() {
    ground();
    GameObject& zone = box("Zone", {0, 0.5f, 2}, {1, 1, 1});
    zone.getComponent<BoxCollider>()->isTrigger = true;
    zone.layer = layer("Parking");
    box("Hidden", {0, 0.5f, 3}, {1, 1, 1}).layer = layer("Ignore Raycast");
    box("Wall", {0, 0.5f, 5}, {1, 1, 1});
  }
  int layer(const char* name) { return engine.layers().index(name); }
  uint32_t mask(std::initializer_list<std::string_view> names) {
    return engine.layers().mask(names);
  }
};

// Each case sends a ray along +Z, so the row is met in the order Zone, Hidden, Wall, and the
// options decide which of them is the first to count.
TEST_F(RaycastScene, RaysReturnTheFirstHitThatTheMaskAndTriggerRuleAllow) {
  struct Case {
    const char* what;
    Vec3 origin;
    QueryOptions options;
    const char* expected;  // object name, nullptr for a miss
    float distance;
  };
  QueryOptions noTriggers;
  noTriggers.triggers = QueryTriggers::Ignore;
  // Copied from noTriggers, so it ignores triggers as well. groundOnly starts from the defaults
  // instead: triggers count there, and it is the mask alone that leaves out Zone.
  QueryOptions ignoreOnly = noTriggers;
  ignoreOnly.layerMask = mask({"Ignore Raycast"});
  QueryOptions groundOnly;
  groundOnly.layerMask = mask({"Ground"});
  QueryOptions shortRay = noTriggers;
  // The wall's near face is at 4.5 m, half a metre beyond this reach.
  shortRay.maxDistance = 4.0f;
  const Case cases[] = {
      {"default: triggers count, Ignore Raycast does not", {0, 0.5f, 0}, {}, "Zone", 1.5f},
      {"without triggers the Default wall is first", {0, 0.5f, 0}, noTriggers, "Wall", 4.5f},
      {"a mask of Ignore Raycast only sees that box", {0, 0.5f, 0}, ignoreOnly, "Hidden", 2.5f},
      {"a mask of Ground only sees nothing ahead", {0, 0.5f, 0}, groundOnly, nullptr, 0},
      {"the wall lies beyond the maximum distance", {0, 0.5f, 0}, shortRay, nullptr, 0},
      {"a ray starting inside the wall does not hit it", {0, 0.5f, 5}, noTriggers, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool got = world().raycast(c.origin, {0, 0, 1}, hit, c.options);
    // An expected miss ends here, because the fields of `hit` mean something only when the cast
    // returned true. For the same reason the message reads the object's name only after a hit.
    if (!c.expected) {
      EXPECT_FALSE(got) << c.what << ": hit " << (got ? hit.gameObject->name() : "");
      continue;
    }
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(hit.gameObject->name(), c.expected) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
    // The normal points out of the face that was hit, back towards the ray's origin, so a ray
    // along +Z gets a z of -1.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.what;
    EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f) << c.what;
  }
}

TEST_F(RaycastScene, ASphereCastHitsWhatAThinRayPassesBy) {
  // A box whose near face is 0.1 m beside the ray's line.
  box("Side", {2, 0.5f, 0.6f}, {1, 1, 1});
  QueryOptions o;
  o.triggers = QueryTriggers::Ignore;
  RaycastHit hit;
  EXPECT_FALSE(world().raycast({0, 0.5f, 0}, {1, 0, 0}, hit, o));
  // The box begins at z = 0.1, so the ray along z = 0 passes it, while a sphere of radius 0.4
  // reaches to z = 0.4. Its lowest point is at y = 0.1, which keeps it clear of the floor on the
  // way.
  ASSERT_TRUE(world().sphereCast({0, 0.5f, 0}, 0.4f, {1, 0, 0}, hit, o));
  EXPECT_EQ(hit.gameObject->name(), "Side");
  EXPECT_NEAR(hit.distance, 1.1f, 1e-3f) << "the sphere's centre stops 0.4 m before the face";
}

TEST_F(PhysicsFixture, RaysOnAHugeFloorAreExact) {
  // Bullet's iterative convex ray test is off by decimetres on a 2 km box; wheels rely on this.
  GameObject& floor = box("Floor", {0, -1, 0}, {2000, 2, 2000});
  (void)floor;
  // z is twice x, so both coordinates move away from the centre, as far as (123.4, 246.8) in the
  // last case. The ray starts 0.5 m above the floor and may travel only 0.6 m, so a distance that
  // is off by more than a decimetre could even turn the hit into a miss.
  for (float x : {0.0f, 0.3f, 0.37f, 123.4f}) {
    RaycastHit hit;
    QueryOptions o;
    o.maxDistance = 0.6f;
    ASSERT_TRUE(world().raycast({x, 0.5f, 2 * x}, {0, -1, 0}, hit, o)) << "x " << x;
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f) << "x " << x;
  }
}

TEST_F(PhysicsFixture, ARayReportsTheChildColliderOfACompoundBody) {
  // Only the cart gets a RigidBody. Front and Back are made with mass 0 and so have colliders
  // alone, which count as parts of their parent's body.
  GameObject& cart = scene().createObject("Cart");
  cart.addComponent<RigidBody>()->useGravity = false;
  box("Front", {0, 0, 1}, {1, 1, 1}, 0, &cart);
  box("Back", {0, 0, -1}, {1, 1, 1}, 0, &cart);
  RaycastHit hit;
  ASSERT_TRUE(world().raycast({0, 5, -1}, {0, -1, 0}, hit));
  // The two fields differ for a compound: gameObject is the child that owns the collider,
  // rigidbody is the parent's body. Back's top is at y = 0.5, so a ray from y = 5 travels 4.5 m.
  EXPECT_EQ(hit.gameObject->name(), "Back");
  EXPECT_EQ(hit.rigidbody, cart.getComponent<RigidBody>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(RaycastScene, ASphereOverlapsWhatItTouchesWithinTheMaskAndTriggerRule) {
  struct Case {
    const char* what;
    Vec3 centre;
    float radius;
    QueryOptions options;
    std::vector<std::string> expected;  // object names, in order
  };
  QueryOptions noTriggers;
  noTriggers.triggers = QueryTriggers::Ignore;
  // Setting all bits brings in the Ignore Raycast layer, which the default mask leaves out.
  // Triggers stay ignored, as copied from noTriggers.
  QueryOptions everyLayer = noTriggers;
  everyLayer.layerMask = ~0u;
  // The wall's face is at z = 4.5: a sphere at 4.2 with radius 0.4 reaches 4.6 and touches it, one
  // at 4.0 reaches only 4.4. In the last case the centre at y = 0.3 takes the sphere down to y =
  // -0.1, into the floor, while z = 4.6 is already inside the wall.
  const Case cases[] = {
      {"inside the wall", {0, 0.5f, 5}, 0.2f, noTriggers, {"Wall"}},
      {"reaching 0.1 m into the wall's face", {0, 0.5f, 4.2f}, 0.4f, noTriggers, {"Wall"}},
      {"stopping 0.1 m short of the face", {0, 0.5f, 4.0f}, 0.4f, noTriggers, {}},
      {"a trigger counts when triggers are asked for", {0, 0.5f, 2}, 0.2f, {}, {"Zone"}},
      {"and not otherwise", {0, 0.5f, 2}, 0.2f, noTriggers, {}},
      {"Ignore Raycast is outside the default mask", {0, 0.5f, 3}, 0.2f, noTriggers, {}},
      {"every layer includes it", {0, 0.5f, 3}, 0.2f, everyLayer, {"Hidden"}},
      {"down into the floor and a wall at once",
       {0, 0.3f, 4.6f},
       0.4f,
       noTriggers,
       {"Ground", "Wall"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const Collider* col : world().overlapSphere(c.centre, c.radius, c.options))
      got.push_back(col->gameObject().name());
    // Sorted so that the test does not depend on the order in which the world reports colliders;
    // the expected names must therefore be listed alphabetically. A collider reported twice would
    // still show up as an extra name.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace bp
