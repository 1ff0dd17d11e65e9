// Turn2D: a turn in the screen plane, by an angle counter-clockwise (y up) about a centre point.
// The UI keeps one per rectangle whose transform turns it about the screen's normal (its z
// rotation), and the 2D painter draws quads and text through one. The default turn is none and
// leaves every point where it is. Plain value; cos and sin are worked out once, when it is made.
#pragma once

#include "engine/core/math.h"

namespace bp {

class Turn2D {
 public:
  Turn2D() = default;
  /// `radians` counter-clockwise about `centre` (pixels, y up).
  Turn2D(float radians, const Vec2& centre);

  float radians() const { return radians_; }
  const Vec2& centre() const { return centre_; }
  /// True when it turns nothing (angle exactly 0).
  bool none() const { return radians_ == 0.0f; }

  /// Where `p` goes.
  Vec2 apply(const Vec2& p) const;
  /// Where `p` came from (the inverse turn).
  Vec2 undo(const Vec2& p) const;
  /// `v` turned as a direction (the centre does not matter).
  Vec2 applyToVector(const Vec2& v) const;
  /// Axis-aligned box around the turned rectangle (x, y, width, height).
  Vec4 bounds(const Vec4& rect) const;

 private:
  float radians_ = 0.0f;
  Vec2 centre_{0.0f};
  float cos_ = 1.0f, sin_ = 0.0f;
};

}  // namespace bp
