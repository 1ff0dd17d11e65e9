// BreakTrigger: a stack of pieces (a wall, a load of crates) that breaks when the level's walking
// figure, the object named "char_anim", walks into its trigger. The first entry gives every
// piece of Body a rigid body with gravity and mass Mass (rb keeps the last one) and destroys
// each piece 7 seconds later; then, and on every later entry, the crane's Triggered() hides its
// rope. A break happens once: a second entry while the pieces fall, or after they are gone,
// only repeats the crane call, and each piece is destroyed exactly once.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"
#include "game/gameplay/props/crane_operator.h"

namespace bp {
class RigidBody;
}

class BreakTrigger : public bp::Component, public bp::TriggerListener {
 public:
  /// Name of the walking figure's object that breaks the stack.
  static constexpr const char* kBreaker = "char_anim";
  /// Seconds the loose pieces lie about before they are removed.
  static constexpr float kPieceLife = 7.0f;

  std::vector<bp::GameObject*> Body;
  /// Kilograms of each loose piece.
  int Mass = 1;
  CraneOperator* crane = nullptr;
  /// The last piece's new body; empty until the break.
  bp::RigidBody* rb = nullptr;

  static void describe(bp::TypeBuilder<BreakTrigger>& t) {
    t.field(
         "Body", &BreakTrigger::Body,
         "pieces that fall loose when the walking figure \"char_anim\" enters, removed 7 s later")
        .field("Mass", &BreakTrigger::Mass, bp::unit::kg, "mass of each loose piece")
        .field("crane", &BreakTrigger::crane, "crane whose rope is hidden when the figure enters");
  }

  void onTriggerEnter(bp::Collider& other) override;
  /// True once the stack has broken.
  bool broken() const { return broken_; }

 private:
  bp::Routine removePieces(std::vector<bp::GameObject*> pieces);
  bool broken_ = false;
};
