// The passes of a frame after gathering and shadows: the overlays recorded, the world target
// cleared, each camera's opaque runs, sky and transparent runs, the scaled world blitted up and
// the overlays drawn. drawFrame (renderer.cpp) calls them in that order.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/shaders.h"

namespace bp {

namespace {

// The world is flushed to the rasteriser after about this many triangles, so that the
// rasteriser threads work while this thread submits the rest (a software rasteriser starts
// on a frame's pixels only at a flush).
constexpr int kFlushTriangles = 1500;

}  // namespace

// Cost: CPU only (layout and text); with the overlay draw 2.2-2.4 ms of a level frame.
void Renderer::Impl::recordOverlays(const Frame& f, const std::vector<Pass>& passes) {
  auto record = [&] {
    painter.begin(f.screen);
    if (!skipped("overlay"))
      for (const Pass& p : passes)
        p.fn(painter);
    painter.end();
  };
  const uint32_t atlasGeneration = atlas.generation();
  record();
  // The glyph atlas started over while the UI was recorded: the texts recorded before point
  // into the old one.
  if (atlas.generation() != atlasGeneration) record();
}

// One clear of the whole target. Colour only when the first camera leaves pixels to it: a
// full-screen sky covers every pixel anyway, a solid colour is this very clear. Cost: a full clear
// is about a millisecond on a software rasteriser, which the depth phases save on most frames.
void Renderer::Impl::clearWorldTarget(Frame& f, float renderScale, Antialiasing antialiasing,
                                      int samples) {
  // The world goes to the off-screen target when scaled down or smoothed by the edge pass (the
  // blit or the pass then covers the whole window, which needs no clear of its own), and to
  // the multisampled target when multisampled (resolved into the window or the scaled-down
  // target).
  f.scaled = renderScale < 0.999f;
  f.target = f.scaled ? glm::max(glm::floor(f.screen * renderScale), Vec2(1.0f)) : f.screen;
  const Vec2 target = f.target;
  const int w = static_cast<int>(target.x), h = static_cast<int>(target.y);
  f.antialiasing = antialiasing;
  if (antialiasing == Antialiasing::Multisample && !bindMsaaTarget(w, h, samples))
    f.antialiasing = Antialiasing::EdgePass;
  const bool offscreen = f.scaled || f.antialiasing == Antialiasing::EdgePass ||
                         (f.antialiasing == Antialiasing::Multisample && resolveViaScene);
  if (offscreen) ensureSceneTarget(w, h);
  f.resolvedFbo = offscreen ? sceneFbo : 0;
  f.worldFbo = f.antialiasing == Antialiasing::Multisample ? msaaFbo : f.resolvedFbo;
  gl::BindFramebuffer(GL_FRAMEBUFFER, f.worldFbo);
  f.stats->antialiasing = f.antialiasing;
  f.stats->samples = f.antialiasing == Antialiasing::Multisample ? msaaSamples : 1;
  gl::Viewport(0, 0, static_cast<GLsizei>(target.x), static_cast<GLsizei>(target.y));
  const Camera* first = f.cameras.empty() ? nullptr : f.cameras.front();
  const Vec4 px = first ? first->pixelRect(target) : Vec4(0.0f);
  const bool full =
      first && px.x <= 0.0f && px.y <= 0.0f && px.x + px.z >= target.x && px.y + px.w >= target.y;
  GLbitfield bits = GL_DEPTH_BUFFER_BIT;
  if (full && first->clearFlags == ClearFlags::SolidColor) {
    gl::ClearColor(first->backgroundColor.r, first->backgroundColor.g, first->backgroundColor.b, 1);
    bits |= GL_COLOR_BUFFER_BIT;
  } else if (!full || first->clearFlags != ClearFlags::Skybox || skipped("sky")) {
    gl::ClearColor(0, 0, 0, 1);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  const bool alternate =
      bits == GL_DEPTH_BUFFER_BIT && target == depthTarget && f.worldFbo == depthFbo;
  depthTarget = target;
  depthFbo = f.worldFbo;
  if (alternate && depthPhase != 0) {
    depthPhase = 3 - depthPhase;
  } else {
    gl::ClearDepthf(1.0f);
    gl::Clear(bits);
    depthPhase = alternate ? 1 : 0;
  }
  // In the far phase depth runs from 1 (near) to 0.5 (far).
  const bool farPhase = depthPhase == 2;
  f.depthTest = farPhase ? GL_GEQUAL : GL_LEQUAL;
  gl::DepthRangef(farPhase ? 1.0f : 0.0f, depthPhase == 0 ? 1.0f : 0.5f);
  // Where opaque UI will lie, the depth test turns the world away (the window only: a
  // scaled-down world target has other pixels). At the near plane of the phase.
  if (!f.scaled && !skipped("occluders")) painter.drawOccluders();
}

void Renderer::Impl::drawCamera(Frame& f, size_t index) {
  CameraView v;
  v.cam = f.cameras[index];
  const Vec4 px = v.cam->pixelRect(f.target);
  v.x = static_cast<GLint>(px.x);
  v.y = static_cast<GLint>(px.y);
  v.w = static_cast<GLsizei>(px.z);
  v.h = static_cast<GLsizei>(px.w);
  if (v.w <= 0 || v.h <= 0) return;
  gl::Viewport(v.x, v.y, v.w, v.h);
  v.viewProj = v.cam->projectionMatrix(v.cam->aspect(f.target)) * v.cam->viewMatrix();
  v.eye = v.cam->transform().position();
  v.forward = v.cam->transform().forward();
  clearViewport(f, v, index == 0);

  const render::DrawList list = cameraDrawList(f, v);
  size_t opaqueRuns = 0;
  while (opaqueRuns < list.runs.size() && list.runs[opaqueRuns].first < list.opaqueCount)
    ++opaqueRuns;

  // Opaque runs front to back. Cost: with the draw list 9.6-10.9 ms of a level frame, most of it
  // the shading of the pixels; the front-to-back order lets the depth test skip hidden ones.
  WorldState state;
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(f.depthTest);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);
  gl::Enable(GL_CULL_FACE);
  drawRuns(f, v, list, 0, opaqueRuns, state);
  lap(&f.stats->passes.opaque);

  // The sky goes after the opaque world, where the depth buffer is still clear: behind
  // everything, and shaded only where nothing covers it (a parking lot seen from above hides
  // most of it). It stands for the colour clear, so transparent things blend over it.
  drawSky(f, v);

  // Transparent runs back to front, blended over the sky. Cost: 0.3 ms of a level frame.
  if (opaqueRuns < list.runs.size()) {
    state.boundKey = -1;
    gl::DepthFunc(f.depthTest);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    drawRuns(f, v, list, opaqueRuns, list.runs.size(), state);
    lap(&f.stats->passes.transparent);
  }
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::Enable(GL_CULL_FACE);
}

// The frame's one clear did the first camera's; later cameras (and a first one that covers part
// of the target) clear their viewport. A scissored clear is a slow path on software
// rasterisers, so the scissor is set only for a partial viewport.
void Renderer::Impl::clearViewport(const Frame& f, const CameraView& v, bool first) {
  const bool partial = v.x > 0 || v.y > 0 || v.x + v.w < f.target.x || v.y + v.h < f.target.y;
  if (first && !partial) return;
  const Camera& cam = *v.cam;
  GLbitfield bits = cam.clearFlags == ClearFlags::Nothing ? 0 : GL_DEPTH_BUFFER_BIT;
  if (cam.clearFlags == ClearFlags::SolidColor) {
    gl::ClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (!bits) return;
  if (partial) {
    gl::Scissor(v.x, v.y, v.w, v.h);
    gl::Enable(GL_SCISSOR_TEST);
  }
  gl::DepthMask(GL_TRUE);
  // The far plane of the phase (see depthPhase), so that the next frame still passes.
  gl::ClearDepthf(depthPhase == 0 ? 1.0f : 0.5f);
  gl::Clear(bits);
  gl::ClearDepthf(1.0f);
  gl::Disable(GL_SCISSOR_TEST);
}

// The camera's visible items: opaque batches front to back (so that the depth test spares the
// pixels behind them; each batch sorted by and keyed on its nearest member), then transparent
// ones back to front. Cost: CPU only (culling, stand-ins, variants and the sort),
// counted in the opaque pass's time
render::DrawList Renderer::Impl::cameraDrawList(const Frame& f, const CameraView& v) {
  const Camera& cam = *v.cam;
  const RenderSettings& env = *f.env;
  const render::Frustum frustum(v.viewProj);
  const Vec3 eye = v.eye, forward = v.forward;
  // Pixels per metre at unit distance, for the stand-ins.
  const float pixelScale =
      cam.orthographic
          ? 0.5f * static_cast<float>(v.h) / std::max(cam.orthographicSize, 1e-3f)
          : 0.5f * static_cast<float>(v.h) / std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  auto pixels = [&](const Item& it) {
    if (cam.orthographic) return it.radius * pixelScale;
    return it.radius * pixelScale / std::max(glm::dot(it.centre - eye, forward), 1e-3f);
  };
  // Distance to the far side of an item's bounds: a big ground plane sorts behind the things
  // that stand on it.
  auto farDistance = [&](const Item& it) {
    return glm::length(it.centre - eye) + std::max(it.radius, 0.0f);
  };
  // Each item gets the cheapest variant that looks the same: fog only past the fog's start,
  // shadows only where a caster's shadow can fall.
  const bool fog = env.fog && !skipped("fog");
  const bool receive = f.shadow.on && !skipped("receive");
  auto variant = [&](const Item& it) {
    const float depth = glm::dot(it.centre - eye, forward) + std::max(it.radius, 0.0f);
    const bool shaded = receive && it.receiveShadows && f.shadow.canFallOn(it);
    return worldKey(it.texMode, it.unlit, it.glossy, shaded,
                    fog && (it.radius < 0.0f || depth > env.fogStart));
  };
  std::vector<Draw> opaque;
  for (size_t i : f.opaque) {
    const Item& it = items[i];
    if (cam.drawsLayer(it.layer) && frustum.visible(it))
      opaque.push_back({i, standIn(it, pixels(it), f.number), farDistance(it), variant(it)});
  }
  render::DrawList list;
  list.setOpaque(std::move(opaque), items);
  std::vector<std::pair<float, size_t>> sorted;
  for (size_t i : f.transparent)
    if (cam.drawsLayer(items[i].layer) && frustum.visible(items[i])) {
      const Vec3 p(items[i].inst.model[3]);
      sorted.push_back({glm::dot(p - eye, p - eye), i});
    }
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
    const Item &x = items[a.second], &y = items[b.second];
    if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
    return a.first > b.first;
  });
  for (const auto& [d, i] : sorted)
    list.addTransparent({i, items[i].mesh, d, variant(items[i])});
  instances.upload(list.draws, items);
  return list;
}

bool Renderer::Impl::useWorld(const Frame& f, const CameraView& v, int key, WorldState& state) {
  if (key == state.boundKey) return true;
  WorldProgram* w = worldProgram(key);
  if (!w) return false;
  state.boundKey = key;
  const RenderSettings& env = *f.env;
  const float fogSpan = std::max(env.fogEnd - env.fogStart, 0.001f);
  const Mat4& shadowMatrix = f.shadow.matrix;
  const Vec3& shadowBias = f.shadow.bias;
  gl::UseProgram(w->id);
  gl::UniformMatrix4fv(w->viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
  gl::Uniform3f(w->cameraPos, v.eye.x, v.eye.y, v.eye.z);
  gl::Uniform3f(w->cameraForward, v.forward.x, v.forward.y, v.forward.z);
  gl::Uniform3f(w->lightDir, f.lightDir.x, f.lightDir.y, f.lightDir.z);
  gl::Uniform3f(w->lightColor, f.lightColor.x, f.lightColor.y, f.lightColor.z);
  gl::Uniform3f(w->ambient, env.ambientColor.r, env.ambientColor.g, env.ambientColor.b);
  gl::UniformMatrix4fv(w->shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
  gl::Uniform3f(w->shadowBias, shadowBias.x, shadowBias.y, shadowBias.z);
  gl::Uniform1f(w->shadowFloor, 1.0f - (f.light ? f.light->shadowStrength : 0.0f));
  gl::Uniform2f(w->fog, 1.0f / fogSpan, -env.fogStart / fogSpan);
  gl::Uniform3f(w->fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
  return true;
}

void Renderer::Impl::drawRuns(const Frame& f, const CameraView& v, const render::DrawList& list,
                              size_t first, size_t last, WorldState& state) {
  for (size_t r = first; r < last; ++r) {
    const auto [k, end] = list.runs[r];
    const Item& item = items[list.draws[k].item];
    const GpuMesh* mesh = list.draws[k].mesh;
    if (!useWorld(f, v, list.draws[k].variant, state)) continue;
    if (item.texMode && item.texture != state.boundTex)
      gl::BindTexture(GL_TEXTURE_2D, state.boundTex = item.texture);
    gl::BindVertexArray(mesh->vao);
    instances.bind(k);
    gl::DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(end - k));
    const int triangles = mesh->indexCount / 3 * static_cast<int>(end - k);
    ++f.stats->drawCalls;
    f.stats->triangles += triangles;
    state.pendingTriangles += triangles;
    if (state.pendingTriangles > kFlushTriangles) {
      gl::Flush();
      state.pendingTriangles = 0;
    }
  }
}

// Cost: 0.5-0.6 ms of a level frame: only the cells no ground plane covers are shaded.
void Renderer::Impl::drawSky(const Frame& f, const CameraView& v) {
  if (v.cam->clearFlags != ClearFlags::Skybox || skipped("sky")) return;
  const RenderSettings& env = *f.env;
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(f.depthTest);
  // Writes the far depth where the last frame left nearer values (see depthPhase).
  gl::DepthMask(depthPhase == 0 ? GL_FALSE : GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_CULL_FACE);
  gl::UseProgram(sky);
  const Mat4 invViewProj = glm::inverse(v.viewProj);
  gl::UniformMatrix4fv(uSkyInv, 1, GL_FALSE, glm::value_ptr(invViewProj));
  gl::Uniform3f(uSkyTop, env.skyTopColor.r, env.skyTopColor.g, env.skyTopColor.b);
  gl::Uniform3f(uSkyHorizon, env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b);
  gl::BindVertexArray(skyVao);
  for (const auto& [first, end] : openSky(invViewProj, static_cast<unsigned>(v.cam->cullingMask))) {
    gl::DrawArrays(GL_TRIANGLES, first * 6, (end - first) * 6);
    ++f.stats->drawCalls;
  }
  lap(&f.stats->passes.sky);
}

std::vector<std::pair<int, int>> Renderer::Impl::openSky(const Mat4& invViewProj,
                                                         unsigned cullingMask) const {
  constexpr int cols = shaders::kSkyColumns, rows = shaders::kSkyRows;
  // For each grid corner, the covers its ray meets (front side, between the near and far
  // planes) inside their rectangle. A cell whose four corners meet one cover is hidden by it:
  // the rays through the cell meet the plane in the convex hull of the corner points.
  std::vector<uint32_t> hit((cols + 1) * (rows + 1), 0);
  const size_t n = std::min<size_t>(covers.size(), 32);
  for (int y = 0; y <= rows; ++y) {
    for (int x = 0; x <= cols; ++x) {
      const Vec2 p = Vec2(static_cast<float>(x) / cols, static_cast<float>(y) / rows) * 2.0f - 1.0f;
      const Vec4 a4 = invViewProj * Vec4(p, -1.0f, 1.0f);
      const Vec4 b4 = invViewProj * Vec4(p, 1.0f, 1.0f);
      const Vec3 a = Vec3(a4) / a4.w, b = Vec3(b4) / b4.w;
      uint32_t bits = 0;
      for (size_t c = 0; c < n; ++c) {
        if (!((cullingMask >> covers[c].layer) & 1u)) continue;
        const Vec3 la(covers[c].toLocal * Vec4(a, 1.0f));
        const Vec3 lb(covers[c].toLocal * Vec4(b, 1.0f));
        // From above (the side that is drawn) to below.
        if (!(la.y > 0.0f && lb.y < 0.0f)) continue;
        const float t = la.y / (la.y - lb.y);
        const Vec3 h = la + (lb - la) * t;
        if (std::abs(h.x) <= 0.5f && std::abs(h.z) <= 0.5f) bits |= 1u << c;
      }
      hit[static_cast<size_t>(y * (cols + 1) + x)] = bits;
    }
  }
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      const size_t i = static_cast<size_t>(y * (cols + 1) + x);
      const uint32_t both = hit[i] & hit[i + 1] & hit[i + cols + 1] & hit[i + cols + 2];
      if (both) continue;
      const int cell = y * cols + x;
      if (!runs.empty() && runs.back().second == cell)
        runs.back().second = cell + 1;
      else
        runs.push_back({cell, cell + 1});
    }
  }
  return runs;
}

// Cost: resolving the samples reads each of them once (llvmpipe, 1280x720, 4 samples: with the
// multisampled drawing itself a level frame's p50 goes from 9 to 24 ms); the edge pass is one
// full-screen triangle of seven texture taps a pixel (on llvmpipe also 9 to 24 ms: about 2 ms
// a full-screen tap); the
// scaled blit one bilinear tap a pixel.
void Renderer::Impl::blitWorld(const Frame& f) {
  const GLint tw = static_cast<GLint>(f.target.x), th = static_cast<GLint>(f.target.y);
  if (f.antialiasing == Antialiasing::Multisample) {
    const bool check = f.resolvedFbo == 0 && !resolveChecked;
    if (check) gl::checkError("world");  // so that an error after the blit is the blit's
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, f.resolvedFbo);
    gl::BlitFramebuffer(0, 0, tw, th, 0, 0, tw, th, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (check) {
      resolveChecked = true;
      if (gl::GetError() != GL_NO_ERROR) {
        log::info(
            "renderer: the samples do not resolve into the window; they go through the "
            "scene target from now on");
        resolveViaScene = true;
      }
    }
  }
  if (f.antialiasing == Antialiasing::EdgePass) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, static_cast<GLsizei>(f.screen.x), static_cast<GLsizei>(f.screen.y));
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(smooth);
    gl::Uniform2f(uSmoothTexel, 1.0f / f.target.x, 1.0f / f.target.y);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, sceneColor);
    gl::BindVertexArray(skyVao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
    ++f.stats->drawCalls;
    gl::Enable(GL_CULL_FACE);
  } else if (f.resolvedFbo != 0) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, tw, th, 0, 0, static_cast<GLint>(f.screen.x),
                        static_cast<GLint>(f.screen.y), GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Cost: with the recording 2.2-2.4 ms of a level frame (the HUD's blended quads and texts).
void Renderer::Impl::drawOverlays(const Frame& f) {
  gl::Viewport(0, 0, static_cast<GLsizei>(f.screen.x), static_cast<GLsizei>(f.screen.y));
  painter.draw();
  f.stats->drawCalls += painter.drawCalls();
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthMask(GL_TRUE);
}

}  // namespace bp
