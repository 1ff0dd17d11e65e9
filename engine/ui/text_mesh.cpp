/*
 * Asks for the engine's font library as soon as a text mesh wakes.
 */
#include "engine/ui/text_mesh.h"

#include "engine/render/font.h"

namespace bp {

void TextMesh::awake() {
  FontLibrary::of(engine());
}

}  // namespace bp
