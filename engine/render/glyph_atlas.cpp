/*
 * Packs glyph bitmaps left to right into rows of one texture and remembers where each landed. A
 * call to glyph() returns the stored slot or rasterises, finds room, uploads and records the UVs;
 * the shelf cursor and slots_ must therefore change together, as reset() does.
 */
#include "engine/render/glyph_atlas.h"

#include <vector>

#include "engine/render/font.h"

namespace bp {

GlyphAtlas::GlyphAtlas() {
  gl::GenTextures(1, &texture_);
  gl::BindTexture(GL_TEXTURE_2D, texture_);
  std::vector<uint8_t> zero(static_cast<size_t>(kSize) * kSize, 0);
  // Rows are single bytes of any width, so the default alignment of 4 would misread them.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphAtlas::~GlyphAtlas() {
  gl::DeleteTextures(1, &texture_);
}

void GlyphAtlas::reset() {
  slots_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;
  ++generation_;
}

const GlyphSlot& GlyphAtlas::glyph(const Font& font, char32_t c) {
  const auto key = std::make_pair(&font, c);
  auto it = slots_.find(key);
  if (it != slots_.end()) return it->second;
  GlyphBitmap g = font.rasterize(c);
  const int pad = 1;
  // The gap keeps linear filtering from blending neighbours: a 20-pixel glyph at x 0 puts the next
  // at 21.
  if (shelfX_ + g.width + pad > kSize) {
    shelfX_ = 0;
    shelfY_ += shelfH_ + pad;
    shelfH_ = 0;
  }
  if (shelfY_ + g.height + pad > kSize) reset();
  GlyphSlot s;
  s.width = g.width;
  s.height = g.height;
  s.left = g.left;
  if (g.width > 0 && g.height > 0) {
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, g.width, g.height, GL_RED,
                      GL_UNSIGNED_BYTE, g.alpha.data());
  }
  const float k = 1.0f / static_cast<float>(kSize);
  s.uv = {static_cast<float>(shelfX_) * k, static_cast<float>(shelfY_) * k,
          static_cast<float>(shelfX_ + g.width) * k, static_cast<float>(shelfY_ + g.height) * k};
  shelfX_ += g.width + pad;
  shelfH_ = std::max(shelfH_, g.height);
  // The reference lasts until a later call resets the map.
  return slots_.emplace(key, s).first->second;
}

}  // namespace bp
