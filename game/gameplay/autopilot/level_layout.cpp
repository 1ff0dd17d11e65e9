/*
 * Turns the scene's game objects into the flat, ground-plane geometry the planner works on.
 * carBodyOf measures the car first, because readLevelLayout needs its rear axle to place the start
 * pose. readLevelLayout then gathers bays, route gates, the world rectangle and, once the ground
 * height is known, the obstacles. Colliders all pass through worldCorners, and gates and obstacles
 * go on through footprintOfCollider, which reduces them to an oriented box plus a height range.
 * Missing level or car data is reported through the error string and an empty optional.
 */
#include "game/gameplay/autopilot/level_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/vehicle/car_controller.h"
#include "game/gameplay/ai_destroyer.h"
#include "game/gameplay/level_data.h"
#include "game/gameplay/name_number.h"
#include "game/gameplay/path_indicator.h"
#include "game/gameplay/path_indicator_trigger.h"
#include "game/gameplay/play_area.h"
#include "game/gameplay/props/door_open.h"

namespace bp::autopilot {
namespace {

// Radians in the ground plane, counted from +x towards +z: a forward of (1, 0, 0) gives 0 and (0,
// 0, 1) gives pi/2. The planner's poses and boxes share this convention.
double headingOf(const Vec3& forward) {
  return std::atan2(static_cast<double>(forward.z), static_cast<double>(forward.x));
}

/// The corners of a collider's shape in world space (8 of a box; a sphere or capsule by the box
/// around it). Empty for a mesh collider.
std::vector<Vec3> worldCorners(const GameObject& object, const Collider& collider) {
  Vec3 half{0.0f};
  if (const auto* b = dynamic_cast<const BoxCollider*>(&collider)) {
    half = b->size * 0.5f;
  } else if (const auto* s = dynamic_cast<const SphereCollider*>(&collider)) {
    half = Vec3(s->radius);
  } else if (const auto* c = dynamic_cast<const CapsuleCollider*>(&collider)) {
    half = Vec3(c->radius);
    // The height includes the round caps, so half of it is the reach along the axis; the max keeps
    // a capsule shorter than its diameter from shrinking below its radius.
    half[std::clamp(c->direction, 0, 2)] = std::max(c->radius, c->height * 0.5f);
  } else {
    return {};
  }
  const Mat4 m = object.transform().localToWorldMatrix();
  std::vector<Vec3> out;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the sign on each axis, so 0 is the all-negative corner and 5 is +x, -y,
    // +z. The local offset goes through the full matrix, so scale and rotation are applied to it.
    const Vec3 local =
        collider.center +
        Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    out.push_back(Vec3(m * glm::vec4(local, 1.0f)));
  }
  return out;
}

// The object itself counts as well as its ancestors, so listing a root covers its whole subtree. A
// null object is under nothing.
bool isUnder(const GameObject* o, const std::vector<const GameObject*>& roots) {
  for (; o; o = o->parent())
    if (std::find(roots.begin(), roots.end(), o) != roots.end()) return true;
  return false;
}

/// The route's indicators in the order they light up: element 0 first, then the element each
/// indicator's name points at, until a name points past the array (or back at one passed).
std::vector<const PathIndicatorTrigger*> routeOrder(const PathIndicator& route) {
  std::vector<const PathIndicatorTrigger*> out;
  std::vector<bool> seen(route.script_pathArray.size(), false);
  size_t i = 0;
  // The seen flags end the walk on a loop: names leading 0, 2, 1, 2 yield elements 0, 2 and 1,
  // then stop.
  while (i < route.script_pathArray.size() && !seen[i]) {
    seen[i] = true;
    const PathIndicatorTrigger* t = route.script_pathArray[i];
    if (!t) break;
    // Added before its name is read, so the last indicator is kept even when its name holds no
    // number.
    out.push_back(t);
    const std::optional<int> next = numberInName(t->gameObject().name());
    if (!next || *next < 0) break;
    i = static_cast<size_t>(*next);
  }
  return out;
}

}  // namespace

// Steering lock falls or rises linearly with speed and stays at the high-speed value beyond
// highSpeedSteerAt_kmh. With locks of 30 and 10 degrees and a limit of 100 km/h, 50 km/h gives 20
// degrees. Reversing counts by its absolute speed, and a limit of zero or less leaves the standing
// lock in force.
double CarBody::lockAt(double speedKmh) const {
  const double t = highSpeedSteerAt_kmh > 0
                       ? std::clamp(std::abs(speedKmh) / highSpeedSteerAt_kmh, 0.0, 1.0)
                       : 0.0;
  return maxSteer_deg + (highSpeedSteer_deg - maxSteer_deg) * t;
}

// Measures the car in its own local frame, so the result does not depend on where it stands or
// faces. The trailer may be null. On failure error names the car and the cause.
std::optional<CarBody> carBodyOf(const GameObject& car, std::string& error,
                                 const GameObject* trailer) {
  const auto* c = car.getComponent<CarController>();
  if (!c) {
    error = "car \"" + car.path() + "\" has no CarController";
    return std::nullopt;
  }
  if (!c->wheelFL || !c->wheelFR || !c->wheelRL || !c->wheelRR) {
    error = "car \"" + car.path() + "\": CarController needs all four wheels";
    return std::nullopt;
  }
  const Mat4 toLocal = car.transform().worldToLocalMatrix();
  auto localOf = [&](const Vec3& world) { return Vec3(toLocal * glm::vec4(world, 1.0f)); };
  auto wheelZ = [&](const WheelCollider* w) {
    return static_cast<double>(localOf(w->gameObject().transform().position()).z);
  };
  CarBody body;
  const double front = 0.5 * (wheelZ(c->wheelFL) + wheelZ(c->wheelFR));
  // Signed distance along the car's z from its origin; it is negative when the axle lies behind
  // the origin, and rearAxlePose relies on that sign.
  body.rearAxle_m = 0.5 * (wheelZ(c->wheelRL) + wheelZ(c->wheelRR));
  body.wheelbase_m = front - body.rearAxle_m;
  // The footprint: every solid collider of the car's own body (a trailer has a body of its own).
  double minX = std::numeric_limits<double>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
  for (const Collider* col : car.getComponentsInChildren<Collider>()) {
    if (col->isTrigger) continue;
    const RigidBody* owner = col->attachedRigidbody();
    // A collider attached to no rigid body is still counted as part of the car.
    if (owner && &owner->gameObject() != &car) continue;
    for (const Vec3& w : worldCorners(col->gameObject(), *col)) {
      const Vec3 l = localOf(w);
      minX = std::min(minX, double(l.x));
      maxX = std::max(maxX, double(l.x));
      minZ = std::min(minZ, double(l.z));
      maxZ = std::max(maxZ, double(l.z));
    }
  }
  // The extents keep their inverted starting values when no collider was counted, which is what
  // minX > maxX detects. The wheelbase test also keeps the turning radius below from being zero or
  // negative through swapped axles.
  if (minX > maxX || body.wheelbase_m <= 0.1) {
    error = "car \"" + car.path() + "\": no solid collider or wheels in the wrong order";
    return std::nullopt;
  }
  // The planner's footprint is centred across the car.
  const double halfWidth = std::max(std::abs(minX), std::abs(maxX));
  body.shape.length_m = maxZ - minZ;
  // With minX at -0.9 and maxX at 1.0 the width becomes 2.0, not 1.9, so the side that reaches
  // further out is covered on both sides.
  body.shape.width_m = 2.0 * halfWidth;
  // An axle at -1.3 with the tail at -2.2 gives an overhang of 0.9 m.
  body.shape.rearOverhang_m = body.rearAxle_m - minZ;
  body.centre_m = 0.5 * (minZ + maxZ);
  // Starts at the car's own tail, so without a trailer the rig ends where the car does.
  body.rigRear_m = minZ;
  if (trailer) {
    for (const Collider* col : trailer->getComponentsInChildren<Collider>()) {
      if (col->isTrigger) continue;
      for (const Vec3& w : worldCorners(col->gameObject(), *col))
        body.rigRear_m = std::min(body.rigRear_m, double(localOf(w).z));
    }
    // A trailer counts only when it reaches more than half a metre behind the car's tail. It is
    // measured in the car's frame as it stands at this moment, so its angle to the car affects the
    // reach.
    body.trailer = body.rigRear_m < minZ - 0.5;
  }
  body.maxSteer_deg = c->maxSteerAngle;
  body.highSpeedSteer_deg = c->highSpeedSteerAngle;
  body.highSpeedSteerAt_kmh = c->highSpeedSteerAtKmh;
  body.parkingSpeed_kmh = c->parkingSpeedKmh;
  body.parkingReverseSpeed_kmh = c->parkingReverseSpeedKmh;
  const double lock = body.lockAt(kPlanSpeedKmh) * std::numbers::pi / 180.0;
  // Bicycle model: the rear axle's radius is wheelbase over the tangent of the lock. A wheelbase
  // of 2.6 m at 30 degrees gives about 4.5 m before kTurnMargin is applied. The lock is taken at
  // planning speed because it varies with speed.
  body.shape.minTurnRadius_m = body.wheelbase_m / std::tan(lock) * kTurnMargin;
  return body;
}

// The pose is that of the rear axle's middle, not of the object's origin. Forward is flattened
// first, so a car on a slope still gets a unit heading; a vertical forward falls back to +z.
planning::Pose rearAxlePose(const CarBody& car, const Vec3& position, const Vec3& forward) {
  Vec3 f{forward.x, 0.0f, forward.z};
  const float len = glm::length(f);
  f = len > 1e-6f ? f / len : Vec3(0, 0, 1);
  const Vec3 axle = position + f * static_cast<float>(car.rearAxle_m);
  return {axle.x, axle.z, headingOf(f)};
}

planning::Pose rearAxlePose(const CarBody& car, const Transform& t) {
  return rearAxlePose(car, t.position(), t.forward());
}

// Projects the corners onto the object's ground heading and the direction across it, then takes
// the extents. A tilted object therefore gets a box around its whole shadow. Shapes without
// corners, such as mesh colliders, give nothing.
std::optional<ColliderFootprint> footprintOfCollider(const GameObject& object,
                                                     const Collider& collider) {
  const std::vector<Vec3> corners = worldCorners(object, collider);
  if (corners.empty()) return std::nullopt;
  // Measured in the frame of the object's heading on the ground.
  Vec3 f = object.transform().forward();
  f.y = 0.0f;
  // An object looking straight up or down has no heading in its forward, but its up axis then lies
  // flat and supplies one. The sign hardly matters, since the box is symmetric end to end.
  if (glm::length(f) < 1e-4f) f = object.transform().up() * -1.0f, f.y = 0.0f;
  if (glm::length(f) < 1e-4f) f = Vec3(0, 0, 1);
  f = glm::normalize(f);
  const double heading = headingOf(f);
  const double ax = std::cos(heading), az = std::sin(heading);
  double minA = std::numeric_limits<double>::max(), maxA = -minA, minC = minA, maxC = -minA;
  ColliderFootprint out;
  out.bottomY_m = minA;
  out.topY_m = -minA;
  for (const Vec3& c : corners) {
    // At heading 0, a is the world x and across is the world z. The centre below is turned back
    // with the inverse of this rotation.
    const double a = c.x * ax + c.z * az, across = -c.x * az + c.z * ax;
    minA = std::min(minA, a);
    maxA = std::max(maxA, a);
    minC = std::min(minC, across);
    maxC = std::max(maxC, across);
    out.bottomY_m = std::min(out.bottomY_m, double(c.y));
    out.topY_m = std::max(out.topY_m, double(c.y));
  }
  const double midA = 0.5 * (minA + maxA), midC = 0.5 * (minC + maxC);
  out.box.centreX_m = midA * ax - midC * az;
  out.box.centreZ_m = midA * az + midC * ax;
  out.box.halfLength_m = 0.5 * (maxA - minA);
  out.box.halfWidth_m = 0.5 * (maxC - minC);
  out.box.heading_rad = heading;
  // A slab: its own thickness small against its two other sides, and at least a car wide.
  if (const auto* b = dynamic_cast<const BoxCollider*>(&collider)) {
    const Vec3 s = b->size * object.transform().lossyScale();
    std::array<float, 3> d{std::abs(s.x), std::abs(s.y), std::abs(s.z)};
    // World up seen from the object's own axes: the largest component tells which box side stands
    // vertical, so a floor modelled on its side and rotated flat is still recognised.
    const Vec3 up = glm::inverse(object.transform().rotation()) * Vec3(0, 1, 0);
    const int vertical = std::abs(up.x) > std::abs(up.y) && std::abs(up.x) > std::abs(up.z) ? 0
                         : std::abs(up.z) > std::abs(up.y)                                  ? 2
                                                                                            : 1;
    const float thick = d[static_cast<size_t>(vertical)];
    float side = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i)
      if (i != vertical) side = std::min(side, d[static_cast<size_t>(i)]);
    // A box 10 by 6 m and 0.2 m thick is a slab, since 0.2 is within a fifth of 6. A wall 10 m
    // long, 3 m high and 0.3 m deep is not, because its shorter ground side is under 4 m.
    out.slab = side >= 4.0f && thick <= 0.2f * side;
  }
  return out;
}

// Colliders at or below an object in ignore are left out of both the ground and the obstacles; the
// caller lists the car, its trailer and the movers there.
std::optional<LevelLayout> readLevelLayout(const GameObject& level, const CarBody& car,
                                           const std::vector<const GameObject*>& ignore,
                                           std::string& error) {
  const auto* data = level.getComponent<LevelData>();
  if (!data) {
    error = "level \"" + level.path() + "\" has no LevelData";
    return std::nullopt;
  }
  LevelLayout out;
  out.level = level.name();
  if (!data->mt_startPosition) {
    error = "level \"" + level.path() + "\": LevelData field \"mt_startPosition\" is empty";
    return std::nullopt;
  }
  out.start = rearAxlePose(car, *data->mt_startPosition);

  // Bays, in order.
  const int parkings = data->mi_numberOfParkings;
  // The parking count rules, not the array's length: surplus entries are ignored, while a gap
  // within the count fails the whole read. Order matters because the bay number is an index into
  // this list.
  for (int i = 0; i < parkings; ++i) {
    if (static_cast<size_t>(i) >= data->mg_parkingPathArray.size() ||
        !data->mg_parkingPathArray[static_cast<size_t>(i)]) {
      error = "level \"" + level.path() +
              "\": LevelData field \"mg_parkingPathArray\" has no bay " + std::to_string(i) +
              " for " + std::to_string(parkings) + " parkings";
      return std::nullopt;
    }
    const GameObject& bay = *data->mg_parkingPathArray[static_cast<size_t>(i)];
    const std::optional<BayFrame> frame = BayFrame::of(bay);
    if (!frame) {
      error = "level \"" + level.path() + "\": bay \"" + bay.path() +
              "\" lacks one of its four markers (FrontZone, BackZone, LeftZone, RightZone) "
              "with a BoxCollider";
      return std::nullopt;
    }
    out.bays.push_back({bay.name(), *frame});
  }

  // The route.
  if (const PathIndicator* route = level.getComponentInChildren<PathIndicator>(true)) {
    for (const PathIndicatorTrigger* t : routeOrder(*route)) {
      const auto* box = t->gameObject().getComponent<BoxCollider>();
      if (!box) continue;
      if (const auto fp = footprintOfCollider(t->gameObject(), *box))
        out.route.push_back({t->gameObject().name(), fp->box});
    }
  }

  // The ground: the play area, as the rectangle around its box.
  const PlayArea* area = level.getComponentInChildren<PlayArea>(true);
  if (!area) {
    error = "level \"" + level.path() + "\" has no PlayArea";
    return std::nullopt;
  }
  {
    const Transform& t = area->gameObject().transform();
    const Mat4 m = t.localToWorldMatrix();
    double minX = std::numeric_limits<double>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
    for (int i = 0; i < 8; ++i) {
      const Vec3 h = area->mv_size * 0.5f;
      // All eight corners are transformed, so a rotated play area yields an axis-aligned rectangle
      // that can be larger than the area itself.
      const Vec3 w = Vec3(
          m * glm::vec4((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z, 1.0f));
      minX = std::min(minX, double(w.x));
      maxX = std::max(maxX, double(w.x));
      minZ = std::min(minZ, double(w.z));
      maxZ = std::max(maxZ, double(w.z));
    }
    out.world.minX_m = minX;
    out.world.maxX_m = maxX;
    out.world.minZ_m = minZ;
    out.world.maxZ_m = maxZ;
  }

  // The ground the car starts on: the highest solid top under the start, no higher than a
  // little above the start's own height.
  std::vector<std::pair<const Collider*, ColliderFootprint>> solids;
  // Walks every root of the scene, not just the level's own tree, so surroundings outside the
  // level count too.
  for (const GameObject* root : level.scene().roots())
    for (const Collider* col : root->getComponentsInChildren<Collider>()) {
      // A crash hazard's zone is a trigger, and touching it is as bad as hitting a wall.
      const bool hazard = col->isTrigger && col->gameObject().getComponent<AiDestroyer>();
      if ((col->isTrigger && !hazard) || !col->isActiveAndEnabled() ||
          isUnder(&col->gameObject(), ignore))
        continue;
      // Colliders without a footprint, mesh colliders among them, are neither ground nor obstacle.
      if (auto fp = footprintOfCollider(col->gameObject(), *col)) {
        if (hazard) {
          // The driver strays a little from its path, and a brush of a hazard's zone costs the
          // level: the zone is kept at a distance.
          fp->slab = false;
          // Added to the half sizes, so the zone grows by the margin on each side. Clearing the
          // slab flag beforehand keeps a wide, flat zone from being skipped as floor in the
          // obstacle pass.
          fp->box.halfLength_m += kHazardMargin_m;
          fp->box.halfWidth_m += kHazardMargin_m;
        }
        solids.push_back({col, *fp});
      }
    }
  const Vec3 startAt = data->mt_startPosition->position();
  // Doors and boom gates open before the car reaches them (their trigger stands before them on
  // the way), so what they are made of is no obstacle.
  std::vector<const GameObject*> opening;
  for (const DoorOpen* d : level.getComponentsInChildren<DoorOpen>(true))
    for (const GameObject* door : {d->door1, d->door2})
      if (door) opening.push_back(door);
  out.groundY_m = -std::numeric_limits<double>::max();
  for (const auto& [col, fp] : solids) {
    // A box of 1 cm half size stands in for the start point, so the ordinary overlap test can be
    // used.
    planning::OrientedBox point{startAt.x, startAt.z, 0.01, 0.01, 0.0};
    if (fp.topY_m <= startAt.y + 0.3 && planning::overlaps(fp.box, point))
      out.groundY_m = std::max(out.groundY_m, fp.topY_m);
  }
  // With no solid found, or only one more than 5 m below, the start's own height serves as the
  // ground. This also replaces the huge negative starting value.
  if (out.groundY_m < startAt.y - 5.0) out.groundY_m = startAt.y;

  // Obstacles: the solid colliders of the whole scene the car's body would meet.
  const double carTop = out.groundY_m + 2.5;
  // Both limits hang on groundY_m, so the ground has to be settled before this pass.
  const double floorTop = out.groundY_m + kFloorStep_m;
  for (const auto& [col, fp] : solids) {
    // With the ground at 0, a beam whose underside is at 2.6 m is passed under, while one at 2.4 m
    // blocks. Tops up to kFloorStep_m are driven over, and slabs are skipped at whatever height
    // they lie.
    if (fp.slab || fp.topY_m <= floorTop || fp.bottomY_m >= carTop) continue;
    if (isUnder(&col->gameObject(), opening)) continue;
    out.world.obstacles.push_back(fp.box);
    // Kept in step with world.obstacles, so the same index names the obstacle.
    out.obstacleNames.push_back(col->gameObject().path());
  }
  return out;
}

}  // namespace bp::autopilot
