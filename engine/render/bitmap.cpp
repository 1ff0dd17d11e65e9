/*
 * Holds RGBA pixels in one row-by-row array and moves them to and from picture files through SDL
 * surfaces. Every loading route ends in one conversion step that brings any source format to the
 * same four-byte layout. Saving encodes the PNG fully in memory, optionally splices in a text
 * chunk naming the software, and only then opens the target. The check for who wrote a file
 * rebuilds the same chunk and compares bytes, so the writer and the check must keep agreeing on
 * its content and position.
 */
#include "engine/render/bitmap.h"

#include "engine/core/data_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bp {

namespace {

// Bitwise CRC-32 as PNG chunks use it. The term 0u - (crc & 1u) is all ones when the low bit is
// set and zero otherwise, so the polynomial is applied without a branch.
uint32_t crc32Of(const unsigned char* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void putBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((v >> shift) & 0xFF);
}

// The PNG signature and a whole IHDR chunk: where the "Software" text chunk goes.
constexpr size_t kHeaderBytes = 8 + 8 + 13 + 4;
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// A tEXt chunk "Software" = `software`.
std::string softwareChunk(std::string_view software) {
  std::string body = "tEXtSoftware";
  // Appended on its own because a zero byte inside the literal would end the string there. It
  // separates the keyword from the text.
  body += '\0';
  body += software;
  std::string chunk;
  // PNG's length field leaves out the four type bytes, while the checksum below covers them. For
  // "Baypark" the body is 4 + 8 + 1 + 7 = 20 bytes, the length says 16 and the whole chunk takes
  // 28.
  putBigEndian(chunk, static_cast<uint32_t>(body.size() - 4));
  chunk += body;
  putBigEndian(chunk, crc32Of(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
  return chunk;
}

// An SDL_RWops that appends what is written to a string.
SDL_RWops* stringWriter(std::string& out) {
  // The string must outlive the returned stream, which keeps only a pointer to it. The stream
  // frees itself in its close callback.
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* c) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    const auto size =
        static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    // Only "where am I" (at the end, where every write goes) is answered.
    if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return size;
    if (whence == RW_SEEK_SET && offset == size) return size;
    return SDL_SetError("a PNG being written cannot seek");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
    static_cast<std::string*>(c->hidden.unknown.data1)
        ->append(static_cast<const char*>(p), size * num);
    // SDL2 counts whole objects here, not bytes; returning fewer than num would signal a failed
    // write.
    return num;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

}  // namespace

// Negative sides become 0. The pixel count reads the clamped members, which works because width_
// and height_ are declared before pixels_.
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

// Swaps row pairs from the outside in; with 5 rows, 0 swaps with 4 and 1 with 3, while row 2
// stays.
void Bitmap::flipVertically() {
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_,
                     pixels_.begin() + static_cast<ptrdiff_t>(y + 1) * width_,
                     pixels_.begin() + static_cast<ptrdiff_t>(height_ - 1 - y) * width_);
}

Bitmap Bitmap::halved() const {
  if (empty()) return {};
  const int w = std::max(width_ / 2, 1), h = std::max(height_ / 2, 1);
  // Source columns and rows per output pixel: two, or one along a side that is already 1.
  const int sx = width_ > 1 ? 2 : 1, sy = height_ > 1 ? 2 : 1;
  // A 5x3 picture gives 2x1 with n = 4: output pixel 1 averages columns 2 and 3 of rows 0 and 1,
  // and column 4 and row 2 are not read. A 1x4 picture gives 1x2 with n = 2.
  const int n = sx * sy;
  Bitmap out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < sy; ++j) {
        const Rgba8* row = &pixels_[static_cast<size_t>(y * sy + j) * static_cast<size_t>(width_)];
        for (int i = 0; i < sx; ++i) {
          const Rgba8 p = row[x * sx + i];
          r += p.r;
          g += p.g;
          b += p.b;
          a += p.a;
        }
      }
      // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4 = 3, where plain
      // division would give 2.
      auto mean = [n](int sum) { return static_cast<uint8_t>((sum + n / 2) / n); };
      out.pixels_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {
          mean(r), mean(g), mean(b), mean(a)};
    }
  return out;
}

namespace {
// Takes ownership of the surface and frees it on success and failure alike. The output is left as
// it was when the conversion fails.
bool fromSurface(SDL_Surface* s, Bitmap& out, const std::string& what, std::string* error) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) {
    if (error) *error = "cannot convert picture " + what + ": " + SDL_GetError();
    return false;
  }
  out = Bitmap(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may be larger than width * 4.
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
  // SDL takes the size as an int, so it is capped before the cast. The 1 passed to IMG_Load_RW
  // makes it close the stream even when decoding fails.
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

bool Bitmap::savePng(const std::string& path, std::string* error, std::string_view software) const {
  if (empty()) {
    if (error) *error = "nothing to write to \"" + path + "\": the picture is empty";
    return false;
  }
  // The surface borrows the pixels without copying them, so freeing it leaves the bitmap intact.
  // The encoder only reads them, hence the const_cast.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<Rgba8*>(pixels_.data()), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = std::string("cannot make a surface: ") + SDL_GetError();
    return false;
  }
  std::string png;
  SDL_RWops* rw = stringWriter(png);
  const int rc = rw ? IMG_SavePNG_RW(s, rw, 1) : -1;
  SDL_FreeSurface(s);
  // Confirms that the header chunk comes first, its type at offset 12 after the 8-byte signature
  // and 4-byte length. Only then is kHeaderBytes (33) a boundary between chunks where text can be
  // inserted.
  if (rc != 0 || png.size() < kHeaderBytes || png.compare(0, 8, kPngSignature, 8) != 0 ||
      png.compare(12, 4, "IHDR") != 0) {
    if (error) *error = "cannot make a PNG for \"" + path + "\": " + IMG_GetError();
    return false;
  }
  if (!software.empty()) png.insert(kHeaderBytes, softwareChunk(software));
  // Never waits on a FIFO (no reader: an error at once) and writes only a regular file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot write \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  // Asks about the open descriptor, not the path, so the file checked is the very one written.
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok && error) *error = "cannot write \"" + path + "\": not a regular file";
  // write() may take only part of the data or be interrupted by a signal, so it continues from the
  // bytes already accepted.
  for (size_t done = 0; ok && done < png.size();) {
    const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      if (error) *error = "cannot write \"" + path + "\": " + std::strerror(errno);
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Closing can report a late write error. It counts only if all went well so far, which keeps the
  // first error message.
  if (::close(fd) != 0 && ok) {
    ok = false;
    if (error) *error = "cannot write \"" + path + "\": " + std::strerror(errno);
  }
  return ok;
}

// Compares the whole chunk, including its length and checksum, so "Bay" does not match a file by
// "Baypark": their lengths are 12 and 16. A file shorter than the expected start fails too.
bool Bitmap::isPngBy(const std::string& path, std::string_view software) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const std::string chunk = softwareChunk(software);
  std::string head(kHeaderBytes + chunk.size(), '\0');
  struct stat st {};
  size_t got = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    while (got < head.size()) {
      const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
  ::close(fd);
  return got == head.size() && head.compare(0, 8, kPngSignature, 8) == 0 &&
         head.compare(12, 4, "IHDR") == 0 && head.compare(kHeaderBytes, chunk.size(), chunk) == 0;
}

}  // namespace bp
