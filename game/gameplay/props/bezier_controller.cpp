/*
 * Turns an animated vehicle towards its motion and removes it when its clip ends. start finds the
 * animator and the first reference point; update then compares positions frame by frame.
 */
#include "game/gameplay/props/bezier_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"

void BezierController::start() {
  lastpoint = transform().position();
  animator_ = gameObject().getComponentInParent<bp::Animator>();
  if (!animator_)
    bp::log::error("BezierController on \"{}\": no Animator moves it, so its path never ends",
                   gameObject().path());
}

void BezierController::update() {
  if (!started || ended_) return;
  if (animator_ && !animator_->enabled() && !animator_->ended()) animator_->setEnabled(true);
  t += speed * time().deltaTime;
  const bp::Vec3 here = transform().position();
  const bp::Vec3 moved = here - lastpoint;
  // The limit is on the squared distance, so 1e-10 means a move of 0.00001 m; normalising a zero
  // vector would give no valid direction.
  if (glm::dot(moved, moved) > 1e-10f) {
    const bp::Quat facing = bp::lookRotation(glm::normalize(moved));
    auto* body = gameObject().getComponent<bp::RigidBody>();
    if (body && body->isKinematic)
      body->moveRotation(facing);
    else
      transform().setRotation(facing);
  }
  lastpoint = here;
  if (animator_ && animator_->ended()) {
    // Set before the destruction so that a further update returns at the top and does not request
    // it again.
    ended_ = true;
    bp::log::info("PATH ENDED..");
    bp::GameObject* gone = gameObject().parent() ? gameObject().parent() : &gameObject();
    scene().destroy(*gone);
  }
}
