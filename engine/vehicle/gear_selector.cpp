/*
 * Links the live gear selector to the cars: the button registers a callback at start, and every
 * call looks up the live selector again, reads its value and passes it on as a CarController
 * shift.
 */
#include "engine/vehicle/gear_selector.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/vehicle/car_controller.h"

namespace bp {

GearSelector::~GearSelector() = default;

void GearButton::start() {
  GearSelector* s = GearSelector::live();
  if (!s) {
    log::warn("{}: GearButton found no live gear selector; gears follow only direct calls",
              gameObject().path());
    return;
  }
  s->ReferenceToGear(guard([this] { applySelectedGear(); }));
}

void GearButton::applySelectedGear() {
  GearSelector* s = GearSelector::live();
  if (!s) return;
  applyGear(s->gearValue());
}

void GearButton::applyGear(int gear) {
  // Works on a copy, so the car found on this object or its parents is never stored in cars and is
  // looked up afresh at each shift.
  std::vector<CarController*> targets = cars;
  if (targets.empty())
    if (auto* c = gameObject().getComponentInParent<CarController>()) targets.push_back(c);
  if (targets.empty()) {
    log::warn("{}: GearButton has no car to shift (set its cars field)", gameObject().path());
    return;
  }
  for (CarController* c : targets) {
    if (!c) continue;
    switch (gear) {
      case 0:
        c->shiftToFirstGear();
        break;
      case 1:
        c->shiftToNeutral();
        break;
      case 2:
        c->shiftToReverse();
        break;
      default:
        break;
    }
  }
}

}  // namespace bp
