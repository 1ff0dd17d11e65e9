// Reeds–Shepp curves: the shortest ways for a car that turns no tighter than a fixed radius and
// may drive both forward and in reverse to get from one pose to another on an empty plane. A
// path is at most five pieces, each a full-lock arc turning the heading up ("L"), one turning it
// down ("R") or a straight ("S"), each driven forward or in reverse. The set here is Reeds and
// Shepp's sufficient one: the families CSC, CCC, CCCC, CCSC and CCSCC, each with its time-flips,
// reflections and backward readings (44 formulas in all); every
// candidate is driven out and kept only when it ends on the goal, so the answer is a real path.
//
// Poses are on the ground plane (x, z in metres) with `heading_rad` the direction the car faces:
// 0 faces +x, pi/2 faces +z. The pose is the point the car turns about (its rear axle's middle).
// Plain functions, no state; all of them may be called from any thread.
#pragma once

#include <vector>

namespace bp::planning {

/// A pose on the ground: position in metres, heading in radians (0 faces +x, pi/2 faces +z).
struct Pose {
  double x_m = 0.0;
  double z_m = 0.0;
  double heading_rad = 0.0;
};

/// One piece of a Reeds–Shepp path.
enum class Steer { Up, Straight, Down };

/// A piece: how it steers and its length in metres, negative when driven in reverse.
struct CurvePiece {
  Steer steer = Steer::Straight;
  double length_m = 0.0;
};

/// A whole path; `length_m` is the sum of the pieces' absolute lengths.
struct Curve {
  std::vector<CurvePiece> pieces;
  double length_m = 0.0;
};

/// Every Reeds–Shepp path from `from` to `to` for turning radius `radius_m` (> 0), shortest
/// first; verified to end on `to` (within 1 mm and 0.001 rad). About 2 µs.
std::vector<Curve> reedsSheppCurves(const Pose& from, const Pose& to, double radius_m);

/// The pose reached after driving `distance_m` (>= 0, clamped to the path) along `curve` from
/// `from` with turning radius `radius_m`; `reverse` is set when that point is driven in reverse.
Pose poseAlong(const Pose& from, const Curve& curve, double radius_m, double distance_m,
               bool* reverse = nullptr);

/// Where driving one piece of `length_m` (negative: reverse) steering `steer` takes `from`.
Pose drive(const Pose& from, Steer steer, double length_m, double radius_m);

/// `a` wrapped into [-pi, pi).
double wrapAngle(double a);

}  // namespace bp::planning
