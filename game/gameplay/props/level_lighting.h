// LevelLighting: the light of one level (night, rain, dusk) in place of its scene's own. While
// the component is live (its level object active), the scene's sky, ambient light and fog (its
// first active RenderSettings) and its sun (its first active Light) take these values; when it
// is disabled they go back to what they were. A scene without one of them keeps the rest.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {
class Light;
class RenderSettings;
}  // namespace bp

class LevelLighting : public bp::Component {
 public:
  bp::Color ambientColor{0.42f, 0.45f, 0.52f, 1.0f};
  bp::Color skyTopColor{0.36f, 0.6f, 0.92f, 1.0f};
  bp::Color skyHorizonColor{0.78f, 0.87f, 0.96f, 1.0f};
  bool fog = false;
  bp::Color fogColor{0.78f, 0.87f, 0.96f, 1.0f};
  /// Linear fog from fogStart to fogEnd (metres).
  float fogStart = 40.0f;
  float fogEnd = 180.0f;
  bp::Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
  /// Multiplier of sunColor.
  float sunIntensity = 1.0f;
  /// 0 = no darkening, 1 = full shadow.
  float shadowStrength = 0.75f;

  static void describe(bp::TypeBuilder<LevelLighting>& t) {
    t.field("ambientColor", &LevelLighting::ambientColor,
            "this level's ambient light, in place of the scene's")
        .field("skyTopColor", &LevelLighting::skyTopColor, "this level's sky colour overhead")
        .field("skyHorizonColor", &LevelLighting::skyHorizonColor,
               "this level's sky colour at the horizon")
        .field("fog", &LevelLighting::fog, "this level has fog")
        .field("fogColor", &LevelLighting::fogColor, "colour far things fade to in this level")
        .field("fogStart", &LevelLighting::fogStart, bp::unit::m,
               "distance at which this level's fog begins")
        .field("fogEnd", &LevelLighting::fogEnd, bp::unit::m,
               "distance at which things are wholly fog")
        .field("sunColor", &LevelLighting::sunColor, "colour of the sun in this level")
        .field("sunIntensity", &LevelLighting::sunIntensity,
               "brightness of the sun, multiplies sunColor")
        .field("shadowStrength", &LevelLighting::shadowStrength, bp::unit::fraction,
               "how dark shadows are in this level (0: none, 1: black)");
  }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  struct Saved {
    bp::Color ambient, top, horizon, fogColor, sun;
    bool fog = false;
    float fogStart = 0, fogEnd = 0, intensity = 1, shadow = 0;
  };
  bp::RenderSettings* settings_ = nullptr;
  bp::Light* sun_ = nullptr;
  bp::GameObject* settingsObject_ = nullptr;
  bp::GameObject* sunObject_ = nullptr;
  Saved saved_;
};
