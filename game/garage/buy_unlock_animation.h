// BuyUnlockAnimation: makes a button breathe. One second after it is enabled (so also each time
// the button shows again), its object scales between its own size and 90 % of it (0.5 s each
// way, linear, ping-pong) for as long as it stays active; disabling it removes the running tween
// and gives the button back its size (StopTweenBtn). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tween_system.h"

class BuyUnlockAnimation : public bp::Component {
 public:
  static void describe(bp::TypeBuilder<BuyUnlockAnimation>& t);

  void StartPulse();
  void StopTweenBtn();

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  bp::TweenHandle pulse_;
  bp::Vec3 size_{1.0f};
};
