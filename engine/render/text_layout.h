// Text layout: breaks UTF-8 text into lines inside a box, aligns them and places each glyph;
// also finds the largest font size that fits (best fit). Shared by UI texts and 3D texts.
//
// Coordinates are pixels of the font's size with y going down from the top of the box.
// Without a font (no font file found) sizes are estimated from the pixel size, so headless
// logic still runs. Cost: O(characters) per layout; best fit does O(log(sizes)) layouts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class Font;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextLayoutDef {
  /// Box size in pixels; width 0 = no wrapping, height 0 = no height limit.
  Vec2 box{0.0f};
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Multiplier of the font's line distance.
  float lineSpacing = 1.0f;
  /// Wrap words at the box width (explicit '\n' always breaks).
  bool wrap = true;
};

struct PlacedGlyph {
  char32_t codepoint = 0;
  /// Pen position: x from the box's left edge, `top` = top of its line from the box's top.
  float x = 0.0f;
  float top = 0.0f;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  /// Size of the text block (widest line, all lines).
  Vec2 size{0.0f};
  int lineCount = 0;
  float lineHeight = 0.0f;
  /// True if a line is wider than the box or the lines are taller than it.
  bool overflows = false;
};

/// Decodes UTF-8 (invalid bytes become U+FFFD).
std::u32string decodeUtf8(std::string_view text);

/// Lays out `text` with `font` (may be null: estimated metrics of `pixelSize`).
TextLayout layoutText(const Font* font, int pixelSize, std::string_view text,
                      const TextLayoutDef& def);

/// Largest size in [minSize, maxSize] whose layout does not overflow the box (minSize if none
/// fits). `fontAt(size)` returns the font at that size or nullptr.
int bestFitSize(const std::function<const Font*(int)>& fontAt, std::string_view text,
                const TextLayoutDef& def, int minSize, int maxSize);

}  // namespace bp

BP_ENUM_NAMES(bp::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
              {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6},
              {"LowerCenter", 7}, {"LowerRight", 8});
