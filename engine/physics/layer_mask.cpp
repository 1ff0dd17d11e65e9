/*
 * Reads a layer mask from JSON as bits or as layer names, and leaves names pending until resolve()
 * gets a table to turn them into bits.
 */
#include "engine/physics/layer_mask.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bp {

uint32_t LayerMask::resolve(const LayerTable& layers) {
  if (names.empty()) return bits;
  // Pending names replace the old bits: layers 0 and 3 give 1 | 8 = 9, and names that are all
  // unknown give 0, no layer.
  uint32_t b = 0;
  for (const std::string& n : names) {
    const int i = layers.index(n);
    if (i < 0)
      log::warn("LayerMask: no layer named '{}' (add it to layers.json); it is left out", n);
    else
      b |= 1u << i;
  }
  // With the names gone, later calls return the stored bits and do not repeat the warnings.
  names.clear();
  bits = b;
  return bits;
}

std::string FieldCodec<LayerMask>::read(const nlohmann::json& j, LayerMask& out, FieldContext&) {
  // Leftover names would override a number read below once resolve() runs.
  out.names.clear();
  if (j.is_number_integer() || j.is_number_unsigned()) {
    const int64_t v = j.get<int64_t>();
    // 4294967296 is refused here, before the cast could wrap it to 0.
    if (v < -1 || v > 0xFFFFFFFFll) return "expected a layer bit mask (0..4294967295, or -1)";
    out.bits = v == -1 ? kAllLayers : static_cast<uint32_t>(v);
    return {};
  }
  if (j.is_string()) {
    out.bits = 0;
    out.names.push_back(j.get<std::string>());
    return {};
  }
  if (j.is_array()) {
    out.bits = 0;
    for (const auto& e : j) {
      if (!e.is_string()) return "expected a list of layer names such as [\"Default\", \"Ground\"]";
      out.names.push_back(e.get<std::string>());
    }
    if (out.names.empty()) out.bits = 0;
    return {};
  }
  return "expected a layer mask: a number or a list of layer names";
}

}  // namespace bp
