/*
 * Runs the bridge as a state machine held in the body itself: kinematic means resting, otherwise a
 * nonzero constant force means rising and a zero one sinking. The trigger callbacks set it moving,
 * fixedUpdate stops it at a limit, and a delayed routine puts it back at its start.
 */
#include "game/gameplay/props/sinking_bridge.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/core/car_catalog.h"
#include "game/core/static_variables.h"
#include "game/gameplay/player_collider.h"

void SinkingBridge::start() {
  initialPos = transform().position();
  pz_iniziale = initialPos.y;
  body_ = gameObject().getComponent<bp::RigidBody>();
  if (!body_) {
    bp::log::error("SinkingBridge on \"{}\": the bridge has no rigid body", gameObject().path());
    return;
  }
  // Saved before the clearing below, because onTriggerExit needs this scene value to raise the
  // bridge.
  lift_ = body_->constantForce;
  body_->constantForce = bp::Vec3(0.0f);
  body_->setUseGravity(false);
  body_->setKinematic(true);  // held at its start until the car drives on
  if (CarCatalog::of(engine()).heavy(StaticVariables::of(engine()).sv_iselectedCar)) {
    body_->setMass(kHeavyMass);
    bp::log::error("container mass::{}", body_->mass);
  }
}

void SinkingBridge::onTriggerEnter(bp::Collider& other) {
  if (!body_ || !isPlayerCollider(other)) return;
  // Without this, a return pending from an earlier exit would lift the bridge back under the car.
  if (returning_) {
    stopRoutine(returning_);
    returning_ = 0;
  }
  const float y = transform().position().y;
  if (y <= max_down) return;  // already as low as it goes
  body_->setKinematic(false);
  body_->setUseGravity(true);
  body_->constantForce = bp::Vec3(0.0f);
  body_->wakeUp();
}

void SinkingBridge::onTriggerExit(bp::Collider& /*other*/) {
  if (!body_) return;
  body_->setKinematic(false);
  body_->setUseGravity(false);
  body_->constantForce = lift_;
  body_->wakeUp();
  // Each exit restarts the wait: exits at 0 s and 1.5 s give one return, at 3.5 s.
  if (returning_) stopRoutine(returning_);
  returning_ = startRoutine(returnLater());
}

bp::Routine SinkingBridge::returnLater() {
  co_await bp::WaitForSeconds{kReturnDelay};
  // Cleared first, so a later entry or exit does not try to stop a finished routine.
  returning_ = 0;
  ResetBridge();
}

void SinkingBridge::ResetBridge() {
  if (!body_) return;
  body_->setKinematic(true);
  body_->constantForce = bp::Vec3(0.0f);
  body_->setUseGravity(false);
  transform().setPosition(initialPos);
  body_->movePosition(initialPos);
}

void SinkingBridge::fixedUpdate() {
  if (!body_ || body_->isKinematic) return;
  bp::Vec3 p = transform().position();
  const bool lifting = body_->constantForce != bp::Vec3(0.0f);
  // With a start height of 3, a rising step that reaches 3.02 is set back to 3.
  if (lifting && p.y >= pz_iniziale) {
    // Back up: the lift goes off and the bridge rests at its start height.
    body_->constantForce = bp::Vec3(0.0f);
    body_->setKinematic(true);
    p.y = pz_iniziale;
    body_->movePosition(p);
  } else if (!lifting && p.y <= max_down) {
    // As low as it goes: gravity off, and it rests there.
    body_->setUseGravity(false);
    body_->setKinematic(true);
    p.y = max_down;
    body_->movePosition(p);
  }
}
