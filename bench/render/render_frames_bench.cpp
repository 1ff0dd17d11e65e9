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

struct Result {
  double p50 = 0, p99 = 0, max = 0;
  // Processor time of all threads per frame (p50): what the frame costs without waiting for
  // other programs on a busy machine.
  double cpu50 = 0;
  // Mean pass times (BAYPARK_RENDER_PROFILE=1 only).
  bp::PassTimes passes;
};

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

Result summarise(std::vector<double>& ms, std::vector<double>& cpu) {
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  auto pct = [&](double p) { return ms[static_cast<size_t>(p * (ms.size() - 1))]; };
  return {pct(0.5), pct(0.99), ms.back(), cpu[cpu.size() / 2]};
}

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
  Result res = summarise(ms, cpu);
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

// Calibration: 200 lit cubes in 200 draw calls with plain GL (no shadows, no UI), the
// machine's yardstick, independent of the renderer's own shaders. On an idle machine with
// LP_NUM_THREADS=2 it costs p50 11.6 ms / p99 16.4 ms; slower figures mean a busy machine.
const char* const kCubeVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_viewProj;
uniform mat4 u_model;
out vec3 v_normal;
out vec3 v_pos;
void main() {
  vec4 wp = u_model * vec4(a_pos, 1.0);
  v_normal = mat3(u_model) * a_normal;
  v_pos = wp.xyz;
  gl_Position = u_viewProj * wp;
}
)";
const char* const kCubeFragment = R"(
in vec3 v_normal;
in vec3 v_pos;
uniform vec3 u_color;
uniform vec3 u_eye;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  vec3 l = normalize(vec3(-0.4, 1.0, -0.3));
  vec3 h = normalize(l + normalize(u_eye - v_pos));
  float ndl = max(dot(n, l), 0.0);
  float specular = pow(max(dot(n, h), 0.0), 32.0);
  o_color = vec4(u_color * (0.3 + 0.7 * ndl) + vec3(0.25 * specular), 1.0);
}
)";

Result measureCubes(bp::Renderer& r, int frames) {
  std::string error;
  const GLuint prog = bp::shaders::build(kCubeVertex, kCubeFragment, r.window().es(), error);
  if (!prog) {
    std::fprintf(stderr, "bench_render_frames: %s\n", error.c_str());
    return {};
  }
  const bp::MeshData cube = bp::shapes::box();
  GLuint vao = 0, buffers[2] = {};
  bp::gl::GenVertexArrays(1, &vao);
  bp::gl::GenBuffers(2, buffers);
  bp::gl::BindVertexArray(vao);
  bp::gl::BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  bp::gl::BufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(cube.vertices.size() * sizeof(bp::Vertex)),
                     cube.vertices.data(), GL_STATIC_DRAW);
  bp::gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  bp::gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(cube.indices.size() * sizeof(uint32_t)),
                     cube.indices.data(), GL_STATIC_DRAW);
  bp::gl::EnableVertexAttribArray(0);
  bp::gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(bp::Vertex),
                              reinterpret_cast<void*>(offsetof(bp::Vertex, position)));
  bp::gl::EnableVertexAttribArray(1);
  bp::gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(bp::Vertex),
                              reinterpret_cast<void*>(offsetof(bp::Vertex, normal)));
  const GLint uViewProj = bp::gl::GetUniformLocation(prog, "u_viewProj");
  const GLint uModel = bp::gl::GetUniformLocation(prog, "u_model");
  const GLint uColor = bp::gl::GetUniformLocation(prog, "u_color");
  const GLint uEye = bp::gl::GetUniformLocation(prog, "u_eye");
  const bp::Vec2 size = r.window().drawableSize();
  const bp::Vec3 eye(0, 9, -22);
  const bp::Mat4 viewProj = glm::perspective(glm::radians(60.0f), size.x / size.y, 0.3f, 200.0f) *
                            glm::lookAt(eye, bp::Vec3(0, 0, 4), bp::Vec3(0, 1, 0));
  auto frame = [&](int n) {
    bp::gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    bp::gl::Viewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    bp::gl::Enable(GL_DEPTH_TEST);
    bp::gl::DepthFunc(GL_LESS);
    bp::gl::DepthMask(GL_TRUE);
    bp::gl::Disable(GL_BLEND);
    bp::gl::Disable(GL_CULL_FACE);
    bp::gl::Disable(GL_SCISSOR_TEST);
    bp::gl::ClearColor(0.3f, 0.4f, 0.6f, 1);
    bp::gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bp::gl::UseProgram(prog);
    bp::gl::UniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    bp::gl::Uniform3f(uEye, eye.x, eye.y, eye.z);
    bp::gl::BindVertexArray(vao);
    // 20 x 10 cubes on the ground, turning, one draw call each.
    for (int i = 0; i < 200; ++i) {
      const bp::Vec3 at(-19.0f + 2.0f * static_cast<float>(i % 20), 0.0f,
                        -2.0f + 2.4f * static_cast<float>(i / 20));
      const bp::Mat4 model = glm::rotate(glm::translate(bp::Mat4(1.0f), at),
                                         0.02f * static_cast<float>(n + i), bp::Vec3(0, 1, 0)) *
                             glm::scale(bp::Mat4(1.0f), bp::Vec3(1.4f));
      bp::gl::UniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
      bp::gl::Uniform3f(uColor, 0.3f + 0.003f * static_cast<float>(i), 0.6f,
                        0.9f - 0.003f * static_cast<float>(i));
      bp::gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cube.indices.size()), GL_UNSIGNED_INT,
                           nullptr);
    }
    bp::gl::BindVertexArray(0);
    r.window().swap();
    r.finish();
  };
  for (int i = 0; i < 30; ++i)
    frame(i);
  std::vector<double> ms, cpu;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpuMs();
    frame(i);
    cpu.push_back(cpuMs() - c0);
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  bp::gl::DeleteBuffers(2, buffers);
  bp::gl::DeleteVertexArrays(1, &vao);
  bp::gl::DeleteProgram(prog);
  return summarise(ms, cpu);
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
    const Result res = measureCubes(*r, frames);
    std::printf(
        "%-8s %dx%d 200 lit cubes, 200 draw calls (idle machine: p50 11.6, p99 16.4)   "
        "p50 %.2f ms  p99 %.2f ms  max %.2f ms  cpu p50 %.2f ms\n",
        "cubes", r->screen().width(), r->screen().height(), res.p50, res.p99, res.max, res.cpu50);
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
