// Registration of the keyframe animation module's component types for scene data.
#pragma once

namespace bp {

class TypeRegistry;

/// Registers "Animator". Call once per engine, next to the other modules' registrations.
void registerAnimTypes(TypeRegistry& types);

}  // namespace bp
