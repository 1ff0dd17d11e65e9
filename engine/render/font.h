// Font and FontLibrary: TrueType fonts (SDL2_ttf) at a pixel size, for UI texts and 3D texts.
//
// The library is an engine-wide system, created on first use by FontLibrary::of(engine) and
// owned by the engine; it opens each (file, size) once. Fonts work headless (no window is
// needed to measure or rasterise), so best-fit sizes are the same in tests and on screen.
// Font names are looked up as "<name>.ttf" in, in order: the folders of the BAYPARK_FONT_DIR
// environment variable (':'-separated), the asset folder's "fonts/", and Debian's DejaVu folder
// (package fonts-dejavu-core). A name ending in ".ttf" is a file relative to the asset folder.
// Do not call FontLibrary::of for the first time from inside an engine system's hook (it adds a
// system); the Renderer creates the library up front. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

typedef struct _TTF_Font TTF_Font;

namespace bp {

struct GlyphMetrics {
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
};

/// A glyph's coverage: `width`×`height` alpha bytes, top row first. The bitmap's left edge is
/// `left` pixels from the pen position and its top row is the line's top.
struct GlyphBitmap {
  int width = 0, height = 0, left = 0;
  std::vector<uint8_t> alpha;
};

class Font {
 public:
  Font(TTF_Font* handle, std::string file, int pixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& file() const { return file_; }
  int pixelSize() const { return pixelSize_; }
  /// Pixels above the baseline / below it (negative) / from one line to the next.
  int ascent() const;
  int descent() const;
  int lineSkip() const;
  /// Height of a line's glyph box (ascent - descent).
  int height() const;
  GlyphMetrics metrics(char32_t c) const;
  /// Horizontal advance of `c` in pixels (0 for glyphs the font lacks).
  int advance(char32_t c) const;
  int kerning(char32_t previous, char32_t c) const;
  /// Renders one glyph. Costs a rasterisation; cache the result.
  GlyphBitmap rasterize(char32_t c) const;

 private:
  TTF_Font* handle_;
  std::string file_;
  int pixelSize_;
  mutable std::map<char32_t, GlyphMetrics> metricsCache_;
};

class FontLibrary : public EngineSystem {
 public:
  explicit FontLibrary(std::vector<std::string> searchDirs);
  ~FontLibrary() override;

  /// The engine's library, added to the engine on first use.
  static FontLibrary& of(Engine& engine);

  /// Font `name` at `pixelSize` (clamped to 1..512), or nullptr (logged once per name) when no
  /// file is found.
  Font* get(std::string_view name, int pixelSize);
  /// Path of the font file for `name`, or "" if none.
  std::string findFile(std::string_view name) const;
  const std::vector<std::string>& searchDirs() const { return dirs_; }

 private:
  std::vector<std::string> dirs_;
  std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;
  std::map<std::string, std::string, std::less<>> files_;
  bool ttfReady_ = false;
};

}  // namespace bp
