// Registration of the audio module's component types for scene data.
#pragma once

namespace bp {

class TypeRegistry;

/// Registers "AudioSource". Call once per engine, next to the other modules' registrations.
void registerAudioTypes(TypeRegistry& types);

}  // namespace bp
