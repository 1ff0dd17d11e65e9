// Material: the named properties a renderer draws with, reachable by game code by name:
//
//   renderer->material().setColor("_Color", {1, 0, 0, 1});
//   renderer->material().setTextureOffset("_MainTex", {t * 0.5f, 0});   // scrolling road marks
//
// Properties the renderer reads: "_Color" (albedo tint, alpha for transparent materials),
// "_SpecColor" (specular colour), "_EmissionColor" (light the surface gives off, e.g. lamps),
// "_Glossiness" (0..1 float), "_MainTex" (texture name with offset and scale). Other names
// are stored and returned but not drawn. Each renderer owns its material; copies are
// independent. Setting a property costs a short linear search (a handful of entries).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace bp {

/// How a material is blended and lit.
enum class BlendMode { Opaque, Transparent };

class Material {
 public:
  Material();

  /// \name Colours (unknown names read as white)
  ///@{
  void setColor(std::string_view name, const Color& c);
  Color color(std::string_view name) const;
  ///@}

  /// \name Floats (unknown names read as 0)
  ///@{
  void setFloat(std::string_view name, float v);
  float getFloat(std::string_view name) const;
  ///@}

  /// \name Textures by name ("" = none), with offset and scale of their UVs
  ///@{
  void setTexture(std::string_view name, std::string texture);
  const std::string& texture(std::string_view name) const;
  void setTextureOffset(std::string_view name, const Vec2& offset);
  Vec2 textureOffset(std::string_view name) const;
  void setTextureScale(std::string_view name, const Vec2& scale);
  Vec2 textureScale(std::string_view name) const;
  ///@}

  /// True if a property of that name was ever set (or is one of the defaults).
  bool hasProperty(std::string_view name) const;

  BlendMode blend = BlendMode::Opaque;
  /// Drawn without lighting or shadows (signs, lamps, sprites).
  bool unlit = false;

 private:
  struct ColorProp {
    std::string name;
    Color value;
  };
  struct FloatProp {
    std::string name;
    float value;
  };
  struct TextureProp {
    std::string name;
    std::string texture;
    Vec2 offset{0.0f};
    Vec2 scale{1.0f};
  };
  TextureProp* findTexture(std::string_view name);
  const TextureProp* findTexture(std::string_view name) const;
  TextureProp& textureSlot(std::string_view name);
  std::vector<ColorProp> colors_;
  std::vector<FloatProp> floats_;
  std::vector<TextureProp> textures_;
};

}  // namespace bp
