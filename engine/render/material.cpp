/*
 * Keeps a material's properties in three small lists, one per kind, each searched by name. Setters
 * overwrite the entry or append a new one, so a name stays unique within its list; getters never
 * add anything and fall back to a default. The texture calls share findTexture for reading and
 * textureSlot for writing.
 */
#include "engine/render/material.h"

namespace bp {

Material::Material() {
  colors_.push_back({"_Color", Color{}});
  colors_.push_back({"_SpecColor", Color{0.2f, 0.2f, 0.2f, 1.0f}});
  colors_.push_back({"_EmissionColor", Color{0, 0, 0, 1}});
  floats_.push_back({"_Glossiness", 0.4f});
  // Scale starts at 1 and offset at 0, which leaves UVs unchanged.
  textures_.push_back({"_MainTex", "", Vec2(0.0f), Vec2(1.0f)});
}

void Material::setColor(std::string_view name, const Color& c) {
  for (auto& p : colors_)
    if (p.name == name) {
      p.value = c;
      return;
    }
  colors_.push_back({std::string(name), c});
}

Color Material::color(std::string_view name) const {
  for (const auto& p : colors_)
    if (p.name == name) return p.value;
  return Color{};
}

void Material::setFloat(std::string_view name, float v) {
  for (auto& p : floats_)
    if (p.name == name) {
      p.value = v;
      return;
    }
  floats_.push_back({std::string(name), v});
}

float Material::getFloat(std::string_view name) const {
  for (const auto& p : floats_)
    if (p.name == name) return p.value;
  return 0.0f;
}

Material::TextureProp* Material::findTexture(std::string_view name) {
  for (auto& p : textures_)
    if (p.name == name) return &p;
  return nullptr;
}

const Material::TextureProp* Material::findTexture(std::string_view name) const {
  for (const auto& p : textures_)
    if (p.name == name) return &p;
  return nullptr;
}

// Creates the slot on demand, so an offset set before its texture is kept. The reference is valid
// only until another texture property is appended.
Material::TextureProp& Material::textureSlot(std::string_view name) {
  if (TextureProp* p = findTexture(name)) return *p;
  textures_.push_back({std::string(name), "", Vec2(0.0f), Vec2(1.0f)});
  return textures_.back();
}

void Material::setTexture(std::string_view name, std::string texture) {
  textureSlot(name).texture = std::move(texture);
}

const std::string& Material::texture(std::string_view name) const {
  // A static empty string gives the returned reference something that outlives the call.
  static const std::string none;
  const TextureProp* p = findTexture(name);
  return p ? p->texture : none;
}

void Material::setTextureOffset(std::string_view name, const Vec2& offset) {
  textureSlot(name).offset = offset;
}

Vec2 Material::textureOffset(std::string_view name) const {
  const TextureProp* p = findTexture(name);
  return p ? p->offset : Vec2(0.0f);
}

void Material::setTextureScale(std::string_view name, const Vec2& scale) {
  textureSlot(name).scale = scale;
}

Vec2 Material::textureScale(std::string_view name) const {
  const TextureProp* p = findTexture(name);
  return p ? p->scale : Vec2(1.0f);
}

// The same name may exist in more than one list; one match is enough.
bool Material::hasProperty(std::string_view name) const {
  for (const auto& p : colors_)
    if (p.name == name) return true;
  for (const auto& p : floats_)
    if (p.name == name) return true;
  return findTexture(name) != nullptr;
}

}  // namespace bp
