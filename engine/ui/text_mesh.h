// TextMesh: text in the world (3D text) in the object's XY plane facing -Z, blended and
// unlit, laid out with the same fonts and rules as UI texts. A Graphic (fades with tweens).
#pragma once

#include <string>

#include "engine/core/type_registry.h"
#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"

namespace bp {

class TextMesh : public Graphic {
 public:
  std::string text;
  /// Font name ("DejaVuSans-Bold") or ".ttf" file relative to the assets.
  std::string font = "DejaVuSans-Bold";
  /// Raster size of the glyphs in pixels (sharpness only).
  int fontSize = 64;
  /// Height of one line in metres.
  float characterSize = 0.5f;
  /// Where the object's origin sits on the text block.
  TextAnchor anchor = TextAnchor::MiddleCenter;
  /// Alignment of the lines inside the block.
  TextAnchor alignment = TextAnchor::MiddleCenter;
  int sortingOrder = 0;

  static void describe(TypeBuilder<TextMesh>& t) {
    t.inherit<Graphic>()
        .field("text", &TextMesh::text)
        .field("font", &TextMesh::font)
        .field("fontSize", &TextMesh::fontSize)
        .field("characterSize", &TextMesh::characterSize)
        .field("anchor", &TextMesh::anchor)
        .field("alignment", &TextMesh::alignment)
        .field("sortingOrder", &TextMesh::sortingOrder);
  }

 protected:
  /// Creates the engine's font library between frames (see Canvas::awake).
  void awake() override;
};

}  // namespace bp
