#include "engine/planning/oriented_box.h"

#include <cmath>
#include <utility>

namespace bp::planning {
namespace {

/// Half the extent of `box` projected on the unit axis (ax, az).
double projectedHalf(const OrientedBox& box, double ax, double az) {
  const double c = std::cos(box.heading_rad), s = std::sin(box.heading_rad);
  return box.halfLength_m * std::abs(c * ax + s * az) +
         box.halfWidth_m * std::abs(-s * ax + c * az);
}

}  // namespace

double boundingRadius(const OrientedBox& box) {
  // Not std::hypot: it guards against overflow at many times the cost, and this runs for every
  // footprint check.
  return std::sqrt(box.halfLength_m * box.halfLength_m + box.halfWidth_m * box.halfWidth_m);
}

bool overlaps(const OrientedBox& a, const OrientedBox& b) {
  const double dx = b.centreX_m - a.centreX_m, dz = b.centreZ_m - a.centreZ_m;
  const double reach = boundingRadius(a) + boundingRadius(b);
  if (dx * dx + dz * dz > reach * reach) return false;
  for (const OrientedBox* box : {&a, &b}) {
    const double c = std::cos(box->heading_rad), s = std::sin(box->heading_rad);
    for (const auto& [ax, az] : {std::pair{c, s}, std::pair{-s, c}}) {
      const double gap = std::abs(dx * ax + dz * az);
      if (gap > projectedHalf(a, ax, az) + projectedHalf(b, ax, az)) return false;
    }
  }
  return true;
}

}  // namespace bp::planning
