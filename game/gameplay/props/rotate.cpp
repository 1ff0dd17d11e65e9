/*
 * Turns an object a little each frame by combining a small rotation with its local one.
 */
#include "game/gameplay/props/rotate.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

void turnInOwnFrame(bp::Transform& t, const bp::Vec3& degrees) {
  if (degrees == bp::Vec3(0.0f)) return;
  // The small turn is the right-hand factor, so it acts about the object's own axes and not its
  // parent's.
  t.setLocalRotation(t.localRotation() * bp::quatFromEuler(degrees));
}

void Rotate::update() {
  turnInOwnFrame(transform(), speed * (time().deltaTime * kFramesPerSecond));
}
