// SpeedReadout: the HUD's speedometer. Every frame it shows the speed of GameManager's current
// car on its text, in whole km/h without a sign ("7 km/h"), so a player can see the walking pace
// the car holds while parking. The text is only rewritten when the shown number changes.
//
// On the speed panel of the level HUD; without a GameManager or a car it shows "0 km/h".
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {
class Text;
}

class SpeedReadout : public bp::Component {
 public:
  /// The text the speed is written to.
  bp::Text* mtext_speed = nullptr;

  static void describe(bp::TypeBuilder<SpeedReadout>& t);

  /// The readout for a signed speed (km/h): "12 km/h", rounded to the nearest whole number.
  static std::string format(float speedKmh);

 protected:
  void start() override;
  void update() override;

 private:
  int shown_ = -1;
};
