/*
 * Checks how poses pass from parent to child, how angles convert to quaternions and back, and how
 * objects are found by path or name. The scenes are built in code on a default engine, so no files
 * are needed.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace bp {
namespace {

void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, ChildFollowsParentPoseAndKeepsWorldWhenReparented) {
  Engine engine(EngineConfig{});
  Scene& s = engine.activeScene();
  GameObject& p = s.createObject("Parent");
  GameObject& c = s.createObject("Child", &p);
  p.transform().setPosition({10, 0, 0});
  p.transform().setEulerAngles({0, 90, 0});  // +Z turns toward +X
  c.transform().setLocalPosition({0, 0, 1});
  // The child's (0, 0, 1) turns to (1, 0, 0), and adding the parent's (10, 0, 0) gives (11, 0, 0).
  expectNear(c.transform().position(), {11, 0, 0});
  expectNear(c.transform().forward(), {1, 0, 0});
  c.setParent(nullptr);
  expectNear(c.transform().position(), {11, 0, 0});
  expectNear(c.transform().forward(), {1, 0, 0});
  EXPECT_EQ(s.find("Child"), &c);
}

TEST(Transform, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 180, 5}, {0, 270, 0}, {45, 0, 90}};
  for (const Vec3& e : cases) {
    const Quat q = quatFromEuler(e);
    const Quat back = quatFromEuler(eulerFromQuat(q));
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Transform, FindByPathAndName) {
  Engine engine(EngineConfig{});
  Scene& s = engine.activeScene();
  GameObject& a = s.createObject("A");
  GameObject& b = s.createObject("B", &a);
  GameObject& c = s.createObject("C", &b);
  EXPECT_EQ(s.find("A/B/C"), &c);
  EXPECT_EQ(a.find("B/C"), &c);
  // A path must name each step, while findByName also finds a nested object.
  EXPECT_EQ(s.find("A/C"), nullptr);
  EXPECT_EQ(s.findByName("C"), &c);
  EXPECT_EQ(c.path(), "A/B/C");
}

}  // namespace
}  // namespace bp
