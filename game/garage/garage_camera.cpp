/*
 * Bounds the current car's solid boxes in world space and derives a camera position from which a
 * sphere around those bounds suits the view. start() has to read the camera's direction before
 * lateUpdate() uses it; from then on only the position changes. lateUpdate() works out the goal
 * anew from the car's present pose and eases toward it, except the first time a car is found, when
 * the camera jumps there.
 */
#include "game/garage/garage_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/garage/car_selection_handler.h"

void GarageCamera::describe(bp::TypeBuilder<GarageCamera>& t) {
  t.field("camera", &GarageCamera::camera, "camera object moved to frame the car on show")
      .field("mf_screenShift", &GarageCamera::mf_screenShift, bp::unit::fraction,
             "share of the screen width the car sits right of the centre (0: centred)")
      .field("mf_margin", &GarageCamera::mf_margin, bp::unit::m,
             "room left around the car (and its trailer)")
      .field("mf_follow", &GarageCamera::mf_follow, bp::unit::per_s,
             "how fast the camera glides to a new car's framing");
}

void GarageCamera::start() {
  if (camera) direction_ = camera->transform().forward();
}

bp::Vec3 GarageCamera::framedPosition(bp::GameObject& car) const {
  bp::Vec3 lo(1e9f), hi(-1e9f);
  for (bp::BoxCollider* box : car.getComponentsInChildren<bp::BoxCollider>(true)) {
    if (box->isTrigger) continue;
    const bp::Transform& t = box->gameObject().transform();
    // Bits 0, 1 and 2 of k pick the sign on x, y and z, so k = 5 is the corner (+, -, +). A
    // rotated box can reach furthest at any corner, so all eight are transformed.
    for (int k = 0; k < 8; ++k) {
      const bp::Vec3 corner = box->center + 0.5f * box->size *
                                                bp::Vec3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f,
                                                         k & 4 ? 1.0f : -1.0f);
      const bp::Vec3 w = t.transformPoint(corner);
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
  }
  // With no solid box lo is still above hi; the car's position then gives radius 0, and the margin
  // alone sets the distance.
  if (lo.x > hi.x) lo = hi = car.transform().position();
  const bp::Vec3 centre = 0.5f * (lo + hi);
  const float radius = 0.5f * glm::length(hi - lo);

  const bp::Camera* cam = camera ? camera->getComponent<bp::Camera>() : nullptr;
  const float vfov = glm::radians(cam ? cam->fieldOfView : 60.0f);
  const bp::Vec2 screen = bp::screenSize(engine());
  const float aspect = screen.y > 0.0f ? screen.x / screen.y : 16.0f / 9.0f;
  const float halfV = 0.5f * vfov;
  const float halfH = std::atan(std::tan(halfV) * aspect);
  // The car card covers the left of the screen: fit the car in what is left of it.
  const float usable = std::min(halfV, halfH * (1.0f - 2.0f * mf_screenShift));
  // A sphere of radius r touches a cone of half-angle a at r / sin(a). Radius 3, margin 1.2 and 30
  // degrees give 4.2 / 0.5 * 0.95 = 7.98 m.
  const float distance = (radius + mf_margin) / std::sin(usable) * 0.95f;
  const bp::Vec3 right = camera ? camera->transform().right() : bp::Vec3(1, 0, 0);
  // The view is 2 * distance * tan(halfH) wide at the car, so this is the chosen share of it;
  // moving the camera left puts the car right.
  const float shift = 2.0f * mf_screenShift * distance * std::tan(halfH);
  return centre - direction_ * distance - right * shift;
}

void GarageCamera::lateUpdate() {
  if (!camera || !CarSelectionHandler::Instance) return;
  bp::GameObject* car =
      CarSelectionHandler::Instance->car(CarSelectionHandler::Instance->carIndex());
  if (!car) return;
  const bp::Vec3 want = framedPosition(*car);
  bp::Transform& t = camera->transform();
  if (!placed_) {
    t.setPosition(want);
    placed_ = true;
    return;
  }
  // The exponential keeps the glide speed independent of frame rate: at 6 per second and 1/60 s, k
  // is about 0.095.
  const float k = 1.0f - std::exp(-mf_follow * time().deltaTime);
  t.setPosition(glm::mix(t.position(), want, k));
}
