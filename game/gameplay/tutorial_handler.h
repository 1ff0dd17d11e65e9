// TutorialHandler: the first play of the game. On a fresh install (saved "sv_ipreftutorial" not
// 1) the gameplay scene opens in state Tutorial and walks the player through the controls in
// overlay steps, one per press of the overlay's step button; the press after the last step
// stores the flag and returns to "MenuScene" through the loading screen, so the tutorial pass
// never enters Gameplay. On every later visit it only starts the level: Gameplay 3 s after the
// scene's start step (GameManager::DelayInGameStart).
//
// Steps, each highlighting exactly the control its line names: a ring around the control and a
// pointer on it or beside it (as near its middle as it can be without covering a label, the
// control's own included, another control or the step panel), both placed from the control's
// rectangle on the screen as it is laid out at that moment, so they hold at every screen size; the
// named control pulses.
//   0  "Drive into the yellow box, stop and tap P to park."      P on the gear selector (finger 1)
//   1  "Tap and Hold GAS to move ahead"                          the gas pedal (finger 2)
//   2  "Tap and Hold BRAKE to Decelerate Or Reverse"             the brake pedal (finger 2)
//   3  "Tap this button to Reset the car."                       the reset button (finger 4)
// The P button keeps its size when its pulse stops.
//
// One per gameplay scene; the overlay's objects are editor-set. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
struct Rect;
class RectTransform;
class Text;
}  // namespace bp

class TutorialHandler : public bp::Component {
 public:
  /// The next step to show; 0 at the start of the tutorial.
  int mi_step = 0;
  bp::GameObject* mg_tutorialPage = nullptr;
  /// The dimming backdrop behind the overlay.
  bp::GameObject* mg_tutorialAlpha = nullptr;
  /// The panel holding the step controls.
  bp::GameObject* tutorialPannel = nullptr;
  bp::Text* mtext_instructions = nullptr;
  bp::Image* mImg_finger1 = nullptr;
  bp::Image* mImg_finger2 = nullptr;
  bp::Image* mImg_finger4 = nullptr;
  /// The park gear button, highlighted by the first step.
  bp::GameObject* mg_btnP = nullptr;
  /// The gas and brake pedals, highlighted by the second and third steps.
  bp::GameObject* mg_btnGas = nullptr;
  bp::GameObject* mg_btnBrake = nullptr;
  /// The ring drawn over the highlighted control (inside the tutorial page, above the backdrop).
  bp::Image* mImg_highlight = nullptr;
  /// The control button that pulses in the last step.
  bp::GameObject* mg_btnControl = nullptr;
  /// The acknowledgement button of the closing message.
  bp::GameObject* mg_btnOk = nullptr;

  /// Seconds from the start step to Gameplay on a visit after the tutorial.
  static constexpr float kPlayDelay = 3.0f;

  static void describe(bp::TypeBuilder<TutorialHandler>& t);

  /// Shows the next step (only hides the overlay once the tutorial is done).
  void TutorialStart();
  /// Hides the page, stores "sv_ipreftutorial" = 1, hides the backdrop.
  void EndTutorial();
  /// Hides the page.
  void RemoveTuts();
  /// The closing message with its OK button.
  void endtutorial();
  /// The control the current step highlights (nullptr: none).
  bp::GameObject* highlighted() const { return highlighted_; }
  /// The first step's line.
  static constexpr const char* kParkLine = "Drive into the yellow box, stop and tap P to park.";
  /// Overlay lines no level uses yet.
  void FuelInstruction();
  void TrafficInstructions();

 protected:
  void start() override;

 private:
  bool tutorialDone() const;
  void say(const char* line);
  /// Shows `finger` on `control` and the ring around it, and makes it pulse; the previous
  /// control stops pulsing at its own size.
  void highlight(bp::GameObject* control, bp::Image* finger);
  void stopPulse();
  /// Where the pointer of `size` pixels goes for `control` at `target` (screen pixels): as near
  /// its middle as it can be over no label, no other control and not the step panel. O(area
  /// around the control / 16 px² × the driving screen's objects), once per step.
  bp::Vec2 pointerPlace(const bp::GameObject& control, const bp::Rect& target, bp::Vec2 size) const;
  /// Moves UI object `o` so that its rectangle's centre is at `centre` (screen pixels).
  static void moveTo(bp::GameObject& o, const bp::RectTransform& rt, bp::Vec2 centre);
  /// How much the highlighted control grows at the top of its pulse.
  static constexpr float kPulseScale = 1.12f;
  /// Canvas units between the control and its ring.
  static constexpr float kRingMargin = 3.0f;
  bp::GameObject* highlighted_ = nullptr;
  bp::Vec3 highlightedScale_{1.0f};
};
