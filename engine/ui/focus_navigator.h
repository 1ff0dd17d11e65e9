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
//
// Several navigators may be enabled at once (a pop-up's over its screen's): only the one drawn on
// top moves and presses (the highest canvas sorting order, then the later in the hierarchy, as
// the canvases draw), the others wait until it goes; so a pop-up that opens under another one
// waits for it. A `modal` one belongs to a pop-up or an advert: while it is enabled the screens
// under it take no keys at all, and their own key handlers ask keysBlocked() before they act
// (the back key, the garage's and carousel's keys, driving). Put it on the pop-up's root object,
// so that it is enabled exactly while the pop-up shows.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class Engine;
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
  /// A pop-up's navigator: the screens under it take no keys while it is enabled.
  bool modal = false;
  /// Focuses `firstSelected` (ring shown) as soon as it can be pressed after the navigator is
  /// enabled, so one Return presses it (an advert's close button, a panel's main action).
  bool focusFirstOnOpen = false;

  /// Pointer id of the presses the navigator makes.
  static constexpr int kFocusPointer = 1001;

  ~FocusNavigator() override;

  static void describe(TypeBuilder<FocusNavigator>& t);

  /// The focused selectable, or nullptr.
  Selectable* focused() const { return focused_; }
  /// Moves the focus one step in `direction` (screen axes: (1, 0) right, (0, 1) up).
  void Move(const Vec2& direction);
  /// Presses the focused selectable as a finger would. False when nothing is focused.
  bool PressFocused();
  /// Focuses `s` (nullptr clears).
  void Focus(Selectable* s);
  /// True when this navigator is the one that takes the keys (the one drawn on top).
  bool takesKeys() const;

  /// True when a modal navigator drawn over the one whose pop-up holds `object` (or any
  /// modal navigator, when no pop-up holds it) is enabled: a pop-up or an advert covers the
  /// screen `object` belongs to, so its keys must do nothing. Also true for the rest of the
  /// frame in which a pop-up closed: the key that closed it is not pressed again beneath.
  static bool keysBlocked(const GameObject& object);

 protected:
  void update() override;
  void lateUpdate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  bool alive(const Selectable* s);
  bool pressable(Selectable* s, Rect* rect = nullptr);
  Selectable* entry();
  /// True when enabled navigator `a` is drawn over enabled navigator `b` (indices of enabled_).
  static bool above(size_t a, size_t b);
  Selectable* focused_ = nullptr;
  bool visible_ = false;
  /// focusFirstOnOpen: still waiting for `firstSelected` to become pressable.
  bool openPending_ = false;
  /// Frame in which it was last enabled.
  int64_t enabledFrame_ = -1;
  /// Enabled navigators, oldest first.
  static inline std::vector<FocusNavigator*> enabled_;
  /// Frame in which the last modal navigator was disabled.
  static inline int64_t modalClosedFrame_ = -1;
  static inline const Engine* modalClosedIn_ = nullptr;
  /// The navigator whose closing is recorded: its destruction forgets the record, so a later
  /// engine at the same address never takes that frame as one a pop-up closed in.
  static inline const FocusNavigator* modalClosedBy_ = nullptr;
};

}  // namespace bp
