// Toggle: an on/off switch. Clicking flips it (a toggle in a group that forbids switching off
// stays on); every change calls onValueChanged with the new value (bool). `graphic` (e.g. the
// check mark) is shown while on.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_binding.h"

namespace bp {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable {
 public:
  bool isOn = true;
  /// Shown while on (its object is activated and deactivated).
  Graphic* graphic = nullptr;
  ToggleGroup* group = nullptr;
  UiEvent<bool> onValueChanged;

  static void describe(TypeBuilder<Toggle>& t);

  /// Sets the value; calls onValueChanged only when it changes (and `notify`).
  void setIsOn(bool on, bool notify = true);
  void setOn(bool on) { setIsOn(on); }
  void onPointerClick(const PointerEvent& e) override;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void showGraphic();
};

}  // namespace bp
