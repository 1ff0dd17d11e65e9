// ParkingBayProbe: tells when a car stands still inside a parking bay's frame.
//
// On the bay object; the frame is a rectangle of `size` (x across, y along) centred on the
// object, in its local X/Z plane. The car counts as parked when the centres of its four wheels
// are inside the frame (each at least `margin` metres from the edges) and it has been slower
// than `maxSpeed` for `holdSeconds`. Then `parked` becomes true and one line is logged:
//   "<scene>: car '<car>' parked inside bay '<bay>'"
// It is logged again only after the car has left the frame. Used by the playground scene and
// the driving tests; the game's own parking rules are the level's.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class CarController;

class ParkingBayProbe : public Component {
 public:
  CarController* car = nullptr;
  /// Frame width (across, local X) and length (along, local Z), metres.
  Vec2 size{2.8f, 5.5f};
  float margin = 0.1f;
  /// m/s.
  float maxSpeed = 0.05f;
  float holdSeconds = 0.5f;
  /// True while the car stands parked inside.
  bool parked = false;

  static void describe(TypeBuilder<ParkingBayProbe>& t) {
    t.field("car", &ParkingBayProbe::car, "car watched")
        .field("size", &ParkingBayProbe::size, unit::m,
               "bay frame: width across (local X) and length along (local Z)")
        .field("margin", &ParkingBayProbe::margin, unit::m,
               "how far inside the frame's edges each wheel centre must be")
        .field("maxSpeed", &ParkingBayProbe::maxSpeed, unit::m_per_s,
               "the car counts as stopped below this speed")
        .field("holdSeconds", &ParkingBayProbe::holdSeconds, unit::s,
               "how long the car must stand stopped inside to count as parked");
  }

  /// True if all four wheel centres of the car are inside the frame now.
  bool carInside() const;

 protected:
  void fixedUpdate() override;

 private:
  float still_ = 0.0f;
};

}  // namespace bp
