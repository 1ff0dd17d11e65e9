/*
 * Registers the light's editable fields with their units and help texts, and derives its direction
 * from the transform.
 */
#include "engine/render/light.h"

#include "engine/core/transform.h"

namespace bp {

void Light::describe(TypeBuilder<Light>& t) {
  t.field("color", &Light::color, "colour of the light")
      .field("intensity", &Light::intensity, "brightness, multiplies color")
      .field("shadows", &Light::shadows, "None, Hard or Soft edged shadows")
      .field("shadowStrength", &Light::shadowStrength, unit::fraction,
             "how dark shadows are (0: none, 1: black)")
      .field("shadowDistance", &Light::shadowDistance, unit::m,
             "shadows are drawn up to this distance from the camera");
}

// Read from the transform on each call, so it follows rotation; normalising gives unit length for
// any non-zero forward().
Vec3 Light::direction() const {
  return glm::normalize(transform().forward());
}

}  // namespace bp
