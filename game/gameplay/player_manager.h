// PlayerManager: the parking check of the player's car, and the switch that stops and releases
// its controls.
//
// A parking is declared by selecting the park gear (GearTogglesUI; the P key selects it too) and
// counts only while the level is being played: outside the Gameplay state (before play begins,
// in the tutorial, after the level has failed or been completed) and while the car is stopped by
// the pause, ParkCheck does nothing, and a verdict that comes due outside Gameplay is dropped.
// In play, ParkCheck casts
// the car's four side rays (15 m, against layer_ignore_m_Mask) and keeps a flag per side whose
// first hit is that side's marker of a bay (a collider on the "Parking" layer — "ParkingZone" is
// taken too — tagged "FrontZone", "BackZone", "LeftZone" or "RightZone"). A car pulling a
// trailer casts its back ray from the trailer's end (the trailer's child "RayBack", looking back
// along the trailer), so the trailer must be inside the back line too. One second later the
// verdict: a car still moving or a flag missing is refused with the park-better warning and,
// under it, the reason (refusalOf in park_fit.h: which side is over its line and by how many
// centimetres, the angle off, the wrong direction, the speed), and the lines of the sides at
// fault turn red for 2 s; all four markers seen with the body outside the bay volume clears the
// flags silently; a path indicator still lit shows the indicators warning; otherwise the
// parking is accepted, its fit (offset, angle, score) goes to the level controller and the
// parking is reported to it. Every selection gives its own verdict.
//
// On each player car; only the active car's component is live, and PlayerManager::staticscript
// points at it. The car's CarController and CollisionTriggerHandler are taken at start-up.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "engine/physics/layer_mask.h"
#include "game/gameplay/park_fit.h"

namespace bp {
class CarController;
class Transform;
}  // namespace bp
class BayPaint;
class CollisionTriggerHandler;

/// The two warnings of a refused parking, as the HUD shows them.
inline constexpr const char* kParkBetterMessage =
    "Park better, you have to park inside the yellow box and follow the direction shown.";
inline constexpr const char* kIndicatorsMessage =
    "Pass through all Indicators and then park your car.";

class PlayerManager : public bp::Component {
 public:
  static inline bp::LiveInstance<PlayerManager> staticscript;

  /// Layers the four rays may hit.
  bp::LayerMask layer_ignore_m_Mask;
  /// Ray start points at the car's front, back, right and left.
  bp::Transform* mt_raycastOrigin_Front = nullptr;
  bp::Transform* mt_raycastOrigin_Back = nullptr;
  bp::Transform* mt_raycastOrigin_Right = nullptr;
  bp::Transform* mt_raycastOrigin_Left = nullptr;
  /// Parking flags: the side's ray has hit its marker.
  bool mb_frontPark = false;
  bool mb_backPark = false;
  bool mb_leftPark = false;
  bool mb_rightPark = false;
  /// Taken from the car object at start-up.
  CollisionTriggerHandler* script_coltrig = nullptr;
  bp::CarController* script_carController = nullptr;

  /// Name of the trailer's child the back ray starts from when the car pulls a trailer.
  static constexpr const char* kTrailerRayBack = "RayBack";
  /// Length of the four rays (metres).
  static constexpr float kRayLength = 15.0f;
  /// Seconds from a park check to its verdict.
  static constexpr float kVerdictDelay = 1.0f;

  PlayerManager() { staticscript.bind(this); }
  static void describe(bp::TypeBuilder<PlayerManager>& t);

  /// In play, casts the four rays (a ray only ever sets its flag) and starts the verdict 1 s
  /// later; outside play it does nothing.
  void ParkCheck();
  /// Clears the four parking flags.
  void ResetParkingFlags();
  /// Park checks made in play so far (each selection of P).
  int parkChecks() const { return parkChecks_; }
  /// The facts a verdict given now would stand on, with fresh flags: what each ray meets now,
  /// the car's speed, the bay volume and where the car stands in the active bay. Casts the
  /// rays; changes no flag.
  ParkFacts FactsNow();
  /// Whether the car stands in a bay now, as a verdict with fresh flags would find it: each
  /// side's ray sees its marker (the markers stand on the painted lines, so a car over a line
  /// does not) and the body is inside the bay volume. Its speed is not looked at.
  bool StandsInBay();
  /// Whether selecting P now would be accepted if the car stayed as it is: in play, the
  /// verdict's own rule (refusalOf) finds nothing wrong with FactsNow — standing in the bay and
  /// standing still — and every path indicator has been passed.
  bool WouldBeAccepted();
  /// The facts of the last park check (flags, what each ray met, where the car stood in the
  /// bay), with the speed and the bay volume as the verdict found them.
  const ParkFacts& lastFacts() const { return facts_; }
  /// The message of a refused parking: the park-better warning, then the reason on a line of
  /// its own.
  static std::string refusalMessage(const ParkRefusal& refusal);
  /// The bay to park in now (the level's active bay), or nullptr.
  static bp::GameObject* activeBay();
  /// Where the four rays start and the way the car's nose points.
  CarProbe probe() const;

  /// Inputs no longer drive the car (it brakes to a stop).
  void StopCar();
  /// Inputs drive the car again.
  void StartCar();

 protected:
  void start() override;

 private:
  /// True while a parking may be declared: the state is Gameplay and the car is not stopped.
  bool inPlay() const;
  /// Where the back ray starts: the end of the trailer this car pulls in the level (its
  /// kTrailerRayBack child), else mt_raycastOrigin_Back. Never null when that is set.
  bp::Transform* backOrigin() const;
  bp::Routine verdict();
  /// Casts one side's ray; sets `flag` when it meets the side's marker first. Returns what it
  /// met.
  RayMet castSide(bp::Transform* origin, const bp::Vec3& direction, const char* tag, bool& flag,
                  bool logOtherLayers);
  ParkFacts facts_;
  bp::GameObject* checkedBay_ = nullptr;
  int parkChecks_ = 0;
};
