// TextMesh: text in the world (3D text), in the object's XY plane facing -Z, blended, unlit.
// The text is laid out with the same fonts and rules as UI texts (text_layout.h).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/render/text_layout.h"

namespace bp {

class TextMesh : public Component {
 public:
  std::string text;
  /// Font name ("DejaVuSans", "DejaVuSans-Bold") or font file relative to the assets.
  std::string font = "DejaVuSans-Bold";
  /// Raster size of the glyphs in pixels (sharpness only).
  int fontSize = 64;
  /// Height of one line in metres.
  float characterSize = 0.5f;
  /// Where the object's origin sits on the text block.
  TextAnchor anchor = TextAnchor::MiddleCenter;
  /// Alignment of lines inside the block.
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Color color;

  static void describe(TypeBuilder<TextMesh>& t) {
    t.field("text", &TextMesh::text)
        .field("font", &TextMesh::font)
        .field("fontSize", &TextMesh::fontSize)
        .field("characterSize", &TextMesh::characterSize)
        .field("anchor", &TextMesh::anchor)
        .field("alignment", &TextMesh::alignment)
        .field("color", &TextMesh::color);
  }
};

}  // namespace bp
