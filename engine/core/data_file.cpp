/*
 * Opens, checks and reads data files under a size cap, and turns a relative name from data into a
 * path within a folder. Errors come back as text, and an empty string means success. The type and
 * size tests run on the opened descriptor, so they describe the same file that is then read.
 * readFileInside chains the two halves: pathInside must accept the name before readDataFile opens
 * anything.
 */
#include "engine/core/data_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace bp {

std::string readDataFile(const std::string& path, std::string& out, std::size_t maxBytes) {
  out.clear();
  // O_NONBLOCK: opening a FIFO that nobody writes to returns at once instead of waiting.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? "file not found" : "file unreadable";
  struct stat st {};
  std::string error;
  if (::fstat(fd, &st) != 0) {
    error = "file unreadable";
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    error = fmt::format("larger than {} MiB", maxBytes >> 20);
  } else {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // Read to the end, but never past the cap (the file may grow while it is read).
    while (error.empty()) {
      // The buffer may grow to one byte past the cap, which is how a file that has grown too large
      // shows itself. A steady 100-byte file fills its 100 bytes, gets 4296 bytes of room, reads 0
      // there and is cut back to 100.
      if (got == out.size()) out.resize(std::min(maxBytes + 1, out.size() * 2 + 4096));
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = "file unreadable";
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      if (got > maxBytes) error = fmt::format("larger than {} MiB", maxBytes >> 20);
    }
    out.resize(got);
  }
  ::close(fd);
  // A failed read leaves nothing behind, not even the part that arrived before the error.
  if (!error.empty()) out.clear();
  return error;
}

std::string checkDataFile(const std::string& path, std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? "file not found" : "file unreadable";
  struct stat st {};
  std::string error;
  if (::fstat(fd, &st) != 0)
    error = "file unreadable";
  else if (!S_ISREG(st.st_mode))
    error = "not a regular file";
  else if (static_cast<std::size_t>(st.st_size) > maxBytes)
    error = fmt::format("larger than {} MiB", maxBytes >> 20);
  ::close(fd);
  return error;
}

std::string readFileInside(const std::string& folder, std::string_view relative, std::string& out,
                           std::size_t maxBytes) {
  out.clear();
  std::string error;
  const std::string path = pathInside(folder, relative, error);
  if (!error.empty()) return error;
  return readDataFile(path, out, maxBytes);
}

int jsonDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The new maximum is stored before it meets the limit, so with limit 256 the 257th open
      // bracket returns 257 at once. A caller sees excess depth as a result above its limit.
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

std::string pathInside(const std::string& folder, std::string_view relative, std::string& error) {
  error.clear();
  if (relative.empty()) {
    error = "an empty path";
    return {};
  }
  if (relative.find('\0') != std::string_view::npos ||
      relative.find('\\') != std::string_view::npos) {
    error = "a path with a NUL or a backslash";
    return {};
  }
  const fs::path rel(relative);
  if (rel.is_absolute()) {
    error = "an absolute path; data names files inside the asset folder";
    return {};
  }
  for (const fs::path& step : rel) {
    if (step == "..") {
      error = "a path with a \"..\" step; data names files inside the asset folder";
      return {};
    }
  }
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(folder, ec);
  if (ec) {
    error = "the asset folder cannot be resolved";
    return {};
  }
  // The weak form also resolves a path whose last parts do not exist, so a missing file is
  // reported when it is opened.
  const fs::path full = fs::weakly_canonical(root / rel, ec);
  if (ec) {
    error = "a path that cannot be resolved";
    return {};
  }
  // Links inside the folder may not lead out of it.
  auto r = root.begin();
  auto f = full.begin();
  // Whole steps are compared, not text: /data/assets2/a does not count as inside /data/assets.
  for (; r != root.end(); ++r, ++f) {
    if (f == full.end() || *r != *f) {
      error = "a path that leads out of the asset folder";
      return {};
    }
  }
  // The resolved form serves only the check; the result keeps the folder as the caller spelled it.
  return (fs::path(folder) / rel).string();
}

}  // namespace bp
