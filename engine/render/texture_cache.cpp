/*
 * Turns texture names into GL textures, creating each at its first request and keeping it until
 * the cache is destroyed. A lookup tries the stored map, then the pictures made by code, then the
 * run-time pictures, then the asset folder, and stores what it uploads. A name that yields no
 * picture is stored as a white texture, so it costs one warning and no further attempts. Upload
 * and destruction call GL, so the context must be current for both.
 */
#include "engine/render/texture_cache.h"

#include "engine/core/log.h"
#include "engine/render/runtime_images.h"

namespace bp {

Bitmap builtinTexture(const std::string& name) {
  if (name == "@white") return Bitmap(2, 2, {255, 255, 255, 255});
  if (name == "@checker") {
    Bitmap b(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Squares are 8 pixels wide: (7, 0) gives 0 and is light, (8, 0) gives 1 and is darker.
        const bool on = ((x / 8) + (y / 8)) % 2 == 0;
        b.set(x, y, on ? Rgba8{235, 235, 235, 255} : Rgba8{150, 150, 150, 255});
      }
    return b;
  }
  if (name == "@stripes") {
    Bitmap b(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Diagonal bands; moving 64 pixels adds 8 to the quotient, so its parity holds and the
        // pattern repeats without a seam.
        const bool on = ((x + y) / 8) % 2 == 0;
        b.set(x, y, on ? Rgba8{255, 210, 40, 255} : Rgba8{40, 40, 45, 255});
      }
    return b;
  }
  if (name == "@grid") {
    Bitmap b(64, 64, {200, 200, 200, 255});
    // Lines along two edges are enough: the repeated picture supplies the other two.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (x < 2 || y < 2) b.set(x, y, {120, 120, 120, 255});
    return b;
  }
  return {};
}

TextureCache::~TextureCache() {
  for (auto& [name, t] : textures_)
    gl::DeleteTextures(1, &t.id);
}

GpuTexture TextureCache::upload(const Bitmap& picture, bool repeat, bool mipmaps) {
  // GL's first row is the bottom one, so that v = 0 is the bottom of the picture.
  Bitmap b = picture;
  b.flipVertically();
  GpuTexture t;
  t.width = b.width();
  t.height = b.height();
  gl::GenTextures(1, &t.id);
  gl::BindTexture(GL_TEXTURE_2D, t.id);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 b.pixels().data());
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    // The smaller levels are made here rather than by glGenerateMipmap: a driver may make
    // them by drawing, and a software rasteriser then compiles its drawing code for the
    // format at the first texture (90 ms of a first frame on llvmpipe).
    int level = 0;
    for (Bitmap m = b; m.width() > 1 || m.height() > 1;) {
      m = m.halved();
      gl::TexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, m.width(), m.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, m.pixels().data());
    }
    // The last level uploaded: 6 for a 64×64 picture, 0 for a 1×1 one, where the loop never runs.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  } else {
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return t;
}

const GpuTexture& TextureCache::get(const std::string& name) {
  // The empty name shares the "@white" entry, and key[0] below always has a character to read.
  const std::string& key = name.empty() ? std::string("@white") : name;
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second;
  Bitmap b = builtinTexture(key);
  if (b.empty() && runtime_ && key.rfind("@net/", 0) == 0) {
    if (const Bitmap* picture = runtime_->find(key)) b = *picture;
  }
  if (b.empty()) {
    std::string error;
    if (key[0] == '@') {
      log::warn("textures: no picture made by code is called \"{}\"; drawn white", key);
      b = builtinTexture("@white");
    } else if (!b.loadAsset(assetDir_, key, &error)) {
      log::warn("textures: {} (asset folder \"{}\"); drawn white", error, assetDir_);
      b = builtinTexture("@white");
    }
  }
  // Map nodes do not move, so the returned reference survives later insertions.
  return textures_.emplace(key, upload(b, true, key != "@white")).first->second;
}

}  // namespace bp
