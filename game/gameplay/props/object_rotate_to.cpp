/*
 * Scales three turning speeds by the frame time and applies them through turnInOwnFrame.
 */
#include "game/gameplay/props/object_rotate_to.h"

#include "engine/core/time.h"
#include "game/gameplay/props/rotate.h"

void ObjectRotateTo::update() {
  turnInOwnFrame(transform(), bp::Vec3(xSpeed, ySpeed, zSpeed) * time().deltaTime);
}
