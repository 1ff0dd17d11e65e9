// Vector, rotation and colour types shared by every engine module and the game.
//
// The world is Y-up with +Z forward and +X right. A rotation of +θ about Y turns +Z toward +X;
// Euler angles are degrees applied Z first, then X, then Y (so yaw is always last).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bp {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear RGBA colour, each channel 0..1.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  bool operator==(const Color&) const = default;
  static Color lerp(const Color& x, const Color& y, float t);
};

/// Rotation from Euler angles in degrees (Z, then X, then Y).
Quat quatFromEuler(const Vec3& degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
/// The rotation that turns +Z toward `forward` with `up` kept as close to +Y as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Rotation of `degrees` about `axis` (need not be normalised).
Quat angleAxis(float degrees, const Vec3& axis);

/// Moves `current` toward `target` by at most `maxDelta`.
float moveTowards(float current, float target, float maxDelta);
/// Linear interpolation with t clamped to [0, 1].
float lerpClamped(float a, float b, float t);
/// Angle difference in degrees wrapped to (-180, 180].
float deltaAngle(float current, float target);

}  // namespace bp
