/*
 * Moves two kinds of follow camera in late update. CarCamera eases a heading toward the car's yaw,
 * swung round for reversing and adjusted by framed() to keep a focus in view, then eases its
 * position to a point behind that heading and looks at the car. CarCameraRig eases its own
 * position and yaw toward its target. After setPlayerCar, snap_ makes the next update jump into
 * place without easing.
 */
#include "engine/vehicle/car_camera.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/vehicle/car_controller.h"

namespace bp {

namespace {
// Degrees from +Z toward +X: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float yawOf(const Vec3& dir) {
  return glm::degrees(std::atan2(dir.x, dir.z));
}
// Share of the remaining gap to close in dt. The exponential makes two short frames cover as much
// as one long one; rate 5 over 0.1 s gives about 0.39. A negative rate gives 0.
float ease(float rate, float dt) {
  return 1.0f - std::exp(-std::max(rate, 0.0f) * dt);
}
}  // namespace

void CarCamera::setPlayerCar(GameObject* car) {
  playerCar = car ? &car->transform() : nullptr;
  snap_ = true;
}

void CarCamera::lateUpdate() {
  if (!playerCar || !scene().alive(&playerCar->gameObject())) return;
  const float dt = time().deltaTime;
  const Vec3 fwd = playerCar->forward();
  // A car pointing straight up or down has no usable yaw, so the current heading is kept.
  float carYaw = std::abs(fwd.x) + std::abs(fwd.z) > 1e-4f ? yawOf(fwd) : heading_;
  // Reversing: the car's speed along its own forward, from how far it moved this frame.
  const Vec3 carPos = playerCar->position();
  // After a change of car lastCarPos_ does not belong to this one, and a zero dt would divide by
  // zero below.
  if (snap_ || dt <= 0.0f) {
    reversing_ = false;
  } else if (swingWhenReversing) {
    // Reverse selected on the car swings the view at once, before the car moves; a car without
    // a controller (or rolling backward in gear) counts by how it moves.
    const CarController* c = playerCar->gameObject().getComponent<CarController>();
    const bool inReverse = c && c->reverseGear && !c->neutralGear;
    const float along = glm::dot(carPos - lastCarPos_, fwd) / dt;
    if (inReverse || along < -reverseSpeed) reversing_ = true;
    // The gap between the two limits stops flicker. With reverseSpeed 1, a car without a
    // controller starts to count as reversing below -1 and stops only above 0.5. With a controller
    // out of reverse, rising above -1 is enough. In reverse gear the assignment keeps the flag
    // set.
    if ((c && !inReverse && along > -reverseSpeed) || along > reverseSpeed * 0.5f)
      reversing_ = inReverse;
  }
  lastCarPos_ = carPos;
  if (reversing_) carYaw += 180.0f;
  // Applied after the half turn, so the focus is framed in the reversing view as well.
  carYaw = framed(carYaw, carPos);
  // Gaps above 90 degrees also use the reverse rate, so the swing back to the front after
  // reversing starts at that rate too.
  if (snap_)
    heading_ = carYaw;
  else
    heading_ +=
        deltaAngle(heading_, carYaw) *
        ease(reversing_ || std::abs(deltaAngle(heading_, carYaw)) > 90.0f ? reverseSmoothing
                                                                          : headingSmoothing,
             dt);
  const float r = glm::radians(heading_);
  const Vec3 behind{std::sin(r), 0.0f, std::cos(r)};
  const Vec3 wanted = playerCar->position() - behind * distance + Vec3(0, height, 0);
  Transform& t = transform();
  const Vec3 pos = snap_ ? wanted : glm::mix(t.position(), wanted, ease(positionSmoothing, dt));
  t.setPosition(pos);
  // Aimed after the move and without easing, so the car stays centred while the position lags.
  t.lookAt(playerCar->position() + Vec3(0, lookHeight, 0));
  snap_ = false;
}

float CarCamera::framed(float yaw, const Vec3& carPos) const {
  if (!focus || !scene().alive(&focus->gameObject())) return yaw;
  Vec3 target = focus->position();
  // Raised or lowered to the car's height, which makes the range and the angles below purely
  // horizontal.
  target.y = carPos.y;
  if (glm::distance(target, carPos) > focusRange) return yaw;
  float back = distance;
  if (eye) {
    Vec3 d = eye->position() - carPos;
    d.y = 0.0f;
    // The real eye may lag behind or be pulled in; distance is the least that is assumed.
    back = std::max(glm::length(d), distance);
  }
  // The eye moves round the car as the heading turns: a few steps settle the turn.
  for (int i = 0; i < 4; ++i) {
    const float r = glm::radians(yaw);
    const Vec3 eyeAt = carPos - Vec3(std::sin(r), 0.0f, std::cos(r)) * back;
    const Vec3 toTarget = target - eyeAt;
    if (std::abs(toTarget.x) + std::abs(toTarget.z) < 1e-3f) break;
    const float off = deltaAngle(yaw, yawOf(toTarget));
    if (std::abs(off) <= focusAngle) break;
    // Turns just enough to leave the focus at the edge of the allowed angle: with focusAngle 30,
    // an offset of 50 turns the yaw by 20 and one of -50 by -20.
    yaw += off - std::copysign(focusAngle, off);
  }
  return yaw;
}

void CarCameraRig::lateUpdate() {
  if (!autoFollow) return;
  if (!target && autoTargetPlayer) {
    const auto players = scene().findWithTag("Player");
    if (!players.empty()) target = &players.front()->transform();
  }
  if (!target || !scene().alive(&target->gameObject())) return;
  const float dt = time().deltaTime;
  Transform& t = transform();
  t.setPosition(glm::mix(t.position(), target->position(), ease(moveSpeed, dt)));
  const Vec3 fwd = target->forward();
  // Without a horizontal direction the rig still follows the position but keeps its rotation.
  if (std::abs(fwd.x) + std::abs(fwd.z) < 1e-4f) return;
  const float yaw = yawOf(t.forward());
  const float want = yawOf(fwd);
  // Rebuilt from yaw alone, so the rig stays level when the target pitches or rolls.
  t.setRotation(angleAxis(yaw + deltaAngle(yaw, want) * ease(turnSpeed, dt), Vec3(0, 1, 0)));
}

}  // namespace bp
