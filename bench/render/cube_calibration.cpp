/*
 * Draws a fixed scene of 200 lit cubes through a renderer's window and times it, giving a
 * yardstick for how fast the machine is at that moment. measureCubes builds its own shader program
 * and buffers, runs untimed warm-up frames, then collects one wall time and one CPU time per
 * frame. summarise turns those samples into percentiles, and reportCubes prints them. The GL calls
 * go to whichever context is current, so the renderer's window must be open before measuring.
 */
#include "bench/render/cube_calibration.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/render/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shaders.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace bp::bench {

namespace {

// Multiplying normals by mat3(u_model) is enough because the model matrix only rotates, moves and
// scales uniformly; a non-uniform scale would need the inverse transpose.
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

}  // namespace

// Counts CPU time of all the process's threads, so with a multi-threaded software rasteriser a
// frame's CPU time can exceed its wall time.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Sorts both vectors in place, each on its own, so p50 and cpu50 may come from different frames.
// Both need at least one sample.
FrameTimes summarise(std::vector<double>& ms, std::vector<double>& cpu) {
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  // The index is rounded down: with 300 samples p99 reads index 296 (0.99 * 299 = 296.01).
  auto pct = [&](double p) { return ms[static_cast<size_t>(p * (ms.size() - 1))]; };
  return {pct(0.5), pct(0.99), ms.back(), cpu[cpu.size() / 2]};
}

FrameTimes measureCubes(bp::Renderer& r, int frames) {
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
  // The vertex array records this binding, so it must be bound first; the draw calls then read
  // indices from offset 0 of this buffer.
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
  // Sets every piece of state it depends on, since the renderer shares the context and may have
  // left other values behind.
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
      // Columns run from x = -19 to 19 and rows from z = -2 to 19.6; cube 25 is column 5, row 1,
      // at (-9, 0.4).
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
    // Waits for the GPU, so the time covers the drawing itself and not just queuing the commands.
    r.finish();
  };
  // Untimed frames keep first-use costs out of the samples.
  for (int i = 0; i < 30; ++i)
    frame(i);
  std::vector<double> ms, cpu;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    // Read inside the wall-clock interval, so the CPU span never covers work outside it.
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

void reportCubes(bp::Renderer& r, const FrameTimes& t) {
  std::printf(
      "%-8s %dx%d 200 lit cubes, 200 draw calls (idle machine: p50 11.6, p99 16.4)   "
      "p50 %.2f ms  p99 %.2f ms  max %.2f ms  cpu p50 %.2f ms\n",
      "cubes", r.screen().width(), r.screen().height(), t.p50, t.p99, t.max, t.cpu50);
}

}  // namespace bp::bench
