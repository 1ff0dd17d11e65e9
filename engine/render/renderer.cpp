/*
 * Draws a frame from the scene walk to the buffer swap and keeps the GL objects behind it.
 * Renderer::create opens the window first, because the programs and buffers that Impl::init makes
 * need its GL context, and lets environment variables override the settings. Each frame, drawFrame
 * has gather fill one Frame record and the item list, which the shadow pass, the cameras and the
 * overlays then work from in that order. Meshes, shading variants and off-screen targets are built
 * on first need and kept in Impl, and purge later drops meshes and texts that fell out of use.
 */
#include "engine/render/renderer.h"

#include <fmt/format.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/runtime_images.h"
#include "engine/render/shaders.h"

namespace bp {

using render::GpuMesh;

// Needs the GL context to be current, so it must run before the window is destroyed. The handles
// tested here are made by init or on first use and stay 0 when set-up stopped early or a target
// was never wanted.
Renderer::Impl::~Impl() {
  for (auto& [k, m] : meshes) {
    gl::DeleteBuffers(1, &m.vbo);
    gl::DeleteBuffers(1, &m.ibo);
    gl::DeleteVertexArrays(1, &m.vao);
  }
  if (sceneFbo) gl::DeleteFramebuffers(1, &sceneFbo);
  if (sceneColor) gl::DeleteTextures(1, &sceneColor);
  if (sceneDepth) gl::DeleteRenderbuffers(1, &sceneDepth);
  if (msaaFbo) gl::DeleteFramebuffers(1, &msaaFbo);
  if (msaaColor) gl::DeleteRenderbuffers(1, &msaaColor);
  if (msaaDepth) gl::DeleteRenderbuffers(1, &msaaDepth);
  if (smooth) gl::DeleteProgram(smooth);
  if (skyVao) gl::DeleteVertexArrays(1, &skyVao);
  for (const WorldProgram& w : worlds)
    if (w.id) gl::DeleteProgram(w.id);
  if (sky) gl::DeleteProgram(sky);
}

// Returns the world program for a set of shading features, building it on first use. Key 25 is 1 +
// 8 + 16, so it defines TEX_RGBA, GLOSSY and SHADOW. Null means the build failed; the id then
// stays 0 and the next request for that key tries again.
Renderer::Impl::WorldProgram* Renderer::Impl::worldProgram(int key) {
  WorldProgram& w = worlds[key & 63];
  if (w.id) return &w;
  std::string defines;
  // The two lowest bits hold one value, not two flags: 1 samples colour, 2 samples alpha, and
  // anything else leaves the surface untextured.
  if ((key & 3) == 1) defines += "#define TEX_RGBA\n";
  if ((key & 3) == 2) defines += "#define TEX_ALPHA\n";
  if (key & 4) defines += "#define UNLIT\n";
  if (key & 8) defines += "#define GLOSSY\n";
  if (key & 16) defines += "#define SHADOW\n";
  if (key & 32) defines += "#define FOG\n";
  std::string error;
  w.id = shaders::build(shaders::kWorldVertex, shaders::kWorldFragment, es, error, defines);
  if (!w.id) {
    log::error("renderer: {}", error);
    return nullptr;
  }
  // A uniform that a variant's defines leave out has location -1, which GL ignores when a value is
  // set.
  auto u = [&](const char* n) { return gl::GetUniformLocation(w.id, n); };
  w.viewProj = u("u_viewProj");
  w.cameraPos = u("u_cameraPos");
  w.cameraForward = u("u_cameraForward");
  w.lightDir = u("u_lightDir");
  w.lightColor = u("u_lightColor");
  w.ambient = u("u_ambient");
  w.shadowMatrix = u("u_shadowMatrix");
  w.shadowBias = u("u_shadowBias");
  w.shadowFloor = u("u_shadowFloor");
  w.shadowMap = u("u_shadowMap");
  w.tex = u("u_tex");
  w.fog = u("u_fog");
  w.fogColor = u("u_fogColor");
  // Samplers never change units.
  gl::UseProgram(w.id);
  // Unit 0 is for the surface texture and unit 1 for the shadow map, which drawFrame binds there.
  // Uniforms go to the program in use, hence the switch around these lines.
  if (w.tex >= 0) gl::Uniform1i(w.tex, 0);
  if (w.shadowMap >= 0) gl::Uniform1i(w.shadowMap, 1);
  gl::UseProgram(0);
  return &w;
}

// Must run once with the context current, before any frame. It stops at the first part that fails,
// and the destructor then frees what was already made.
bool Renderer::Impl::init(bool esContext, int size, std::string& error) {
  es = esContext;
  profiling = std::getenv("BAYPARK_RENDER_PROFILE") != nullptr;
  // Read before the rest of the set-up because skipped("warm") below already consults it.
  if (const char* off = std::getenv("BAYPARK_RENDER_OFF")) skip = off;
  // The richest variants are built now so that a shader the driver refuses shows at start-up.
  if (!worldProgram(worldKey(1, false, true, true, true)) ||
      !worldProgram(worldKey(1, false, false, true, true))) {
    // The compiler's own message has gone to the log in worldProgram, so the caller gets a
    // summary.
    error = "the world shader does not build (see the log)";
    return false;
  }
  if (!shadows.init(es, size, error)) return false;
  sky = shaders::build(shaders::kSkyVertex, shaders::kSkyFragment, es, error,
                       fmt::format("#define SKY_COLUMNS {}\n#define SKY_ROWS {}\n",
                                   shaders::kSkyColumns, shaders::kSkyRows));
  if (!sky) return false;
  smooth = shaders::build(shaders::kSmoothVertex, shaders::kSmoothFragment, es, error);
  if (!smooth) return false;
  uSmoothTexel = gl::GetUniformLocation(smooth, "u_texel");
  gl::UseProgram(smooth);
  gl::Uniform1i(gl::GetUniformLocation(smooth, "u_scene"), 0);
  gl::UseProgram(0);
  gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // At least 1, so that bindMsaaTarget turns multisampling down on a context that reports no
  // samples.
  maxSamples = std::max(maxSamples, 1);
  if (!painter.init(es, error)) return false;
  uSkyInv = gl::GetUniformLocation(sky, "u_invViewProj");
  uSkyTop = gl::GetUniformLocation(sky, "u_top");
  uSkyHorizon = gl::GetUniformLocation(sky, "u_horizon");
  // A core profile refuses to draw without a bound vertex array, even when no attribute is read
  // from one.
  gl::GenVertexArrays(1, &skyVao);
  instances.create();
  if (!skipped("warm")) planWarmUp();
  return !gl::checkError("renderer set-up");
}

// Makes the single-sampled world target, or gives it new storage when the size changes; the GL
// names stay the same. The calls for an unchanged size return at once. Leaves the window's
// framebuffer bound after a rebuild.
void Renderer::Impl::ensureSceneTarget(int w, int h) {
  if (sceneFbo && w == sceneW && h == sceneH) return;
  if (!sceneFbo) {
    gl::GenFramebuffers(1, &sceneFbo);
    gl::GenTextures(1, &sceneColor);
    gl::GenRenderbuffers(1, &sceneDepth);
  }
  sceneW = w;
  sceneH = h;
  gl::BindTexture(GL_TEXTURE_2D, sceneColor);
  // The null pointer reserves storage without filling it. The transfer format has to agree with
  // the internal one, so GL_RGB8 goes with GL_RGB and GL_RGBA8 with GL_RGBA.
  gl::TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colorFormat), w, h, 0,
                 colorFormat == GL_RGB8 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; without this line the texture would be
  // incomplete and sample as black.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Keeps linear filtering at the border from blending in texels of the opposite edge.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::BindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::error("renderer: the {}x{} world target is incomplete", w, h);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Binds the multisampled target and returns true, or returns false when the caller has to do
// without. A request for 8 samples on a context that offers 4 uses 4.
bool Renderer::Impl::bindMsaaTarget(int w, int h, int samples) {
  samples = std::min(samples, maxSamples);
  if (samples < 2) return false;
  // Compares the capped sample count, so asking for more than the context offers does not
  // reallocate the buffers every frame.
  if (!msaaFbo || w != msaaW || h != msaaH || samples != msaaSamples) {
    if (!msaaFbo) {
      gl::GenFramebuffers(1, &msaaFbo);
      gl::GenRenderbuffers(1, &msaaColor);
      gl::GenRenderbuffers(1, &msaaDepth);
    }
    msaaW = w;
    msaaH = h;
    msaaSamples = samples;
    gl::BindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, w, h);
    gl::BindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    gl::BindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::checkError("multisampled target");
    if (!complete) {
      log::info("renderer: no {}x{} target with {} samples; edges are smoothed by the edge pass", w,
                h, samples);
      // Remembers the refusal: every later call is capped to 1 sample and returns false above, so
      // neither the attempt nor the log line repeats.
      maxSamples = 1;
      gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
  return true;
}

// Returns the GPU copy of a mesh, making it on first use and stamping it as used in this frame.
// Null or index-free meshes give null, which callers must check. The cache holds no ownership of
// the mesh data.
GpuMesh* Renderer::Impl::upload(const std::shared_ptr<const MeshData>& mesh, int64_t frame) {
  if (!mesh || mesh->indices.empty()) return nullptr;
  auto it = meshes.find(mesh.get());
  if (it != meshes.end()) {
    // The key is a bare address, which the allocator may hand out again. An expired owner locks to
    // null and so never equals the mesh asked for.
    if (it->second.owner.lock() == mesh) {
      it->second.lastUsed = frame;
      return &it->second;
    }
    // Another mesh now lives at that address: drop the stale buffers.
    gl::DeleteBuffers(1, &it->second.vbo);
    gl::DeleteBuffers(1, &it->second.ibo);
    gl::DeleteVertexArrays(1, &it->second.vao);
    meshes.erase(it);
  }
  GpuMesh g;
  g.owner = mesh;
  g.lastUsed = frame;
  g.indexCount = static_cast<GLsizei>(mesh->indices.size());
  Vec3 mn, mx;
  mesh->bounds(mn, mx);
  g.centre = (mn + mx) * 0.5f;
  g.boxMin = mn;
  g.boxMax = mx;
  // The radius is half the box's diagonal, so the sphere encloses the box: a box 2 m on each side
  // gets about 1.73 m.
  g.radius = glm::length(mx - mn) * 0.5f;
  gl::GenVertexArrays(1, &g.vao);
  gl::GenBuffers(1, &g.vbo);
  gl::GenBuffers(1, &g.ibo);
  gl::BindVertexArray(g.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be made while g.vao is bound and not undone
  // before the array is released.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(Vertex);
  gl::EnableVertexAttribArray(shaders::kPosition);
  gl::VertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
  gl::EnableVertexAttribArray(shaders::kNormal);
  gl::VertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
  gl::EnableVertexAttribArray(shaders::kUv);
  gl::VertexAttribPointer(shaders::kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
  gl::EnableVertexAttribArray(shaders::kColor);
  // Normalised: the bytes 0 to 255 reach the shader as 0 to 1.
  gl::VertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
  // Eight four-float attributes per instance: four for the model matrix, four for colour,
  // specular, emission and UV transform. Divisor 1 advances them once per instance. No pointers
  // are set here, so they must be set before a draw.
  for (GLuint i = 0; i < 8; ++i) {
    gl::EnableVertexAttribArray(shaders::kModel0 + i);
    gl::VertexAttribDivisor(shaders::kModel0 + i, 1);
  }
  gl::BindVertexArray(0);
  return &meshes.emplace(mesh.get(), g).first->second;
}

// Picks the detail level for an item that covers `pixels` on its target; the shadow pass hands in
// texels instead.
GpuMesh* Renderer::Impl::standIn(const Item& it, float pixels, int64_t frame) {
  GpuMesh* g = it.mesh;
  for (const MeshData* d = it.data; d && d->lod && pixels < d->lodPixels; d = d->lod.get())
    if (GpuMesh* s = upload(d->lod, frame)) g = s;
  return g;
}

// Frees the buffers of meshes that are gone or have not been used for more than 600 frames. Such a
// mesh is simply uploaded again when it returns.
void Renderer::Impl::purge(int64_t frame) {
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.owner.expired() || frame - it->second.lastUsed > 600) {
      gl::DeleteBuffers(1, &it->second.vbo);
      gl::DeleteBuffers(1, &it->second.ibo);
      gl::DeleteVertexArrays(1, &it->second.vao);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  // The text entry owns its mesh data, so erasing it lets the owner expire; the GPU buffers follow
  // at the next purge, as the loop above has already run.
  for (auto it = texts.begin(); it != texts.end();)
    it = frame - it->second.lastUsed > 2 ? texts.erase(it) : std::next(it);
}

// Ids come from the counter that overlay passes share, starting at 1. Must not be called from
// within a source, since gather is iterating over the list then.
int Renderer::addWorldSource(WorldSource source) {
  const int id = nextPass_++;
  sources_.emplace_back(id, std::move(source));
  return id;
}

void Renderer::removeWorldSource(int id) {
  std::erase_if(sources_, [id](const auto& s) { return s.first == id; });
}

void Renderer::setAntialiasing(Antialiasing mode, int samples) {
  if (antialiasingForced_) return;
  // The count is stored whatever the mode; a request for 1 becomes 2.
  samples_ = std::clamp(samples, 2, 16);
  antialiasing_ =
      window_->softwareRasteriser() && !def_.antialiasInSoftware ? Antialiasing::None : mode;
}

void Renderer::setRenderScale(float scale) {
  if (std::getenv("BAYPARK_RENDER_SCALE")) return;
  def_.renderScale = std::clamp(scale, 0.25f, 1.0f);
}

std::unique_ptr<Renderer> Renderer::create(Engine& engine, const RendererDef& def,
                                           std::string& error) {
  RendererDef d = def;
  if (const char* env = std::getenv("BAYPARK_RENDER_SCALE"))
    d.renderScale = std::strtof(env, nullptr);
  // Also covers text that is not a number: strtof gives 0 for it, which becomes 0.25.
  d.renderScale = std::clamp(d.renderScale, 0.25f, 1.0f);
  auto window = Window::open(d.window, error);
  if (!window) return nullptr;
  std::unique_ptr<Renderer> r(new Renderer(engine, d, std::move(window)));
  r->impl_->textures.setRuntimeImages(engine.service<RuntimeImages>());
  if (!r->impl_->init(r->window_->es(), std::max(d.shadowMapSize, 256), error)) {
    error = "renderer: " + error;
    return nullptr;
  }
  // Has to be set before the first frame, since both off-screen targets take their colour storage
  // from it.
  r->impl_->colorFormat = r->window_->alpha() ? GL_RGBA8 : GL_RGB8;
  r->setAntialiasing(d.antialiasing, d.samples);
  if (const char* env = std::getenv("BAYPARK_AA")) {
    const std::string v = env;
    const int n = std::atoi(env);
    // Written straight to the members to get past the software rasteriser's rule. "4" gives
    // multisampling with 4 samples, "32" gives it with 16, and "none" or "1" parses to less than 2
    // and turns smoothing off.
    r->antialiasing_ = v == "edge" ? Antialiasing::EdgePass
                       : n >= 2    ? Antialiasing::Multisample
                                   : Antialiasing::None;
    r->samples_ = std::clamp(n, 2, 16);
    r->antialiasingForced_ = true;
  } else if (r->window_->softwareRasteriser() && d.antialiasing != Antialiasing::None &&
             !d.antialiasInSoftware) {
    log::info(
        "renderer: edges are not smoothed on a software rasteriser (BAYPARK_AA=4 or edge "
        "smooths them at 2.6 times the frame time)");
  }
  return r;
}

// Leaves Impl without GL objects; create must call init before the renderer is used. The screen
// callbacks capture `this`, so the object must stay at its address.
Renderer::Renderer(Engine& engine, const RendererDef& def, std::unique_ptr<Window> window)
    : engine_(engine),
      def_(def),
      window_(std::move(window)),
      fonts_(FontLibrary::of(engine)),
      impl_(std::make_unique<Impl>(engine.config().assetDir)) {
  screen_.updateSize(window_->drawableSize());
  screen_.updateFullScreen(window_->fullScreen());
  screen_.onResizeRequest = [this](Vec2 s) {
    window_->resize(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  screen_.onFullScreenRequest = [this](bool on) {
    window_->setFullScreen(on);
    screen_.updateFullScreen(on);
  };
  screen_.onSleepTimeoutRequest = [this](int v) {
    window_->setKeepScreenOn(v == Screen::NeverSleep);
  };
  engine.provide<Screen>(&screen_);
}

Renderer::~Renderer() {
  // Withdraws the service only while it is still this screen, so another one provided since stays
  // in place.
  if (engine_.service<Screen>() == &screen_) engine_.provide<Screen>(nullptr);
  impl_.reset();  // GL objects go while the context still exists
}

int Renderer::addOverlayPass(OverlayPass pass, int order) {
  const int id = nextPass_++;
  passes_.push_back({id, order, std::move(pass)});
  // The stable sort keeps passes of equal order as they were added: orders 10, 0, 0 for A, B, C
  // run as B, C, A.
  std::stable_sort(passes_.begin(), passes_.end(),
                   [](const Pass& a, const Pass& b) { return a.order < b.order; });
  return id;
}

void Renderer::removeOverlayPass(int id) {
  std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

void Renderer::beginFrame() {
  if (!def_.pollEvents) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) engine_.quit();
    // Key repeats are ignored, otherwise holding F11 would flip the mode over and over. The event
    // still goes on to onEvent.
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        (e.key.keysym.sym == SDLK_F11 ||
         (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
      screen_.setFullScreen(!window_->fullScreen());
    if (onEvent) onEvent(e);
  }
}

void Renderer::render() {
  drawFrame();
  window_->swap();
  impl_->lap(&stats_.passes.swap);
}

void Renderer::finish() {
  gl::Finish();
}

// Leaves the finished picture in the back buffer, so that render can show it and capture can read
// it.
void Renderer::drawFrame() {
  Impl& m = *impl_;
  Impl::Frame f;
  f.number = engine_.time().frameCount;
  f.screen = window_->drawableSize();
  f.stats = &stats_;
  screen_.updateSize(f.screen);
  screen_.updateFullScreen(window_->fullScreen());
  // Reset before gather, which already writes its counts through f.stats.
  stats_ = {};
  const int programsBefore = shaders::builtPrograms();
  if (m.profiling) {
    // Drains earlier GPU work so that it is not charged to this frame's first pass.
    gl::Finish();
    m.lapStart = std::chrono::steady_clock::now();
  }

  m.gather(f, engine_.liveScenes(), sources_);
  m.lap(&stats_.passes.gather);

  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CW);  // the left-handed view mirrors the meshes' winding
  // The scissor test and the depth mask also restrict clears, so a state left over from the last
  // frame would leave part of a target uncleared.
  gl::Disable(GL_SCISSOR_TEST);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);

  // Shadow map from the first camera's view of the world.
  if (f.light && f.light->shadows != LightShadows::None && !f.cameras.empty()) {
    // The cameras are sorted by depth, so the front one is the lowest. Without a camera there is
    // no view to fit the shadow map to, and f.shadow keeps its initial state.
    f.shadow = m.shadows.run(
        m.items, f.opaque, *f.cameras.front(), *f.light, f.screen,
        shadowsEnabled_ && !m.skipped("shadows"),
        [&](const Impl::Item& it, float texels) { return m.standIn(it, texels, f.number); },
        m.instances, stats_);
  }
  m.lap(&stats_.passes.shadows);
  // Only a surface drawn into the shadow map can shadow itself (acne) and takes the bias; the
  // others (the ground, which never casts) compare exactly, so shadows start at their casters.
  for (Impl::Item& it : m.items)
    it.inst.emission.a = f.shadow.on && it.castShadows ? 1.0f : 0.0f;

  // Software rasterisers draw nothing until the commands are flushed: the shadow map is
  // filled while this thread lays out the UI. The overlay passes are recorded now so that
  // the world can leave out what opaque UI will cover.
  gl::Flush();
  m.recordOverlays(f, passes_);
  m.lap(&stats_.passes.overlay);

  m.clearWorldTarget(f, def_.renderScale, antialiasing_, samples_);
  // Unit 1 is where the world programs look for the shadow map. Unit 0 is made active again so
  // that later texture binds do not replace it.
  gl::ActiveTexture(GL_TEXTURE1);
  gl::BindTexture(GL_TEXTURE_2D, m.shadows.texture());
  gl::ActiveTexture(GL_TEXTURE0);
  const Light* light = f.light;
  // Without a light the world is lit in white at full strength from a fixed direction, about
  // (0.27, -0.89, 0.36) after normalising.
  f.lightDir = light ? light->direction() : glm::normalize(Vec3(0.3f, -1.0f, 0.4f));
  const Color lc = light ? light->color : Color{1, 1, 1, 1};
  const float li = light ? light->intensity : 1.0f;
  f.lightColor = Vec3(lc.r * li, lc.g * li, lc.b * li);
  for (size_t ci = 0; ci < f.cameras.size(); ++ci)
    m.drawCamera(f, ci);
  m.warmWorld(f);
  gl::BindVertexArray(0);
  gl::DepthRangef(0.0f, 1.0f);
  m.blitWorld(f);

  // Overlays (UI), recorded above, over the whole screen.
  m.drawOverlays(f);
  m.warmInterface();
  m.lap(&stats_.passes.overlay);

  // Comes after all drawing because the items hold raw pointers into the mesh cache; the next
  // gather clears them before they are used again.
  if (f.number % 120 == 0) m.purge(f.number);
  stats_.programsBuilt = shaders::builtPrograms() - programsBefore;
  gl::checkError("frame");
}

// Draws a new frame and reads it before any swap, since the back buffer's content is undefined
// after one. This overwrites the stats of the last frame.
Bitmap Renderer::capture() {
  drawFrame();
  const Vec2 s = window_->drawableSize();
  Bitmap b(static_cast<int>(s.x), static_cast<int>(s.y));
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, b.width(), b.height(), GL_RGBA, GL_UNSIGNED_BYTE, b.pixels().data());
  // GL returns the bottom row first, while a Bitmap starts at the top.
  b.flipVertically();
  // A window with an alpha channel can hold values below 255, which would make the saved picture
  // see-through.
  for (Rgba8& p : b.pixels())
    p.a = 255;
  return b;
}

// Replaces the whole list, including one taken from BAYPARK_RENDER_OFF, rather than adding to it.
void Renderer::leaveOut(const std::string& what) {
  impl_->skip = what;
}

bool Renderer::saveScreenshot(const std::string& path) {
  std::string error;
  if (!capture().savePng(path, &error, kScreenshotSoftware)) {
    log::error("screenshot: {}", error);
    return false;
  }
  log::info("screenshot: wrote {}", path);
  return true;
}

}  // namespace bp
