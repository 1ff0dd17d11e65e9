/*
 * Turns a camera's settings and transform into matrices, and converts between world points and
 * screen pixels. Both directions build on the same view matrix, projection and viewport rectangle,
 * so they stay inverse to each other. Space is left-handed, normalised depth runs from -1 to 1,
 * and screen y grows upwards. Layer names are resolved to a bit mask once, on waking.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace bp {

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView, unit::deg, "vertical field of view (perspective)")
      .field("nearClipPlane", &Camera::nearClipPlane, unit::m, "nothing nearer than this is drawn")
      .field("farClipPlane", &Camera::farClipPlane, unit::m, "nothing farther than this is drawn")
      .field("orthographic", &Camera::orthographic, "flat projection without perspective")
      .field("orthographicSize", &Camera::orthographicSize, unit::m,
             "half the view's height (orthographic only)")
      .field("cullingMask", &Camera::cullingMask,
             "layers drawn, one bit per layer (-1: all); cullingLayers replaces it")
      .field("cullingLayers", &Camera::cullingLayers,
             "names of the layers drawn; when given, replaces cullingMask")
      .field("viewport", &Camera::viewport, unit::fraction,
             "part of the screen drawn into (x, y, width, height)")
      .field("depth", &Camera::depth, "order among cameras: lower draws first, higher over it")
      .field("clearFlags", &Camera::clearFlags,
             "what is behind everything: Skybox, SolidColor (backgroundColor), Depth (keep the "
             "picture beneath) or Nothing")
      .field("backgroundColor", &Camera::backgroundColor,
             "colour behind everything when clearFlags is SolidColor");
}

// Names override the mask: layers 0 and 5 give 1 + 32 = 33. Unknown names are logged and skipped,
// so a list with no known name leaves a mask of 0.
void Camera::awake() {
  if (cullingLayers.empty()) return;
  unsigned mask = 0;
  for (const std::string& name : cullingLayers) {
    const int i = engine().layers().index(name);
    if (i < 0) {
      log::warn(
          "camera \"{}\": unknown layer \"{}\" in cullingLayers (known layers come from "
          "layers.json)",
          gameObject().path(), name);
      continue;
    }
    mask |= 1u << i;
  }
  cullingMask = static_cast<int>(mask);
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  const Vec3 eye = t.position();
  return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix(float aspect) const {
  if (orthographic) {
    // The size is half the height: 5 at aspect 2 spans -10 to 10 across and -5 to 5 up.
    const float h = orthographicSize, w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

// Scales viewport fractions to pixels: (0.5, 0, 0.5, 1) on 1920x1080 gives x 960, y 0, width 960,
// height 1080.
Vec4 Camera::pixelRect(const Vec2& screen) const {
  return {viewport.x * screen.x, viewport.y * screen.y, viewport.z * screen.x,
          viewport.w * screen.y};
}

float Camera::aspect(const Vec2& screen) const {
  const Vec4 r = pixelRect(screen);
  return r.w > 0 ? r.z / r.w : 1.0f;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, const Vec2& screen) const {
  Vec3 out;
  worldToScreenPoints(&world, 1, screen, &out);
  return out;
}

// Builds the matrices once for the whole batch. The z written is the distance along the view
// direction, negative behind the camera; callers must check it, since such points still get an x
// and y.
void Camera::worldToScreenPoints(const Vec3* world, int n, const Vec2& screen, Vec3* out) const {
  const Vec4 r = pixelRect(screen);
  const Mat4 viewM = viewMatrix();
  const Mat4 proj = projectionMatrix(aspect(screen));
  for (int i = 0; i < n; ++i) {
    const Vec4 view = viewM * Vec4(world[i], 1.0f);
    const Vec4 clip = proj * view;
    // A perspective point level with the eye has w = 0 and is left undivided.
    const Vec3 ndc = clip.w != 0 ? Vec3(clip) / clip.w : Vec3(clip);
    out[i] = {r.x + (ndc.x * 0.5f + 0.5f) * r.z, r.y + (ndc.y * 0.5f + 0.5f) * r.w, view.z};
  }
}

// Undoes the projection for the pixel at the near and far planes, so it serves both projections.
// The ray starts on the near plane, not at the eye. With the rectangle from 960 to 1920, pixel
// 1440 maps to 0, the middle.
Ray Camera::screenPointToRay(const Vec2& pixel, const Vec2& screen) const {
  const Vec4 r = pixelRect(screen);
  const Vec2 ndc((pixel.x - r.x) / r.z * 2.0f - 1.0f, (pixel.y - r.y) / r.w * 2.0f - 1.0f);
  const Mat4 inv = glm::inverse(projectionMatrix(aspect(screen)) * viewMatrix());
  Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
  a /= a.w;
  b /= b.w;
  return {Vec3(a), glm::normalize(Vec3(b - a))};
}

// The first camera tagged "MainCamera" wins; otherwise the first one found, or null when the scene
// has none.
Camera* mainCamera(const Scene& scene) {
  Camera* first = nullptr;
  for (Camera* c : scene.findComponents<Camera>()) {
    if (c->gameObject().tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

}  // namespace bp
