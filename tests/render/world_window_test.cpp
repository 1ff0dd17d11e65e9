// Draws small worlds in a real window and checks the screenshots: the ground, drawn in cells,
// covers the view without seams and without pixels kept from an earlier frame (the depth
// buffer is not cleared between frames), the sky shows above the horizon and past the end of
// the ground, opaque UI hides the world without leaving holes, shadows fall on the ground cells
// next to their casters, start at the foot of a thin post and leave sunlit faces clean. Needs a
// display: run under `xvfb-run -a -s "-screen 0 1280x720x24"` (or SDL_VIDEODRIVER=offscreen);
// without one the tests are skipped.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/painter2d.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "tests/common/window_engine.h"

namespace bp::test {

namespace {

const Color kRed{0.8f, 0.1f, 0.1f, 1.0f};
const Color kGreen{0.1f, 0.8f, 0.1f, 1.0f};

}  // namespace

class WorldWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RendererDef def = bp::testing::fixedWindow(640, 360);
    adjust(def);
    const std::string why = windowed.open(
        [](TypeRegistry& t) {
          registerCoreTypes(t);
          registerRenderTypes(t);
        },
        def);
    if (!why.empty()) GTEST_SKIP() << why;
    engine = &windowed.engine();
    renderer = &windowed.renderer();

    Scene& s = engine->keepAliveScene();
    auto& cam = s.createObject("Main Camera");
    cam.transform().setLocalPosition({0, 8, -20});
    cam.transform().setLocalEulerAngles({15, 0, 0});
    camera = cam.addComponent<Camera>();
    camera->farClipPlane = 400;
    auto& sun = s.createObject("Sun");
    sun.transform().setLocalEulerAngles({50, 30, 0});
    light = sun.addComponent<Light>();
    light->shadows = LightShadows::Hard;
    light->shadowStrength = 0.8f;
    sky = s.createObject("Sky").addComponent<RenderSettings>();
    auto& ground = s.createObject("Ground");
    this->ground = ground.addComponent<MeshRenderer>();
    this->ground->mesh = MeshShape::Plane;
    this->ground->size = {120, 1, 120};
    this->ground->specColor = {0, 0, 0, 1};
    auto& box = s.createObject("Box");
    box.transform().setLocalPosition({0, 1, 0});
    this->box = &box;
    auto* m = box.addComponent<MeshRenderer>();
    m->size = {2, 2, 2};
    m->color = {0.1f, 0.1f, 0.9f, 1.0f};
    m->specColor = {0, 0, 0, 1};
  }

  /// Changes the renderer's settings before it is created.
  virtual void adjust(RendererDef&) {}
  Rgba8 pixel(const Bitmap& b, const Vec3& world) {
    const Vec2 size(static_cast<float>(b.width()), static_cast<float>(b.height()));
    const Vec3 p = camera->worldToScreenPoint(world, size);
    return b.at(static_cast<int>(p.x), b.height() - 1 - static_cast<int>(p.y));
  }
  void setGround(const Color& c) { ground->material().setColor("_Color", c); }

  bp::testing::WindowEngine windowed;
  Engine* engine = nullptr;
  Renderer* renderer = nullptr;
  Camera* camera = nullptr;
  Light* light = nullptr;
  RenderSettings* sky = nullptr;
  MeshRenderer* ground = nullptr;
  GameObject* box = nullptr;
};

// Every frame redraws every pixel: the colours of the ground and the sky change each frame,
// the box moves through the horizon, and no pixel of the frame before may show (on a seam
// between ground cells, in a sky cell, or where the box was).
TEST_F(WorldWindow, EachFrameCoversWhatTheLastOneDrew) {
  light->shadows = LightShadows::None;
  // Opaque UI over part of the world (the world is left out under it).
  renderer->addOverlayPass([](Painter2D& p) {
    QuadDef q;
    q.rect = {20, 20, 200, 90};
    q.color = {0.1f, 0.1f, 1.0f, 1.0f};
    q.cornerRadius = 20;
    p.drawQuad(q);
  });
  ground->transform().setLocalEulerAngles({0, 30, 0});
  box->transform().setLocalScale({1, 6, 1});
  for (int frame = 0; frame < 6; ++frame) {
    const bool red = frame % 2 == 0;
    const Color c = red ? kRed : kGreen;
    setGround(c);
    sky->skyTopColor = sky->skyHorizonColor = c;
    box->transform().setLocalPosition({frame * 3.0f - 8.0f, 1, 0});
    SCOPED_TRACE(frame);
    const Bitmap b = renderer->capture();
    int stale = 0;
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        const Rgba8 p = b.at(x, y);
        if (p.b > p.r && p.b > p.g) continue;  // the box
        if (red ? p.g >= p.r : p.r >= p.g) ++stale;
      }
    }
    EXPECT_EQ(stale, 0) << "pixels that keep the last frame's colour";
    const Rgba8 ui = b.at(120, b.height() - 1 - 65);
    EXPECT_GT(ui.b, 200) << "the opaque UI quad";
    const Rgba8 boxPixel = pixel(b, {frame * 3.0f - 8.0f, 1, -1});
    EXPECT_GT(boxPixel.b, boxPixel.r) << "the box where it is now";
    if (frame > 0) {
      const Rgba8 was = pixel(b, {frame * 3.0f - 11.0f, 1, -1});
      EXPECT_FALSE(was.b > was.r && was.b > was.g) << "the box where it was";
    }
  }
}

// Above the horizon, and below it past the end of the ground, the sky shows.
TEST_F(WorldWindow, SkyShowsWhereNoGroundIs) {
  ground->size = {30, 1, 30};
  ground->rebuildMesh();
  setGround(kRed);
  const Bitmap b = renderer->capture();
  const Rgba8 top = b.at(b.width() / 2, 2);
  EXPECT_GT(top.b, top.r) << "sky at the top";
  EXPECT_GT(top.b, 150);
  // Straight ahead at ground level, 200 m away: past the 30 m ground, below the horizon.
  const Rgba8 beyond = pixel(b, {0, -2, 200});
  EXPECT_GT(beyond.b, beyond.r) << "sky past the ground's end";
  const Rgba8 near = pixel(b, {0, 0, -10});
  EXPECT_GT(near.r, near.b) << "ground in front of the camera";
}

// The box's shadow darkens the ground on the far side from the sun, beyond the ground cell
// the box stands on, and the ground away from it stays lit.
TEST_F(WorldWindow, ShadowsFallOnTheGroundNextToTheirCaster) {
  setGround({0.7f, 0.7f, 0.7f, 1.0f});
  // The sun from behind the box's right, so that the shadow falls toward the camera.
  light->transform().setLocalEulerAngles({50, 230, 0});
  box->transform().setLocalPosition({3.9f, 1, 3.9f});  // next to a cell corner
  const Bitmap b = renderer->capture();
  const Vec3 along = light->direction();
  const Vec3 flat = glm::normalize(Vec3(along.x, 0, along.z));
  const Vec3 foot(3.9f, 0, 3.9f);
  const Rgba8 shade = pixel(b, foot + flat * 2.5f);
  const Rgba8 lit = pixel(b, foot - flat * 4.0f - Vec3(4, 0, 0));
  for (const Rgba8& p : {shade, lit})
    EXPECT_LT(std::abs(p.r - p.b), 16) << "ground, not the box: " << int(p.r) << " " << int(p.b);
  EXPECT_LT(shade.r + 40, lit.r) << "shadow " << int(shade.r) << " against lit " << int(lit.r);
}

}  // namespace bp::test

namespace bp::test {

// Under the level's sun (48 degrees up, soft shadows, 35 m of shadow distance), seen as the
// follow camera sees things a few metres away.
class SunShadow : public WorldWindow {
 protected:
  void SetUp() override {
    WorldWindow::SetUp();
    if (IsSkipped()) return;
    setGround({0.6f, 0.6f, 0.6f, 1.0f});
    light->shadows = LightShadows::Soft;
    light->shadowStrength = 0.75f;
    light->shadowDistance = 35;
    light->transform().setLocalEulerAngles({48, -35, 0});
    const Vec3 along = light->direction();
    flat = glm::normalize(Vec3(along.x, 0, along.z));
    side = glm::cross(flat, Vec3(0, 1, 0));
  }
  void look(const Vec3& from, const Vec3& at) {
    camera->transform().setLocalPosition(from);
    camera->transform().lookAt(at);
  }
  Bitmap shot(const std::string& name) {
    const Bitmap b = renderer->capture();
    if (const char* dir = std::getenv("BAYPARK_SCREENSHOT_DIR")) {
      EXPECT_TRUE(b.savePng(std::string(dir) + "/" + name + ".png"));
    }
    return b;
  }
  // Ground direction the shadows fall in, and the one across it.
  Vec3 flat{0.0f}, side{0.0f};
};

// A post thinner than a shadow-map texel (the lamp post's 14 cm, a 6 cm cable) casts its
// whole shadow, and the shadow starts at its foot: the floor right beside the foot on the side
// away from the sun is dark, the floor on the sun's side is lit.
TEST_F(SunShadow, PostsShadowStartsAtItsFoot) {
  box->transform().setLocalPosition({-6, 1, 6});
  auto& post = engine->keepAliveScene().createObject("Post");
  post.transform().setLocalPosition({0, 2.5f, 0});
  auto* m = post.addComponent<MeshRenderer>();
  m->mesh = MeshShape::Cylinder;
  m->color = {0.35f, 0.37f, 0.4f, 1.0f};
  look(side * 6.0f + Vec3(0, 3.5f, 0) + flat, flat);
  for (float width : {0.14f, 0.06f}) {
    SCOPED_TRACE(width);
    m->size = {width, 5.0f, width};
    m->rebuildMesh();
    const Bitmap b = shot(fmt::format("post_shadow_{}cm", std::lround(width * 100)));
    // The floor `d` metres from the post's surface along the shadow (negative: toward the sun).
    auto floor = [&](float d) { return pixel(b, flat * (d + (d < 0 ? -0.5f : 0.5f) * width)); };
    const Rgba8 lit = floor(-1.0f);
    for (float d : {0.05f, 0.1f, 0.2f, 0.4f, 0.8f, 1.6f, 3.0f}) {
      const Rgba8 p = floor(d);
      EXPECT_LT(p.r + 25, lit.r) << "floor " << d << " m from the post: " << int(p.r)
                                 << " against lit " << int(lit.r);
    }
    for (float d : {-0.3f, -0.6f}) {
      const Rgba8 p = floor(d);
      EXPECT_GT(p.r + 8, lit.r) << "floor " << -d << " m on the sun's side: " << int(p.r);
    }
  }
}

// The faces that the sun lights are evenly lit, whatever their angle to the sun (a surface
// that is itself in the shadow map must not shadow itself in stripes).
TEST_F(SunShadow, SunlitFacesShowNoAcne) {
  auto* m = box->getComponent<MeshRenderer>();
  m->color = {0.8f, 0.8f, 0.8f, 1.0f};
  const Vec3 centre(0, 1.2f, 0);
  look(centre - flat * 5.0f - side * 1.5f + Vec3(0, 2.5f, 0), centre);
  struct Case {
    MeshShape mesh;
    Vec3 euler;
  };
  for (const Case& c : {Case{MeshShape::Box, {0, 0, 0}}, Case{MeshShape::Box, {0, 30, 0}},
                        Case{MeshShape::Box, {0, 60, 0}}, Case{MeshShape::Box, {25, 15, 0}},
                        Case{MeshShape::RoundedBox, {0, 20, 0}}}) {
    SCOPED_TRACE(fmt::format("{} {} {}", static_cast<int>(c.mesh), c.euler.x, c.euler.y));
    m->mesh = c.mesh;
    m->radius = 0.15f;
    m->rebuildMesh();
    box->transform().setLocalPosition(centre);
    box->transform().setLocalEulerAngles(c.euler);
    const Bitmap b =
        shot(fmt::format("sunlit_faces_{}_{}_{}", static_cast<int>(c.mesh), c.euler.x, c.euler.y));
    const Quat q = box->transform().rotation();
    int faces = 0;
    for (int axis = 0; axis < 3; ++axis) {
      for (float sign : {-1.0f, 1.0f}) {
        Vec3 n(0.0f);
        n[axis] = sign;
        n = q * n;
        const float sun = glm::dot(n, -light->direction());
        const Vec3 toEye = glm::normalize(camera->transform().position() - centre);
        if (sun < 0.15f || glm::dot(n, toEye) < 0.3f) continue;
        const Vec3 u = q * Vec3(axis == 0 ? 0 : 1, axis == 0 ? 1 : 0, 0);
        const Vec3 v = glm::cross(n, u);
        ++faces;
        const Rgba8 first = pixel(b, centre + n * 1.0f);
        for (float a : {-0.6f, 0.0f, 0.6f})
          for (float c2 : {-0.6f, 0.0f, 0.6f}) {
            const Rgba8 p = pixel(b, centre + n * 1.0f + u * a + v * c2);
            EXPECT_LT(std::abs(p.r - first.r), 10)
                << "face " << axis << sign << " (sun " << sun << ") at " << a << "," << c2 << ": "
                << int(p.r) << " against " << int(first.r);
          }
      }
    }
    EXPECT_GE(faces, 2) << "sunlit faces in view";
  }
}

// A white box on black, turned so that its outline runs slantwise across the pixel grid, with
// the edge smoothing asked for even on a software rasteriser.
class EdgeWindow : public WorldWindow {
 protected:
  void adjust(RendererDef& def) override { def.antialiasInSoftware = true; }
  void SetUp() override {
    WorldWindow::SetUp();
    if (IsSkipped()) return;
    light->shadows = LightShadows::None;
    ground->gameObject().setActive(false);
    camera->clearFlags = ClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    auto* m = box->getComponent<MeshRenderer>();
    m->unlit = true;
    m->color = {1, 1, 1, 1};
    box->transform().setLocalPosition({0, 3, -10});
    box->transform().setLocalEulerAngles({15, 25, 20});
  }
  /// Pixels that are neither the background nor the box.
  static int between(const Bitmap& b) {
    int n = 0;
    for (const Rgba8& p : b.pixels())
      if (p.r > 12 && p.r < 243) ++n;
    return n;
  }
};

// Multisampling and the edge pass leave pixels of partial cover along the box's outline (a
// couple of hundred at 640x360); drawn without either, every pixel is the box or the background.
TEST_F(EdgeWindow, SmoothedEdgesHavePixelsBetweenBoxAndBackground) {
  struct Case {
    Antialiasing mode;
    int samples;
    bool smooth;
  };
  for (const Case& c :
       {Case{Antialiasing::None, 4, false}, Case{Antialiasing::Multisample, 4, true},
        Case{Antialiasing::Multisample, 2, true}, Case{Antialiasing::EdgePass, 4, true}}) {
    SCOPED_TRACE(fmt::format("mode {} samples {}", static_cast<int>(c.mode), c.samples));
    renderer->setAntialiasing(c.mode, c.samples);
    const Bitmap b = renderer->capture();
    EXPECT_EQ(renderer->stats().antialiasing, c.mode);
    if (c.mode == Antialiasing::Multisample) {
      EXPECT_GE(renderer->stats().samples, c.samples);
    }
    const Rgba8 inside = pixel(b, {0, 3, -10});
    EXPECT_GT(inside.r, 250) << "the box";
    EXPECT_LT(b.at(4, 4).r, 4) << "the background";
    const int n = between(b);
    if (c.smooth)
      EXPECT_GT(n, 100) << "pixels of partial cover";
    else
      EXPECT_EQ(n, 0) << "pixels of partial cover";
  }
}

// The world drawn smaller than the window is multisampled at its own size, resolved and then
// scaled up; switching targets from frame to frame keeps no stale depth (the box stays whole).
TEST_F(EdgeWindow, MultisamplingWorksWithTheRenderScale) {
  for (float scale : {0.75f, 1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    renderer->setRenderScale(scale);
    for (Antialiasing mode :
         {Antialiasing::Multisample, Antialiasing::EdgePass, Antialiasing::None}) {
      renderer->setAntialiasing(mode);
      const Bitmap b = renderer->capture();
      EXPECT_EQ(renderer->stats().antialiasing, mode);
      EXPECT_GT(pixel(b, {0, 3, -10}).r, 250) << "the box, mode " << static_cast<int>(mode);
      EXPECT_GT(pixel(b, {0.6f, 3.6f, -10.5f}).r, 250)
          << "the box, mode " << static_cast<int>(mode);
      EXPECT_LT(b.at(4, 4).r, 4) << "the background";
    }
  }
}

// A software rasteriser keeps edges unsmoothed unless the renderer is told otherwise: the
// quality's multisampling would more than double its frame time.
TEST_F(WorldWindow, SoftwareRasteriserLeavesEdgesUnsmoothed) {
  if (!renderer->window().softwareRasteriser()) GTEST_SKIP() << "a GPU draws here";
  if (std::getenv("BAYPARK_AA")) GTEST_SKIP() << "BAYPARK_AA forces a choice";
  renderer->setAntialiasing(Antialiasing::Multisample, 4);
  EXPECT_EQ(renderer->antialiasing(), Antialiasing::None);
  renderer->capture();
  EXPECT_EQ(renderer->stats().samples, 1);
}

}  // namespace bp::test
