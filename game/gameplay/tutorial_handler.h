// TutorialHandler: the first play of the game. On a fresh install (saved "sv_ipreftutorial" not
// 1) the gameplay scene opens in state Tutorial and walks the player through the controls in
// overlay steps, one per press of the overlay's step button; the press after the last step
// stores the flag and returns to "MenuScene" through the loading screen, so the tutorial pass
// never enters Gameplay. On every later visit it only starts the level: Gameplay 3 s after the
// scene's start step (GameManager::DelayInGameStart).
//
// One per gameplay scene; the overlay's objects are editor-set. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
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
  /// A driving button the tutorial highlights.
  bp::GameObject* mg_btnP = nullptr;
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
  /// Overlay lines no level uses yet.
  void FuelInstruction();
  void TrafficInstructions();

 protected:
  void start() override;

 private:
  bool tutorialDone() const;
  void say(const char* line);
};
