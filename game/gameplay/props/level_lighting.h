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
    t.field("ambientColor", &LevelLighting::ambientColor)
        .field("skyTopColor", &LevelLighting::skyTopColor)
        .field("skyHorizonColor", &LevelLighting::skyHorizonColor)
        .field("fog", &LevelLighting::fog)
        .field("fogColor", &LevelLighting::fogColor)
        .field("fogStart", &LevelLighting::fogStart)
        .field("fogEnd", &LevelLighting::fogEnd)
        .field("sunColor", &LevelLighting::sunColor)
        .field("sunIntensity", &LevelLighting::sunIntensity)
        .field("shadowStrength", &LevelLighting::shadowStrength);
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
