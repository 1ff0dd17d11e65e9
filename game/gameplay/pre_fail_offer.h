// PreFailOffer: the pre-fail page — the offer to continue from the last save point by watching a
// rewarded video. From its first start-up a bar drains (0.15 of its length per second of game
// time, so it is empty after about 6.7 s); when it is empty, or the player declines, the level
// fails 0.3 s later. A watched video restores the car at the save point and hides the page.
//
// The countdown is a routine of the page: hiding the page ends it, and showing the page again
// later does not restart it (a second crash finds the bar where it stopped and the player has to
// choose). PreFailOffer::Instance points at the page once it has started. Main thread only.
//
// Scene data names it "PreLf" (its registered type; `baypark types` shows both names).
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
}

class PreFailOffer : public bp::Component {
 public:
  static inline bp::LiveInstance<PreFailOffer> Instance;

  /// Remaining share of the decision time, 1 down to 0.
  float countTimer = 0.0f;
  /// The draining bar (a filled image).
  bp::Image* fillBar = nullptr;
  /// The countdown is running.
  bool isShowing = false;

  /// Share of the bar drained per second of game time.
  static constexpr float kDrainPerSecond = 0.15f;
  /// Seconds from the exit to the level's failure.
  static constexpr float kExitDelay = 0.3f;

  PreFailOffer() { Instance.bind(this); }
  static void describe(bp::TypeBuilder<PreFailOffer>& t);

  /// The continue button: asks for a rewarded video; a watched one restores the car.
  void ContinueGame();
  /// The exit button and the bar's end: the level fails 0.3 s later.
  void ExitGame();
  /// The delayed part of ExitGame.
  void CallExit();
  /// Continue without a video (no button uses it).
  void TestContinueGame();

 protected:
  void start() override;

 private:
  bp::Routine countdown();
  void hidePage();
};
