// GlyphAtlas: one GPU texture (single channel) holding rasterised glyphs of every font and
// size in use, packed in shelves. Internal to the Renderer. When the atlas is full it starts
// over (generation() changes, so cached text meshes rebuild).
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "engine/core/math.h"
#include "engine/render/gl.h"

namespace bp {

class Font;

struct GlyphSlot {
  /// UV rectangle (u0, v0 at the top-left, u1, v1 bottom-right) and pixel size.
  Vec4 uv{0.0f};
  int width = 0, height = 0, left = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kSize = 2048;
  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  /// The glyph's slot, rasterising and uploading it on first use.
  const GlyphSlot& glyph(const Font& font, char32_t c);
  GLuint texture() const { return texture_; }
  uint32_t generation() const { return generation_; }

 private:
  void reset();
  GLuint texture_ = 0;
  std::map<std::pair<const Font*, char32_t>, GlyphSlot> slots_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace bp
