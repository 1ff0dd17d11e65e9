// The one rule by which level components recognise the player's car in their triggers: the
// entering collider's object, or the object of the body it belongs to, is tagged "Player".
#pragma once

#include <string_view>

namespace bp {
class Collider;
}

/// Tag of the player's car body.
inline constexpr std::string_view kPlayerTag = "Player";

/// True if `collider` belongs to the player's car. O(1).
bool isPlayerCollider(const bp::Collider& collider);
