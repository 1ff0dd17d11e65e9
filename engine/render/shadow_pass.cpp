#include "engine/render/shadow_pass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/shaders.h"

namespace bp::render {

namespace {

// `model` widened about its mesh box's centre so that the box is at least `width` metres
// across each of its axes (flat axes stay flat).
Mat4 thickened(const Mat4& model, const GpuMesh& mesh, float width) {
  const Vec3 extent = mesh.boxMax - mesh.boxMin;
  Vec3 scale(1.0f);
  bool thin = false;
  for (int a = 0; a < 3; ++a) {
    const float across = glm::length(Vec3(model[a])) * extent[a];
    if (across > 0.0f && across < width) {
      scale[a] = width / across;
      thin = true;
    }
  }
  if (!thin) return model;
  const Vec3 centre = (mesh.boxMin + mesh.boxMax) * 0.5f;
  return glm::translate(glm::scale(glm::translate(model, centre), scale), -centre);
}

int nextPowerOfTwo(int v) {
  int p = 1;
  while (p < v)
    p *= 2;
  return p;
}

}  // namespace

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

bool ShadowFrame::canFallOn(const Item& it) const {
  if (it.radius < 0.0f) return true;
  const LightHull hull = lightHull(it, lightView);
  return std::any_of(footprints.begin(), footprints.end(),
                     [&](const LightHull& f) { return canShade(f, hull); });
}

ShadowPass::~ShadowPass() {
  if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
  if (tex_) gl::DeleteTextures(1, &tex_);
  if (program_) gl::DeleteProgram(program_);
}

bool ShadowPass::init(bool es, int maxSize, std::string& error) {
  program_ = shaders::build(shaders::kShadowVertex, shaders::kShadowFragment, es, error);
  if (!program_) return false;
  uLightViewProj_ = gl::GetUniformLocation(program_, "u_lightViewProj");
  maxSize_ = maxSize;
  ensureMap(64);  // grown to what the first frame's casters need
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "the shadow map framebuffer is incomplete";
    return false;
  }
  return true;
}

void ShadowPass::ensureMap(int size) {
  if (tex_ && size == size_) return;
  size_ = size;
  if (!tex_) {
    gl::GenTextures(1, &tex_);
    gl::GenFramebuffers(1, &fbo_);
  }
  gl::BindTexture(GL_TEXTURE_2D, tex_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
  const GLint filter = linear_ ? GL_LINEAR : GL_NEAREST;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex_, 0);
  const GLenum none = GL_NONE;
  gl::DrawBuffers(1, &none);
  gl::ReadBuffer(GL_NONE);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowFrame ShadowPass::run(std::vector<Item>& items, const std::vector<size_t>& opaque,
                            const Camera& cam, const Light& light, Vec2 screen, bool enabled,
                            const StandIn& standIn, InstanceBuffer& instances, FrameStats& stats) {
  ShadowFrame out;
  const float farD = std::min(cam.farClipPlane, light.shadowDistance);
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
  const Vec3 dir = light.direction();
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  out.lightView = glm::lookAtLH(Vec3(0.0f), dir, up);
  const float texel = 2.0f * radius / static_cast<float>(maxSize_);
  // The view's slice in light space, then the casters that fall into its columns.
  ShadowBox view{Vec3(1e30f), Vec3(-1e30f)};
  for (const Vec3& c : corners) {
    const Vec3 l(out.lightView * Vec4(c, 1.0f));
    view.min = glm::min(view.min, l);
    view.max = glm::max(view.max, l);
  }
  ShadowBox cast{Vec3(1e30f), Vec3(-1e30f)};
  for (size_t i : opaque) {
    Item& it = items[i];
    if (!it.castShadows || !cam.drawsLayer(it.layer)) continue;
    const LightHull hull = lightHull(it, out.lightView);
    const ShadowBox& b = hull.box;
    if (b.max.x < view.min.x || b.min.x > view.max.x || b.max.y < view.min.y ||
        b.min.y > view.max.y || b.min.z > view.max.z) {
      it.castShadows = false;  // nothing in view is under it
      continue;
    }
    cast.min = glm::min(cast.min, b.min);
    cast.max = glm::max(cast.max, b.max);
    out.footprints.push_back(hull);
  }
  ShadowBox box{glm::max(cast.min, Vec3(view.min.x, view.min.y, cast.min.z)),
                glm::min(cast.max, Vec3(view.max.x, view.max.y, cast.max.z))};
  out.on = enabled && !box.empty();
  if (!out.on) return out;

  // Whole texels, one empty texel around the casters: lookups beyond the map clamp to the
  // edge and read as lit.
  const Vec2 lo = glm::floor(Vec2(box.min) / texel) - 2.0f;
  const Vec2 hi = glm::ceil(Vec2(box.max) / texel) + 2.0f;
  const int need = static_cast<int>(std::max(hi.x - lo.x, hi.y - lo.y));
  int size = std::clamp(nextPowerOfTwo(need), 64, maxSize_);
  // Grow at once, shrink after a second of needing less (no reallocation per frame when a
  // caster moves across a size step).
  if (size < size_) {
    if (++smallFrames_ < 60) size = size_;
  } else {
    smallFrames_ = 0;
  }
  ensureMap(size);
  const float extent = static_cast<float>(size_) * texel;
  Vec2 origin = glm::floor((lo + hi) * 0.5f) * texel - Vec2(extent * 0.5f);
  // Receivers lie beyond the casters along the light: the depth range reaches to the far
  // side of the view's slice so that they compare inside it.
  const float zNear = box.min.z - texel * 4.0f;
  const float zFar = std::max(box.max.z, view.max.z) + texel * 4.0f;
  const Mat4 lightProj =
      glm::orthoLH_NO(origin.x, origin.x + extent, origin.y, origin.y + extent, zNear, zFar);
  const Mat4 lightViewProj = lightProj * out.lightView;
  // Clip space to texture space.
  const Mat4 toTexture =
      glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  out.matrix = toTexture * lightViewProj;
  const float depthRange = zFar - zNear;
  out.bias = {texel * 1.0f, texel * 0.5f / depthRange, texel * 2.0f / depthRange};
  stats.shadowMapSize = size_;
  const bool linear = light.shadows == LightShadows::Soft;
  if (linear != linear_) {
    linear_ = linear;
    gl::BindTexture(GL_TEXTURE_2D, tex_);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  }
  drawCasters(items, opaque, texel, lightViewProj, standIn, instances, stats);
  return out;
}

void ShadowPass::drawCasters(std::vector<Item>& items, const std::vector<size_t>& opaque,
                             float texel, const Mat4& lightViewProj, const StandIn& standIn,
                             InstanceBuffer& instances, FrameStats& stats) {
  // Casters with the stand-ins their size in texels calls for.
  std::vector<Draw> casters;
  for (size_t i : opaque)
    if (items[i].castShadows)
      casters.push_back({i, standIn(items[i], items[i].radius / texel), 0.0f});
  // One program: only the mesh splits runs.
  std::stable_sort(casters.begin(), casters.end(),
                   [](const Draw& a, const Draw& b) { return a.mesh < b.mesh; });
  // A caster thinner than a texel falls between the texel centres (a post standing along the
  // light's grid leaves no shadow at all, one beside it a broken line): each is drawn a little
  // more than a texel thick across each axis of its box. Only casters thinner than that grow,
  // by at most a texel, which the soft filter's blur of a texel hides.
  std::vector<Mat4> models;
  models.reserve(casters.size());
  for (const Draw& d : casters)
    models.push_back(thickened(items[d.item].inst.model, *items[d.item].mesh, texel * 1.2f));
  instances.upload(casters, items, models);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl::Viewport(0, 0, size_, size_);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::UseProgram(program_);
  gl::UniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  for (size_t a = 0; a < casters.size();) {
    size_t b = a + 1;
    while (b < casters.size() && casters[b].mesh == casters[a].mesh)
      ++b;
    gl::BindVertexArray(casters[a].mesh->vao);
    instances.bind(a);
    gl::DrawElementsInstanced(GL_TRIANGLES, casters[a].mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(b - a));
    ++stats.drawCalls;
    a = b;
  }
}

void ShadowPass::warm(GLsizei indexCount) {
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl::Viewport(0, 0, 1, 1);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::UseProgram(program_);
  gl::DrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, 1);
}

}  // namespace bp::render
