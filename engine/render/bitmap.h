// Bitmap: an RGBA8 picture in memory, top row first; loads and saves PNG files (SDL2_image).
// Used for textures, sprites and screenshots. Plain value; works headless.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace bp {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba8&) const = default;
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Rgba8 fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  /// Pixel at column x, row y (row 0 = top). Out-of-range reads return transparent black.
  Rgba8 at(int x, int y) const;
  void set(int x, int y, Rgba8 c);
  const std::vector<Rgba8>& pixels() const { return pixels_; }
  std::vector<Rgba8>& pixels() { return pixels_; }
  /// Mirrors the rows (GL reads the bottom row first).
  void flipVertically();
  /// The next smaller level of a mipmap chain: each side halved and rounded down (at least 1),
  /// each pixel the rounded mean of the two-by-two block it covers (of the row or column that
  /// is left when a side is already 1). An odd last row or column is left out, as the sizes of
  /// GL's levels leave it.
  Bitmap halved() const;

  /// Loads a PNG (or any format SDL2_image reads). On failure returns false and sets `error`
  /// to a line naming the file.
  bool load(const std::string& path, std::string* error = nullptr);
  /// Decodes a PNG or JPEG held in memory (a download). Any thread: touches no GL or window.
  bool decode(const void* data, size_t size, std::string* error = nullptr);
  /// Loads picture `name` named by data: a file inside `assetDir` read by the data-file rules
  /// (no "..", no link out, a regular file of at most 8 MiB, never blocking), then decoded.
  bool loadAsset(const std::string& assetDir, const std::string& name,
                 std::string* error = nullptr);
  /// Writes a PNG; false with `error` on failure. With `software`, the file carries it as its
  /// "Software" text (right after the header, where isPngBy looks). Never waits on a FIFO and
  /// writes only a regular file.
  bool savePng(const std::string& path, std::string* error = nullptr,
               std::string_view software = {}) const;
  /// True when `path` is a regular file that savePng wrote with this `software`. Reads the first
  /// bytes only, without blocking.
  static bool isPngBy(const std::string& path, std::string_view software);

 private:
  int width_ = 0, height_ = 0;
  std::vector<Rgba8> pixels_;
};

}  // namespace bp
