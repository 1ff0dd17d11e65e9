/*
 * Turns a font name and a pixel size into an open SDL_ttf handle, then measures and renders single
 * glyphs through it. FontLibrary::get resolves the name with findFile, remembers the path in
 * files_ and keeps the opened Font in fonts_, so the pointers it returns stay valid until the
 * library is destroyed. Glyph metrics are cached per Font, while rasterize does its work again on
 * each call.
 */
#include "engine/render/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace bp {

Font::Font(TTF_Font* handle, std::string file, int pixelSize)
    : handle_(handle), file_(std::move(file)), pixelSize_(pixelSize) {}

// The Font owns the handle it was given, so nothing else may close it.
Font::~Font() {
  TTF_CloseFont(handle_);
}

int Font::ascent() const {
  return TTF_FontAscent(handle_);
}
int Font::descent() const {
  return TTF_FontDescent(handle_);
}
int Font::lineSkip() const {
  return TTF_FontLineSkip(handle_);
}
int Font::height() const {
  return TTF_FontHeight(handle_);
}

GlyphMetrics Font::metrics(char32_t c) const {
  auto it = metricsCache_.find(c);
  if (it != metricsCache_.end()) return it->second;
  GlyphMetrics m;
  // A failed lookup is reset to zeros and cached like a success, so it is not tried again.
  if (TTF_GlyphMetrics32(handle_, static_cast<Uint32>(c), &m.minX, &m.maxX, &m.minY, &m.maxY,
                         &m.advance) != 0)
    m = GlyphMetrics{};
  metricsCache_[c] = m;
  return m;
}

int Font::advance(char32_t c) const {
  return metrics(c).advance;
}

int Font::kerning(char32_t previous, char32_t c) const {
  return TTF_GetFontKerningSizeGlyphs32(handle_, static_cast<Uint32>(previous),
                                        static_cast<Uint32>(c));
}

GlyphBitmap Font::rasterize(char32_t c) const {
  GlyphBitmap out;
  SDL_Surface* s =
      TTF_RenderGlyph32_Blended(handle_, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
  if (!s) return out;
  // RGBA32 fixes the byte order in memory as R, G, B, A on either endianness, which is why the
  // copy below reads byte 3 of each pixel.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return out;
  out.width = rgba->w;
  out.height = rgba->h;
  // Only a glyph reaching left of the pen gives a negative offset: minX -2 gives -2, minX 3 gives
  // 0.
  out.left = std::min(0, metrics(c).minX);
  out.alpha.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  SDL_LockSurface(rgba);
  for (int y = 0; y < out.height; ++y) {
    // Rows are stepped by pitch, since SDL may pad them beyond width * 4 bytes.
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < out.width; ++x)
      out.alpha[static_cast<size_t>(y * out.width + x)] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

FontLibrary::FontLibrary(std::vector<std::string> searchDirs) : dirs_(std::move(searchDirs)) {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) log::error("fonts: TTF_Init failed: {}", TTF_GetError());
}

FontLibrary::~FontLibrary() {
  // Fonts must close before TTF_Quit; left to the member destructors, they would close after it.
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
}

FontLibrary& FontLibrary::of(Engine& engine) {
  if (FontLibrary* lib = engine.service<FontLibrary>()) return *lib;
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("BAYPARK_FONT_DIR")) {
    std::string all = env;
    size_t start = 0;
    // Empty parts are skipped: "a::b" yields "a" and "b". The last part ends at all.size(), and
    // start then passes it, ending the loop.
    while (start <= all.size()) {
      const size_t end = std::min(all.find(':', start), all.size());
      if (end > start) dirs.push_back(all.substr(start, end - start));
      start = end + 1;
    }
  }
  dirs.push_back(engine.assetPath("fonts"));
  dirs.push_back("/usr/share/fonts/truetype/dejavu");
  return engine.addSystem(std::make_unique<FontLibrary>(std::move(dirs)));
}

std::string FontLibrary::findFile(std::string_view name) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (name.size() > 4 && name.substr(name.size() - 4) == ".ttf") {
    if (fs::exists(fs::path(name), ec)) return std::string(name);
    for (const std::string& d : dirs_) {
      // For a search folder "x/fonts", the name "ui/a.ttf" is tried as "x/ui/a.ttf".
      const fs::path p = fs::path(d).parent_path() / name;  // relative to the asset folder
      if (fs::exists(p, ec)) return p.string();
    }
    return {};
  }
  for (const std::string& d : dirs_) {
    const fs::path p = fs::path(d) / (std::string(name) + ".ttf");
    if (fs::exists(p, ec)) return p.string();
  }
  return {};
}

Font* FontLibrary::get(std::string_view name, int pixelSize) {
  if (!ttfReady_) return nullptr;
  // Clamping comes before the key is built, so requests for 600 and 512 share one Font.
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto fileIt = files_.find(name);
  if (fileIt == files_.end()) {
    std::string file = findFile(name);
    if (file.empty()) {
      std::string dirs;
      for (const auto& d : dirs_)
        dirs += (dirs.empty() ? "" : ", ") + d;
      log::warn(
          "fonts: no file for font \"{}\" in {} (install fonts-dejavu-core or set "
          "BAYPARK_FONT_DIR); texts use estimated sizes",
          name, dirs);
    }
    // An empty path is stored too, which keeps a missing font from being searched for and logged
    // again.
    fileIt = files_.emplace(std::string(name), std::move(file)).first;
  }
  if (fileIt->second.empty()) return nullptr;
  auto key = std::make_pair(fileIt->second, pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  TTF_Font* f = TTF_OpenFont(fileIt->second.c_str(), pixelSize);
  if (!f) {
    log::error("fonts: cannot open \"{}\": {}", fileIt->second, TTF_GetError());
    // Clearing the path marks the name as unusable, so later calls return nullptr at the check
    // above for every size not tried again.
    fileIt->second.clear();
    return nullptr;
  }
  TTF_SetFontKerning(f, 1);
  auto font = std::make_unique<Font>(f, fileIt->second, pixelSize);
  Font* raw = font.get();
  fonts_.emplace(key, std::move(font));
  return raw;
}

}  // namespace bp
