/*
 * Formats a Value for display by visiting it with a local functor holding one overload per
 * alternative. std::visit must be able to call it for each of them, so a type added to Value needs
 * an overload here unless it converts to an existing one.
 */
#include "engine/core/value.h"

#include <fmt/format.h>

namespace bp {

std::string describeValue(const Value& v) {
  struct V {
    std::string operator()(std::monostate) const { return "no argument"; }
    std::string operator()(int i) const { return fmt::format("int {}", i); }
    std::string operator()(float f) const { return fmt::format("float {}", f); }
    std::string operator()(bool b) const { return b ? "bool true" : "bool false"; }
    std::string operator()(const std::string& s) const { return fmt::format("text \"{}\"", s); }
    std::string operator()(const Vec3& p) const {
      return fmt::format("vector ({}, {}, {})", p.x, p.y, p.z);
    }
    std::string operator()(const Color& c) const {
      return fmt::format("colour ({}, {}, {}, {})", c.r, c.g, c.b, c.a);
    }
  };
  return std::visit(V{}, v);
}

}  // namespace bp
