// Camera: draws the objects of the layers in its culling mask into its viewport.
//
// The view looks down the object's +Z with +Y up and +X to the right of the screen (a
// left-handed view). Cameras draw in order of `depth` (lower first); a camera that clears
// only depth draws over the ones before it, which is how a second camera puts its layers on
// top. Screen coordinates are pixels from the bottom-left corner, y up. Every query works
// headless (the screen is then 1280×720 unless a Screen is provided).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  /// Clip distances in metres.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  /// Half the vertical view height in metres (orthographic only).
  float orthographicSize = 5.0f;
  /// Bit i set = layer i is drawn. All layers by default.
  int cullingMask = -1;
  /// Layer names that replace cullingMask when given in data (resolved at awake).
  std::vector<std::string> cullingLayers;
  /// Normalised viewport (x, y, width, height) of the screen.
  Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  /// Drawing order among cameras, lower first.
  float depth = 0.0f;
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

  static void describe(TypeBuilder<Camera>& t);

  /// \name Matrices and conversions (`screen` = screen size in pixels)
  ///@{
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  /// Viewport in pixels (x, y, width, height).
  Vec4 pixelRect(const Vec2& screen) const;
  float aspect(const Vec2& screen) const;
  /// Screen pixel (x, y) and distance in front of the camera (z, metres) of a world point.
  Vec3 worldToScreenPoint(const Vec3& world, const Vec2& screen) const;
  /// The same for `n` points at once (`out[i]` for `world[i]`): the camera's matrices are
  /// worked out once instead of once a point.
  void worldToScreenPoints(const Vec3* world, int n, const Vec2& screen, Vec3* out) const;
  /// Ray from the camera through a screen pixel.
  Ray screenPointToRay(const Vec2& pixel, const Vec2& screen) const;
  /// True if layer `layer` is drawn by this camera.
  bool drawsLayer(int layer) const { return (static_cast<unsigned>(cullingMask) >> layer) & 1u; }
  ///@}

 protected:
  void awake() override;
};

/// The first active camera tagged "MainCamera", else the first active camera, else nullptr.
Camera* mainCamera(const Scene& scene);

}  // namespace bp

BP_ENUM_NAMES(bp::ClearFlags, {"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3});
