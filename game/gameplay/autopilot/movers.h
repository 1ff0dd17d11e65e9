// Movers: the colliders of a level that a looping animation moves back and forth by the clock (a
// gate that slides open and shut), which no fixed plan can treat as a wall or as open ground.
// They are left out of the plan's obstacles, and the autopilot holds the car before a mover while
// it is, or will be, in the way of the stretch ahead as the car drives it (the animation is read
// ahead from its keys).
//
// Only a target of a looping Animator whose track moves its position and does not turn it is a
// mover; a door or a boom that opens once keeps the treatment of the layout. Holds pointers into
// the live scene: read once the level is open and use while it is. Main thread only.
#pragma once

#include <vector>

#include "engine/planning/oriented_box.h"

namespace bp {
class Animator;
class Collider;
class GameObject;
struct AnimationTrack;
}  // namespace bp

namespace bp::autopilot {

struct Mover {
  const Animator* animator = nullptr;
  const AnimationTrack* track = nullptr;
  /// The object the track moves, and its solid colliders (its own and those below it).
  const GameObject* target = nullptr;
  std::vector<const Collider*> colliders;

  /// The ground boxes of its colliders `seconds` from now, as the clip will have moved them.
  std::vector<planning::OrientedBox> boxesIn(double seconds) const;
};

/// The movers among the objects of `level`.
std::vector<Mover> readMovers(const GameObject& level);

}  // namespace bp::autopilot
