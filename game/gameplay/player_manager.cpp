/*
 * Judges whether the car is parked and holds the switch for its controls. ParkCheck casts a ray
 * per side through castSide, which records hits in four member flags, then starts verdict, a
 * routine that waits and reads those flags back before it asks the collision handler, the path
 * indicator and the level controller in turn. The flags are not copied for the routine, so a later
 * check or reset during the wait changes what a pending verdict sees.
 */
#include "game/gameplay/player_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/static_variables.h"
#include "game/gameplay/collision_trigger_handler.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_hud.h"
#include "game/gameplay/path_indicator.h"

namespace {

// The test layer >= 0 keeps a negative layer from ever matching, whatever the two name lookups
// return.
bool onParkingLayer(const bp::LayerTable& layers, int layer) {
  const int parking = layers.index("Parking");
  const int parkingZone = layers.index("ParkingZone");
  return layer >= 0 && (layer == parking || layer == parkingZone);
}

void warn(const char* message) {
  if (LevelHud* hud = LevelHud::live()) hud->ParkBetterMessageIn(message);
}

}  // namespace

void PlayerManager::describe(bp::TypeBuilder<PlayerManager>& t) {
  t.field("layer_ignore_m_Mask", &PlayerManager::layer_ignore_m_Mask,
          "layers the four parking rays may hit")
      .field("mt_raycastOrigin_Front", &PlayerManager::mt_raycastOrigin_Front,
             "start of the front parking ray (must meet the bay's \"FrontZone\")")
      .field(
          "mt_raycastOrigin_Back", &PlayerManager::mt_raycastOrigin_Back,
          "start of the back parking ray (a trailer's RayBack child takes over when pulling one)")
      .field("mt_raycastOrigin_Right", &PlayerManager::mt_raycastOrigin_Right,
             "start of the right parking ray")
      .field("mt_raycastOrigin_Left", &PlayerManager::mt_raycastOrigin_Left,
             "start of the left parking ray")
      .op("ParkCheck", &PlayerManager::ParkCheck)
      .op("ResetParkingFlags", &PlayerManager::ResetParkingFlags)
      .op("StopCar", &PlayerManager::StopCar)
      .op("StartCar", &PlayerManager::StartCar);
}

void PlayerManager::start() {
  script_coltrig = gameObject().getComponent<CollisionTriggerHandler>();
  script_carController = gameObject().getComponent<bp::CarController>();
}

// Sets flag when the ray's hit lies on a parking layer and carries the given tag. It never writes
// false, so a miss, a wrong tag or a null origin leaves the caller's earlier value in place.
void PlayerManager::castSide(bp::Transform* origin, const bp::Vec3& direction, const char* tag,
                             bool& flag, bool logOtherLayers) {
  if (!origin) return;
  bp::QueryOptions q;
  q.maxDistance = kRayLength;
  q.layerMask = layer_ignore_m_Mask.resolve(engine().layers());
  // The ray starts at the car, so the car's own body is left out; otherwise its colliders could be
  // the first thing hit.
  q.ignoreBody = gameObject().getComponent<bp::RigidBody>();
  bp::RaycastHit hit;
  if (!bp::PhysicsWorld::of(scene()).raycast(origin->position(), direction, hit, q)) return;
  if (!hit.gameObject) return;
  if (onParkingLayer(engine().layers(), hit.gameObject->layer)) {
    if (hit.gameObject->tag == tag) flag = true;
  } else if (logOtherLayers) {
    bp::log::info("Left RayCast Hit but not ParkZone: {}", hit.gameObject->name());
  }
}

// The trailer counts only when this object is the current car and the trailer is active; without a
// RayBack child the car's own origin is used.
bp::Transform* PlayerManager::backOrigin() const {
  const GameManager* gm = GameManager::staticscript.get();
  if (gm && gm->currentTrailerBody && gm->currentCar() == &gameObject()) {
    bp::GameObject& trailer = gm->currentTrailerBody->gameObject();
    if (trailer.activeInHierarchy())
      if (bp::GameObject* origin = trailer.find(kTrailerRayBack)) return &origin->transform();
  }
  return mt_raycastOrigin_Back;
}

// A car without a controller cannot be stopped, so the game state alone decides for it.
bool PlayerManager::inPlay() const {
  if (StaticVariables::of(*this).enum_GameState != e_GameState::Gameplay) return false;
  // The pause stops the car: no parking is declared behind the pause panel.
  return !script_carController || script_carController->canControl;
}

void PlayerManager::ParkCheck() {
  if (!inPlay()) {
    bp::log::info("ParkCheck outside play ({}): ignored",
                  bp::enumName(StaticVariables::of(*this).enum_GameState));
    return;
  }
  const bp::Vec3 forward = transform().forward();
  const bp::Vec3 right = transform().right();
  castSide(mt_raycastOrigin_Front, forward, "FrontZone", mb_frontPark, false);
  bp::Transform* backFrom = backOrigin();
  // The trailer's own axis is used when its origin was chosen, since it may stand at an angle to
  // the car. A null backFrom can only equal an unset mt_raycastOrigin_Back, so it takes the first
  // branch and is never dereferenced.
  const bp::Vec3 backward = backFrom == mt_raycastOrigin_Back ? -forward : -backFrom->forward();
  castSide(backFrom, backward, "BackZone", mb_backPark, false);
  castSide(mt_raycastOrigin_Left, -right, "LeftZone", mb_leftPark, true);
  castSide(mt_raycastOrigin_Right, right, "RightZone", mb_rightPark, false);
  startRoutine(verdict());
}

// Works on local flags, so asking leaves a pending verdict untouched; the bay volume is asked
// last, and only once all four sides have matched.
bool PlayerManager::StandsInBay() {
  const bp::Vec3 forward = transform().forward();
  const bp::Vec3 right = transform().right();
  bool front = false, back = false, left = false, rightSide = false;
  castSide(mt_raycastOrigin_Front, forward, "FrontZone", front, false);
  bp::Transform* backFrom = backOrigin();
  const bp::Vec3 backward = backFrom == mt_raycastOrigin_Back ? -forward : -backFrom->forward();
  castSide(backFrom, backward, "BackZone", back, false);
  castSide(mt_raycastOrigin_Left, -right, "LeftZone", left, false);
  castSide(mt_raycastOrigin_Right, right, "RightZone", rightSide, false);
  return front && back && left && rightSide && script_coltrig && script_coltrig->ParkCheck();
}

bp::Routine PlayerManager::verdict() {
  co_await bp::WaitForSeconds{kVerdictDelay};
  // The level may have failed or ended during the second the check waits.
  if (StaticVariables::of(*this).enum_GameState != e_GameState::Gameplay) co_return;
  if (!mb_frontPark || !mb_backPark || !mb_leftPark || !mb_rightPark) {
    warn(kParkBetterMessage);
    co_return;
  }
  // A missing handler counts as outside the bay. This refusal clears the flags, while the two that
  // warn leave them as they are.
  if (!script_coltrig || !script_coltrig->ParkCheck()) {
    ResetParkingFlags();
    co_return;
  }
  // A level without a route has no indicator to pass.
  if (PathIndicator::staticscript && !PathIndicator::staticscript->CheckIfAllPathSCrossed()) {
    warn(kIndicatorsMessage);
    co_return;
  }
  GameManager* gm = GameManager::staticscript.get();
  if (!gm) co_return;
  // Lowered before the completion check: with 2 parkings left, the count already reads 1 when
  // CheckIfParkingComplete runs.
  gm->mi_numberOfParkings -= 1;
  if (gm->CheckIfParkingComplete()) gm->LevelComplete();
}

void PlayerManager::ResetParkingFlags() {
  mb_frontPark = mb_backPark = mb_leftPark = mb_rightPark = false;
}

void PlayerManager::StopCar() {
  if (script_carController) script_carController->setCanControl(false);
}

void PlayerManager::StartCar() {
  if (script_carController) script_carController->setCanControl(true);
}
