#include "engine/render/renderer.h"

#include <fmt/format.h>

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/gl.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/painter2d.h"
#include "engine/render/render_settings.h"
#include "engine/render/shaders.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture_cache.h"

namespace bp {

namespace {

struct GpuMesh {
  std::weak_ptr<const MeshData> owner;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  int64_t lastUsed = 0;
  // Bounding sphere in mesh space, for culling.
  Vec3 centre{0.0f};
  float radius = 0.0f;
};

// Per-instance data, matching attributes 4..11 of the world shaders.
struct Instance {
  Mat4 model;
  Color color;
  Vec4 spec;  // rgb + glossiness
  Vec4 emission;
  Vec4 uvst;  // offset xy, scale zw
};

struct Item {
  GpuMesh* mesh = nullptr;
  GLuint texture = 0;
  int texMode = 0;  // 0 none, 1 rgba, 2 alpha in red
  bool unlit = false;
  bool transparent = false;
  bool castShadows = true;
  bool receiveShadows = true;
  int layer = 0;
  int sortingOrder = 0;
  Instance inst;
  int triangles = 0;
  // World bounding sphere.
  Vec3 centre{0.0f};
  float radius = -1.0f;  // < 0: never culled
};

// Planes of a view-projection's frustum (ax + by + cz + d >= 0 inside), Gribb-Hartmann.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& vp) {
    const glm::mat4 t = glm::transpose(vp);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (Vec4& p : planes)
      p /= glm::length(Vec3(p));
  }
  bool visible(const Item& it) const {
    if (it.radius < 0) return true;
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), it.centre) + p.w < -it.radius) return false;
    return true;
  }
};

void setBounds(Item& it) {
  const Mat4& m = it.inst.model;
  it.centre = Vec3(m * Vec4(it.mesh->centre, 1.0f));
  const float s =
      std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                          glm::dot(Vec3(m[2]), Vec3(m[2]))}));
  it.radius = it.mesh->radius * s;
}

Vec4 toVec4(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

}  // namespace

struct Renderer::Impl {
  explicit Impl(const std::string& assetDir) : textures(assetDir), painter(textures, atlas) {}
  ~Impl();

  bool init(bool es, int shadowSize, std::string& error);
  GpuMesh* upload(const std::shared_ptr<const MeshData>& mesh, int64_t frame);
  void purge(int64_t frame);
  void bindInstances(size_t first);

  TextureCache textures;
  GlyphAtlas atlas;
  Painter2D painter;
  // World programs, one per combination of features (texture mode, unlit, shadows, fog),
  // built on first use: a software rasteriser pays for every instruction on every pixel.
  struct WorldProgram {
    GLuint id = 0;
    GLint viewProj = -1, lightViewProj = -1, lightDir = -1, lightColor = -1, ambient = -1,
          cameraPos = -1, shadowStrength = -1, shadowTexel = -1, shadowMap = -1, tex = -1, fog = -1,
          fogColor = -1;
  };
  static int worldKey(int texMode, bool unlit, int shadowMode, bool fog) {
    return texMode | (unlit ? 4 : 0) | (shadowMode << 3) | (fog ? 32 : 0);
  }
  WorldProgram* worldProgram(int key);
  WorldProgram worlds[64];
  bool es = false;
  GLuint shadow = 0, sky = 0, skyVao = 0;
  GLint uShadowLvp = -1, uSkyInv = -1, uSkyTop = -1, uSkyHorizon = -1;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 2048;
  GLuint instanceVbo = 0;
  // Off-screen world target when the render scale is below 1.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneW = 0, sceneH = 0;
  void ensureSceneTarget(int w, int h);
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  std::shared_ptr<const MeshData> quad = sharedShape("quad", [] { return shapes::quad(); });
  struct TextEntry {
    std::string key;
    std::shared_ptr<const MeshData> mesh;
    uint32_t generation = 0;
    int64_t lastUsed = 0;
  };
  std::unordered_map<const void*, TextEntry> texts;
  std::vector<Item> items;
  std::vector<Instance> instances;
  class Batch;
};

Renderer::Impl::~Impl() {
  for (auto& [k, m] : meshes) {
    gl::DeleteBuffers(1, &m.vbo);
    gl::DeleteBuffers(1, &m.ibo);
    gl::DeleteVertexArrays(1, &m.vao);
  }
  if (instanceVbo) gl::DeleteBuffers(1, &instanceVbo);
  if (sceneFbo) gl::DeleteFramebuffers(1, &sceneFbo);
  if (sceneColor) gl::DeleteRenderbuffers(1, &sceneColor);
  if (sceneDepth) gl::DeleteRenderbuffers(1, &sceneDepth);
  if (shadowFbo) gl::DeleteFramebuffers(1, &shadowFbo);
  if (shadowTex) gl::DeleteTextures(1, &shadowTex);
  if (skyVao) gl::DeleteVertexArrays(1, &skyVao);
  for (const WorldProgram& w : worlds)
    if (w.id) gl::DeleteProgram(w.id);
  for (GLuint p : {shadow, sky})
    if (p) gl::DeleteProgram(p);
}

Renderer::Impl::WorldProgram* Renderer::Impl::worldProgram(int key) {
  WorldProgram& w = worlds[key & 63];
  if (w.id) return &w;
  std::string defines;
  if ((key & 3) == 1) defines += "#define TEX_RGBA\n";
  if ((key & 3) == 2) defines += "#define TEX_ALPHA\n";
  if (key & 4) defines += "#define UNLIT\n";
  if ((key >> 3) & 3) defines += "#define SHADOW\n";
  if (((key >> 3) & 3) == 2) defines += "#define SHADOW_SOFT\n";
  if (key & 32) defines += "#define FOG\n";
  std::string error;
  w.id = shaders::build(shaders::kWorldVertex, shaders::kWorldFragment, es, error, defines);
  if (!w.id) {
    log::error("renderer: {}", error);
    return nullptr;
  }
  auto u = [&](const char* n) { return gl::GetUniformLocation(w.id, n); };
  w.viewProj = u("u_viewProj");
  w.lightViewProj = u("u_lightViewProj");
  w.lightDir = u("u_lightDir");
  w.lightColor = u("u_lightColor");
  w.ambient = u("u_ambient");
  w.cameraPos = u("u_cameraPos");
  w.shadowStrength = u("u_shadowStrength");
  w.shadowTexel = u("u_shadowTexel");
  w.shadowMap = u("u_shadowMap");
  w.tex = u("u_tex");
  w.fog = u("u_fog");
  w.fogColor = u("u_fogColor");
  return &w;
}

bool Renderer::Impl::init(bool esContext, int size, std::string& error) {
  es = esContext;
  // The richest variant is built now so that a shader the driver refuses shows at start-up.
  if (!worldProgram(worldKey(1, false, 2, true))) {
    error = "the world shader does not build (see the log)";
    return false;
  }
  shadow = shaders::build(shaders::kShadowVertex, shaders::kShadowFragment, es, error);
  if (!shadow) return false;
  sky = shaders::build(shaders::kSkyVertex, shaders::kSkyFragment, es, error);
  if (!sky) return false;
  if (!painter.init(es, error)) return false;
  uShadowLvp = gl::GetUniformLocation(shadow, "u_lightViewProj");
  uSkyInv = gl::GetUniformLocation(sky, "u_invViewProj");
  uSkyTop = gl::GetUniformLocation(sky, "u_top");
  uSkyHorizon = gl::GetUniformLocation(sky, "u_horizon");
  gl::GenVertexArrays(1, &skyVao);
  gl::GenBuffers(1, &instanceVbo);

  shadowSize = size;
  gl::GenTextures(1, &shadowTex);
  gl::BindTexture(GL_TEXTURE_2D, shadowTex);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl::GenFramebuffers(1, &shadowFbo);
  gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  const GLenum none = GL_NONE;
  gl::DrawBuffers(1, &none);
  gl::ReadBuffer(GL_NONE);
  const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "the shadow map framebuffer is incomplete";
    return false;
  }
  return !gl::checkError("renderer set-up");
}

void Renderer::Impl::ensureSceneTarget(int w, int h) {
  if (sceneFbo && w == sceneW && h == sceneH) return;
  if (!sceneFbo) {
    gl::GenFramebuffers(1, &sceneFbo);
    gl::GenRenderbuffers(1, &sceneColor);
    gl::GenRenderbuffers(1, &sceneDepth);
  }
  sceneW = w;
  sceneH = h;
  gl::BindRenderbuffer(GL_RENDERBUFFER, sceneColor);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  gl::BindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::error("renderer: the {}x{} world target is incomplete", w, h);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

GpuMesh* Renderer::Impl::upload(const std::shared_ptr<const MeshData>& mesh, int64_t frame) {
  if (!mesh || mesh->indices.empty()) return nullptr;
  auto it = meshes.find(mesh.get());
  if (it != meshes.end()) {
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
  g.radius = glm::length(mx - mn) * 0.5f;
  gl::GenVertexArrays(1, &g.vao);
  gl::GenBuffers(1, &g.vbo);
  gl::GenBuffers(1, &g.ibo);
  gl::BindVertexArray(g.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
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
  gl::VertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
  for (GLuint i = 0; i < 8; ++i) {
    gl::EnableVertexAttribArray(shaders::kModel0 + i);
    gl::VertexAttribDivisor(shaders::kModel0 + i, 1);
  }
  gl::BindVertexArray(0);
  return &meshes.emplace(mesh.get(), g).first->second;
}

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
  for (auto it = texts.begin(); it != texts.end();)
    it = frame - it->second.lastUsed > 2 ? texts.erase(it) : std::next(it);
}

void Renderer::Impl::bindInstances(size_t first) {
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const GLsizei stride = sizeof(Instance);
  const size_t base = first * sizeof(Instance);
  for (GLuint i = 0; i < 4; ++i)
    gl::VertexAttribPointer(shaders::kModel0 + i, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + i * 16));
  gl::VertexAttribPointer(shaders::kInstColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
  gl::VertexAttribPointer(shaders::kInstSpec, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, spec)));
  gl::VertexAttribPointer(shaders::kInstEmission, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, emission)));
  gl::VertexAttribPointer(shaders::kInstUvst, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, uvst)));
}

// Collects world sources' sprites and texts into the frame's items.
class Renderer::Impl::Batch : public WorldBatch {
 public:
  Batch(Renderer::Impl& m, int64_t frame) : m_(m), frame_(frame) {}
  void addSprite(const Mat4& model, const Color& color, const std::string& texture,
                 const Vec4& uvst, int layer, int sortingOrder) override {
    Item it;
    it.mesh = m_.upload(m_.quad, frame_);
    it.texture = m_.textures.get(texture).id;
    it.texMode = 1;
    it.unlit = true;
    it.transparent = true;
    it.castShadows = false;
    it.layer = layer;
    it.sortingOrder = sortingOrder;
    it.inst = {model, color, Vec4(0), Vec4(0, 0, 0, 1), uvst};
    it.triangles = 2;
    m_.items.push_back(it);
  }
  void addText(const void* owner, const TextLayout& lay, const Font& font, const Vec2& origin,
               float k, const Mat4& model, const Color& color, int layer,
               int sortingOrder) override {
    auto& entry = m_.texts[owner];
    std::string key = fmt::format("{} {} {} {} {}", static_cast<const void*>(&font), k, origin.x,
                                  origin.y, m_.atlas.generation());
    for (const PlacedGlyph& g : lay.glyphs)
      key += fmt::format(" {}:{}:{}", static_cast<uint32_t>(g.codepoint), g.x, g.top);
    if (entry.key != key || !entry.mesh) {
      MeshData md;
      for (const PlacedGlyph& g : lay.glyphs) {
        if (g.codepoint == ' ') continue;
        const GlyphSlot& sl = m_.atlas.glyph(font, g.codepoint);
        if (sl.width <= 0) continue;
        const float x0 = (g.x + static_cast<float>(sl.left) - origin.x) * k;
        const float x1 = x0 + static_cast<float>(sl.width) * k;
        const float y1 = (origin.y - g.top) * k;
        const float y0 = y1 - static_cast<float>(sl.height) * k;
        const uint32_t b = static_cast<uint32_t>(md.vertices.size());
        const Vec3 n(0, 0, -1);
        md.vertices.push_back({{x0, y0, 0}, n, {sl.uv.x, sl.uv.w}});
        md.vertices.push_back({{x1, y0, 0}, n, {sl.uv.z, sl.uv.w}});
        md.vertices.push_back({{x1, y1, 0}, n, {sl.uv.z, sl.uv.y}});
        md.vertices.push_back({{x0, y1, 0}, n, {sl.uv.x, sl.uv.y}});
        md.indices.insert(md.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
      }
      // The atlas may have started over while rasterising: key on the final generation.
      entry.key = key;
      entry.mesh = std::make_shared<const MeshData>(std::move(md));
    }
    entry.lastUsed = frame_;
    Item it;
    it.mesh = m_.upload(entry.mesh, frame_);
    if (!it.mesh) return;
    it.texture = m_.atlas.texture();
    it.texMode = 2;
    it.unlit = true;
    it.transparent = true;
    it.castShadows = false;
    it.layer = layer;
    it.sortingOrder = sortingOrder;
    it.inst = {model, color, Vec4(0), Vec4(0, 0, 0, 1), Vec4(0, 0, 1, 1)};
    it.triangles = it.mesh->indexCount / 3;
    m_.items.push_back(it);
  }

 private:
  Renderer::Impl& m_;
  int64_t frame_;
};

int Renderer::addWorldSource(WorldSource source) {
  const int id = nextPass_++;
  sources_.emplace_back(id, std::move(source));
  return id;
}

void Renderer::removeWorldSource(int id) {
  std::erase_if(sources_, [id](const auto& s) { return s.first == id; });
}

std::unique_ptr<Renderer> Renderer::create(Engine& engine, const RendererDef& def,
                                           std::string& error) {
  RendererDef d = def;
  if (const char* env = std::getenv("BAYPARK_RENDER_SCALE"))
    d.renderScale = std::strtof(env, nullptr);
  d.renderScale = std::clamp(d.renderScale, 0.25f, 1.0f);
  auto window = Window::open(d.window, error);
  if (!window) return nullptr;
  std::unique_ptr<Renderer> r(new Renderer(engine, d, std::move(window)));
  if (!r->impl_->init(r->window_->es(), std::max(d.shadowMapSize, 256), error)) {
    error = "renderer: " + error;
    return nullptr;
  }
  return r;
}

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
  if (engine_.service<Screen>() == &screen_) engine_.provide<Screen>(nullptr);
  impl_.reset();  // GL objects go while the context still exists
}

int Renderer::addOverlayPass(OverlayPass pass, int order) {
  const int id = nextPass_++;
  passes_.push_back({id, order, std::move(pass)});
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
}

void Renderer::finish() {
  gl::Finish();
}

void Renderer::drawFrame() {
  Impl& m = *impl_;
  const int64_t frame = engine_.time().frameCount;
  const Vec2 screen = window_->drawableSize();
  screen_.updateSize(screen);
  screen_.updateFullScreen(window_->fullScreen());
  stats_ = {};

  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Viewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
  gl::Disable(GL_SCISSOR_TEST);
  gl::DepthMask(GL_TRUE);
  gl::ClearColor(0, 0, 0, 1);
  gl::ClearDepthf(1.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Gather what the live scenes hold.
  std::vector<Camera*> cameras;
  Light* light = nullptr;
  RenderSettings* settings = nullptr;
  m.items.clear();
  for (Scene* s : engine_.liveScenes()) {
    for (Camera* c : s->findComponents<Camera>())
      cameras.push_back(c);
    if (!light) light = s->findComponent<Light>();
    if (!settings) settings = s->findComponent<RenderSettings>();
    for (MeshRenderer* r : s->findComponents<MeshRenderer>()) {
      Item it;
      it.mesh = m.upload(r->meshData(), frame);
      if (!it.mesh) continue;
      const Material& mat = r->material();
      const std::string& tex = mat.texture("_MainTex");
      it.texture = tex.empty() ? 0 : m.textures.get(tex).id;
      it.texMode = tex.empty() ? 0 : 1;
      it.unlit = mat.unlit;
      it.transparent = mat.blend == BlendMode::Transparent;
      // Flat ground planes shade but cast nothing worth the shadow map's fill rate.
      it.castShadows = r->castShadows && !it.transparent && r->mesh != MeshShape::Plane;
      it.receiveShadows = r->receiveShadows;
      it.layer = r->gameObject().layer;
      const Color spec = mat.color("_SpecColor");
      it.inst = {r->drawMatrix(), mat.color("_Color"),
                 Vec4(spec.r, spec.g, spec.b, mat.getFloat("_Glossiness")),
                 toVec4(mat.color("_EmissionColor")),
                 Vec4(mat.textureOffset("_MainTex"), mat.textureScale("_MainTex"))};
      it.triangles = it.mesh->indexCount / 3;
      setBounds(it);
      m.items.push_back(it);
    }
  }
  {
    Impl::Batch batch(m, frame);
    for (auto& [id, source] : sources_)
      source(batch);
  }
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  stats_.cameras = static_cast<int>(cameras.size());
  stats_.objects = static_cast<int>(m.items.size());
  const RenderSettings defaults;
  const RenderSettings& env = settings ? *settings : defaults;

  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CW);  // the left-handed view mirrors the meshes' winding

  // Opaque batches: sort by (mesh, texture, unlit) so equal runs become instanced draws.
  std::vector<size_t> opaque, transparent;
  for (size_t i = 0; i < m.items.size(); ++i)
    (m.items[i].transparent ? transparent : opaque).push_back(i);
  std::stable_sort(opaque.begin(), opaque.end(), [&](size_t a, size_t b) {
    const Item &x = m.items[a], &y = m.items[b];
    if (x.mesh != y.mesh) return x.mesh < y.mesh;
    if (x.texture != y.texture) return x.texture < y.texture;
    if (x.unlit != y.unlit) return x.unlit < y.unlit;
    return x.receiveShadows < y.receiveShadows;
  });

  // Shadow map from the first camera's view of the world.
  Mat4 lightViewProj(1.0f);
  const bool shadows = light && light->shadows != LightShadows::None && !cameras.empty();
  if (shadows) {
    const Camera& cam = *cameras.front();
    const float farD = std::min(cam.farClipPlane, light->shadowDistance);
    const float aspect = cam.aspect(screen);
    const Mat4 proj =
        cam.orthographic
            ? glm::orthoLH_NO(-cam.orthographicSize * aspect, cam.orthographicSize * aspect,
                              -cam.orthographicSize, cam.orthographicSize, cam.nearClipPlane, farD)
            : glm::perspectiveLH_NO(glm::radians(cam.fieldOfView), aspect, cam.nearClipPlane, farD);
    const Mat4 inv = glm::inverse(proj * cam.viewMatrix());
    Vec3 corners[8];
    Vec3 centre(0.0f);
    for (int i = 0; i < 8; ++i) {
      Vec4 p = inv * Vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
      corners[i] = Vec3(p) / p.w;
      centre += corners[i] / 8.0f;
    }
    float radius = 1.0f;
    for (const Vec3& c : corners)
      radius = std::max(radius, glm::length(c - centre));
    const Vec3 dir = light->direction();
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Snap the centre to whole texels in light space so that shadows do not crawl.
    Mat4 view = glm::lookAtLH(Vec3(0.0f), dir, up);
    Vec3 lc = Vec3(view * Vec4(centre, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(m.shadowSize);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    centre = Vec3(glm::inverse(view) * Vec4(lc, 1.0f));
    view = glm::lookAtLH(centre - dir * radius * 2.0f, centre, up);
    lightViewProj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f) * view;

    m.instances.clear();
    for (size_t i : opaque)
      m.instances.push_back(m.items[i].inst);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.instances.size() * sizeof(Instance)),
                   m.instances.data(), GL_STREAM_DRAW);
    gl::BindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
    gl::Viewport(0, 0, m.shadowSize, m.shadowSize);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_CULL_FACE);  // closed meshes: their back faces are hidden from the light too
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 3.0f);
    gl::UseProgram(m.shadow);
    gl::UniformMatrix4fv(m.uShadowLvp, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (size_t k = 0; k < opaque.size();) {
      const Item& first = m.items[opaque[k]];
      size_t end = k + 1;
      while (end < opaque.size() && m.items[opaque[end]].mesh == first.mesh)
        ++end;
      // Only casters: draw the run's casters (split runs at non-casters).
      size_t a = k;
      while (a < end) {
        while (a < end &&
               (!m.items[opaque[a]].castShadows || !cam.drawsLayer(m.items[opaque[a]].layer)))
          ++a;
        size_t b = a;
        while (b < end && m.items[opaque[b]].castShadows &&
               cam.drawsLayer(m.items[opaque[b]].layer))
          ++b;
        if (b > a) {
          gl::BindVertexArray(first.mesh->vao);
          m.bindInstances(a);
          gl::DrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b - a));
          ++stats_.drawCalls;
        }
        a = b;
      }
      k = end;
    }
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::Enable(GL_CULL_FACE);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // The world goes to the off-screen target when scaled down.
  const float rs = def_.renderScale;
  const bool scaled = rs < 0.999f;
  const Vec2 target = scaled ? glm::max(glm::floor(screen * rs), Vec2(1.0f)) : screen;
  if (scaled) {
    m.ensureSceneTarget(static_cast<int>(target.x), static_cast<int>(target.y));
    gl::BindFramebuffer(GL_FRAMEBUFFER, m.sceneFbo);
    gl::Viewport(0, 0, static_cast<GLsizei>(target.x), static_cast<GLsizei>(target.y));
    gl::Disable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* cam : cameras) {
    const Vec4 px = cam->pixelRect(target);
    const GLint vx = static_cast<GLint>(px.x), vy = static_cast<GLint>(px.y);
    const GLsizei vw = static_cast<GLsizei>(px.z), vh = static_cast<GLsizei>(px.w);
    if (vw <= 0 || vh <= 0) continue;
    gl::Viewport(vx, vy, vw, vh);
    gl::Scissor(vx, vy, vw, vh);
    gl::Enable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    const Mat4 view = cam->viewMatrix();
    const Mat4 viewProj = cam->projectionMatrix(cam->aspect(target)) * view;
    switch (cam->clearFlags) {
      case ClearFlags::SolidColor:
        gl::ClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case ClearFlags::Skybox:
        // The sky is drawn after the opaque objects, only where they left the far plane.
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        break;
      case ClearFlags::Depth:
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        break;
      case ClearFlags::Nothing:
        break;
    }
    gl::Disable(GL_SCISSOR_TEST);

    // The camera's visible items: opaque batches first, then transparent back to front.
    const Frustum frustum(viewProj);
    std::vector<size_t> order;
    for (size_t i : opaque)
      if (cam->drawsLayer(m.items[i].layer) && frustum.visible(m.items[i])) order.push_back(i);
    const size_t opaqueCount = order.size();
    const Vec3 eye = cam->transform().position();
    std::vector<std::pair<float, size_t>> sorted;
    for (size_t i : transparent)
      if (cam->drawsLayer(m.items[i].layer) && frustum.visible(m.items[i])) {
        const Vec3 p(m.items[i].inst.model[3]);
        sorted.push_back({glm::dot(p - eye, p - eye), i});
      }
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
      const Item &x = m.items[a.second], &y = m.items[b.second];
      if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
      return a.first > b.first;
    });
    for (const auto& s : sorted)
      order.push_back(s.second);
    m.instances.clear();
    for (size_t i : order)
      m.instances.push_back(m.items[i].inst);
    if (!order.empty()) {
      gl::BindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
      gl::BufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m.instances.size() * sizeof(Instance)),
                     m.instances.data(), GL_STREAM_DRAW);
    }

    const Vec3 ldir = light ? light->direction() : glm::normalize(Vec3(0.3f, -1.0f, 0.4f));
    const Color lc = light ? light->color : Color{1, 1, 1, 1};
    const float li = light ? light->intensity : 1.0f;
    const int shadowMode = shadows ? (light->shadows == LightShadows::Soft ? 2 : 1) : 0;
    // Binds the variant for a batch and gives it this camera's uniforms.
    int boundKey = -1;
    auto useWorld = [&](const Item& it) -> bool {
      const int key = Impl::worldKey(it.texMode, it.unlit,
                                     it.unlit || !it.receiveShadows ? 0 : shadowMode, env.fog);
      if (key == boundKey) return true;
      Impl::WorldProgram* w = m.worldProgram(key);
      if (!w) return false;
      boundKey = key;
      gl::UseProgram(w->id);
      gl::UniformMatrix4fv(w->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
      gl::UniformMatrix4fv(w->lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
      gl::Uniform3f(w->lightDir, ldir.x, ldir.y, ldir.z);
      gl::Uniform3f(w->lightColor, lc.r * li, lc.g * li, lc.b * li);
      gl::Uniform3f(w->ambient, env.ambientColor.r, env.ambientColor.g, env.ambientColor.b);
      gl::Uniform3f(w->cameraPos, eye.x, eye.y, eye.z);
      gl::Uniform1f(w->shadowStrength, light ? light->shadowStrength : 0.0f);
      gl::Uniform1f(w->shadowTexel, 1.0f / static_cast<float>(m.shadowSize));
      gl::Uniform3f(w->fog, env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
      gl::Uniform3f(w->fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
      gl::Uniform1i(w->tex, 0);
      gl::Uniform1i(w->shadowMap, 1);
      return true;
    };
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, m.shadowTex);
    gl::ActiveTexture(GL_TEXTURE0);
    bool skyDrawn = cam->clearFlags != ClearFlags::Skybox;
    auto drawSky = [&]() {
      skyDrawn = true;
      gl::Enable(GL_DEPTH_TEST);
      gl::DepthFunc(GL_LEQUAL);
      gl::DepthMask(GL_FALSE);
      gl::Disable(GL_BLEND);
      gl::Disable(GL_CULL_FACE);
      gl::UseProgram(m.sky);
      const Mat4 inv = glm::inverse(viewProj);
      gl::UniformMatrix4fv(m.uSkyInv, 1, GL_FALSE, glm::value_ptr(inv));
      gl::Uniform3f(m.uSkyTop, env.skyTopColor.r, env.skyTopColor.g, env.skyTopColor.b);
      gl::Uniform3f(m.uSkyHorizon, env.skyHorizonColor.r, env.skyHorizonColor.g,
                    env.skyHorizonColor.b);
      gl::BindVertexArray(m.skyVao);
      gl::DrawArrays(GL_TRIANGLES, 0, 3);
      ++stats_.drawCalls;
      boundKey = -1;
    };
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);

    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    GLuint boundTex = ~0u;
    for (size_t k = 0; k < order.size();) {
      const Item& first = m.items[order[k]];
      size_t end = k + 1;
      if (k < opaqueCount)
        while (end < opaqueCount && m.items[order[end]].mesh == first.mesh &&
               m.items[order[end]].texture == first.texture &&
               m.items[order[end]].unlit == first.unlit &&
               m.items[order[end]].receiveShadows == first.receiveShadows)
          ++end;
      if (k == opaqueCount && !skyDrawn) drawSky();
      if (k == opaqueCount) {
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::DepthMask(GL_FALSE);
        gl::Disable(GL_CULL_FACE);
      }
      if (!useWorld(first)) {
        k = end;
        continue;
      }
      const GLuint tex = first.texture ? first.texture : m.textures.white().id;
      if (tex != boundTex) gl::BindTexture(GL_TEXTURE_2D, boundTex = tex);
      gl::BindVertexArray(first.mesh->vao);
      m.bindInstances(k);
      gl::DrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - k));
      ++stats_.drawCalls;
      stats_.triangles += first.triangles * static_cast<int>(end - k);
      k = end;
    }
    if (!skyDrawn) drawSky();
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_CULL_FACE);
  }
  gl::BindVertexArray(0);
  if (scaled) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, static_cast<GLint>(target.x), static_cast<GLint>(target.y), 0, 0,
                        static_cast<GLint>(screen.x), static_cast<GLint>(screen.y),
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Overlays (UI) over the whole screen.
  gl::Viewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
  m.painter.begin(screen);
  for (const Pass& p : passes_)
    p.fn(m.painter);
  m.painter.end();
  stats_.drawCalls += m.painter.drawCalls();
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthMask(GL_TRUE);

  if (frame % 120 == 0) m.purge(frame);
  gl::checkError("frame");
}

Bitmap Renderer::capture() {
  drawFrame();
  const Vec2 s = window_->drawableSize();
  Bitmap b(static_cast<int>(s.x), static_cast<int>(s.y));
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, b.width(), b.height(), GL_RGBA, GL_UNSIGNED_BYTE, b.pixels().data());
  b.flipVertically();
  for (Rgba8& p : b.pixels())
    p.a = 255;
  return b;
}

bool Renderer::saveScreenshot(const std::string& path) {
  std::string error;
  if (!capture().savePng(path, &error)) {
    log::error("screenshot: {}", error);
    return false;
  }
  log::info("screenshot: wrote {}", path);
  return true;
}

}  // namespace bp
