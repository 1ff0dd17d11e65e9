// Gathering: the first step of a frame walks the live scenes and the world sources and turns
// every mesh renderer, ground plane, sprite and 3D text into the frame's items. Cost: 0.5-0.6 ms
// of a level frame (about 6,500 items, most of them ground cells), CPU only.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/text_layout.h"

namespace bp {

namespace {

// Ground planes are drawn as square cells of about this many metres, so that each cell pays
// only for the shading it needs (shadows where casters are, fog beyond the fog's start) and
// cells out of view are culled.
constexpr float kGroundCell = 4.0f;
constexpr int kMaxGroundCells = 40;  // per side

// Materials at least this glossy are lit per pixel: their highlight is smaller than the
// triangles it falls on.
constexpr float kGlossyFrom = 0.5f;

Vec4 toVec4(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

}  // namespace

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
      render::setBounds(cell);
      items.push_back(cell);
    }
  }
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

void Renderer::Impl::gather(Frame& f, const std::vector<Scene*>& scenes,
                            const std::vector<std::pair<int, WorldSource>>& sources) {
  const int64_t frame = f.number;
  RenderSettings* settings = nullptr;
  items.clear();
  covers.clear();
  for (Scene* s : scenes) {
    for (Camera* c : s->findComponents<Camera>())
      f.cameras.push_back(c);
    if (!f.light) f.light = s->findComponent<Light>();
    if (!settings) settings = s->findComponent<RenderSettings>();
    for (MeshRenderer* r : s->findComponents<MeshRenderer>()) {
      Item it;
      it.mesh = upload(r->meshData(), frame);
      if (!it.mesh) continue;
      it.data = r->meshData().get();
      const Material& mat = r->material();
      const std::string& tex = mat.texture("_MainTex");
      it.texture = tex.empty() ? 0 : textures.get(tex).id;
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
        splitPlane(it, r->tiles);
        continue;
      }
      render::setBounds(it);
      items.push_back(it);
    }
  }
  {
    Batch batch(*this, frame);
    for (auto& [id, source] : sources)
      source(batch);
  }
  std::stable_sort(f.cameras.begin(), f.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  f.stats->cameras = static_cast<int>(f.cameras.size());
  f.stats->objects = static_cast<int>(items.size());
  f.env = settings ? settings : &defaultSettings;
  for (size_t i = 0; i < items.size(); ++i)
    (items[i].transparent ? f.transparent : f.opaque).push_back(i);
}

}  // namespace bp
