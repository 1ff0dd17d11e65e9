#include "app/output_files.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "engine/core/log.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"

namespace fs = std::filesystem;

namespace baypark {
namespace {

// True when `file` is the store or one of its companions, by identity or resolved path.
bool isStoreFile(const std::string& file, const std::string& dataDir) {
  struct stat target {};
  // stat follows symbolic links, so a link to the store yields the store's own device and inode.
  const bool exists = ::stat(file.c_str(), &target) == 0;
  std::error_code ec;
  // Works for a file that does not exist yet: the existing part of the path is resolved and the
  // rest is normalised.
  const fs::path resolved = fs::weakly_canonical(file, ec);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string store = (fs::path(dataDir) / "prefs.db").string() + suffix;
    // Inode numbers are unique only within one device, so both values must match.
    struct stat st {};
    if (exists && ::stat(store.c_str(), &st) == 0 && st.st_dev == target.st_dev &&
        st.st_ino == target.st_ino)
      return true;
    std::error_code ec2;
    const fs::path storeResolved = fs::weakly_canonical(store, ec2);
    if (!ec && !ec2 && resolved == storeResolved) return true;
  }
  return false;
}

// The folder `file` would be created in must exist and take new files.
std::string checkFolder(const std::string& option, const std::string& file) {
  fs::path folder = fs::path(file).parent_path();
  // A bare name such as "run.log" has no parent part and lands in the current folder.
  if (folder.empty()) folder = ".";
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return fmt::format("{}: folder \"{}\" does not exist", option, folder.string());
  // Creating an entry in a folder takes both write and search permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return fmt::format("{}: folder \"{}\" is not writable", option, folder.string());
  return {};
}

// A copy of damaged saved progress the store kept aside (prefs.db.damaged-<date>,
// prefs.db-wal.damaged-<date>, ...): the only record of what was lost.
bool isKeptDamagedCopy(const std::string& file) {
  const std::string name = fs::path(file).filename().string();
  return name.rfind("prefs.db", 0) == 0 && name.find(".damaged-") != std::string::npos;
}

std::string checkFile(const std::string& option, const std::string& file,
                      const std::string& dataDir, bool isLog) {
  if (isStoreFile(file, dataDir))
    return fmt::format("{}: \"{}\" is the saved progress; give another file", option, file);
  if (isKeptDamagedCopy(file))
    return fmt::format("{}: \"{}\" is a kept copy of damaged saved progress; give another file",
                       option, file);
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    // A missing file is made at exit; any other failure (a link loop, a name too long, a file
    // in place of a folder) would fail then, after the run.
    if (errno != ENOENT) return fmt::format("{}: \"{}\": {}", option, file, std::strerror(errno));
  } else {
    if (!S_ISREG(st.st_mode))
      return fmt::format("{}: \"{}\" exists and is not a regular file", option, file);
    if (::access(file.c_str(), W_OK) != 0)
      return fmt::format("{}: \"{}\" is not writable", option, file);
    if (!isLog && st.st_size > 0 && !bp::Bitmap::isPngBy(file, bp::Renderer::kScreenshotSoftware))
      return fmt::format(
          "{}: \"{}\" exists and is not a screenshot of this game; it is left as it is (give a "
          "new file)",
          option, file);
    if (isLog && st.st_size > 0) {
      std::ifstream in(file, std::ios::binary);
      std::string first(bp::log::kFileHeader.size(), '\0');
      in.read(first.data(), static_cast<std::streamsize>(first.size()));
      if (!in || first != bp::log::kFileHeader)
        return fmt::format(
            "{}: \"{}\" exists and is not a log of this game; it is left as it is (give a new "
            "file)",
            option, file);
    }
    return {};
  }
  return checkFolder(option, file);
}

}  // namespace

std::string checkOutputFiles(const Options& o, const std::string& dataDir) {
  if (!o.logFile.empty())
    if (std::string e = checkFile("--log", o.logFile, dataDir, true); !e.empty()) return e;
  if (!o.screenshot.empty())
    if (std::string e = checkFile("--screenshot", o.screenshot, dataDir, false); !e.empty())
      return e;
  if (!o.logFile.empty() && !o.screenshot.empty()) {
    std::error_code a, b;
    // The error codes are read after the comparison has filled them; paths that could not be
    // resolved are not reported as equal.
    if (fs::weakly_canonical(o.logFile, a) == fs::weakly_canonical(o.screenshot, b) && !a && !b)
      return "--screenshot: the same file as --log";
  }
  return {};
}

}  // namespace baypark
