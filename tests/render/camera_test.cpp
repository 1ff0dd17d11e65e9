/*
 * Checks the camera's mapping between world points and pixels in both directions, and its layer
 * mask. Screen positions are in pixels with y growing upward, and z carries the depth in front of
 * the camera. Each test starts with a fresh engine and camera.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace bp::test {

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() : engine(EngineConfig{}) {
    Scene& s = engine.keepAliveScene();
    cam = s.createObject("Main Camera").addComponent<Camera>();
  }
  Engine engine;
  Camera* cam = nullptr;
  const Vec2 screen{1280, 720};
};

// The view is left-handed: looking down +Z, +X is to the right and +Y up on the screen.
TEST_F(CameraTest, WorldAxesLandWhereThePlayerExpectsThem) {
  struct Case {
    Vec3 world;
    const char* where;
    bool right, up;
  };
  const Case cases[] = {{{2, 0, 10}, "right", true, false},
                        {{-2, 0, 10}, "left", false, false},
                        {{0, 2, 10}, "up", false, true}};
  // A point straight ahead lands in the middle of the screen, 1280 / 2 and 720 / 2, which the
  // cases below use as their reference.
  const Vec3 centre = cam->worldToScreenPoint({0, 0, 10}, screen);
  EXPECT_NEAR(centre.x, 640, 1e-3);
  EXPECT_NEAR(centre.y, 360, 1e-3);
  EXPECT_NEAR(centre.z, 10, 1e-4) << "depth in front of the camera";
  for (const Case& k : cases) {
    const Vec3 p = cam->worldToScreenPoint(k.world, screen);
    if (k.up)
      EXPECT_GT(p.y, 360) << k.where;
    else if (k.right)
      EXPECT_GT(p.x, 640) << k.where;
    else
      EXPECT_LT(p.x, 640) << k.where;
  }
  // Turning the camera +90 degrees about Y makes it look down +X.
  cam->transform().setLocalEulerAngles({0, 90, 0});
  // This point was off to the right before the turn; now it is straight ahead at depth 10.
  const Vec3 p = cam->worldToScreenPoint({10, 0, 0}, screen);
  EXPECT_NEAR(p.x, 640, 1e-2);
  EXPECT_NEAR(p.z, 10, 1e-4);
}

TEST_F(CameraTest, ScreenRaysGoBackThroughThePixelTheyCameFrom) {
  cam->transform().setLocalPosition({1, 5, -10});
  cam->transform().setLocalEulerAngles({20, 30, 0});
  cam->viewport = {0.5f, 0.0f, 0.5f, 1.0f};  // right half of the screen
  // All three pixels have x above 640, inside the right-half viewport. The distance of 25 is
  // arbitrary, since every point along the ray must project back to the same pixel.
  for (const Vec2& px : {Vec2(700, 100), Vec2(1000, 360), Vec2(1270, 700)}) {
    const Ray r = cam->screenPointToRay(px, screen);
    const Vec3 back = cam->worldToScreenPoint(r.origin + r.direction * 25.0f, screen);
    EXPECT_NEAR(back.x, px.x, 0.05f) << fmt::format("pixel {} {}", px.x, px.y);
    EXPECT_NEAR(back.y, px.y, 0.05f) << fmt::format("pixel {} {}", px.x, px.y);
  }
  EXPECT_NEAR(cam->aspect(screen), 640.0f / 720.0f, 1e-5);
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
  cam->cullingMask = (1 << 0) | (1 << 5);
  EXPECT_TRUE(cam->drawsLayer(0));
  EXPECT_TRUE(cam->drawsLayer(5));
  EXPECT_FALSE(cam->drawsLayer(8));
  // -1 has all 32 bits set, so even layer 31, the sign bit, is drawn.
  cam->cullingMask = -1;
  EXPECT_TRUE(cam->drawsLayer(31));
}

}  // namespace bp::test
