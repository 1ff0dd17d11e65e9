// GearTogglesUI: the driving screen's gear selector — toggles of one toggle group, named after
// their gear number: "0" drive, "1" park, "2" reverse. Choosing one sets Gearval, asks the
// parking detection to check the parking when it is park (a parking is declared by selecting
// park), and calls the gear control registered by the vehicle package (bp::GearButton), which
// reads Gearval and shifts the car: 0 first gear, 1 neutral, 2 reverse.
//
// It is the vehicle package's live bp::GearSelector while enabled. Scene data wires each
// toggle's onValueChanged to the "GetActiveToggle" operation: the toggle's own value comes with
// the call, and only the toggle turned on acts, so one change is handled once (the toggle turned
// off by the group reports too). Two seconds after its start step the selector applies the gear
// it shows (a selector that starts on park therefore checks the parking then).
// GearTogglesUI::Instance points at the live selector. Main thread only.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "engine/vehicle/gear_selector.h"

namespace bp {
class ToggleGroup;
}

class GearTogglesUI : public bp::Component, public bp::GearSelector {
 public:
  static inline bp::LiveInstance<GearTogglesUI> Instance;

  /// The selector's toggles.
  bp::ToggleGroup* GearToggles = nullptr;
  /// The chosen gear: the number in the active toggle's object name (0 when not a number).
  int Gearval = 0;
  /// The listener of the car's gear control.
  std::function<void()> gearCall;

  /// Seconds after the start step at which the shown gear is applied.
  static constexpr float kFirstApplyDelay = 2.0f;

  GearTogglesUI() {
    Instance.bind(this);
    bp::GearSelector::bindLive(this);
  }
  static void describe(bp::TypeBuilder<GearTogglesUI>& t);

  /// Reads the first toggle that is on (nothing happens when none is), sets Gearval, runs the
  /// park check for park, then calls the gear control.
  void GetActiveToggle(bp::ToggleGroup* group);
  /// A toggle's value change: `isOn` true applies GearToggles, false is ignored.
  void OnToggleChanged(bool isOn);
  /// Shows gear `gear` (0 drive, 1 park, 2 reverse) and applies it, as a tap on its toggle
  /// would; a gear already shown is applied again (park checks the parking again). False when
  /// the selector has no toggle of that number.
  bool SelectGear(int gear);

  // bp::GearSelector
  void ReferenceToGear(std::function<void()> callback) override { gearCall = std::move(callback); }
  int gearValue() const override { return Gearval; }

 protected:
  void start() override;

 private:
  bp::Routine firstApply();
};
