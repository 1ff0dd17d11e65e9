// The bay the player must reach is never hidden behind the HUD: every level's committed drive is
// replayed headless, and at every frame of play the active bay's painted box is projected through
// the level camera onto the screen and compared with the rectangles of the HUD's opaque
// controls. Some part of the box must show (on screen and under no control); a grace of a few
// frames covers a swing at a sharp turn. Checked at 1280×720 and at the tall phone size (20:9),
// for every level and car in the level data.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/levels/level_run.h"
#include "tools/levels/level_plans.h"

namespace bp::levels {
namespace {

struct Sight {
  LevelPlan plan;
  int w, h;
};
void PrintTo(const Sight& c, std::ostream* os) {
  *os << c.plan.label() << " at " << c.w << "x" << c.h;
}

std::vector<Sight> cases() {
  std::vector<Sight> out;
  for (const LevelPlan& p : levelPlans())
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}})
      out.push_back({p, w, h});
  return out;
}

/// Frames in a row the bay may be out of sight (a camera swing at a sharp turn). The follow
/// camera keeps a near bay in the frame, also while a reverse park drives past it.
constexpr int kGraceFrames = 4;

/// Screen rectangles of the HUD's opaque controls now (active images, mostly opaque).
std::vector<Rect> controlRects(LevelRun& run) {
  std::vector<Rect> out;
  GameObject* play = run.game().find("HUD/Canvas/PlayArea");
  std::vector<GameObject*> roots;
  if (play && play->activeInHierarchy())
    for (GameObject* c : play->children())
      roots.push_back(c);
  for (GameObject* o : roots) {
    if (!o->activeInHierarchy()) continue;
    const Image* img = o->getComponent<Image>();
    const RectTransform* rt = o->getComponent<RectTransform>();
    if (!img || !rt || !img->isActiveAndEnabled() || img->color.a < 0.5f) continue;
    out.push_back(rt->screenRect());
  }
  return out;
}

/// Points spread over the painted box of `bay` (its lines' outer edges), on the ground.
std::vector<Vec3> boxPoints(GameObject& bay) {
  std::vector<Vec3> out;
  GameObject* left = bay.find("LineLeft");
  GameObject* front = bay.find("LineFront");
  if (!left || !front) return out;
  const float hw = std::abs(left->transform().localPosition().x);
  const float hl = std::abs(front->transform().localPosition().z);
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 6; ++j)
      out.push_back(bay.transform().transformPoint(
          {-hw + 2 * hw * i / 4.0f, 0.02f, -hl + 2 * hl * j / 6.0f}));
  return out;
}

class BayVisibility : public ::testing::TestWithParam<Sight> {};

TEST_P(BayVisibility, TheActiveBayShowsBesideTheControlsThroughoutTheCommittedDrive) {
  const Sight& c = GetParam();
  const Vec2 size{float(c.w), float(c.h)};
  Screen screen(size);  // outlives the run that uses it
  LevelRun run({.scene = c.plan.scene,
                .level = c.plan.level,
                .car = c.plan.car,
                .script = std::string(BAYPARK_ASSET_DIR "/") + c.plan.script});
  if (!run.engine().service<Screen>()) run.engine().provide<Screen>(&screen);
  run.engine().service<Screen>()->setSize(size);
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  ASSERT_TRUE(run.game().advanceUntil(
      [&] { return run.sv().enum_GameState == e_GameState::Gameplay; }, 6.0));
  int hiddenRun = 0, worst = 0, frames = 0;
  double worstAt = 0;
  while (run.sv().enum_GameState == e_GameState::Gameplay && run.now() < 120) {
    run.game().frames(1);
    if (run.sv().enum_GameState != e_GameState::Gameplay) break;
    const Camera* cam = mainCamera(run.engine().activeScene());
    ASSERT_NE(cam, nullptr);
    GameObject* bay = nullptr;
    for (GameObject* b : run.gm()->mg_parkingSpots)
      if (b && b->activeInHierarchy()) bay = b;
    if (!bay) continue;
    const std::vector<Rect> controls = controlRects(run);
    bool seen = false;
    for (const Vec3& p : boxPoints(*bay)) {
      const Vec3 s = cam->worldToScreenPoint(p, size);
      if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > size.x || s.y > size.y) continue;
      bool covered = false;
      for (const Rect& r : controls)
        covered = covered || r.contains({s.x, s.y});
      if (!covered) {
        seen = true;
        break;
      }
    }
    ++frames;
    hiddenRun = seen ? 0 : hiddenRun + 1;
    if (hiddenRun > worst) {
      worst = hiddenRun;
      worstAt = run.now();
    }
  }
  EXPECT_GT(frames, 60) << "the drive was played";
  EXPECT_LE(worst, kGraceFrames) << c.plan.label() << " at " << c.w << "x" << c.h
                                 << ": the bay was out of sight for " << worst
                                 << " frames in a row, up to " << worstAt << " s";
}

INSTANTIATE_TEST_SUITE_P(Levels, BayVisibility, ::testing::ValuesIn(cases()), [](const auto& info) {
  const Sight& c = info.param;
  return c.plan.testName() + "_" + std::to_string(c.w) + "x" + std::to_string(c.h);
});

}  // namespace
}  // namespace bp::levels
