#include "engine/render/bitmap.h"

#include "engine/core/data_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace bp {

Bitmap::Bitmap(int width, int height, Rgba8 fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Rgba8 Bitmap::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Bitmap::set(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

void Bitmap::flipVertically() {
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_,
                     pixels_.begin() + static_cast<ptrdiff_t>(y + 1) * width_,
                     pixels_.begin() + static_cast<ptrdiff_t>(height_ - 1 - y) * width_);
}

namespace {
bool fromSurface(SDL_Surface* s, Bitmap& out, const std::string& what, std::string* error) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) {
    if (error) *error = "cannot convert picture " + what + ": " + SDL_GetError();
    return false;
  }
  out = Bitmap(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < out.height(); ++y)
    std::memcpy(&out.pixels()[static_cast<size_t>(y) * static_cast<size_t>(out.width())],
                static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(out.width()) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}
}  // namespace

bool Bitmap::load(const std::string& path, std::string* error) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    if (error) *error = "cannot read picture \"" + path + "\": " + IMG_GetError();
    return false;
  }
  return fromSurface(s, *this, "\"" + path + "\"", error);
}

bool Bitmap::decode(const void* data, size_t size, std::string* error) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    if (error) *error = std::string("not a picture: ") + IMG_GetError();
    return false;
  }
  return fromSurface(s, *this, "(downloaded)", error);
}

bool Bitmap::loadAsset(const std::string& assetDir, const std::string& name, std::string* error) {
  std::string bytes;
  const std::string why = readFileInside(assetDir, name, bytes, kMaxPictureBytes);
  if (!why.empty()) {
    if (error) *error = "picture \"" + name + "\": " + why;
    return false;
  }
  if (decode(bytes.data(), bytes.size(), error)) return true;
  if (error) *error = "picture \"" + name + "\": " + *error;
  return false;
}

bool Bitmap::savePng(const std::string& path, std::string* error) const {
  if (empty()) {
    if (error) *error = "nothing to write to \"" + path + "\": the picture is empty";
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<Rgba8*>(pixels_.data()), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = std::string("cannot make a surface: ") + SDL_GetError();
    return false;
  }
  const int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    if (error) *error = "cannot write \"" + path + "\": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace bp
