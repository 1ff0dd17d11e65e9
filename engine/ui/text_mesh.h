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
        .field("text", &TextMesh::text, "words shown in the world")
        .field("font", &TextMesh::font,
               "font name (\"DejaVuSans-Bold\") or .ttf file under the assets")
        .field("fontSize", &TextMesh::fontSize, unit::px,
               "size the glyphs are rasterised at (sharpness, not the size in the world)")
        .field("characterSize", &TextMesh::characterSize, unit::m,
               "height of one line in the world")
        .field("anchor", &TextMesh::anchor, "where the object's origin sits on the text block")
        .field("alignment", &TextMesh::alignment, "how the lines line up inside the block")
        .field("sortingOrder", &TextMesh::sortingOrder,
               "world sprites and texts with a higher order draw over lower ones");
  }

 protected:
  /// Creates the engine's font library between frames (see Canvas::awake).
  void awake() override;
};

}  // namespace bp
