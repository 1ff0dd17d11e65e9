// Registration of the tween module's component types for scene data.
#pragma once

namespace bp {

class TypeRegistry;

/// Registers "TweenPlayer". Call once per engine, next to the other modules' registrations.
void registerTweenTypes(TypeRegistry& types);

}  // namespace bp
