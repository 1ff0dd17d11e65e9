// TextureCache: GPU textures by name, loaded once from PNG files under the asset folder, plus a
// few textures made by code ("@white", "@checker", "@stripes", "@grid"). Internal to the
// Renderer (needs a current GL context). A missing file is logged once and drawn white.
#pragma once

#include <map>
#include <string>

#include "engine/render/bitmap.h"
#include "engine/render/gl.h"

namespace bp {

struct GpuTexture {
  GLuint id = 0;
  int width = 0;
  int height = 0;
};

/// Pictures made by code for the names above (empty bitmap for other names). Headless-safe.
Bitmap builtinTexture(const std::string& name);

class TextureCache {
 public:
  explicit TextureCache(std::string assetDir) : assetDir_(std::move(assetDir)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// Texture `name` ("" = white). Paths are relative to the asset folder.
  const GpuTexture& get(const std::string& name);
  const GpuTexture& white() { return get("@white"); }
  /// Pictures made at run time ("@net/N" names); nullptr: none.
  void setRuntimeImages(const class RuntimeImages* images) { runtime_ = images; }
  /// Uploads a bitmap as a new texture owned by the caller.
  static GpuTexture upload(const Bitmap& b, bool repeat, bool mipmaps);

 private:
  std::string assetDir_;
  const RuntimeImages* runtime_ = nullptr;
  std::map<std::string, GpuTexture, std::less<>> textures_;
};

}  // namespace bp
