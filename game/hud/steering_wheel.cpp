#include "game/hud/steering_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

void SteeringWheel::describe(bp::TypeBuilder<SteeringWheel>& t) {
  t.field("maxAngle", &SteeringWheel::maxAngle, bp::unit::deg,
          "wheel turn each way from straight to full lock")
      .field("returnSpeed", &SteeringWheel::returnSpeed, bp::unit::deg_per_s,
             "how fast the wheel springs back to straight once the finger lifts");
}

float SteeringWheel::steer() const {
  if (maxAngle <= 0.0f) return 0.0f;
  return std::clamp(angle_ / maxAngle, -1.0f, 1.0f);
}

bool SteeringWheel::fingerAngle(const bp::Vec2& p, float& degrees) const {
  const auto* rect = gameObject().getComponent<bp::RectTransform>();
  if (!rect) return false;
  // The centre stays put while the wheel turns; the size is the wheel's own.
  const bp::UiFrame f = rect->screenFrame();
  const bp::Vec2 d = p - f.screen().center();
  const bp::Vec2 size = f.unturned().size;
  // Near the hub the angle jumps with every pixel: ignore it there.
  if (glm::length(d) < std::min(size.x, size.y) * 0.08f) return false;
  degrees = std::atan2(d.y, d.x) * 180.0f / kPi;
  return true;
}

void SteeringWheel::onPointerDown(const bp::PointerEvent& e) {
  if (pointer_ >= 0) return;  // one hand on the wheel
  pointer_ = e.pointerId;
  haveFinger_ = fingerAngle(e.position, lastFinger_);
}

void SteeringWheel::onDrag(const bp::PointerEvent& e) {
  if (e.pointerId != pointer_) return;
  float now = 0.0f;
  if (!fingerAngle(e.position, now)) return;
  if (!haveFinger_) {
    lastFinger_ = now;
    haveFinger_ = true;
    return;
  }
  float delta = now - lastFinger_;
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  lastFinger_ = now;
  // Counter-clockwise on screen is a turn to the left.
  angle_ = std::clamp(angle_ - delta, -maxAngle, maxAngle);
  showAngle();
}

void SteeringWheel::onPointerUp(const bp::PointerEvent& e) {
  if (e.pointerId == pointer_) pointer_ = -1;
}

void SteeringWheel::onEndDrag(const bp::PointerEvent& e) {
  onPointerUp(e);
}

void SteeringWheel::update() {
  if (isHeld() || angle_ == 0.0f) return;
  const float step = returnSpeed * time().unscaledDeltaTime;
  angle_ = angle_ > 0.0f ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
  showAngle();
}

void SteeringWheel::onDisable() {
  release();
  angle_ = 0.0f;
  showAngle();
}

void SteeringWheel::showAngle() {
  // Positive angles turn clockwise: a negative turn about z.
  transform().setLocalEulerAngles({0.0f, 0.0f, -angle_});
}
