// The back key (Escape on desktop, the system back button on phones, B on a gamepad) and what
// it presses.
//
// BackButtonScript lives on a keep-alive object for the whole run and polls the back key every
// frame. A page says what the back key means while it is up by carrying a BackKeyAction on its
// back or close button: the key clicks the button of the most recently enabled BackKeyAction
// that is active and interactable (a pop-up over a page wins over the page). An action on an
// object without a button calls its `onBack` bindings instead (the menu page's quit prompt). With
// none (level play, whose HUD pauses on Escape itself) the key does nothing here. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_binding.h"

class BackKeyAction : public bp::Component {
 public:
  /// Called instead of a button click when set.
  bp::UiEvent<> onBack;

  static void describe(bp::TypeBuilder<BackKeyAction>& t) {
    t.field("onBack", &BackKeyAction::onBack,
            "calls made on the back key instead of clicking this object's button; empty: click it")
        .op("Trigger", &BackKeyAction::Trigger);
  }
  /// The live actions, oldest first.
  static const std::vector<BackKeyAction*>& live() { return live_; }
  /// Calls onBack, or clicks the button on this object (as a press would); false when neither
  /// can be done.
  bool Trigger();

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  static inline std::vector<BackKeyAction*> live_;
};

class BackButtonScript : public bp::Component {
 public:
  static void describe(bp::TypeBuilder<BackButtonScript>& t) {
    t.op("OnBackButtonClick", &BackButtonScript::OnBackButtonClick);
  }
  /// What the back key does: clicks the newest live BackKeyAction's button. True if one took it.
  bool OnBackButtonClick();

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  /// The listener of the run (set by hand: a copy must see the first one in its awake).
  static inline bp::LiveInstance<BackButtonScript> live_;
};

/// HelpOverlayMarker ("HelpHandlerS" in scene data): a placeholder the scenes carry for the help
/// overlay; it has no behaviour.
class HelpOverlayMarker : public bp::Component {
 public:
  static void describe(bp::TypeBuilder<HelpOverlayMarker>&) {}
};
