// The touch orbit camera: one finger on the touch area turns the rig with a damped response, the
// pitch stays within its limits, other fingers and presses elsewhere never turn it, the result
// screens make it circle, and small props far from the camera are not drawn.
#include "game/gameplay/camera/camera_touch_movement_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"
#include "game/gameplay/camera/camera_types.h"
#include "game/gameplay/camera/touch_region.h"

namespace bp::test {
namespace {

// A point on the touch area and one on the gas pedal (pixels, bottom-left origin).
const Vec2 kArea{500, 400};
const Vec2 kPedal{1180, 100};

class OrbitCamera : public ::testing::Test {
 protected:
  OrbitCamera() : engine(config()) {
    registerRenderTypes(engine.types());
    registerUiTypes(engine.types());
    registerCameraTypes(engine.types());
    input = &engine.addSystem(std::make_unique<Input>(engine));
    engine.addSceneFolder(BAYPARK_TEST_DIR "/camera/scenes");
    EXPECT_TRUE(engine.loadScene("OrbitStage"));
    step();  // the start step: the rig reads its rotation and the screen
    rig = CameraTouchMovementControl::Instance.get();
  }
  static EngineConfig config() {
    EngineConfig c;
    c.assetDir = BAYPARK_ASSET_DIR;
    c.headless = false;  // as a windowed run (the layer culling is skipped headless), no window
    return c;
  }

  /// Feeds one touch event and runs the frame that sees it.
  void touch(int finger, TouchPhase phase, Vec2 at) {
    input->injectTouch(finger, phase, at);
    step();
  }
  void step() { engine.step(1.0f / 60.0f); }
  Vec3 euler() const { return rig->transform().localEulerAngles(); }
  float yaw() const { return euler().y; }
  float pitch() const { return euler().x; }
  MeshRenderer& renderer(const char* name) {
    return *engine.activeScene().find(name)->getComponent<MeshRenderer>();
  }

  Engine engine;
  Input* input = nullptr;
  CameraTouchMovementControl* rig = nullptr;
};

// A drag on the touch area: a 10-pixel move to the right in one frame sets xOffset to 10 ×
// response = 1 degree; that frame the drag turns the rig by 0.95 degrees and the damped step by
// 0.95² more. After the finger lifts, the view glides on and stops.
TEST_F(OrbitCamera, AFingerOnTheTouchAreaTurnsTheRigAndTheViewGlidesToAStop) {
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->cameraObj, engine.activeScene().find("Rig/Main Camera"));
  EXPECT_FLOAT_EQ(rig->touchLeftLimit, 320.0f);
  EXPECT_FLOAT_EQ(rig->touchRightLimit, 960.0f);
  EXPECT_NEAR(yaw(), 0.0f, 1e-3f);

  touch(0, TouchPhase::Began, kArea);
  EXPECT_TRUE(TouchRegion::Instance->ControlsPressed);
  EXPECT_EQ(rig->rotationFingerId, 0);
  EXPECT_FALSE(rig->StoreFingerID);

  touch(0, TouchPhase::Moved, kArea + Vec2(10, 0));
  EXPECT_FLOAT_EQ(rig->xDiff, 10.0f);
  EXPECT_NEAR(yaw(), 0.95f + 0.95f * 0.95f, 1e-3f);
  EXPECT_NEAR(rig->xOffset, 0.95f * 0.95f, 1e-5f) << "1 degree, decayed by both steps";
  EXPECT_NEAR(pitch(), 30.0f, 1e-3f) << "a sideways drag leaves the pitch";

  touch(0, TouchPhase::Ended, kArea + Vec2(10, 0));
  EXPECT_EQ(rig->rotationFingerId, -1);
  EXPECT_TRUE(rig->StoreFingerID);
  const float lifted = yaw();
  const float left = rig->xOffset;
  EXPECT_NEAR(left, 0.95f * 0.95f * 0.95f, 1e-5f) << "the frame of the lift decays it once more";
  for (int i = 0; i < 300; ++i)
    step();
  // The remaining offset decays by 0.95 a frame: the view turns left × 0.95 / 0.05 more.
  EXPECT_NEAR(yaw() - lifted, left * 0.95f / 0.05f, 0.05f);
  EXPECT_LT(rig->xOffset, 1e-4f);
}

// Moving the finger up tilts the view down toward the horizon (lower pitch); however far the
// finger goes, the pitch stays within 10..80 degrees.
TEST_F(OrbitCamera, DraggingUpAndDownKeepsThePitchWithinItsLimits) {
  struct Case {
    const char* what;
    float dy;  // pixels per frame
    float limit;
  } cases[] = {{"finger up", 40, 10}, {"finger down", -40, 80}};
  for (const Case& c : cases) {
    Vec2 at = kArea;
    touch(0, TouchPhase::Began, at);
    float low = 360, high = -360;
    for (int i = 0; i < 120; ++i) {
      at.y += c.dy;
      touch(0, TouchPhase::Moved, at);
      low = std::min(low, pitch());
      high = std::max(high, pitch());
    }
    touch(0, TouchPhase::Ended, at);
    EXPECT_GE(low, 10.0f - 1e-3f) << c.what;
    EXPECT_LE(high, 80.0f + 1e-3f) << c.what;
    EXPECT_NEAR(pitch(), c.limit, 0.5f) << c.what << " ends at its limit";
  }
}

// Only one finger turns the camera: a second finger is recorded but never takes over, a finger
// that pressed a pedal never turns it, and after the turning finger lifts a new press on the
// touch area may take over.
TEST_F(OrbitCamera, OnlyTheFirstFingerThatPressedTheTouchAreaTurnsTheRig) {
  touch(0, TouchPhase::Began, kArea);
  touch(1, TouchPhase::Began, kArea + Vec2(200, 0));
  EXPECT_EQ(rig->rotationFingerId, 0);
  EXPECT_EQ(rig->positionFingerId, 1);
  const float before = yaw();
  for (int i = 1; i <= 10; ++i)
    touch(1, TouchPhase::Moved, kArea + Vec2(200 + 20 * i, 0));
  EXPECT_NEAR(yaw(), before, 1e-3f) << "the second finger moved 200 px";
  touch(1, TouchPhase::Ended, kArea + Vec2(400, 0));
  EXPECT_EQ(rig->positionFingerId, -1);
  touch(0, TouchPhase::Ended, kArea);

  // A press that began on the gas pedal and slides over the touch area.
  touch(2, TouchPhase::Began, kPedal);
  EXPECT_FALSE(TouchRegion::Instance->ControlsPressed);
  EXPECT_EQ(rig->rotationFingerId, -1);
  for (int i = 1; i <= 10; ++i)
    touch(2, TouchPhase::Moved, kPedal - Vec2(60 * i, 0));
  EXPECT_NEAR(yaw(), before, 1e-3f) << "a pedal press never turns the camera";
  touch(2, TouchPhase::Ended, kPedal - Vec2(600, 0));

  // The turning finger has lifted: the next press on the area takes over.
  touch(3, TouchPhase::Began, kArea);
  EXPECT_EQ(rig->rotationFingerId, 3);
  touch(3, TouchPhase::Moved, kArea + Vec2(-10, 0));
  EXPECT_LT(yaw() > 180 ? yaw() - 360 : yaw(), before - 1.0f) << "a drag to the left";
}

// On the result screens the rig circles the car by itself, about 0.56 degrees a frame, and sinks
// to its lowest pitch, where it stays.
TEST_F(OrbitCamera, OnTheResultScreensTheRigCirclesAndRestsAtTheLowestPitch) {
  rig->LevelFailRoateCam = true;
  float last = yaw();
  float turned = 0;
  for (int i = 0; i < 600; ++i) {
    step();
    turned += std::fmod(yaw() - last + 360.0f, 360.0f);
    last = yaw();
  }
  EXPECT_NEAR(turned / 600.0f, 0.3f * 0.95f + 0.3f * 0.95f * 0.95f, 1e-3f);
  EXPECT_NEAR(pitch(), rig->yMinLimit, 1e-3f);
}

// The rig's local position eases toward targetPos at f_PosLerpSpeed per second.
TEST_F(OrbitCamera, TheRigEasesToItsTargetPosition) {
  rig->transform().setLocalPosition({0, 5, 0});
  step();
  const float t = engine.time().deltaTime * rig->f_PosLerpSpeed;
  EXPECT_NEAR(rig->transform().localPosition().y, 5.0f + (1.0f - 5.0f) * t, 1e-4f);
  for (int i = 0; i < 600; ++i)
    step();
  EXPECT_NEAR(rig->transform().localPosition().y, 1.0f, 1e-3f);
}

// Layers 13, 19 and 28 are drawn only within 50 m of the camera; other layers to the far plane.
TEST_F(OrbitCamera, SmallPropsFartherThanFiftyMetresAreNotDrawn) {
  for (size_t i = 0; i < CameraTouchMovementControl::kCullPasses; ++i)
    step();
  EXPECT_FLOAT_EQ(rig->layerCullDistance(13), 50.0f);
  EXPECT_FLOAT_EQ(rig->layerCullDistance(19), 50.0f);
  EXPECT_FLOAT_EQ(rig->layerCullDistance(28), 50.0f);
  EXPECT_FLOAT_EQ(rig->layerCullDistance(0), 0.0f);
  // The camera stands about 8.7 m behind the origin.
  EXPECT_TRUE(renderer("ConeNear").enabled()) << "39 m away";
  EXPECT_FALSE(renderer("ConeFar").enabled()) << "69 m away";
  EXPECT_FALSE(renderer("TreeFar").enabled());
  EXPECT_TRUE(renderer("WallFar").enabled()) << "layer 0 keeps the far plane";

  // Moving the rig up to the far cone draws it again; the near one stays within reach.
  rig->transform().setLocalPosition({0, 1, 40});
  rig->targetPos_z = 40;
  for (size_t i = 0; i < CameraTouchMovementControl::kCullPasses; ++i)
    step();
  EXPECT_TRUE(renderer("ConeFar").enabled());
  EXPECT_TRUE(renderer("ConeNear").enabled());
}

// A car frames itself when it is activated: a truck with its trailer puts the pivot over the
// middle of the rig and the camera farther back; its pitch is kept within the rig's limits.
TEST_F(OrbitCamera, ACarSetsItsFramingWhenItIsActivated) {
  engine.activeScene().find("Truck")->setActive(true);
  EXPECT_FLOAT_EQ(rig->targetPos_y, 2.2f);
  EXPECT_FLOAT_EQ(rig->targetPos_z, -4.5f) << "no chase anchor above this rig";
  EXPECT_FLOAT_EQ(rig->cameraObj->transform().localPosition().z, -21.0f);
  step();
  EXPECT_NEAR(pitch(), rig->yMaxLimit, 1e-3f) << "95 degrees asked, 80 at most";
}

}  // namespace
}  // namespace bp::test
