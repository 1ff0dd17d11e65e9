/*
 * Starts an object swinging about one of its axes and hides a crane's rope on request. The swing
 * is a free function that takes two offsets from the present angle; CraneOperator::start passes
 * them with opposite signs. Once started, the tween moves the arm and nothing here runs per frame.
 */
#include "game/gameplay/props/crane_operator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"

void startSwing(bp::GameObject& obj, int axis, float from, float to, float seconds,
                const char* who) {
  // This also guards the euler[axis] and about[axis] accesses below, which are valid for 0 to 2
  // only.
  if (axis < 0 || axis > 2 || seconds <= 0) {
    bp::log::error(
        "{} on \"{}\": cannot swing about axis {} in {} s (axis 0, 1 or 2; time above 0)", who,
        obj.path(), axis, seconds);
    return;
  }
  bp::Vec3 euler = obj.transform().localEulerAngles();
  const float a = euler[axis];
  euler[axis] = a + from;
  obj.transform().setLocalEulerAngles(euler);
  bp::Vec3 about{0.0f};
  about[axis] = 1.0f;
  // The turn is measured in the parent's frame: about the axis as it stands before the swing.
  const bp::Vec3 localAxis = glm::inverse(obj.transform().localRotation()) * about;
  // The tween takes a relative turn. With a = 30, from = 5 and to = -5, the object is set to 35
  // and turns by -10 to 25.
  bp::tween::rotateAroundLocal(obj, localAxis, to - from,
                               {.duration = seconds,
                                .ease = bp::Ease::InOutSine,
                                .loop = bp::LoopType::PingPong,
                                .loops = -1});
}

void CraneOperator::start() {
  if (!RotObj) {
    bp::log::error("CraneOperator on \"{}\": no RotObj to swing", gameObject().path());
    return;
  }
  startSwing(*RotObj, axis, dist_from_center, -dist_from_center, rtime, "CraneOperator");
}

void CraneOperator::Triggered() {
  if (Rope) Rope->setActive(false);
}
