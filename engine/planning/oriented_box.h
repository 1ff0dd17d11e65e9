// OrientedBox: a rectangle on the ground plane turned by a heading, the shape the parking planner
// checks against: walls, kerbs, parked cars and props are boxes, and so is the car's footprint.
// Plain value. Coordinates are x, z in metres; the heading turns the box's length axis from +x
// toward +z, as a car's heading does.
#pragma once

namespace bp::planning {

struct OrientedBox {
  double centreX_m = 0.0;
  double centreZ_m = 0.0;
  /// Half the extent along the heading (metres).
  double halfLength_m = 0.5;
  /// Half the extent across the heading (metres).
  double halfWidth_m = 0.5;
  double heading_rad = 0.0;
};

/// True when `a` and `b` overlap (touching counts as overlap). Separating axes; about 20 ns.
bool overlaps(const OrientedBox& a, const OrientedBox& b);

/// Radius of the circle about the centre that holds the whole box (metres).
double boundingRadius(const OrientedBox& box);

}  // namespace bp::planning
