/*
 * Each fixed step moves the car's wheel positions into the bay's local space, and a timer of slow
 * steps spent fully inside decides when the flag goes up. Leaving the frame clears flag and timer;
 * moving within it restarts only the timer.
 */
#include "engine/vehicle/parking_bay_probe.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/wheel_collider.h"
#include "engine/vehicle/car_controller.h"

namespace bp {

bool ParkingBayProbe::carInside() const {
  if (!car) return false;
  const auto wheels = car->wheels();
  if (wheels.size() < 4) return false;
  for (const WheelCollider* w : wheels) {
    Vec3 p;
    Quat q;
    w->worldPose(p, q);
    const Vec3 local = transform().inverseTransformPoint(p);
    // With the default size and margin, a centre passes up to 1.3 across and 2.65 along; height is
    // ignored.
    if (std::abs(local.x) > size.x * 0.5f - margin || std::abs(local.z) > size.y * 0.5f - margin)
      return false;
  }
  return true;
}

void ParkingBayProbe::fixedUpdate() {
  if (!car) return;
  const bool inside = carInside();
  if (!inside) {
    parked = false;
    still_ = 0.0f;
    return;
  }
  if (car->speed() < maxSpeed)
    still_ += time().fixedDeltaTime;
  else
    still_ = 0.0f;
  if (!parked && still_ >= holdSeconds) {
    parked = true;
    log::info("{}: car '{}' parked inside bay '{}'", scene().name(), car->gameObject().name(),
              gameObject().name());
  }
}

}  // namespace bp
