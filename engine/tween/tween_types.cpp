/*
 * Makes TweenPlayer known under the type name that scene data uses.
 */
#include "engine/tween/tween_types.h"

#include "engine/core/type_registry.h"
#include "engine/tween/tween_player.h"

namespace bp {

void registerTweenTypes(TypeRegistry& types) {
  types.add<TweenPlayer>("TweenPlayer");
}

}  // namespace bp
