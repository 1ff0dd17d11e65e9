// Frame times of real windowed rendering, measured the way a player sees them: each frame is
// one engine step (updates, draw, swap) followed by glFinish so that the GPU work is counted.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2
//   build/bench/render/bench_render_frames
//
// Scenes: "gallery" (assets/scenes/WidgetGallery.json) and "props" (built here: 300 objects,
// about 50,000 triangles, a shadow-casting sun). Prints p50, p99 and max per scene; exits 2
// when no window can be opened.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/car_model.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/ui_types.h"

namespace {

struct Result {
  double p50, p99, max;
  // Processor time of all threads per frame (p50): what the frame costs without waiting for
  // other programs on a busy machine.
  double cpu50;
};

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

Result measure(bp::Engine& engine, bp::Renderer& r, int frames) {
  for (int i = 0; i < 30; ++i) {
    engine.step(1.0f / 60.0f);
    r.finish();
  }
  std::vector<double> ms, cpu;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpuMs();
    engine.step(1.0f / 60.0f);
    r.finish();
    cpu.push_back(cpuMs() - c0);
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  auto pct = [&](double p) { return ms[static_cast<size_t>(p * (ms.size() - 1))]; };
  return {pct(0.5), pct(0.99), ms.back(), cpu[cpu.size() / 2]};
}

void report(const char* name, bp::Renderer& r, const Result& res) {
  std::printf(
      "%-8s %dx%d scale %.2f  objects %d  triangles %d  draw calls %d   p50 %.2f ms  "
      "p99 %.2f ms  max %.2f ms  cpu p50 %.2f ms\n",
      name, r.screen().width(), r.screen().height(), r.def().renderScale, r.stats().objects,
      r.stats().triangles, r.stats().drawCalls, res.p50, res.p99, res.max, res.cpu50);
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
