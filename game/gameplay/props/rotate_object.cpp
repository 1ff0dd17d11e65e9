/*
 * Spins or swings an object about one axis. start hands a pendulum to the tween in startSwing and
 * update then leaves it alone; in Rotation mode update does the turning.
 */
#include "game/gameplay/props/rotate_object.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/gameplay/props/crane_operator.h"
#include "game/gameplay/props/rotate.h"

void RotateObject::start() {
  if (r_type == Typee::Pendulum)
    startSwing(gameObject(), axis, -pendulum_dist, pendulum_dist, pendumum_time, "RotateObject");
}

void RotateObject::update() {
  // The axis test protects d[axis] below; a bad axis means no turn and no log.
  if (r_type != Typee::Rotation || speed == 0.0f || axis < 0 || axis > 2) return;
  bp::Vec3 d{0.0f};
  d[axis] = speed * time().deltaTime;
  turnInOwnFrame(transform(), d);
}
