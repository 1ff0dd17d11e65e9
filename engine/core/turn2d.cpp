/*
 * Turns points and rectangles by moving the centre to the origin, applying the stored cosine and
 * sine, and moving back.
 */
#include "engine/core/turn2d.h"

#include <algorithm>
#include <cmath>

namespace bp {

Turn2D::Turn2D(float radians, const Vec2& centre)
    : radians_(radians), centre_(centre), cos_(std::cos(radians)), sin_(std::sin(radians)) {}

Vec2 Turn2D::applyToVector(const Vec2& v) const {
  return {cos_ * v.x - sin_ * v.y, sin_ * v.x + cos_ * v.y};
}

Vec2 Turn2D::apply(const Vec2& p) const {
  return centre_ + applyToVector(p - centre_);
}

// Uses the transposed matrix, which for a rotation is its inverse.
Vec2 Turn2D::undo(const Vec2& p) const {
  const Vec2 d = p - centre_;
  return centre_ + Vec2(cos_ * d.x + sin_ * d.y, -sin_ * d.x + cos_ * d.y);
}

// Encloses all four turned corners: a 4 by 2 rectangle turned 90 degrees gives a box about 2 by 4.
Vec4 Turn2D::bounds(const Vec4& rect) const {
  if (none()) return rect;
  const Vec2 corners[4] = {apply({rect.x, rect.y}), apply({rect.x + rect.z, rect.y}),
                           apply({rect.x, rect.y + rect.w}),
                           apply({rect.x + rect.z, rect.y + rect.w})};
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace bp
