/*
 * Makes the first entry of the player's car the point to continue from, then retires the trigger.
 * The handler receives the address of this transform, so the height corrected afterwards counts
 * too. The object is deactivated and not destroyed, which leaves that transform in place.
 */
#include "game/gameplay/save_point.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/player_collider.h"
#include "game/gameplay/save_point_handler.h"

namespace {

// Both arguments are taken by value because the routine is still running after its caller has
// returned.
bp::Routine hideLater(bp::GameObject* banner, float seconds) {
  co_await bp::WaitForSeconds{seconds};
  banner->setActive(false);
}

}  // namespace

void SavePoint::onTriggerEnter(bp::Collider& other) {
  // The flag is true while the point is still unused, so a false value is what turns later entries
  // away.
  if (!hasEntered || !isPlayerCollider(other)) return;
  if (SavePointHandler::instance) SavePointHandler::instance->LastSavePointTransform = &transform();
  bp::Vec3 p = transform().position();
  p.y = other.transform().position().y;
  transform().setPosition(p);
  mv_savedPosition = p;
  hasEntered = false;
  gameObject().setActive(false);
  const int level = StaticVariables::of(*this).sv_ilevelSelected;
  GameManager* gm = GameManager::staticscript.get();
  if ((level == 1 || level == 2) && gm && gm->checkPointText) {
    // The banner's timer runs on the controller: this object is inactive from now on.
    gm->checkPointText->setActive(true);
    gm->startRoutine(hideLater(gm->checkPointText, kBannerSeconds));
  }
}
