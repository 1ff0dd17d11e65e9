/*
 * Breaks a stack of pieces when the named figure enters, and tells the crane on each such entry.
 * onTriggerEnter loosens the pieces once and hands the list of those it loosened to removePieces,
 * which destroys them after a wait.
 */
#include "game/gameplay/props/break_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/props/crane_operator.h"

void BreakTrigger::onTriggerEnter(bp::Collider& other) {
  if (other.gameObject().name() != kBreaker) return;
  if (!broken_) {
    broken_ = true;
    std::vector<bp::GameObject*> pieces;
    for (bp::GameObject* piece : Body) {
      if (!piece || !scene().alive(piece) || piece->destroyPending()) continue;
      auto* body = piece->getComponent<bp::RigidBody>();
      if (!body) body = piece->addComponent<bp::RigidBody>();
      // The mass is kept at 1 kg or more: a setting of 0 or -5 gives 1.
      body->setMass(static_cast<float>(std::max(1, Mass)));
      body->setKinematic(false);
      body->setUseGravity(true);
      body->wakeUp();
      rb = body;
      pieces.push_back(piece);
    }
    startRoutine(removePieces(std::move(pieces)));
  }
  if (crane) crane->Triggered();
}

bp::Routine BreakTrigger::removePieces(std::vector<bp::GameObject*> pieces) {
  co_await bp::WaitForSeconds{kPieceLife};
  // Cleared first because it points at a body on one of the pieces about to go.
  rb = nullptr;
  for (bp::GameObject* piece : pieces)
    if (scene().alive(piece) && !piece->destroyPending()) scene().destroy(*piece);
}
