// LayerMask: a set of the engine's 32 layers, as used by ray casts and collision filtering.
//
// In scene data a mask is either a number (the bit set) or a list of layer names:
//   "layer_ignore_m_Mask": ["ParkingZone", "Default"]
// Names are resolved against the engine's LayerTable when the mask is first used (field readers
// have no engine at hand); unknown names are logged once, then skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"

namespace bp {

class LayerTable;

/// Every layer.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// Index of the built-in layer that default ray casts skip.
inline constexpr int kIgnoreRaycastLayer = 2;
/// What ray casts hit by default: every layer but "Ignore Raycast".
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct LayerMask {
  uint32_t bits = kAllLayers;
  /// Layer names still to resolve (from scene data).
  std::vector<std::string> names;

  LayerMask() = default;
  explicit LayerMask(uint32_t b) : bits(b) {}
  /// The bit set, resolving names against `layers` on first use.
  uint32_t resolve(const LayerTable& layers);
  bool contains(const LayerTable& layers, int layer) {
    return layer >= 0 && layer < 32 && (resolve(layers) >> layer) & 1u;
  }
};

template <>
struct FieldCodec<LayerMask> {
  static std::string read(const nlohmann::json& j, LayerMask& out, FieldContext& ctx);
};
template <>
struct FieldText<LayerMask> {
  static std::string kind(const TypeRegistry&) { return "layers (bits or names)"; }
  static std::string text(const LayerMask& m) {
    if (m.names.empty()) return fmt::format("{:#x}", m.bits);
    return FieldText<std::vector<std::string>>::text(m.names);
  }
};

}  // namespace bp
