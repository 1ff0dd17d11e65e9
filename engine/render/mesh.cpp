#include "engine/render/mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace bp {

namespace {
constexpr float kPi = 3.14159265358979f;

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, and values outside 0..1 are
// clamped first.
uint8_t channel(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Ensures the triangle (i0, i1, i2) winds counter-clockwise about its outward direction
// `out` (used by generators whose loops are easier to write in one order).
void addTri(MeshData& m, uint32_t i0, uint32_t i1, uint32_t i2, const Vec3& out) {
  const Vec3 a = m.vertices[i0].position, b = m.vertices[i1].position, c = m.vertices[i2].position;
  if (glm::dot(glm::cross(b - a, c - a), out) < 0) std::swap(i1, i2);
  m.indices.insert(m.indices.end(), {i0, i1, i2});
}
// Adds a quad a-b-c-d (counter-clockwise about `n`).
void addQuad(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n,
             uint32_t color = 0xffffffffu) {
  // Taken before the pushes, so it is the index of corner a. The four vertices are not shared with
  // other quads, which keeps edges sharp.
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}, color});
  m.vertices.push_back({b, n, {1, 0}, color});
  m.vertices.push_back({c, n, {1, 1}, color});
  m.vertices.push_back({d, n, {0, 1}, color});
  addTri(m, base, base + 1, base + 2, n);
  addTri(m, base, base + 2, base + 3, n);
}

}  // namespace

// Red sits in the lowest byte and alpha in the highest: opaque red {1, 0, 0, 1} packs to
// 0xff0000ff.
uint32_t packColor(const Color& c) {
  return static_cast<uint32_t>(channel(c.r)) | (static_cast<uint32_t>(channel(c.g)) << 8) |
         (static_cast<uint32_t>(channel(c.b)) << 16) | (static_cast<uint32_t>(channel(c.a)) << 24);
}

Color unpackColor(uint32_t v) {
  return {(v & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f,
          ((v >> 24) & 0xff) / 255.0f};
}

void MeshData::bounds(Vec3& mn, Vec3& mx) const {
  if (vertices.empty()) {
    mn = mx = Vec3(0.0f);
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  mn = mx = vertices[0].position;
  for (const Vertex& v : vertices) {
    mn = glm::min(mn, v.position);
    mx = glm::max(mx, v.position);
  }
}

// Only vertices and indices are merged; the lod of `o` is not taken over, and this mesh's own lod
// stays as it was.
void MeshData::append(const MeshData& o, const Mat4& t, const Color& tint) {
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular to the surface under uneven scaling. It
  // needs an invertible `t`, so a scale of 0 on an axis is not allowed.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(t)));
  // A mirroring transform turns triangles inside out, so their last two indices are swapped below.
  // With base 24, triangle (0, 1, 2) becomes 24, 25, 26, or 24, 26, 25 when mirrored.
  const bool mirrored = glm::determinant(glm::mat3(t)) < 0;
  vertices.reserve(vertices.size() + o.vertices.size());
  for (size_t i = 0; i < o.vertices.size(); ++i) {
    const Vertex& src = o.vertices[i];
    Vertex v;
    const Vec4 p = t * Vec4(src.position, 1.0f);
    v.position = Vec3(p.x, p.y, p.z);
    v.normal = glm::normalize(nm * src.normal);
    v.uv = src.uv;
    const Color c = unpackColor(src.color);
    v.color = packColor({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    vertices.push_back(v);
  }
  indices.reserve(indices.size() + o.indices.size());
  for (size_t i = 0; i + 2 < o.indices.size(); i += 3) {
    indices.push_back(base + o.indices[i]);
    indices.push_back(base + o.indices[mirrored ? i + 2 : i + 1]);
    indices.push_back(base + o.indices[mirrored ? i + 1 : i + 2]);
  }
}

namespace shapes {

// Kept out of line: GCC 12 at -O3 mis-vectorises it when inlined into wheel().
[[gnu::noinline]] MeshData box(const Vec3& size) {
  MeshData m;
  const Vec3 h = size * 0.5f;
  // +X, -X, +Y, -Y, +Z, -Z
  addQuad(m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});
  addQuad(m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z},
          {-1, 0, 0});
  addQuad(m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});
  addQuad(m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
          {0, -1, 0});
  addQuad(m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});
  addQuad(m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z},
          {0, 0, -1});
  return m;
}

MeshData plane(const Vec2& size, const Vec2& tiles) {
  MeshData m;
  const Vec2 h = size * 0.5f;
  addQuad(m, {-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, {0, 1, 0});
  // Replaces addQuad's 0..1 UVs with repeats: with size.x 10 and tiles.x 4, x runs from -5 to 5
  // and u from 0 to 4. Both sizes must be non-zero.
  for (Vertex& v : m.vertices)
    v.uv = Vec2((v.position.x + h.x) / size.x * tiles.x, (v.position.z + h.y) / size.y * tiles.y);
  return m;
}

MeshData quad(const Vec2& size) {
  MeshData m;
  const Vec2 h = size * 0.5f;
  // The corners run the other way round for a -Z normal; addTri swaps them, so the quad faces -Z.
  addQuad(m, {-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}, {0, 0, -1});
  return m;
}

MeshData cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  const float hy = height * 0.5f;
  // Side: two rings with outward normals.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const Vec3 n(std::sin(a), 0, std::cos(a));
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    // Each step adds a lower and an upper vertex. The loop runs to i == segments, repeating the
    // first column so that u can reach 1 at the seam instead of jumping back to 0.
    m.vertices.push_back({n * radius + Vec3(0, -hy, 0), n, {u, 0}});
    m.vertices.push_back({n * radius + Vec3(0, hy, 0), n, {u, 1}});
  }
  for (int i = 0; i < segments; ++i) {
    const uint32_t b = static_cast<uint32_t>(i * 2);
    // The sum of two neighbouring normals points out through the middle of the facet, which is
    // what addTri needs to judge the winding.
    const Vec3 out = m.vertices[b].normal + m.vertices[b + 2].normal;
    addTri(m, b, b + 1, b + 3, out);
    addTri(m, b, b + 3, b + 2, out);
  }
  // Caps.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? hy : -hy;
    const Vec3 n(0, cap ? 1.0f : -1.0f, 0);
    // Caps get their own vertices because their normals point along Y while the side's point
    // outwards. The rim follows the centre, so step i uses centre + 1 + i and centre + 2 + i.
    const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      m.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius},
                            n,
                            {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
    }
    for (int i = 0; i < segments; ++i)
      addTri(m, centre, centre + 1 + static_cast<uint32_t>(i),
             centre + 2 + static_cast<uint32_t>(i), n);
  }
  return m;
}

MeshData roundedBox(const Vec3& size, float radius, int segments) {
  segments = std::max(segments, 1);
  // A radius above half the shortest side would make the inner box negative and break the clamp
  // below.
  radius = std::clamp(radius, 0.0f, 0.5f * std::min({size.x, size.y, size.z}));
  const Vec3 inner = size * 0.5f - Vec3(radius);
  // A subdivided cube whose vertices are pushed onto the rounded surface: each grid point of
  // a face is clamped into the inner box and moved out by `radius` along the offset.
  const int n = 2 * segments + 1;  // quads per face edge: rounded strips + flat middle
  MeshData m;
  // Maps a grid step to a position along a face edge, with `in` as the inner box's half extent.
  // For half 1, in 0.8 and two segments, n is 5 and the steps give -1, -0.9, -0.8, 0.8, 0.9, 1:
  // the bends get the fine steps and the flat middle a single quad.
  auto coord = [&](int i, float half, float in) {
    // i in [0, n]; the first/last `segments` steps span the rounded band.
    if (i <= segments)
      return -half + (half - in) * static_cast<float>(i) / static_cast<float>(segments);
    if (i >= n - segments)
      return in +
             (half - in) * static_cast<float>(i - (n - segments)) / static_cast<float>(segments);
    return -in +
           2.0f * in * static_cast<float>(i - segments) / static_cast<float>(n - 2 * segments);
  };
  const Vec3 half = size * 0.5f;
  // Each row holds a face's normal and its two in-plane directions. Their signs need not agree on
  // a winding, since addTri corrects it.
  const Vec3 axes[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  for (const auto& ax : axes) {
    // The dot products with absolute values pick the extent belonging to each axis, whatever its
    // sign.
    const Vec3 nrm = ax[0], u = ax[1], v = ax[2];
    const float hn = glm::dot(glm::abs(nrm), half), hu = glm::dot(glm::abs(u), half),
                hv = glm::dot(glm::abs(v), half);
    const float in_u = glm::dot(glm::abs(u), inner), in_v = glm::dot(glm::abs(v), inner);
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        const Vec3 p = nrm * hn + u * coord(i, hu, in_u) + v * coord(j, hv, in_v);
        const Vec3 c = glm::clamp(p, -inner, inner);
        Vec3 d = p - c;
        const float len = glm::length(d);
        // With radius 0 the point already lies on the inner box and the offset has no length, so
        // the face normal is used instead of dividing by zero.
        d = len > 1e-6f ? d / len : nrm;
        m.vertices.push_back({c + d * radius,
                              d,
                              {static_cast<float>(i) / static_cast<float>(n),
                               static_cast<float>(j) / static_cast<float>(n)}});
      }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const uint32_t a = base + static_cast<uint32_t>(j * (n + 1) + i);
        const uint32_t b = a + 1, c = a + static_cast<uint32_t>(n + 1) + 1,
                       d = a + static_cast<uint32_t>(n + 1);
        addTri(m, a, b, c, nrm);
        addTri(m, a, c, d, nrm);
      }
  }
  return m;
}

MeshData sphere(float radius, int segments) {
  segments = std::max(segments, 4);
  const int rings = segments / 2;
  MeshData m;
  // Rings run from the bottom pole (phi 0, y = -radius) to the top one. With 8 segments there are
  // 4 rings of quads and 5 * 9 = 45 vertices, the last column repeating the first for the UV seam.
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      const float th = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 n(std::sin(phi) * std::sin(th), -std::cos(phi), std::sin(phi) * std::cos(th));
      m.vertices.push_back({n * radius,
                            n,
                            {static_cast<float>(s) / static_cast<float>(segments),
                             static_cast<float>(r) / static_cast<float>(rings)}});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = static_cast<uint32_t>(r * (segments + 1) + s);
      const uint32_t b = a + 1, c = a + static_cast<uint32_t>(segments + 1) + 1,
                     d = a + static_cast<uint32_t>(segments + 1);
      const Vec3 out = m.vertices[a].normal + m.vertices[c].normal;
      // At a pole one edge of the quad shrinks to a point, so the triangle holding that edge has
      // no area and is left out: a-b in the first ring, c-d in the last.
      if (r > 0) addTri(m, a, b, c, out);
      if (r < rings - 1) addTri(m, a, c, d, out);
    }
  return m;
}

MeshData withStandIns(MeshData full, std::initializer_list<int> steps, float roundShare,
                      int sidesPerSegment, const std::function<MeshData(int)>& build) {
  // From the coarsest up, so that each version points to the next cheaper one.
  std::shared_ptr<const MeshData> next;
  float below = 0.0f;
  for (int n : steps) {
    MeshData m = build(n);
    m.lod = next;
    m.lodPixels = below;
    // A regular polygon's edges fall short of its circle by 1 - cos(pi / sides) of the radius;
    // roundShare scales that to the mesh.
    const float stray =
        roundShare * (1.0f - std::cos(kPi / static_cast<float>(n * sidesPerSegment)));
    // The size at which this version's error reaches half a pixel, stored on the next finer mesh.
    // For roundShare 1 and one side per segment, 8 sides stray 0.076 and give about 6.6 pixels, 16
    // sides stray 0.019 and give about 26.
    below = stray > 0 ? 0.5f / stray : 0.0f;
    // The links are set before this point because the mesh is const once shared.
    next = std::make_shared<const MeshData>(std::move(m));
  }
  full.lod = next;
  full.lodPixels = below;
  return full;
}

namespace {
// Kept out of line: GCC 12 at -O2/-O3 left this product uninitialised when it was built
// inline in wheel()'s loop (valgrind: stack garbage), throwing spokes to far-away points.
[[gnu::noinline]] Mat4 spokeMatrix(float x, float angle, float lift) {
  // Applies right to left: lift along Y, turn about X, then shift along X. Changing the order
  // would swing the spokes off the hub.
  return glm::translate(Mat4(1.0f), Vec3(x, 0, 0)) * glm::rotate(Mat4(1.0f), angle, Vec3(1, 0, 0)) *
         glm::translate(Mat4(1.0f), Vec3(0, lift, 0));
}
}  // namespace

MeshData wheel(float radius, float width, int spokes, const Color& tyre, const Color& rim) {
  // Cylinder along Y, turned so that its axis is X.
  const Mat4 toX = glm::rotate(Mat4(1.0f), glm::half_pi<float>(), Vec3(0, 0, 1));
  MeshData m;
  m.append(cylinder(radius, width, 20), toX, tyre);
  // Rim disc slightly outside the tyre's side faces, on both sides.
  const float rimR = radius * 0.62f;
  for (int side = -1; side <= 1; side += 2) {
    // For width 0.2 the disc is centred at 0.104 and, being 0.006 thick, spans 0.101 to 0.107, so
    // it clears the tyre's face at 0.1 and does not flicker against it.
    const float x = side * (width * 0.5f + 0.004f);
    m.append(cylinder(rimR, 0.006f, 14), glm::translate(Mat4(1.0f), Vec3(x, 0, 0)) * toX,
             {rim.r * 0.55f, rim.g * 0.55f, rim.b * 0.55f, 1});
    // Spokes: bars from the hub to the rim edge.
    for (int i = 0; i < std::max(spokes, 1); ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(std::max(spokes, 1));
      const Mat4 t = spokeMatrix(x + static_cast<float>(side) * 0.006f, a, rimR * 0.5f);
      // Centred at half the rim radius and 0.95 of it long, the bar covers 0.025 to 0.975 of the
      // radius and stays inside the disc.
      m.append(box({0.012f, rimR * 0.95f, rimR * 0.22f}), t, rim);
    }
    m.append(cylinder(rimR * 0.2f, 0.02f, 8),
             glm::translate(Mat4(1.0f), Vec3(x + side * 0.01f, 0, 0)) * toX, rim);
  }
  // Far away: the tyre and the rim discs, lit like the spoked rim on average.
  MeshData plain;
  plain.append(cylinder(radius, width, 12), toX, tyre);
  for (int side = -1; side <= 1; side += 2)
    plain.append(cylinder(rimR, 0.006f, 10),
                 glm::translate(Mat4(1.0f), Vec3(side * (width * 0.5f + 0.004f), 0, 0)) * toX,
                 {rim.r * 0.8f, rim.g * 0.8f, rim.b * 0.8f, 1});
  // Set on the whole wheel, since append ignores the lod of the parts it merges.
  m.lod = std::make_shared<const MeshData>(std::move(plain));
  m.lodPixels = 14.0f;
  return m;
}

}  // namespace shapes

// Returns the live mesh for `key`, or builds one. On a hit `build` is not called, so the key must
// encode every parameter that affects the shape. Nothing here locks the cache, so calls must come
// from one thread.
std::shared_ptr<const MeshData> sharedShape(const std::string& key,
                                            const std::function<MeshData()>& build) {
  // Weak pointers let a mesh be freed with its last user; the next request then finds an expired
  // slot and builds again.
  static std::unordered_map<std::string, std::weak_ptr<const MeshData>> cache;
  // References into an unordered_map survive rehashing, so `slot` stays valid even if `build` asks
  // for another shared shape.
  auto& slot = cache[key];
  if (auto live = slot.lock()) return live;
  auto made = std::make_shared<const MeshData>(build());
  slot = made;
  return made;
}

}  // namespace bp
