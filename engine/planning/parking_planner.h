// The parking planner: finds a path a car can drive from where it stands into a bay, among
// walls, kerbs, parked cars and props given as boxes on the ground. The path is forward and
// reverse stretches with gear changes between them, every point of it leaves the car's whole
// footprint clear of every box, and it ends exactly on the goal pose (facing the way the bay
// wants the car to face).
//
// How: a hybrid A* search over (x, z, heading) cells. Each step drives the car a short full-lock
// or straight arc forward or in reverse; the footprint is checked along every step. The cost is
// length, with reverse, steering and gear changes costing extra; the estimate to go is the
// shortest way around the boxes for a point (one grid search from the goal, done once). From
// nodes near the goal the search tries Reeds–Shepp curves straight to the goal pose and finishes
// on the first that stays clear.
//
// A plan is a pure function of its request: same request, same path, on any machine. A goal that
// cannot be reached plans nothing and says why (the goal pose is in a box, the start is, or no
// path was found within the search budget). Planning takes a few milliseconds to some tens of
// milliseconds on a 90 m level with a few dozen boxes; call it off the frame loop.
//
// Poses are the middle of the rear axle (the point a car turns about) on the ground plane, x and
// z in metres, heading in radians: 0 faces +x, pi/2 faces +z; steering "up" raises the heading.
//
// What the planner does not do: read levels, drive the car, pass path indicators, or pull
// trailers; it plans one start-to-bay path among fixed boxes.
#pragma once

#include <string>
#include <vector>

#include "engine/planning/oriented_box.h"
#include "engine/planning/reeds_shepp.h"

namespace bp::planning {

/// The car's shape and how tightly it turns.
struct CarShape {
  double length_m = 4.4;
  double width_m = 1.8;
  /// From the rear bumper forward to the rear axle (metres).
  double rearOverhang_m = 0.9;
  /// Smallest turning radius of the rear axle's middle at full lock (metres).
  double minTurnRadius_m = 5.0;
};

/// The ground the car may use: a rectangle and the boxes in it.
struct PlanningWorld {
  double minX_m = -45.0, maxX_m = 45.0;
  double minZ_m = -45.0, maxZ_m = 45.0;
  std::vector<OrientedBox> obstacles;
};

/// How hard to search and how to weigh a path.
struct PlannerSettings {
  /// Footprint grown by this on every side for the checks (metres).
  double clearance_m = 0.1;
  /// Cell size of the search in x and z (metres).
  double cellSize_m = 0.5;
  /// Heading cells in a full turn.
  int headingCells = 72;
  /// Arc length of one search step (metres); must be longer than a cell's diagonal.
  double stepLength_m = 1.0;
  /// Distance between footprint checks along a step or a curve (metres).
  double checkSpacing_m = 0.15;
  /// Reverse costs this many times its length.
  double reverseFactor = 1.5;
  /// Each gear change costs as much as driving this far (metres).
  double gearChangeCost_m = 3.0;
  /// Steering off centre costs this per metre driven.
  double steerCost = 0.1;
  /// Steps from this close to the goal (metres) try a Reeds–Shepp finish; farther, every 8th.
  double finishRange_m = 15.0;
  /// The search gives up after expanding this many nodes.
  int maxExpansions = 60000;
};

enum class Gear { Forward, Reverse };

/// One sampled point of a path with how the car moves through it.
struct PathPoint {
  Pose pose;
  Gear gear = Gear::Forward;
  /// 1 / turning radius (1/m); positive raises the heading, 0 straight.
  double curvature_per_m = 0.0;
  /// Distance driven from the start to here (metres).
  double distance_m = 0.0;
};

/// A stretch driven in one gear. Its first point is the last point of the stretch before.
struct PathStretch {
  Gear gear = Gear::Forward;
  std::vector<PathPoint> points;
  double length_m = 0.0;
};

enum class PlanStatus { Found, GoalBlocked, StartBlocked, NoPath };

struct PlanRequest {
  Pose start;
  Pose goal;
  CarShape car;
  PlanningWorld world;
  PlannerSettings settings;
};

struct Plan {
  PlanStatus status = PlanStatus::NoPath;
  /// Why nothing was planned, one line naming the pose or the budget; empty when found.
  std::string reason;
  std::vector<PathStretch> stretches;
  double length_m = 0.0;
  int gearChanges = 0;
  /// Nodes the search expanded (for tuning and benchmarks).
  int expansions = 0;

  bool found() const { return status == PlanStatus::Found; }
};

/// Plans a path for `request`; never throws. Cost: see the top of this header.
Plan planParking(const PlanRequest& request);

/// The car's footprint (grown by `clearance_m` on every side) when its rear axle is at `pose`.
OrientedBox footprintAt(const CarShape& car, const Pose& pose, double clearance_m = 0.0);

/// True when the footprint at `pose` stays inside the world's rectangle and off every box.
bool footprintClear(const PlanningWorld& world, const CarShape& car, const Pose& pose,
                    double clearance_m);

}  // namespace bp::planning
