// LevelLayout: a level as the autopilot plans it, read from the level's own objects — the car's
// start, the path indicators in the order the route lights them, the bays in the order they are
// used (their markers give each bay's middle and the way the car must face), and the colliders
// of walls, kerbs, parked cars and props as boxes on the ground. CarBody is the driven car's
// footprint, axles and steering, read from its colliders, wheels and controller tuning.
//
// Nothing here is written by hand for a level: a bay moved in the data moves the goal with it.
// What counts as an obstacle: every active, solid (not trigger) collider of the scene, and every
// crash hazard's trigger zone (AiDestroyer), that is not the car or its trailer and stands higher
// than a kerb the tyres roll over (kFloorStep_m) within the car's height; a flat slab that is wide
// for its height (a deck, a ramp, a pontoon) is ground the car drives on, not an obstacle, and so
// are the doors and boom gates of a DoorOpen, which open as the car comes. The ground is the
// level's PlayArea rectangle.
//
// Plain data read once from the live scene (main thread); keeps no pointer into it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/planning/parking_planner.h"
#include "game/gameplay/park_fit.h"

namespace bp {
class Collider;
class GameObject;
class Transform;
}  // namespace bp

namespace bp::autopilot {

/// The driven car as the planner and the driver see it.
struct CarBody {
  /// Footprint and turning radius (the radius at the lock of kPlanSpeedKmh, with a margin the
  /// driver steers in).
  planning::CarShape shape;
  /// Along the car's forward from its object's origin (metres): the rear axle's middle and the
  /// footprint's middle.
  double rearAxle_m = 0.0;
  double centre_m = 0.0;
  /// A car that pulls a trailer: along the car's forward from its object's origin, the back of
  /// the trailer as it stands hitched straight behind (metres). The bay wants the whole rig in it.
  bool trailer = false;
  double rigRear_m = 0.0;
  double wheelbase_m = 2.7;
  /// Steering lock at rest (degrees) and at highSpeedSteerAtKmh, as the controller has them.
  double maxSteer_deg = 35.0;
  double highSpeedSteer_deg = 8.0;
  double highSpeedSteerAt_kmh = 120.0;
  /// Speeds a held pedal keeps (km/h; 0: not capped).
  double parkingSpeed_kmh = 16.0;
  double parkingReverseSpeed_kmh = 8.0;

  /// Steering lock (degrees) at `speedKmh`, as CarController::steerLockAt gives it.
  double lockAt(double speedKmh) const;
};

/// The speed the turning radius of a plan is taken at (km/h).
inline constexpr double kPlanSpeedKmh = 10.0;
/// The plan turns this much wider than the car can, so the driver has steering to spare.
inline constexpr double kTurnMargin = 1.15;
/// A crash hazard's zone is planned around with this much more room on every side (metres).
inline constexpr double kHazardMargin_m = 0.3;
/// Colliders whose top stands less than this above the ground are rolled over (metres).
inline constexpr double kFloorStep_m = 0.1;

/// The car `car` (its CarController, wheels and solid colliders) and the trailer it pulls, if
/// any, standing straight behind it; empty with `error` when it has no controller or no four
/// wheels.
std::optional<CarBody> carBodyOf(const GameObject& car, std::string& error,
                                 const GameObject* trailer = nullptr);

/// The rear axle's pose of a car standing at `t` (its object's transform).
planning::Pose rearAxlePose(const CarBody& car, const Transform& t);
planning::Pose rearAxlePose(const CarBody& car, const Vec3& position, const Vec3& forward);

/// A path indicator: the box the car must drive into, and the way the route passes it.
struct RouteGate {
  std::string name;
  planning::OrientedBox box;
};

struct LayoutBay {
  std::string name;
  BayFrame frame;
};

struct Obstacle {
  /// The collider's object path, for messages.
  std::string name;
  planning::OrientedBox box;
};

struct LevelLayout {
  /// The level object's name.
  std::string level;
  /// The car's rear axle where the level puts it.
  planning::Pose start;
  /// Height of the ground the car starts on (metres).
  double groundY_m = 0.0;
  /// Indicators in the order they light up.
  std::vector<RouteGate> route;
  /// The bays to park in, in order (the level's mi_numberOfParkings first ones).
  std::vector<LayoutBay> bays;
  /// The ground rectangle (the play area), axis-aligned, and the boxes on it.
  planning::PlanningWorld world;
  /// One name per box of world.obstacles.
  std::vector<std::string> obstacleNames;
};

/// Reads `level` (the object carrying LevelData) of its scene for `car`: colliders under
/// `ignore` objects (the car, its trailer) are not obstacles. Empty with `error` naming the
/// object and field when the data cannot be planned on (no LevelData, a bay without its four
/// markers, no play area).
std::optional<LevelLayout> readLevelLayout(const GameObject& level, const CarBody& car,
                                           const std::vector<const GameObject*>& ignore,
                                           std::string& error);

/// The ground box a collider's shape covers, and the height range it spans (world metres); empty
/// for a collider kind that has no shape to read.
struct ColliderFootprint {
  planning::OrientedBox box;
  double bottomY_m = 0.0, topY_m = 0.0;
  /// The shape is a flat slab (wide for its height): ground to drive on.
  bool slab = false;
};
std::optional<ColliderFootprint> footprintOfCollider(const GameObject& object,
                                                     const Collider& collider);

}  // namespace bp::autopilot
