// RoutePlan: the drive through a level as the parking planner finds it — from where the car
// stands through each path indicator still to pass, in the route's order, into a bay, ending
// straight and centred between the bay's markers, facing the bay's arrow. One planner call per
// target, each from the pose the one before ends on; the stretches of consecutive calls in the
// same gear join into one, so the car drives through an indicator without stopping.
//
// A target that cannot be reached plans nothing after it and says which target and why ("bay 0
// \"Bay0\": the goal pose is in a box ..."). Pure functions of their arguments; a few to some
// tens of milliseconds per target.
#pragma once

#include <string>
#include <vector>

#include "engine/planning/parking_planner.h"
#include "game/gameplay/autopilot/level_layout.h"

namespace bp::autopilot {

struct RouteTarget {
  enum class Kind { Gate, Bay };
  Kind kind = Kind::Bay;
  /// Index in LevelLayout::route or LevelLayout::bays.
  int index = 0;
  /// "indicator 1 \"Route/2\"", "bay 0 \"Bay0\"".
  std::string label;
  /// Where the rear axle must be.
  planning::Pose goal;
};

struct RouteLeg {
  RouteTarget target;
  planning::Plan plan;
  /// Wall-clock time the planner took (milliseconds).
  double planMs = 0.0;
};

struct RoutePlan {
  /// One leg per target reached, in order; a failed target is the last leg.
  std::vector<RouteLeg> legs;
  /// Empty when every target was reached; else the failed target and the planner's reason.
  std::string failure;
  bool ok() const { return failure.empty(); }
  /// The legs' stretches end to end, stretches of one gear across a target joined.
  std::vector<planning::PathStretch> stretches() const;
  double planMs() const;
  double length_m() const;
};

/// The rear axle's pose with the car's footprint (a rig's with its trailer straight behind)
/// centred in `bay`, facing its arrow.
planning::Pose bayGoal(const LayoutBay& bay, const CarBody& car);

/// The rear axle's pose with the footprint centred in `gate`, facing the way across it that
/// leads from `from` on toward `next`.
planning::Pose gateGoal(const RouteGate& gate, const CarBody& car, const planning::Pose& from,
                        const planning::Pose& next);

/// Plans from `from` through the route's indicators from `firstGate` on (none when it is the
/// route's length) into bay `bay` of `layout`.
RoutePlan planRoute(const LevelLayout& layout, const CarBody& car, const planning::Pose& from,
                    size_t firstGate, size_t bay, const planning::PlannerSettings& settings = {});

}  // namespace bp::autopilot
