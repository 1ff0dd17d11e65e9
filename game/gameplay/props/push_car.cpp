/*
 * Switches a set of animators on and off together. Both directions go through enableAll, which
 * skips empty entries and handles several animators on one object.
 */
#include "game/gameplay/props/push_car.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/gameplay/player_collider.h"

void PushCar::enableAll(bool on) {
  for (bp::GameObject* o : animObjs)
    if (o)
      for (bp::Animator* a : o->getComponents<bp::Animator>())
        a->setEnabled(on);
}

void PushCar::AnimFalse() {
  enableAll(false);
}

void PushCar::onTriggerEnter(bp::Collider& other) {
  if (!isPlayerCollider(other)) return;
  bp::log::info("enable animaton");
  enableAll(true);
}
