#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh.h"

namespace bp::test {

namespace {

struct Shape {
  const char* name;
  MeshData mesh;
  Vec3 size;
  bool convex;
};

std::vector<Shape> shapeTable() {
  return {{"box", shapes::box({2, 1, 4}), {2, 1, 4}, true},
          {"cylinder", shapes::cylinder(0.5f, 2.0f, 16), {1, 2, 1}, true},
          {"rounded box", shapes::roundedBox({2, 1, 4}, 0.2f, 3), {2, 1, 4}, true},
          {"sphere", shapes::sphere(1.0f, 16), {2, 2, 2}, true},
          {"plane", shapes::plane({3, 5}), {3, 0, 5}, false},
          {"quad", shapes::quad({2, 1}), {2, 1, 0}, false},
          {"wheel", shapes::wheel(0.35f, 0.25f, 5), {0, 0.7f, 0.7f}, false}};
}

}  // namespace

TEST(Mesh, ShapesHaveTheirSizeAndFaceOutward) {
  for (const Shape& s : shapeTable()) {
    Vec3 mn, mx;
    s.mesh.bounds(mn, mx);
    for (int a = 0; a < 3; ++a)
      if (s.size[a] > 0) {
        EXPECT_NEAR(mx[a] - mn[a], s.size[a], 0.05f) << s.name << " axis " << a;
      }
    ASSERT_EQ(s.mesh.indices.size() % 3, 0u) << s.name;
    for (uint32_t i : s.mesh.indices)
      ASSERT_LT(i, s.mesh.vertices.size()) << s.name;
    if (!s.convex) continue;
    // Every triangle of a convex shape winds counter-clockwise seen from outside, and its
    // vertex normals agree with its face.
    const Vec3 centre = (mn + mx) * 0.5f;
    int wrong = 0;
    for (size_t t = 0; t < s.mesh.indices.size(); t += 3) {
      const Vertex& a = s.mesh.vertices[s.mesh.indices[t]];
      const Vertex& b = s.mesh.vertices[s.mesh.indices[t + 1]];
      const Vertex& c = s.mesh.vertices[s.mesh.indices[t + 2]];
      const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      if (glm::length(n) < 1e-9f) continue;
      const Vec3 mid = (a.position + b.position + c.position) / 3.0f;
      if (glm::dot(n, mid - centre) <= 0 || glm::dot(n, a.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << s.name << ": triangles facing inward of " << s.mesh.triangleCount();
  }
}

TEST(Mesh, QuadFacesTheCameraLookingDownPlusZ) {
  const MeshData q = shapes::quad();
  const Vertex& a = q.vertices[q.indices[0]];
  const Vertex& b = q.vertices[q.indices[1]];
  const Vertex& c = q.vertices[q.indices[2]];
  EXPECT_LT(glm::cross(b.position - a.position, c.position - a.position).z, 0.0f);
}

// The spokes are the only parts that stand out beyond the rim discs, reaching from the hub
// toward the rim edge. A miscompiled spoke transform once threw one side's spokes to random
// far-away points (or, with a zeroed stack, squashed them into the axle).
TEST(Mesh, WheelSpokesStandOnBothSidesBetweenHubAndRim) {
  const float radius = 0.35f, width = 0.25f, rimR = radius * 0.62f;
  const MeshData w = shapes::wheel(radius, width, 5);
  float reach[2] = {0, 0};
  for (const Vertex& v : w.vertices) {
    const Vec3 p = v.position;
    const float r = std::sqrt(p.y * p.y + p.z * p.z);
    ASSERT_LE(r, radius + 1e-4f) << "vertex (" << p.x << ", " << p.y << ", " << p.z << ")";
    ASSERT_LE(std::abs(p.x), width * 0.5f + 0.05f) << "vertex at x " << p.x;
    // Beyond the rim disc (and away from the hub) only spokes remain.
    if (std::abs(p.x) > width * 0.5f + 0.008f && r > rimR * 0.3f)
      reach[p.x > 0] = std::max(reach[p.x > 0], r);
  }
  for (int side = 0; side < 2; ++side)
    EXPECT_NEAR(reach[side], rimR, rimR * 0.1f) << (side ? "right" : "left") << " spokes";
}

// Far-away round shapes are drawn with stand-ins: each one cheaper than the last, used below a
// smaller size on screen, and the same shape (bounds) so that nothing jumps when it swaps in.
TEST(Mesh, StandInsAreCheaperAtSmallerSizesAndKeepTheShape) {
  const struct {
    const char* name;
    MeshData mesh;
  } cases[] = {
      {"sphere", shapes::withStandIns(shapes::sphere(0.5f, 20), {8, 12, 16}, 1.0f, 1,
                                      [](int n) { return shapes::sphere(0.5f, n); })},
      {"rounded box", shapes::withStandIns(shapes::roundedBox({2, 1, 4}, 0.2f), {1}, 0.2f / 2.3f, 4,
                                           [](int) {
                                             return shapes::roundedBox({2, 1, 4}, 0.2f, 1);
                                           })},
      {"wheel", shapes::wheel(0.35f, 0.25f, 5)}};
  for (const auto& c : cases) {
    Vec3 mn, mx;
    c.mesh.bounds(mn, mx);
    ASSERT_TRUE(c.mesh.lod) << c.name << " has no stand-in";
    int versions = 1;
    for (const MeshData* m = &c.mesh; m->lod; m = m->lod.get(), ++versions) {
      EXPECT_LT(m->lod->triangleCount(), m->triangleCount()) << c.name << " stand-in " << versions;
      EXPECT_GT(m->lodPixels, 0.0f) << c.name;
      if (m->lod->lod) {
        EXPECT_LT(m->lod->lodPixels, m->lodPixels) << c.name << " sizes go down";
      }
      Vec3 lmn, lmx;
      m->lod->bounds(lmn, lmx);
      EXPECT_LT(glm::length(lmx - mx) + glm::length(lmn - mn), 0.05f)
          << c.name << " stand-in " << versions << " bounds";
    }
  }
  // The sphere drops to 16 segments below 26 px of radius, where 16 sides stray half a pixel.
  EXPECT_NEAR(cases[0].mesh.lodPixels, 0.5f / (1.0f - std::cos(3.14159265f / 16.0f)), 0.01f);
}

TEST(Mesh, AppendMovesTintsAndKeepsWindingUnderMirroring) {
  MeshData m;
  m.append(shapes::box(), glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)), {1, 0, 0, 1});
  Vec3 mn, mx;
  m.bounds(mn, mx);
  EXPECT_NEAR(mx.x - mn.x, 1.0f, 1e-5f);
  EXPECT_EQ(unpackColor(m.vertices[0].color), (Color{1, 0, 0, 1}));
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
               c = m.vertices[m.indices[t + 2]].position;
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f), 0.0f) << "triangle " << t / 3;
  }
}

TEST(Mesh, SharedShapesAreBuiltOncePerLiveUse) {
  int builds = 0;
  auto build = [&] {
    ++builds;
    return shapes::box();
  };
  auto a = sharedShape("test box", build);
  auto b = sharedShape("test box", build);
  EXPECT_EQ(a, b);
  EXPECT_EQ(builds, 1);
  a.reset();
  b.reset();
  sharedShape("test box", build);
  EXPECT_EQ(builds, 2) << "the cache holds no mesh nobody uses";
}

}  // namespace bp::test
