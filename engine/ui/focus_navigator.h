// FocusNavigator: keyboard and gamepad play of a menu. The arrow keys or the d-pad move a focus
// between the buttons, toggles and sliders a finger could press now; Return (or Space) and the
// pad's A press the focused one through the same path a finger takes (press animation, sound,
// click). Left and right change a focused slider by a tenth of its range instead of moving.
//
// Candidates are the active, interactable selectables whose centre is not covered by anything
// else (so the page under a pop-up's scrim is skipped). A move picks the nearest candidate in
// that direction, preferring those straight ahead; with no focus yet, or after the focused one
// went away, the first key focuses `firstSelected` when it can be pressed, else the top-left
// candidate. The focus shows as `ring`, a UI object placed over the focused rectangle; a touch or
// a mouse press hides it until the next key. Put one on each menu canvas. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class GameObject;
class RectTransform;
class Selectable;
struct Rect;

class FocusNavigator : public Component {
 public:
  /// The focus ring (a child of this canvas drawn over the others); optional.
  RectTransform* ring = nullptr;
  /// Focused by the first key when it can be pressed; optional.
  Selectable* firstSelected = nullptr;
  /// Canvas units the ring reaches past the focused rectangle on each side.
  float ringPadding = 8.0f;

  /// Pointer id of the presses the navigator makes.
  static constexpr int kFocusPointer = 1001;

  static void describe(TypeBuilder<FocusNavigator>& t);

  /// The focused selectable, or nullptr.
  Selectable* focused() const { return focused_; }
  /// Moves the focus one step in `direction` (screen axes: (1, 0) right, (0, 1) up).
  void Move(const Vec2& direction);
  /// Presses the focused selectable as a finger would. False when nothing is focused.
  bool PressFocused();
  /// Focuses `s` (nullptr clears).
  void Focus(Selectable* s);

 protected:
  void update() override;
  void lateUpdate() override;
  void onDisable() override;

 private:
  bool alive(const Selectable* s);
  bool pressable(Selectable* s, Rect* rect = nullptr);
  Selectable* entry();
  Selectable* focused_ = nullptr;
  bool visible_ = false;
};

}  // namespace bp
