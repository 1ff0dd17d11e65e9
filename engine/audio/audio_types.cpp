/*
 * Binds the scene type name "AudioSource" to the AudioSource component class.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_source.h"
#include "engine/core/type_registry.h"

namespace bp {

void registerAudioTypes(TypeRegistry& types) {
  types.add<AudioSource>("AudioSource");
}

}  // namespace bp
