// RenderSettings: the ambient light, sky and fog of a scene. The first active one of the live
// scenes applies; without one the defaults below do.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class RenderSettings : public Component {
 public:
  /// Light that reaches every surface, shadowed or not.
  Color ambientColor{0.42f, 0.45f, 0.52f, 1.0f};
  /// Sky gradient drawn by cameras that clear with Skybox.
  Color skyTopColor{0.36f, 0.6f, 0.92f, 1.0f};
  Color skyHorizonColor{0.78f, 0.87f, 0.96f, 1.0f};
  bool fog = false;
  Color fogColor{0.78f, 0.87f, 0.96f, 1.0f};
  /// Linear fog from `fogStart` to `fogEnd` metres.
  float fogStart = 40.0f;
  float fogEnd = 180.0f;

  static void describe(TypeBuilder<RenderSettings>& t) {
    t.field("ambientColor", &RenderSettings::ambientColor,
            "light that reaches every surface, shadowed or not")
        .field("skyTopColor", &RenderSettings::skyTopColor,
               "sky colour overhead, for cameras that clear with Skybox")
        .field("skyHorizonColor", &RenderSettings::skyHorizonColor, "sky colour at the horizon")
        .field("fog", &RenderSettings::fog, "the world fades into fogColor with distance")
        .field("fogColor", &RenderSettings::fogColor, "colour far things fade to")
        .field("fogStart", &RenderSettings::fogStart, unit::m, "distance at which the fog begins")
        .field("fogEnd", &RenderSettings::fogEnd, unit::m,
               "distance at which things are wholly fog");
  }
};

}  // namespace bp
