// ToggleGroup: keeps at most one of its toggles on (exactly one unless allowSwitchOff).
// Toggles join it through their `group` field; turning one on turns the others off.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {

class Toggle;

class ToggleGroup : public Component {
 public:
  /// Lets the player turn the last toggle off (no toggle on).
  bool allowSwitchOff = false;

  static void describe(TypeBuilder<ToggleGroup>& t) {
    t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff,
            "the player may turn the last toggle off, leaving none on");
  }

  /// Active toggles of the group, in the order they joined.
  std::vector<Toggle*> activeToggles() const;
  /// The first toggle that is on, or nullptr.
  Toggle* firstOn() const;
  bool anyOn() const { return firstOn() != nullptr; }

  /// \name Toggle side
  ///@{
  void add(Toggle& t);
  void remove(Toggle& t);
  /// `t` was turned on: turn the others off.
  void notifyOn(Toggle& t);
  /// Makes sure one toggle is on when switching off is not allowed.
  void ensureValid();
  ///@}

 private:
  std::vector<Toggle*> toggles_;
};

}  // namespace bp
