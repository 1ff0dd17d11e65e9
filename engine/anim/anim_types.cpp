/*
 * Makes Animator available to scene data under the name "Animator".
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/animator.h"
#include "engine/core/type_registry.h"

namespace bp {

void registerAnimTypes(TypeRegistry& types) {
  types.add<Animator>("Animator");
}

}  // namespace bp
