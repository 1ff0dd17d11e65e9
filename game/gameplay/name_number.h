// Numbers written as object names: path indicators name the index of the next indicator, gear
// toggles their gear. Only a plain decimal integer counts ("7", "-1"; not "7a", " 7" or "").
#pragma once

#include <optional>
#include <string_view>

/// The decimal integer `name` spells, or nothing.
std::optional<int> numberInName(std::string_view name);
