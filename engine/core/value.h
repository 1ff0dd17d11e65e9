// Value: the one argument a named operation may take when scene data, a button binding, a
// tween callback or a delayed call invokes it by name.
#pragma once

#include <string>
#include <variant>

#include "engine/core/math.h"

namespace bp {

using Value = std::variant<std::monostate, int, float, bool, std::string, Vec3, Color>;

/// Short description of a value for log lines, e.g. `int 3` or `text "Home"`.
std::string describeValue(const Value& v);

}  // namespace bp
