// BallSpawner: a ball that comes back once. At start-up it remembers where `ball` stands, and
// 8 seconds later it places a copy of the ball there, unturned, and destroys the first ball
// 5 seconds after that. This happens once. The copy is made from the prefab the ball was placed
// from (a ball written out in the scene cannot be copied; that is logged at start-up).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class BallSpawner : public bp::Component {
 public:
  /// Seconds before the copy appears, and then before the first ball goes.
  static constexpr float kRespawnAfter = 8.0f;
  static constexpr float kRemoveAfter = 5.0f;

  bp::GameObject* ball = nullptr;
  /// Where the ball stood at start-up (world).
  bp::Vec3 ballPosition{0.0f};

  static void describe(bp::TypeBuilder<BallSpawner>& t) {
    t.field("ball", &BallSpawner::ball,
            "ball put back once: a copy appears where it stood 8 s after the start, and the first "
            "goes 5 s later");
  }

  /// The copy, once made.
  bp::GameObject* copy() const { return copy_; }

 protected:
  void start() override;

 private:
  bp::Routine respawn();
  bp::GameObject* copy_ = nullptr;
};
