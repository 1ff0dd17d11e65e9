// Light: the scene's directional light (sun). It shines along its object's +Z; the first
// active light of the live scenes lights the world and, with shadows on, casts them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  /// Multiplier of `color`.
  float intensity = 1.0f;
  LightShadows shadows = LightShadows::Soft;
  /// 0 = no darkening, 1 = full shadow.
  float shadowStrength = 0.75f;
  /// Shadows are drawn up to this distance from the camera (metres).
  float shadowDistance = 60.0f;

  static void describe(TypeBuilder<Light>& t);

  /// World direction the light travels (unit vector).
  Vec3 direction() const;
};

}  // namespace bp

BP_ENUM_NAMES(bp::LightShadows, {"None", 0}, {"Hard", 1}, {"Soft", 2});
