// The level camera along every committed drive (each level's own script and each car drive of
// the plans), replayed headless at 1280×720 and at the tall phone size (20:9), frame by frame:
//  - the camera's near plane is never inside a collider (a sphere round the near plane's
//    rectangle touches no solid collider of any layer, the player's own car included);
//  - in every frame of the last 10 s before each parking, at least 80 % of the active bay's
//    painted box is on screen and under none of the HUD's opaque controls or messages (the
//    first level's prompts included: the run has them due).
// Everything is projected through the camera's matrices; nothing is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/gameplay/first_level_prompt.h"
#include "tests/levels/level_run.h"
#include "tools/levels/level_plans.h"

namespace bp::levels {
namespace {

struct Sight {
  LevelPlan plan;
  int w, h;
};
void PrintTo(const Sight& c, std::ostream* os) {
  *os << c.plan.label() << " car " << c.plan.car << " at " << c.w << "x" << c.h;
}

std::vector<Sight> cases() {
  std::vector<LevelPlan> drives = levelPlans();
  for (const LevelPlan& p : carDrivePlans(drives))
    drives.push_back(p);
  std::vector<Sight> out;
  for (const LevelPlan& p : drives)
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}})
      out.push_back({p, w, h});
  return out;
}

/// Seconds before a parking in which the bay must show, and how much of it.
constexpr double kBeforeParking = 10.0;
constexpr float kVisibleShare = 0.8f;

/// Screen rectangles that hide the view now: the HUD's active controls that are mostly
/// opaque, the warning box while it is popped up and the banners while they show.
std::vector<Rect> coverRects(LevelRun& run) {
  std::vector<Rect> out;
  GameObject* play = run.game().find("HUD/Canvas/PlayArea");
  if (play && play->activeInHierarchy())
    for (GameObject* o : play->children()) {
      if (!o->activeInHierarchy()) continue;
      const Image* img = o->getComponent<Image>();
      const RectTransform* rt = o->getComponent<RectTransform>();
      if (!img || !rt || !img->isActiveAndEnabled() || img->color.a < 0.5f) continue;
      out.push_back(rt->screenRect());
    }
  if (GameObject* box = run.game().find("HUD/Canvas/ParkBetterUI"))
    if (box->activeInHierarchy() && box->transform().localScale().x > 0.05f)
      if (const RectTransform* rt = box->getComponent<RectTransform>())
        out.push_back(rt->screenRect());
  for (const char* prompt :
       {"HUD/Canvas/Prompts/HoldGas/Banner", "HUD/Canvas/Prompts/PressP/Banner"})
    if (GameObject* o = run.game().find(prompt); o && o->activeInHierarchy())
      if (const RectTransform* rt = o->getComponent<RectTransform>())
        out.push_back(rt->screenRect());
  for (const char* banner : {"HUD/Canvas/CheckPointText", "HUD/Canvas/GoText"}) {
    GameObject* o = run.game().find(banner);
    const Text* text = o ? o->getComponent<Text>() : nullptr;
    if (text && text->isActiveAndEnabled() && !text->text.empty() && text->color.a > 0.2f)
      if (const RectTransform* rt = o->getComponent<RectTransform>())
        out.push_back(rt->screenRect());
  }
  return out;
}

/// Points spread evenly over the painted box of `bay` (its lines' outer edges), on the ground.
std::vector<Vec3> boxPoints(GameObject& bay) {
  std::vector<Vec3> out;
  GameObject* left = bay.find("LineLeft");
  GameObject* front = bay.find("LineFront");
  if (!left || !front) return out;
  const float hw = std::abs(left->transform().localPosition().x);
  const float hl = std::abs(front->transform().localPosition().z);
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 12; ++j)
      out.push_back(bay.transform().transformPoint(
          {-hw + 2 * hw * i / 8.0f, 0.02f, -hl + 2 * hl * j / 12.0f}));
  return out;
}

/// Share of `bay`'s box on screen and under no cover.
float visibleShare(const Camera& cam, GameObject& bay, const std::vector<Rect>& covers, Vec2 size) {
  const std::vector<Vec3> pts = boxPoints(bay);
  if (pts.empty()) return 0.0f;
  int seen = 0;
  for (const Vec3& p : pts) {
    const Vec3 s = cam.worldToScreenPoint(p, size);
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > size.x || s.y > size.y) continue;
    bool covered = false;
    for (const Rect& r : covers)
      covered = covered || r.contains({s.x, s.y});
    if (!covered) ++seen;
  }
  return static_cast<float>(seen) / static_cast<float>(pts.size());
}

/// The solid colliders that the camera's near plane touches (a sphere through the plane's
/// corners, centred on it).
std::vector<Collider*> nearPlaneContacts(Scene& scene, const Camera& cam, Vec2 size) {
  const float n = cam.nearClipPlane;
  const float hh = n * std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  const float hw = hh * cam.aspect(size);
  QueryOptions q;
  q.layerMask = ~0u;
  q.triggers = QueryTriggers::Ignore;
  const Transform& t = cam.transform();
  return PhysicsWorld::of(scene).overlapSphere(t.position() + t.forward() * n,
                                               std::sqrt(hw * hw + hh * hh), q);
}

struct Frame {
  double t;
  GameObject* bay;
  float share;     // on screen and under no cover
  float onScreen;  // on screen
  std::vector<Rect> covers;
};

class CameraAlongDrives : public ::testing::TestWithParam<Sight> {};

TEST_P(CameraAlongDrives, NearPlaneStaysOutOfCollidersAndTheBayShowsBeforeEachParking) {
  const Sight& c = GetParam();
  const Vec2 size{float(c.w), float(c.h)};
  Screen screen(size);  // outlives the run that uses it
  LevelRun run({.scene = c.plan.scene,
                .level = c.plan.level,
                .car = c.plan.car,
                .script = assetDir() + "/" + c.plan.script});
  // The first level's prompts are due, so that they are checked along every drive too.
  run.game().prefs().setInt(FirstLevelPrompt::kDueKey, 1);
  if (!run.engine().service<Screen>()) run.engine().provide<Screen>(&screen);
  run.engine().service<Screen>()->setSize(size);
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  ASSERT_TRUE(run.game().advanceUntil(
      [&] { return run.sv().enum_GameState == e_GameState::Gameplay; }, 6.0));

  std::vector<Frame> frames;
  std::vector<std::string> faults;
  int clipped = 0, parkings = 0;
  auto judgeParking = [&](GameObject* bay, double at) {
    ++parkings;
    for (const Frame& f : frames)
      if (f.bay == bay && f.t >= at - kBeforeParking && f.share < kVisibleShare) {
        std::ostringstream s;
        s << "at " << f.t << " s (" << at - f.t << " s before parking) only " << int(f.share * 100)
          << " % of the bay shows (" << int(f.onScreen * 100) << " % is on screen)";
        for (const Rect& r : f.covers)
          s << "\n  cover " << r.min.x << "," << r.min.y << " to " << r.max().x << "," << r.max().y;
        faults.push_back(s.str());
        return;
      }
  };
  GameObject* lastBay = nullptr;
  while (run.now() < 120) {
    run.game().frames(1);
    GameObject* bay = nullptr;
    for (GameObject* b : run.gm()->mg_parkingSpots)
      if (b && b->activeInHierarchy()) bay = b;
    const bool playing = run.sv().enum_GameState == e_GameState::Gameplay;
    if (lastBay && (bay != lastBay || run.completed())) judgeParking(lastBay, run.now());
    if (!playing) break;
    lastBay = bay;
    const Camera* cam = mainCamera(run.engine().activeScene());
    ASSERT_NE(cam, nullptr);
    const std::vector<Collider*> touched =
        nearPlaneContacts(run.engine().activeScene(), *cam, size);
    if (!touched.empty() && clipped++ == 0) {
      std::ostringstream s;
      s << "at " << run.now() << " s the near plane is inside \""
        << touched.front()->gameObject().path() << "\"";
      faults.push_back(s.str());
    }
    if (bay) {
      const std::vector<Rect> covers = coverRects(run);
      frames.push_back({run.now(), bay, visibleShare(*cam, *bay, covers, size),
                        visibleShare(*cam, *bay, {}, size), covers});
    }
  }
  EXPECT_TRUE(run.completed()) << "the drive parked";
  EXPECT_GT(parkings, 0);
  EXPECT_EQ(clipped, 0) << "frames with the near plane in a collider";
  for (const std::string& f : faults)
    ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Drives, CameraAlongDrives, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                           const Sight& c = info.param;
                           return c.plan.testName() + "_Car" + std::to_string(c.plan.car) + "_" +
                                  std::to_string(c.w) + "x" + std::to_string(c.h);
                         });

}  // namespace
}  // namespace bp::levels
