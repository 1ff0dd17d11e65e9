#include "engine/render/light.h"

#include "engine/core/transform.h"

namespace bp {

void Light::describe(TypeBuilder<Light>& t) {
  t.field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("shadows", &Light::shadows)
      .field("shadowStrength", &Light::shadowStrength)
      .field("shadowDistance", &Light::shadowDistance);
}

Vec3 Light::direction() const {
  return glm::normalize(transform().forward());
}

}  // namespace bp
