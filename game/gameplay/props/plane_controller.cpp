/*
 * Sets a vehicle moving when the player's collider enters. start has to find the vehicle first; if
 * it finds none it logs an error and onTriggerEnter returns early. The path and the sound are
 * looked up on entry, each independently of the other.
 */
#include "game/gameplay/props/plane_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/gameplay/player_collider.h"
#include "game/gameplay/props/bezier_controller.h"

void PlaneController::start() {
  plane = gameObject().findInDescendants(kVehicle);
  if (!plane)
    bp::log::error("PlaneController on \"{}\": no \"{}\" below it", gameObject().path(), kVehicle);
}

void PlaneController::onTriggerEnter(bp::Collider& other) {
  if (!isPlayerCollider(other) || !plane) return;
  if (auto* path = plane->getComponent<BezierController>()) path->started = true;
  if (auto* sound = plane->getComponent<bp::AudioSource>()) sound->setEnabled(true);
}
