#include "engine/render/renderer.h"

#include <fmt/format.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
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
#include "engine/render/runtime_images.h"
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
  // Bounding sphere in mesh space, for culling, and box, for shadows.
  Vec3 centre{0.0f};
  float radius = 0.0f;
  Vec3 boxMin{0.0f}, boxMax{0.0f};
};

// Per-instance data, matching attributes 4..11 of the world shaders.
struct Instance {
  Mat4 model;
  Color color;
  Vec4 specular;  // rgb + glossiness
  Vec4 emission;
  Vec4 uvst;  // offset xy, scale zw
};

struct Item {
  GpuMesh* mesh = nullptr;
  const MeshData* data = nullptr;  // owned by the scene's renderer or the frame's batch
  GLuint texture = 0;
  int texMode = 0;  // 0 none, 1 rgba, 2 alpha in red
  bool unlit = false;
  bool transparent = false;
  bool glossy = false;  // per-pixel lighting for a sharp highlight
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

// A large opaque rectangle of the world (a ground plane before it is split into cells), for
// finding the parts of the sky it hides.
struct Cover {
  Mat4 toLocal;  // world to the unit plane's space (y = 0, x and z within +-0.5)
  int layer = 0;
};

// Ground planes are drawn as square cells of about this many metres, so that each cell pays
// only for the shading it needs (shadows where casters are, fog beyond the fog's start) and
// cells out of view are culled.
constexpr float kGroundCell = 4.0f;
constexpr int kMaxGroundCells = 40;  // per side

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

// The world is flushed to the rasteriser after about this many triangles, so that the
// rasteriser threads work while this thread submits the rest (a software rasteriser starts
// on a frame's pixels only at a flush).
constexpr int kFlushTriangles = 1500;

// Materials at least this glossy are lit per pixel: their highlight is smaller than the
// triangles it falls on.
constexpr float kGlossyFrom = 0.5f;

Vec4 toVec4(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

}  // namespace

struct Renderer::Impl {
  explicit Impl(const std::string& assetDir) : textures(assetDir), painter(textures, atlas) {}
  ~Impl();

  bool init(bool es, int shadowSize, std::string& error);
  GpuMesh* upload(const std::shared_ptr<const MeshData>& mesh, int64_t frame);
  /// The item's mesh or the stand-in its size calls for (`pixels`: its bounding radius on
  /// screen, or in shadow-map texels).
  GpuMesh* standIn(const Item& it, float pixels, int64_t frame);
  /// One item to draw in a pass: draws of equal mesh, variant and texture become one
  /// instanced draw.
  struct Draw {
    size_t item;
    GpuMesh* mesh;
    float key;        // sort key within a run (distance)
    int variant = 0;  // world program (worldKey)
  };
  void purge(int64_t frame);
  void bindInstances(size_t first);
  /// Adds a unit-plane item as cells of about kGroundCell metres (and keeps it as a cover).
  void splitPlane(const Item& plane, const Vec2& tiles);
  /// The sky cells (of the sky grid, row-major) that no cover hides from a camera, as runs of
  /// [first, end) cells.
  std::vector<std::pair<int, int>> openSky(const Mat4& invViewProj, unsigned cullingMask) const;
  std::vector<Cover> covers;

  TextureCache textures;
  GlyphAtlas atlas;
  Painter2D painter;
  // World programs, one per combination of features (texture mode, unlit, glossy, shadows,
  // fog), built on first use: a software rasteriser pays for every instruction on every pixel.
  struct WorldProgram {
    GLuint id = 0;
    GLint viewProj = -1, cameraPos = -1, cameraForward = -1, lightDir = -1, lightColor = -1,
          ambient = -1, shadowMatrix = -1, shadowBias = -1, shadowFloor = -1, shadowMap = -1,
          tex = -1, fog = -1, fogColor = -1;
  };
  static int worldKey(int texMode, bool unlit, bool glossy, bool shadow, bool fog) {
    if (unlit) glossy = shadow = false;
    return texMode | (unlit ? 4 : 0) | (glossy ? 8 : 0) | (shadow ? 16 : 0) | (fog ? 32 : 0);
  }
  WorldProgram* worldProgram(int key);
  WorldProgram worlds[64];
  bool es = false;
  GLuint shadow = 0, sky = 0, skyVao = 0;
  GLint uShadowLvp = -1, uSkyInv = -1, uSkyTop = -1, uSkyHorizon = -1;
  // The shadow map: a square of `shadowSize` texels (a power of two up to the configured
  // size, just large enough for the casters in view), filtered for soft or hard shadows.
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0, shadowMaxSize = 1024, shadowSmallFrames = 0;
  bool shadowLinear = true;
  void ensureShadowMap(int size);
  GLuint instanceVbo = 0;
  // The world's depth buffer is not cleared between frames that draw a full-target sky
  // (clearing 3.7 MB costs a software rasteriser about a millisecond): frames alternate
  // between the depth range [0, 0.5] tested less-or-equal and [1, 0.5] tested
  // greater-or-equal, so whatever the last frame left always lies behind this frame's far
  // plane (0.5), and the sky writes that far depth. 0: the next frame clears.
  int depthPhase = 0;
  Vec2 depthTarget{0.0f};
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

  // BAYPARK_RENDER_PROFILE=1: waits for the GPU after each pass and keeps its time in the frame
  // statistics. The waits cost time themselves; for finding where a frame goes, not for play.
  bool profiling = false;
  // BAYPARK_RENDER_OFF=shadows,sky,overlay,occluders,receive,tex,glossy,fog: passes or shading
  // features left out, to see what each one costs.
  std::string skip;
  std::chrono::steady_clock::time_point lapStart;
  void lap(float* into) {
    if (!profiling) return;
    gl::Finish();
    const auto now = std::chrono::steady_clock::now();
    if (into) *into += std::chrono::duration<float, std::milli>(now - lapStart).count();
    lapStart = now;
  }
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
  if (key & 8) defines += "#define GLOSSY\n";
  if (key & 16) defines += "#define SHADOW\n";
  if (key & 32) defines += "#define FOG\n";
  std::string error;
  w.id = shaders::build(shaders::kWorldVertex, shaders::kWorldFragment, es, error, defines);
  if (!w.id) {
    log::error("renderer: {}", error);
    return nullptr;
  }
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
  if (w.tex >= 0) gl::Uniform1i(w.tex, 0);
  if (w.shadowMap >= 0) gl::Uniform1i(w.shadowMap, 1);
  gl::UseProgram(0);
  return &w;
}

bool Renderer::Impl::init(bool esContext, int size, std::string& error) {
  es = esContext;
  profiling = std::getenv("BAYPARK_RENDER_PROFILE") != nullptr;
  if (const char* off = std::getenv("BAYPARK_RENDER_OFF")) skip = off;
  // The richest variants are built now so that a shader the driver refuses shows at start-up.
  if (!worldProgram(worldKey(1, false, true, true, true)) ||
      !worldProgram(worldKey(1, false, false, true, true))) {
    error = "the world shader does not build (see the log)";
    return false;
  }
  shadow = shaders::build(shaders::kShadowVertex, shaders::kShadowFragment, es, error);
  if (!shadow) return false;
  sky = shaders::build(shaders::kSkyVertex, shaders::kSkyFragment, es, error,
                       fmt::format("#define SKY_COLUMNS {}\n#define SKY_ROWS {}\n",
                                   shaders::kSkyColumns, shaders::kSkyRows));
  if (!sky) return false;
  if (!painter.init(es, error)) return false;
  uShadowLvp = gl::GetUniformLocation(shadow, "u_lightViewProj");
  uSkyInv = gl::GetUniformLocation(sky, "u_invViewProj");
  uSkyTop = gl::GetUniformLocation(sky, "u_top");
  uSkyHorizon = gl::GetUniformLocation(sky, "u_horizon");
  gl::GenVertexArrays(1, &skyVao);
  gl::GenBuffers(1, &instanceVbo);

  shadowMaxSize = size;
  ensureShadowMap(64);  // grown to what the first frame's casters need
  gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "the shadow map framebuffer is incomplete";
    return false;
  }
  return !gl::checkError("renderer set-up");
}

void Renderer::Impl::ensureShadowMap(int size) {
  if (shadowTex && size == shadowSize) return;
  shadowSize = size;
  if (!shadowTex) {
    gl::GenTextures(1, &shadowTex);
    gl::GenFramebuffers(1, &shadowFbo);
  }
  gl::BindTexture(GL_TEXTURE_2D, shadowTex);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
  const GLint filter = shadowLinear ? GL_LINEAR : GL_NEAREST;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  const GLenum none = GL_NONE;
  gl::DrawBuffers(1, &none);
  gl::ReadBuffer(GL_NONE);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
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
  g.boxMin = mn;
  g.boxMax = mx;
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

GpuMesh* Renderer::Impl::standIn(const Item& it, float pixels, int64_t frame) {
  GpuMesh* g = it.mesh;
  for (const MeshData* d = it.data; d && d->lod && pixels < d->lodPixels; d = d->lod.get())
    if (GpuMesh* s = upload(d->lod, frame)) g = s;
  return g;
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
                          reinterpret_cast<void*>(base + offsetof(Instance, specular)));
  gl::VertexAttribPointer(shaders::kInstEmission, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, emission)));
  gl::VertexAttribPointer(shaders::kInstUvst, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, uvst)));
}

void Renderer::Impl::splitPlane(const Item& plane, const Vec2& tiles) {
  const Mat4& model = plane.inst.model;
  const Vec2 size(glm::length(Vec3(model[0])), glm::length(Vec3(model[2])));
  const int nx = std::clamp(static_cast<int>(std::ceil(size.x / kGroundCell)), 1, kMaxGroundCells);
  const int nz = std::clamp(static_cast<int>(std::ceil(size.y / kGroundCell)), 1, kMaxGroundCells);
  covers.push_back({glm::inverse(model), plane.layer});
  const Vec4 st = plane.inst.uvst;
  const Vec2 k(1.0f / static_cast<float>(nx), 1.0f / static_cast<float>(nz));
  // Neighbours overlap by about a centimetre: instanced cells do not share vertices, and a
  // pixel on a seam that no cell covers would keep the last frame's colour.
  const Vec2 grow = Vec2(1.0f) + Vec2(0.01f) / glm::max(size * k, Vec2(0.01f));
  const Vec3 cellScale(k.x * grow.x, 1.0f, k.y * grow.y);
  // The unit mesh's uv runs over 0..tiles: each cell shows its share of the whole.
  const Vec2 uvScale = Vec2(st.z, st.w) * k;
  for (int j = 0; j < nz; ++j) {
    for (int i = 0; i < nx; ++i) {
      Item cell = plane;
      const Vec2 at(static_cast<float>(i), static_cast<float>(j));
      const Vec3 offset((at.x + 0.5f) * k.x - 0.5f, 0.0f, (at.y + 0.5f) * k.y - 0.5f);
      cell.inst.model = glm::scale(glm::translate(model, offset), cellScale);
      cell.inst.uvst = Vec4(Vec2(st.x, st.y) + Vec2(st.z, st.w) * tiles * at * k, uvScale);
      setBounds(cell);
      items.push_back(cell);
    }
  }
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

// Collects world sources' sprites and texts into the frame's items.
class Renderer::Impl::Batch : public WorldBatch {
 public:
  Batch(Renderer::Impl& m, int64_t frame) : m_(m), frame_(frame) {}
  void addSprite(const Mat4& model, const Color& color, const std::string& texture,
                 const Vec4& uvst, int layer, int sortingOrder) override {
    Item it;
    it.mesh = m_.upload(m_.quad, frame_);
    it.data = m_.quad.get();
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
    it.data = entry.mesh.get();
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

void Renderer::setRenderScale(float scale) {
  if (std::getenv("BAYPARK_RENDER_SCALE")) return;
  def_.renderScale = std::clamp(scale, 0.25f, 1.0f);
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
  r->impl_->textures.setRuntimeImages(engine.service<RuntimeImages>());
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
  impl_->lap(&stats_.passes.swap);
}

void Renderer::finish() {
  gl::Finish();
}

namespace {

// Light-space box that the shadow map covers: xy in the light's view (metres), z along the
// light's direction.
struct ShadowBox {
  Vec3 min{0.0f}, max{0.0f};
  bool empty() const { return min.x >= max.x || min.y >= max.y; }
};

// An item's mesh box seen along the light: its light-space bounds, the light-plane (xy)
// positions of its corners and the normals of the outline's edges (a box's outline has edges
// along the three projected box edges).
struct LightHull {
  ShadowBox box;
  Vec2 corner[8];
  Vec2 normal[3];
};

LightHull lightHull(const Item& it, const Mat4& lightView) {
  LightHull h;
  if (it.radius < 0.0f) {
    h.box = {Vec3(-1e30f), Vec3(1e30f)};
    return h;
  }
  const Mat4 m = lightView * it.inst.model;
  const Vec3 lo = it.mesh->boxMin, hi = it.mesh->boxMax;
  h.box = {Vec3(1e30f), Vec3(-1e30f)};
  for (int i = 0; i < 8; ++i) {
    const Vec3 c(m * Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f));
    h.box.min = glm::min(h.box.min, c);
    h.box.max = glm::max(h.box.max, c);
    h.corner[i] = Vec2(c);
  }
  for (int a = 0; a < 3; ++a) {
    const Vec2 e(m[a]);  // a box edge's direction on the light plane
    h.normal[a] = Vec2(-e.y, e.x);
  }
  return h;
}

// Whether a receiver can lie in a caster's shadow: behind it along the light, and their
// outlines on the light plane overlap (separating axes of both).
bool canShade(const LightHull& caster, const LightHull& receiver) {
  const ShadowBox &c = caster.box, &r = receiver.box;
  if (r.min.x > c.max.x || r.max.x < c.min.x || r.min.y > c.max.y || r.max.y < c.min.y ||
      r.max.z < c.min.z)
    return false;
  if (c.max.x > 1e29f || r.max.x > 1e29f) return true;
  auto apart = [](const Vec2& axis, const LightHull& a, const LightHull& b) {
    if (glm::dot(axis, axis) < 1e-12f) return false;
    float a0 = 1e30f, a1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
    for (int i = 0; i < 8; ++i) {
      const float pa = glm::dot(axis, a.corner[i]), pb = glm::dot(axis, b.corner[i]);
      a0 = std::min(a0, pa);
      a1 = std::max(a1, pa);
      b0 = std::min(b0, pb);
      b1 = std::max(b1, pb);
    }
    return a1 < b0 || b1 < a0;
  };
  for (const Vec2& n : caster.normal)
    if (apart(n, caster, receiver)) return false;
  for (const Vec2& n : receiver.normal)
    if (apart(n, caster, receiver)) return false;
  return true;
}

int nextPowerOfTwo(int v) {
  int p = 1;
  while (p < v)
    p *= 2;
  return p;
}

}  // namespace

void Renderer::drawFrame() {
  Impl& m = *impl_;
  auto skipped = [&](const char* pass) { return m.skip.find(pass) != std::string::npos; };
  const int64_t frame = engine_.time().frameCount;
  const Vec2 screen = window_->drawableSize();
  screen_.updateSize(screen);
  screen_.updateFullScreen(window_->fullScreen());
  stats_ = {};
  if (m.profiling) {
    gl::Finish();
    m.lapStart = std::chrono::steady_clock::now();
  }

  // Gather what the live scenes hold.
  std::vector<Camera*> cameras;
  Light* light = nullptr;
  RenderSettings* settings = nullptr;
  m.items.clear();
  m.covers.clear();
  for (Scene* s : engine_.liveScenes()) {
    for (Camera* c : s->findComponents<Camera>())
      cameras.push_back(c);
    if (!light) light = s->findComponent<Light>();
    if (!settings) settings = s->findComponent<RenderSettings>();
    for (MeshRenderer* r : s->findComponents<MeshRenderer>()) {
      Item it;
      it.mesh = m.upload(r->meshData(), frame);
      if (!it.mesh) continue;
      it.data = r->meshData().get();
      const Material& mat = r->material();
      const std::string& tex = mat.texture("_MainTex");
      it.texture = tex.empty() ? 0 : m.textures.get(tex).id;
      it.texMode = tex.empty() || skipped("tex") ? 0 : 1;
      it.unlit = mat.unlit;
      it.transparent = mat.blend == BlendMode::Transparent;
      const float gloss = mat.getFloat("_Glossiness");
      const Color specular = mat.color("_SpecColor");
      it.glossy = !it.unlit && gloss >= kGlossyFrom &&
                  specular.r + specular.g + specular.b > 0.0f && !skipped("glossy");
      // Flat ground planes shade but cast nothing worth the shadow map's fill rate.
      it.castShadows = r->castShadows && !it.transparent && r->mesh != MeshShape::Plane;
      it.receiveShadows = r->receiveShadows;
      it.layer = r->gameObject().layer;
      it.inst = {r->drawMatrix(), mat.color("_Color"),
                 Vec4(specular.r, specular.g, specular.b, gloss),
                 toVec4(mat.color("_EmissionColor")),
                 Vec4(mat.textureOffset("_MainTex"), mat.textureScale("_MainTex"))};
      it.triangles = it.mesh->indexCount / 3;
      if (r->mesh == MeshShape::Plane && !it.transparent) {
        m.splitPlane(it, r->tiles);
        continue;
      }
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

  std::vector<size_t> opaque, transparent;
  for (size_t i = 0; i < m.items.size(); ++i)
    (m.items[i].transparent ? transparent : opaque).push_back(i);
  // Equal (mesh, texture, variant) runs become instanced draws; `mesh` is the stand-in
  // chosen for the pass.
  using Draw = Impl::Draw;
  auto sameBatch = [&](const Draw& a, const Draw& b) {
    return a.mesh == b.mesh && a.variant == b.variant &&
           m.items[a.item].texture == m.items[b.item].texture;
  };
  auto batchLess = [&](const Draw& a, const Draw& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.variant != b.variant) return a.variant < b.variant;
    return m.items[a.item].texture < m.items[b.item].texture;
  };
  // Sorts `draws` into runs of one batch (members by key), uploads their instances in that
  // order and returns the runs as [begin, end) index pairs.
  auto makeRuns = [&](std::vector<Draw>& draws) {
    std::stable_sort(draws.begin(), draws.end(), [&](const Draw& a, const Draw& b) {
      if (!sameBatch(a, b)) return batchLess(a, b);
      return a.key < b.key;
    });
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t k = 0; k < draws.size();) {
      size_t end = k + 1;
      while (end < draws.size() && sameBatch(draws[end], draws[k]))
        ++end;
      runs.push_back({k, end});
      k = end;
    }
    return runs;
  };
  auto upload = [&](const std::vector<Draw>& draws) {
    m.instances.clear();
    for (const Draw& d : draws)
      m.instances.push_back(m.items[d.item].inst);
    if (m.instances.empty()) return;
    gl::BindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.instances.size() * sizeof(Instance)),
                   m.instances.data(), GL_STREAM_DRAW);
  };
  m.lap(&stats_.passes.gather);

  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CW);  // the left-handed view mirrors the meshes' winding
  gl::Disable(GL_SCISSOR_TEST);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);

  // Shadow map from the first camera's view of the world. Its texels keep one world size for a
  // camera lens (so that edges do not swim as the camera moves); the map covers the casters
  // that can shade the view up to the shadow distance, and shrinks to the smallest power of
  // two that holds them.
  Mat4 shadowMatrix(1.0f);
  Vec3 shadowBias(0.0f);
  // Outlines along the light of the casters drawn into the map: a receiver whose outline
  // misses all of them (or that lies in front of them) is in full sun.
  Mat4 lightView(1.0f);
  std::vector<LightHull> footprints;
  bool shadows = light && light->shadows != LightShadows::None && !cameras.empty();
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
    Vec3 nearCentre(0.0f), farCentre(0.0f);
    for (int i = 0; i < 8; ++i) {
      Vec4 p = inv * Vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
      corners[i] = Vec3(p) / p.w;
      (i & 4 ? farCentre : nearCentre) += corners[i] / 4.0f;
    }
    // The smallest sphere around the slice: its centre lies on the view axis where the near
    // and far corners are equally far (or at the far end when the far corners are farther
    // anyway). Its radius sets the texel size, which stays the same as the camera turns.
    const float dn2 = glm::dot(corners[0] - nearCentre, corners[0] - nearCentre);
    const float df2 = glm::dot(corners[4] - farCentre, corners[4] - farCentre);
    const float depth = std::max(glm::length(farCentre - nearCentre), 1e-3f);
    const float along = std::clamp((df2 - dn2 + depth * depth) / (2.0f * depth), 0.0f, depth);
    const float radius = std::max(
        {1.0f, std::sqrt(dn2 + along * along), std::sqrt(df2 + (depth - along) * (depth - along))});
    const Vec3 dir = light->direction();
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    lightView = glm::lookAtLH(Vec3(0.0f), dir, up);
    const float texel = 2.0f * radius / static_cast<float>(m.shadowMaxSize);
    // The view's slice in light space, then the casters that fall into its columns.
    ShadowBox view{Vec3(1e30f), Vec3(-1e30f)};
    for (const Vec3& c : corners) {
      const Vec3 l(lightView * Vec4(c, 1.0f));
      view.min = glm::min(view.min, l);
      view.max = glm::max(view.max, l);
    }
    ShadowBox cast{Vec3(1e30f), Vec3(-1e30f)};
    for (size_t i : opaque) {
      Item& it = m.items[i];
      if (!it.castShadows || !cam.drawsLayer(it.layer)) continue;
      const LightHull hull = lightHull(it, lightView);
      const ShadowBox& b = hull.box;
      if (b.max.x < view.min.x || b.min.x > view.max.x || b.max.y < view.min.y ||
          b.min.y > view.max.y || b.min.z > view.max.z) {
        it.castShadows = false;  // nothing in view is under it
        continue;
      }
      cast.min = glm::min(cast.min, b.min);
      cast.max = glm::max(cast.max, b.max);
      footprints.push_back(hull);
    }
    ShadowBox box{glm::max(cast.min, Vec3(view.min.x, view.min.y, cast.min.z)),
                  glm::min(cast.max, Vec3(view.max.x, view.max.y, cast.max.z))};
    shadows = shadowsEnabled_ && !box.empty() && !skipped("shadows");
    if (shadows) {
      // Whole texels, one empty texel around the casters: lookups beyond the map clamp to the
      // edge and read as lit.
      const Vec2 lo = glm::floor(Vec2(box.min) / texel) - 2.0f;
      const Vec2 hi = glm::ceil(Vec2(box.max) / texel) + 2.0f;
      const int need = static_cast<int>(std::max(hi.x - lo.x, hi.y - lo.y));
      int size = std::clamp(nextPowerOfTwo(need), 64, m.shadowMaxSize);
      // Grow at once, shrink after a second of needing less (no reallocation per frame when a
      // caster moves across a size step).
      if (size < m.shadowSize) {
        if (++m.shadowSmallFrames < 60) size = m.shadowSize;
      } else {
        m.shadowSmallFrames = 0;
      }
      m.ensureShadowMap(size);
      const float extent = static_cast<float>(m.shadowSize) * texel;
      Vec2 origin = glm::floor((lo + hi) * 0.5f) * texel - Vec2(extent * 0.5f);
      // Receivers lie beyond the casters along the light: the depth range reaches to the far
      // side of the view's slice so that they compare inside it.
      const float zNear = box.min.z - texel * 4.0f;
      const float zFar = std::max(box.max.z, view.max.z) + texel * 4.0f;
      const Mat4 lightProj =
          glm::orthoLH_NO(origin.x, origin.x + extent, origin.y, origin.y + extent, zNear, zFar);
      const Mat4 lightViewProj = lightProj * lightView;
      // Clip space to texture space.
      const Mat4 toTexture =
          glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
      shadowMatrix = toTexture * lightViewProj;
      const float depthRange = zFar - zNear;
      shadowBias = {texel * 1.0f, texel * 0.5f / depthRange, texel * 2.0f / depthRange};
      stats_.shadowMapSize = m.shadowSize;
      const bool linear = light->shadows == LightShadows::Soft;
      if (linear != m.shadowLinear) {
        m.shadowLinear = linear;
        gl::BindTexture(GL_TEXTURE_2D, m.shadowTex);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      }

      // Casters with the stand-ins their size in texels calls for.
      std::vector<Draw> casters;
      for (size_t i : opaque)
        if (m.items[i].castShadows)
          casters.push_back({i, m.standIn(m.items[i], m.items[i].radius / texel, frame), 0.0f});
      // One program: only the mesh splits runs.
      std::stable_sort(casters.begin(), casters.end(),
                       [](const Draw& a, const Draw& b) { return a.mesh < b.mesh; });
      upload(casters);
      gl::BindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
      gl::Viewport(0, 0, m.shadowSize, m.shadowSize);
      gl::Enable(GL_DEPTH_TEST);
      gl::DepthFunc(GL_LEQUAL);
      gl::Clear(GL_DEPTH_BUFFER_BIT);
      gl::Enable(GL_POLYGON_OFFSET_FILL);
      gl::PolygonOffset(1.1f, 4.0f);
      gl::UseProgram(m.shadow);
      gl::UniformMatrix4fv(m.uShadowLvp, 1, GL_FALSE, glm::value_ptr(lightViewProj));
      for (size_t a = 0; a < casters.size();) {
        size_t b = a + 1;
        while (b < casters.size() && casters[b].mesh == casters[a].mesh)
          ++b;
        gl::BindVertexArray(casters[a].mesh->vao);
        m.bindInstances(a);
        gl::DrawElementsInstanced(GL_TRIANGLES, casters[a].mesh->indexCount, GL_UNSIGNED_INT,
                                  nullptr, static_cast<GLsizei>(b - a));
        ++stats_.drawCalls;
        a = b;
      }
      gl::Disable(GL_POLYGON_OFFSET_FILL);
    }
  }
  m.lap(&stats_.passes.shadows);

  // Software rasterisers draw nothing until the commands are flushed: the shadow map is
  // filled while this thread lays out the UI. The overlay passes are recorded now so that
  // the world can leave out what opaque UI will cover.
  gl::Flush();
  auto recordOverlays = [&] {
    m.painter.begin(screen);
    if (!skipped("overlay"))
      for (const Pass& p : passes_)
        p.fn(m.painter);
    m.painter.end();
  };
  const uint32_t atlasGeneration = m.atlas.generation();
  recordOverlays();
  // The glyph atlas started over while the UI was recorded: the texts recorded before point
  // into the old one.
  if (m.atlas.generation() != atlasGeneration) recordOverlays();
  m.lap(&stats_.passes.overlay);

  // The world goes to the off-screen target when scaled down (the blit then covers the whole
  // window, which needs no clear of its own).
  const float rs = def_.renderScale;
  const bool scaled = rs < 0.999f;
  const Vec2 target = scaled ? glm::max(glm::floor(screen * rs), Vec2(1.0f)) : screen;
  if (scaled) {
    m.ensureSceneTarget(static_cast<int>(target.x), static_cast<int>(target.y));
    gl::BindFramebuffer(GL_FRAMEBUFFER, m.sceneFbo);
  } else {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  gl::Viewport(0, 0, static_cast<GLsizei>(target.x), static_cast<GLsizei>(target.y));
  // One clear of the whole target. Colour only when the first camera leaves pixels to it: a
  // full-screen sky covers every pixel anyway, a solid colour is this very clear.
  {
    const Camera* first = cameras.empty() ? nullptr : cameras.front();
    const Vec4 px = first ? first->pixelRect(target) : Vec4(0.0f);
    const bool full =
        first && px.x <= 0.0f && px.y <= 0.0f && px.x + px.z >= target.x && px.y + px.w >= target.y;
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (full && first->clearFlags == ClearFlags::SolidColor) {
      gl::ClearColor(first->backgroundColor.r, first->backgroundColor.g, first->backgroundColor.b,
                     1);
      bits |= GL_COLOR_BUFFER_BIT;
    } else if (!full || first->clearFlags != ClearFlags::Skybox || skipped("sky")) {
      gl::ClearColor(0, 0, 0, 1);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    const bool alternate = bits == GL_DEPTH_BUFFER_BIT && target == m.depthTarget;
    m.depthTarget = target;
    if (alternate && m.depthPhase != 0) {
      m.depthPhase = 3 - m.depthPhase;
    } else {
      gl::ClearDepthf(1.0f);
      gl::Clear(bits);
      m.depthPhase = alternate ? 1 : 0;
    }
  }
  // In the far phase depth runs from 1 (near) to 0.5 (far).
  const bool farPhase = m.depthPhase == 2;
  const GLenum depthTest = farPhase ? GL_GEQUAL : GL_LEQUAL;
  gl::DepthRangef(farPhase ? 1.0f : 0.0f, m.depthPhase == 0 ? 1.0f : 0.5f);
  // Where opaque UI will lie, the depth test turns the world away (the window only: a
  // scaled-down world target has other pixels). At the near plane of the phase.
  if (!scaled && !skipped("occluders")) m.painter.drawOccluders();

  gl::ActiveTexture(GL_TEXTURE1);
  gl::BindTexture(GL_TEXTURE_2D, m.shadowTex);
  gl::ActiveTexture(GL_TEXTURE0);
  const Vec3 ldir = light ? light->direction() : glm::normalize(Vec3(0.3f, -1.0f, 0.4f));
  const Color lc = light ? light->color : Color{1, 1, 1, 1};
  const float li = light ? light->intensity : 1.0f;
  const float fogSpan = std::max(env.fogEnd - env.fogStart, 0.001f);
  for (size_t ci = 0; ci < cameras.size(); ++ci) {
    Camera* cam = cameras[ci];
    const Vec4 px = cam->pixelRect(target);
    const GLint vx = static_cast<GLint>(px.x), vy = static_cast<GLint>(px.y);
    const GLsizei vw = static_cast<GLsizei>(px.z), vh = static_cast<GLsizei>(px.w);
    if (vw <= 0 || vh <= 0) continue;
    gl::Viewport(vx, vy, vw, vh);
    const Mat4 view = cam->viewMatrix();
    const Mat4 viewProj = cam->projectionMatrix(cam->aspect(target)) * view;
    // The frame's one clear did the first camera's; later cameras (and a first one that
    // covers part of the target) clear their viewport. A scissored clear is a slow path on
    // software rasterisers, so the scissor is set only for a partial viewport.
    const bool partial = vx > 0 || vy > 0 || vx + vw < target.x || vy + vh < target.y;
    if (ci > 0 || partial) {
      GLbitfield bits = cam->clearFlags == ClearFlags::Nothing ? 0 : GL_DEPTH_BUFFER_BIT;
      if (cam->clearFlags == ClearFlags::SolidColor) {
        gl::ClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
        bits |= GL_COLOR_BUFFER_BIT;
      }
      if (bits) {
        if (partial) {
          gl::Scissor(vx, vy, vw, vh);
          gl::Enable(GL_SCISSOR_TEST);
        }
        gl::DepthMask(GL_TRUE);
        // The far plane of the phase (see depthPhase), so that the next frame still passes.
        gl::ClearDepthf(m.depthPhase == 0 ? 1.0f : 0.5f);
        gl::Clear(bits);
        gl::ClearDepthf(1.0f);
        gl::Disable(GL_SCISSOR_TEST);
      }
    }

    // The sky goes after the opaque world, where the depth buffer is still clear: behind
    // everything, and shaded only where nothing covers it (a parking lot seen from above hides
    // most of it). It stands for the colour clear, so transparent things blend over it.
    const bool drawSky = cam->clearFlags == ClearFlags::Skybox && !skipped("sky");
    auto sky = [&] {
      if (!drawSky) return;
      gl::Enable(GL_DEPTH_TEST);
      gl::DepthFunc(depthTest);
      // Writes the far depth where the last frame left nearer values (see depthPhase).
      gl::DepthMask(m.depthPhase == 0 ? GL_FALSE : GL_TRUE);
      gl::Disable(GL_BLEND);
      gl::Disable(GL_CULL_FACE);
      gl::UseProgram(m.sky);
      const Mat4 invViewProj = glm::inverse(viewProj);
      gl::UniformMatrix4fv(m.uSkyInv, 1, GL_FALSE, glm::value_ptr(invViewProj));
      gl::Uniform3f(m.uSkyTop, env.skyTopColor.r, env.skyTopColor.g, env.skyTopColor.b);
      gl::Uniform3f(m.uSkyHorizon, env.skyHorizonColor.r, env.skyHorizonColor.g,
                    env.skyHorizonColor.b);
      gl::BindVertexArray(m.skyVao);
      for (const auto& [first, end] :
           m.openSky(invViewProj, static_cast<unsigned>(cam->cullingMask))) {
        gl::DrawArrays(GL_TRIANGLES, first * 6, (end - first) * 6);
        ++stats_.drawCalls;
      }
      m.lap(&stats_.passes.sky);
    };

    // The camera's visible items: opaque batches front to back (so that the depth test spares
    // the pixels behind them; each batch sorted by and keyed on its nearest member), then
    // transparent ones back to front.
    const Frustum frustum(viewProj);
    const Vec3 eye = cam->transform().position();
    const Vec3 forward = cam->transform().forward();
    // Pixels per metre at unit distance, for the stand-ins.
    const float pixelScale =
        cam->orthographic
            ? 0.5f * static_cast<float>(vh) / std::max(cam->orthographicSize, 1e-3f)
            : 0.5f * static_cast<float>(vh) / std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    auto pixels = [&](const Item& it) {
      if (cam->orthographic) return it.radius * pixelScale;
      return it.radius * pixelScale / std::max(glm::dot(it.centre - eye, forward), 1e-3f);
    };
    // Distance to the far side of an item's bounds: a big ground plane sorts behind the things
    // that stand on it.
    auto farDistance = [&](const Item& it) {
      return glm::length(it.centre - eye) + std::max(it.radius, 0.0f);
    };
    // Each item gets the cheapest variant that looks the same: fog only past the fog's
    // start, shadows only where a caster's shadow can fall.
    const bool fog = env.fog && !skipped("fog");
    const bool receive = shadows && !skipped("receive");
    auto variant = [&](const Item& it) {
      const float depth = glm::dot(it.centre - eye, forward) + std::max(it.radius, 0.0f);
      bool shaded = receive && it.receiveShadows;
      if (shaded && it.radius >= 0.0f) {
        const LightHull hull = lightHull(it, lightView);
        shaded = std::any_of(footprints.begin(), footprints.end(),
                             [&](const LightHull& f) { return canShade(f, hull); });
      }
      return Impl::worldKey(it.texMode, it.unlit, it.glossy, shaded,
                            fog && (it.radius < 0.0f || depth > env.fogStart));
    };
    std::vector<Draw> draws;
    for (size_t i : opaque) {
      const Item& it = m.items[i];
      if (cam->drawsLayer(it.layer) && frustum.visible(it))
        draws.push_back({i, m.standIn(it, pixels(it), frame), farDistance(it), variant(it)});
    }
    // Runs of one batch, members near to far, then runs by their nearest member.
    std::vector<std::pair<size_t, size_t>> runs = makeRuns(draws);
    std::stable_sort(runs.begin(), runs.end(), [&](const auto& a, const auto& b) {
      return draws[a.first].key < draws[b.first].key;
    });
    {
      std::vector<Draw> ordered;
      ordered.reserve(draws.size());
      for (auto& [b, e] : runs) {
        const size_t start = ordered.size();
        ordered.insert(ordered.end(), draws.begin() + static_cast<std::ptrdiff_t>(b),
                       draws.begin() + static_cast<std::ptrdiff_t>(e));
        e = ordered.size();
        b = start;
      }
      draws.swap(ordered);
    }
    const size_t opaqueCount = draws.size();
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
    for (const auto& [d, i] : sorted) {
      runs.push_back({draws.size(), draws.size() + 1});
      draws.push_back({i, m.items[i].mesh, d, variant(m.items[i])});
    }
    upload(draws);

    // Binds the variant for a batch and gives it this camera's uniforms.
    int boundKey = -1;
    auto useWorld = [&](int key) -> bool {
      if (key == boundKey) return true;
      Impl::WorldProgram* w = m.worldProgram(key);
      if (!w) return false;
      boundKey = key;
      gl::UseProgram(w->id);
      gl::UniformMatrix4fv(w->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
      gl::Uniform3f(w->cameraPos, eye.x, eye.y, eye.z);
      gl::Uniform3f(w->cameraForward, forward.x, forward.y, forward.z);
      gl::Uniform3f(w->lightDir, ldir.x, ldir.y, ldir.z);
      gl::Uniform3f(w->lightColor, lc.r * li, lc.g * li, lc.b * li);
      gl::Uniform3f(w->ambient, env.ambientColor.r, env.ambientColor.g, env.ambientColor.b);
      gl::UniformMatrix4fv(w->shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
      gl::Uniform3f(w->shadowBias, shadowBias.x, shadowBias.y, shadowBias.z);
      gl::Uniform1f(w->shadowFloor, 1.0f - (light ? light->shadowStrength : 0.0f));
      gl::Uniform2f(w->fog, 1.0f / fogSpan, -env.fogStart / fogSpan);
      gl::Uniform3f(w->fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
      return true;
    };
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(depthTest);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    GLuint boundTex = ~0u;
    int pendingTriangles = 0;
    for (const auto& [k, end] : runs) {
      const Item& first = m.items[draws[k].item];
      const GpuMesh* mesh = draws[k].mesh;
      if (k == opaqueCount) {
        m.lap(&stats_.passes.opaque);
        sky();
        boundKey = -1;
        gl::DepthFunc(depthTest);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::DepthMask(GL_FALSE);
        gl::Disable(GL_CULL_FACE);
      }
      if (!useWorld(draws[k].variant)) continue;
      if (first.texMode && first.texture != boundTex)
        gl::BindTexture(GL_TEXTURE_2D, boundTex = first.texture);
      gl::BindVertexArray(mesh->vao);
      m.bindInstances(k);
      gl::DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - k));
      ++stats_.drawCalls;
      stats_.triangles += mesh->indexCount / 3 * static_cast<int>(end - k);
      pendingTriangles += mesh->indexCount / 3 * static_cast<int>(end - k);
      if (pendingTriangles > kFlushTriangles) {
        gl::Flush();
        pendingTriangles = 0;
      }
    }
    if (draws.size() > opaqueCount) {
      m.lap(&stats_.passes.transparent);
    } else {
      m.lap(&stats_.passes.opaque);
      sky();
    }
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_CULL_FACE);
  }
  gl::BindVertexArray(0);
  gl::DepthRangef(0.0f, 1.0f);
  if (scaled) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, static_cast<GLint>(target.x), static_cast<GLint>(target.y), 0, 0,
                        static_cast<GLint>(screen.x), static_cast<GLint>(screen.y),
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Overlays (UI), recorded above, over the whole screen.
  gl::Viewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
  m.painter.draw();
  stats_.drawCalls += m.painter.drawCalls();
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthMask(GL_TRUE);
  m.lap(&stats_.passes.overlay);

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
