/*
 * Judges whether the player's car is parked: four rays look for the bay's markers, the car's
 * stance is measured against the bay, and a delayed routine accepts or refuses. ParkCheck fills
 * facts_ and the mb_ flags, then starts verdict, which adds speed and bay volume after the wait
 * and turns to the HUD and BayPaint or to GameManager. FactsNow gathers the same facts into a
 * local value, so StandsInBay and WouldBeAccepted can ask without disturbing a waiting verdict.
 * Verdicts that overlap share facts_, checkedBay_ and the flags.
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
#include "game/gameplay/bay_paint.h"
#include "game/gameplay/collision_trigger_handler.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_hud.h"
#include "game/gameplay/path_indicator.h"

namespace {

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

// Either lookup may find nothing, and the users test for it: without the trigger handler inVolume
// stays false, without the controller the speed counts as 0.
void PlayerManager::start() {
  script_coltrig = gameObject().getComponent<CollisionTriggerHandler>();
  script_carController = gameObject().getComponent<bp::CarController>();
}

// Sets flag when the first hit is this side's marker and otherwise leaves it as it was, so a true
// flag survives a later miss. A missing origin, no hit and a hit without an object all count as
// Nothing.
RayMet PlayerManager::castSide(bp::Transform* origin, const bp::Vec3& direction, const char* tag,
                               bool& flag, bool logOtherLayers) {
  if (!origin) return RayMet::Nothing;
  bp::QueryOptions q;
  q.maxDistance = kRayLength;
  q.layerMask = layer_ignore_m_Mask.resolve(engine().layers());
  // The rays start at the car itself, so its own body is left out of the query; otherwise its
  // colliders could be the first hit.
  q.ignoreBody = gameObject().getComponent<bp::RigidBody>();
  bp::RaycastHit hit;
  if (!bp::PhysicsWorld::of(scene()).raycast(origin->position(), direction, hit, q))
    return RayMet::Nothing;
  if (!hit.gameObject) return RayMet::Nothing;
  if (onParkingLayer(engine().layers(), hit.gameObject->layer)) {
    if (hit.gameObject->tag == tag) {
      flag = true;
      return RayMet::OwnMarker;
    }
    return RayMet::OtherMarker;
  }
  if (logOtherLayers)
    bp::log::info("Left RayCast Hit but not ParkZone: {}", hit.gameObject->name());
  return RayMet::Obstacle;
}

// The trailer counts when it is active and this object is the level's current car. A trailer
// without a RayBack child falls back to the car's own origin.
bp::Transform* PlayerManager::backOrigin() const {
  const GameManager* gm = GameManager::staticscript.get();
  if (gm && gm->currentTrailerBody && gm->currentCar() == &gameObject()) {
    bp::GameObject& trailer = gm->currentTrailerBody->gameObject();
    if (trailer.activeInHierarchy())
      if (bp::GameObject* origin = trailer.find(kTrailerRayBack)) return &origin->transform();
  }
  return mt_raycastOrigin_Back;
}

bool PlayerManager::inPlay() const {
  if (StaticVariables::of(*this).enum_GameState != e_GameState::Gameplay) return false;
  // The pause stops the car: no parking is declared behind the pause panel.
  return !script_carController || script_carController->canControl;
}

CarProbe PlayerManager::probe() const {
  CarProbe p;
  p.forward = transform().forward();
  const bp::Vec3 at = transform().position();
  auto where = [&](const bp::Transform* t) { return t ? t->position() : at; };
  p.origin[static_cast<int>(BaySide::Front)] = where(mt_raycastOrigin_Front);
  p.origin[static_cast<int>(BaySide::Back)] = where(backOrigin());
  p.origin[static_cast<int>(BaySide::Left)] = where(mt_raycastOrigin_Left);
  p.origin[static_cast<int>(BaySide::Right)] = where(mt_raycastOrigin_Right);
  return p;
}

bp::GameObject* PlayerManager::activeBay() {
  const GameManager* gm = GameManager::staticscript.get();
  if (!gm) return nullptr;
  for (bp::GameObject* bay : gm->mg_parkingSpots)
    if (bay && bay->activeInHierarchy()) return bay;
  return nullptr;
}

std::string PlayerManager::refusalMessage(const ParkRefusal& refusal) {
  return std::string(kParkBetterMessage) + "\n" + refusal.reason;
}

void PlayerManager::ParkCheck() {
  if (!inPlay()) {
    bp::log::info("ParkCheck outside play ({}): ignored",
                  bp::enumName(StaticVariables::of(*this).enum_GameState));
    return;
  }
  ++parkChecks_;
  const bp::Vec3 forward = transform().forward();
  const bp::Vec3 right = transform().right();
  // The facts start afresh but the mb_ flags do not: a side seen by an earlier check still counts
  // as seen until ResetParkingFlags runs.
  facts_ = ParkFacts{};
  auto& met = facts_.met;
  met[0] = castSide(mt_raycastOrigin_Front, forward, "FrontZone", mb_frontPark, false);
  bp::Transform* backFrom = backOrigin();
  // A trailer can stand at an angle to the car, so its ray follows the trailer's own axis instead
  // of the car's.
  const bp::Vec3 backward = backFrom == mt_raycastOrigin_Back ? -forward : -backFrom->forward();
  met[1] = castSide(backFrom, backward, "BackZone", mb_backPark, false);
  met[2] = castSide(mt_raycastOrigin_Left, -right, "LeftZone", mb_leftPark, true);
  met[3] = castSide(mt_raycastOrigin_Right, right, "RightZone", mb_rightPark, false);
  checkedBay_ = activeBay();
  if (checkedBay_)
    if (auto frame = BayFrame::of(*checkedBay_)) measure(*frame, probe(), facts_);
  // Checks at 0 s and 0.4 s give verdicts at about 1 s and 1.4 s, and the first of them already
  // reads the facts the second check wrote.
  startRoutine(verdict());
}

// The hits go into f.seen, not the mb_ flags, so nothing remembered from earlier checks counts
// here. With the left ray's logging off, repeated calls do not fill the log.
ParkFacts PlayerManager::FactsNow() {
  const bp::Vec3 forward = transform().forward();
  const bp::Vec3 right = transform().right();
  ParkFacts f;
  auto& met = f.met;
  auto& seen = f.seen;
  met[0] = castSide(mt_raycastOrigin_Front, forward, "FrontZone", seen[0], false);
  bp::Transform* backFrom = backOrigin();
  const bp::Vec3 backward = backFrom == mt_raycastOrigin_Back ? -forward : -backFrom->forward();
  met[1] = castSide(backFrom, backward, "BackZone", seen[1], false);
  met[2] = castSide(mt_raycastOrigin_Left, -right, "LeftZone", seen[2], false);
  met[3] = castSide(mt_raycastOrigin_Right, right, "RightZone", seen[3], false);
  f.speedKmh = script_carController ? script_carController->speed() * 3.6f : 0.0f;
  f.inVolume = script_coltrig && script_coltrig->ParkCheck();
  if (bp::GameObject* bay = activeBay())
    if (auto frame = BayFrame::of(*bay)) measure(*frame, probe(), f);
  return f;
}

bool PlayerManager::StandsInBay() {
  const ParkFacts f = FactsNow();
  return f.seen[0] && f.seen[1] && f.seen[2] && f.seen[3] && f.inVolume;
}

// The state and route tests come first, so no rays are cast outside play or while an indicator
// remains. A refusal with an empty reason is still a refusal: the optional is tested, not its
// text.
bool PlayerManager::WouldBeAccepted() {
  if (!inPlay()) return false;
  if (PathIndicator::staticscript && !PathIndicator::staticscript->CheckIfAllPathSCrossed())
    return false;
  return !refusalOf(FactsNow());
}

bp::Routine PlayerManager::verdict() {
  co_await bp::WaitForSeconds{kVerdictDelay};
  // The level may have failed or ended during the second the check waits.
  if (StaticVariables::of(*this).enum_GameState != e_GameState::Gameplay) co_return;
  // Flags, speed and volume are read after the wait, while the ray hits date from the check. A car
  // rolling at the check but at rest now is judged with speed 0; 0.5 m/s would give 1.8 km/h.
  facts_.seen = {mb_frontPark, mb_backPark, mb_leftPark, mb_rightPark};
  facts_.speedKmh = script_carController ? script_carController->speed() * 3.6f : 0.0f;
  facts_.inVolume = script_coltrig && script_coltrig->ParkCheck();
  // An earlier verdict may have moved the level on to its next bay: judge against that one.
  if (bp::GameObject* bay = activeBay(); bay && bay != checkedBay_) {
    checkedBay_ = bay;
    // What the rays met belonged to the previous bay, so it is dropped, and the position is
    // measured again against the new one.
    facts_.met.fill(RayMet::Nothing);
    if (auto frame = BayFrame::of(*bay)) measure(*frame, probe(), facts_);
  }
  if (auto refusal = refusalOf(facts_)) {
    const bool allSeen = mb_frontPark && mb_backPark && mb_leftPark && mb_rightPark;
    // Every marker seen with the body off the bay's middle: the flags start again.
    if (allSeen && !facts_.inVolume) ResetParkingFlags();
    // That one is silent: the markers are all seen, so no line is at fault.
    if (refusal->reason.empty()) co_return;
    bp::log::info("Parking refused: {}", refusal->reason);
    warn(refusalMessage(*refusal).c_str());
    if (bp::GameObject* bay = activeBay())
      if (auto* paint = bay->getComponent<BayPaint>()) paint->ShowFault(refusal->failing);
    co_return;
  }
  // A level without a route has no indicator to pass.
  if (PathIndicator::staticscript && !PathIndicator::staticscript->CheckIfAllPathSCrossed()) {
    warn(kIndicatorsMessage);
    co_return;
  }
  GameManager* gm = GameManager::staticscript.get();
  if (!gm) co_return;
  const ParkFit fit = fitOf(facts_);
  bp::log::info("Parking accepted: {:.0f} cm off the middle, {:.1f} degrees, fit {}", fit.offsetCm,
                fit.angleDeg, fit.score);
  // The fit is stored and the count lowered before the completion test: with one parking left, the
  // count is already 0 when CheckIfParkingComplete runs.
  gm->RecordFit(fit);
  gm->mi_numberOfParkings -= 1;
  if (gm->CheckIfParkingComplete()) gm->LevelComplete();
}

void PlayerManager::ResetParkingFlags() {
  mb_frontPark = mb_backPark = mb_leftPark = mb_rightPark = false;
}

// Taking control away also makes inPlay false, so new park checks are ignored; a verdict already
// waiting tests the game state alone and still falls due.
void PlayerManager::StopCar() {
  if (script_carController) script_carController->setCanControl(false);
}

void PlayerManager::StartCar() {
  if (script_carController) script_carController->setCanControl(true);
}
