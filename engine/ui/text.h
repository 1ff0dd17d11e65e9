// Text: a label in a UI rectangle, TrueType (DejaVu by default), with alignment, colour and
// best fit. The game assigns `text` directly.
//
// Sizes are canvas units; drawing rasterises at the canvas's pixel scale so type stays sharp.
// Best fit picks the largest size in [resizeTextMinSize, resizeTextMaxSize] at which the
// wrapped text fits the rectangle; resolvedFontSize() computes it with the real font metrics,
// headless too (estimates when no font file is found). Main thread only.
#pragma once

#include <string>

#include "engine/core/type_registry.h"
#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"

namespace bp {

class Font;

enum class FontStyle { Normal, Bold };

class Text : public Graphic {
 public:
  std::string text;
  /// Font name ("DejaVuSans") or ".ttf" file relative to the assets.
  std::string font = "DejaVuSans";
  FontStyle fontStyle = FontStyle::Normal;
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  /// Wrap at the rectangle's width (otherwise lines run on).
  bool wrap = true;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  Text() { raycastTarget = false; }
  static void describe(TypeBuilder<Text>& t);

  /// The size drawn (canvas units): fontSize, or the best fit. O(layouts of the text).
  int resolvedFontSize();
  /// Font file name with the style applied ("DejaVuSans-Bold").
  std::string fontName() const;
  /// Lays the text out at `pixelsPerUnit` (the canvas scale) in a box of `boxPixels`.
  TextLayout layout(float pixelsPerUnit, const Vec2& boxPixels, const Font** fontOut = nullptr);

  void setText(std::string value) { text = std::move(value); }
};

}  // namespace bp

BP_ENUM_NAMES(bp::FontStyle, {"Normal", 0}, {"Bold", 1});
