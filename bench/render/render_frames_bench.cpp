// Frame times of real windowed rendering, measured the way a player sees them: each frame is
// one engine step (updates, draw, swap) followed by glFinish so that the GPU work is counted.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2
//   build/bench/render/bench_render_frames
//
// Scenes: "cubes" (calibration: 200 lit cubes in 200 draw calls with plain GL, no shadows or
// UI; 11.6 ms p50 on an idle machine, so a slower figure means a busy one), "gallery"
// (assets/scenes/WidgetGallery.json) and "props" (built here: 300 objects, about 50,000
// triangles before stand-ins, a shadow-casting sun). Prints p50, p99 and max per scene; exits
// 2 when no window can be opened. The machine is shared: run it several times.
//   BAYPARK_RENDER_PROFILE=1   also prints the time of each pass (waits after each one)
//   BAYPARK_RENDER_OFF=shadows,sky,overlay,occluders,receive,tex,glossy,fog   leaves passes or
//   shading
//                              features out, to see what each one costs
//   BAYPARK_BENCH_SHOTS=<folder>   writes a screenshot of each scene as measured
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/render/cube_calibration.h"
#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/car_model.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/shaders.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/ui_types.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace {

struct Result : bp::bench::FrameTimes {
  // Mean pass times (BAYPARK_RENDER_PROFILE=1 only).
  bp::PassTimes passes;
};

using bp::bench::cpuMs;

Result measure(bp::Engine& engine, bp::Renderer& r, int frames) {
  for (int i = 0; i < 30; ++i) {
    engine.step(1.0f / 60.0f);
    r.finish();
  }
  std::vector<double> ms, cpu;
  bp::PassTimes sum;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpuMs();
    engine.step(1.0f / 60.0f);
    r.finish();
    cpu.push_back(cpuMs() - c0);
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    const bp::PassTimes& p = r.stats().passes;
    for (auto f : {&bp::PassTimes::gather, &bp::PassTimes::shadows, &bp::PassTimes::sky,
                   &bp::PassTimes::opaque, &bp::PassTimes::transparent, &bp::PassTimes::overlay,
                   &bp::PassTimes::swap})
      sum.*f += p.*f / static_cast<float>(frames);
  }
  Result res;
  static_cast<bp::bench::FrameTimes&>(res) = bp::bench::summarise(ms, cpu);
  res.passes = sum;
  return res;
}

void report(const char* name, bp::Renderer& r, const Result& res) {
  // BAYPARK_BENCH_SHOTS=<folder>: a screenshot of each scene as measured, to compare looks.
  if (const char* dir = std::getenv("BAYPARK_BENCH_SHOTS"))
    r.saveScreenshot(std::string(dir) + "/bench_" + name + ".png");
  std::printf(
      "%-8s %dx%d scale %.2f  objects %d  triangles %d  draw calls %d  shadow map %d   "
      "p50 %.2f ms  p99 %.2f ms  max %.2f ms  cpu p50 %.2f ms\n",
      name, r.screen().width(), r.screen().height(), r.def().renderScale, r.stats().objects,
      r.stats().triangles, r.stats().drawCalls, r.stats().shadowMapSize, res.p50, res.p99, res.max,
      res.cpu50);
  if (std::getenv("BAYPARK_RENDER_PROFILE")) {
    const bp::PassTimes& p = res.passes;
    std::printf(
        "         passes (ms, waiting after each): gather %.2f  shadows %.2f  sky %.2f  "
        "opaque %.2f  transparent %.2f  overlay %.2f  swap %.2f\n",
        p.gather, p.shadows, p.sky, p.opaque, p.transparent, p.overlay, p.swap);
  }
}

// 300 objects, ~50k triangles: a ground, cars, and rows of instanced props.
void buildProps(bp::Scene& s) {
  auto& cam = s.createObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().setLocalPosition({0, 14, -34});
  cam.transform().setLocalEulerAngles({22, 0, 0});
  cam.addComponent<bp::Camera>()->farClipPlane = 300;
  auto& sun = s.createObject("Sun");
  sun.transform().setLocalEulerAngles({50, -30, 0});
  sun.addComponent<bp::Light>();
  auto& ground = s.createObject("Ground");
  auto* g = ground.addComponent<bp::MeshRenderer>();
  g->mesh = bp::MeshShape::Plane;
  g->size = {120, 1, 120};
  g->color = {0.5f, 0.55f, 0.5f, 1};
  int objects = 3;
  // 8 cars of different styles (7 objects each with their parts).
  for (int i = 0; i < 8; ++i) {
    auto& car = s.createObject("Car" + std::to_string(i));
    car.transform().setLocalPosition({-14.0f + 4.0f * i, 0, 6});
    auto* m = car.addComponent<bp::CarModel>();
    m->def.style = static_cast<bp::CarStyle>(i % 6);
    m->def.bodyColor = {0.2f + 0.1f * i, 0.3f, 0.9f - 0.1f * i, 1};
    objects += 8;
  }
  // Props: spheres, bollards and crates in rows.
  for (int i = 0; objects < 300; ++i, ++objects) {
    auto& o = s.createObject("Prop" + std::to_string(i));
    o.transform().setLocalPosition({-24.0f + 2.0f * (i % 25), 0.5f, -10.0f + 2.5f * (i / 25)});
    auto* m = o.addComponent<bp::MeshRenderer>();
    m->mesh = i % 3 == 0   ? bp::MeshShape::Sphere
              : i % 4 == 1 ? bp::MeshShape::Cylinder
                           : bp::MeshShape::Box;
    m->color = {0.3f + 0.02f * (i % 30), 0.5f, 0.7f - 0.02f * (i % 20), 1};
  }
}

bool open(bp::Engine& engine, bp::Renderer*& r) {
  std::string error;
  bp::RendererDef def;
  def.window.resizable = false;
  auto made = bp::Renderer::create(engine, def, error);
  if (!made) {
    std::fprintf(stderr, "bench_render_frames: %s\n", error.c_str());
    return false;
  }
  r = &engine.addSystem(std::move(made));
  bp::ui::installRendering(engine, *r);
  return true;
}

std::unique_ptr<bp::Engine> makeEngine() {
  bp::EngineConfig c;
  c.assetDir = BAYPARK_ASSET_DIR;
  c.headless = false;
  auto e = std::make_unique<bp::Engine>(c);
  bp::registerCoreTypes(e->types());
  bp::registerRenderTypes(e->types());
  bp::registerUiTypes(e->types());
  bp::registerTweenTypes(e->types());
  bp::registerAudioTypes(e->types());
  e->addSceneFolder(BAYPARK_ASSET_DIR "/scenes");
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  bp::log::setEcho(true, bp::LogLevel::Error);
  {
    auto engine = makeEngine();
    bp::Renderer* r = nullptr;
    if (!open(*engine, r)) return 2;
    const bp::bench::FrameTimes res = bp::bench::measureCubes(*r, frames);
    bp::bench::reportCubes(*r, res);
  }
  {
    auto engine = makeEngine();
    bp::Renderer* r = nullptr;
    if (!open(*engine, r)) return 2;
    if (!engine->loadScene("WidgetGallery")) return 1;
    report("gallery", *r, measure(*engine, *r, frames));
  }
  {
    auto engine = makeEngine();
    bp::Renderer* r = nullptr;
    if (!open(*engine, r)) return 2;
    buildProps(engine->keepAliveScene());
    report("props", *r, measure(*engine, *r, frames));
  }
  return 0;
}
