/*
 * Rotates the object by speed times the chosen frame time: 30 over 0.5 s gives 15 degrees.
 */
#include "engine/render/spinner.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace bp {

void Spinner::update() {
  const float dt = unscaledTime ? time().unscaledDeltaTime : time().deltaTime;
  if (dt != 0.0f && speed != 0.0f) transform().rotate(axis, speed * dt, true);
}

}  // namespace bp
