// GearSelector: what the vehicle package needs from the game's gear selector, and GearButton,
// the package's gear control that the selector drives.
//
// The game's selector (a UI component of the game) implements GearSelector and binds itself as
// the live one (GearSelector::bindLive(this) in its constructor: live while it is enabled); the
// engine never includes game code. A GearButton,
// at its start, registers a callback with the live selector; whenever the selector calls it,
// the button reads the selector's value and shifts its cars:
//   0 first forward gear (leaving neutral), 2 reverse (leaving neutral), 1 neutral; other values
//   change nothing.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "engine/vehicle/car_controller.h"

namespace bp {

class CarController;

class GearSelector : public LiveInterface<GearSelector> {
 public:
  ~GearSelector() override;
  /// Registers the callback called after every change of the selected gear (one listener; a
  /// new registration replaces the previous one).
  virtual void ReferenceToGear(std::function<void()> callback) = 0;
  /// The selected gear: 0 drive, 1 park/neutral, 2 reverse.
  virtual int gearValue() const = 0;
};

/// Gear numbers of the selector.
enum class SelectorGear { Drive = 0, Neutral = 1, Reverse = 2 };

class GearButton : public Component {
 public:
  /// Cars shifted by the selector; empty: the CarController on this object or its parents.
  std::vector<CarController*> cars;

  static void describe(TypeBuilder<GearButton>& t) {
    t.field("cars", &GearButton::cars,
            "cars the selector shifts; empty: the car on this object or its parents")
        .op("ApplySelectedGear", &GearButton::applySelectedGear);
  }

  /// Reads the live selector's value and shifts the cars (what the registered callback does).
  void applySelectedGear();
  /// Shifts the cars for selector value `gear` (0, 1, 2; others ignored).
  void applyGear(int gear);

 protected:
  void start() override;
};

}  // namespace bp
