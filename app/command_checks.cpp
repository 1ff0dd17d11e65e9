/*
 * Judges a data folder or a configuration host by string tests and stat(), and answers with one
 * line of text, where empty means accepted. The two differ on a missing folder: checkDataDir lets
 * it pass, checkConfigHost refuses it for a file: host. An http or https address is judged by its
 * form alone and is not contacted. Messages quote the value as given, so they need oneLine()
 * before they are printed.
 */
#include "app/command_checks.h"

#include <fmt/format.h>
#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "game/monetisation/remote_hosts.h"

namespace fs = std::filesystem;

namespace baypark {
namespace {

// For modes already known not to be a folder; whatever is not a FIFO, device or socket is called a
// file.
const char* kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a file";
}

// Exact match on the database and its three side files.
bool isStoreName(const std::string& name) {
  for (const char* store : {"prefs.db", "prefs.db-wal", "prefs.db-shm", "prefs.db-journal"})
    if (name == store) return true;
  return false;
}

}  // namespace

std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Plain char may be signed, and then the bytes of UTF-8 text would be negative and pass for
    // control characters. As unsigned they are 0x80 or more and are copied unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (u < 0x20 || u == 0x7f)
      out += fmt::format("\\x{:02x}", u);
    else
      out += c;
  }
  return out;
}

// PATH_MAX counts the closing null byte, hence the >= in the length test. The suffix is 17 bytes,
// so with a PATH_MAX of 4096 the longest folder path accepted is 4078 bytes.
std::string checkDataDir(const std::string& dir, const std::string& option) {
  // The longest name the store uses inside the folder.
  if (dir.size() + std::strlen("/prefs.db-journal") >= PATH_MAX)
    return fmt::format("{}: \"{}\": the path is too long for the saved progress ({} bytes)", option,
                       dir, dir.size());
  struct stat st {};
  // stat() follows links: a link to a folder counts as a folder, and a link loop fails with an
  // error that is reported below.
  if (::stat(dir.c_str(), &st) != 0) {
    // Missing: created at start. Not searchable or under a file: the store says so and keeps
    // the progress in memory, as for a folder that cannot be written.
    if (errno == ENOENT || errno == ENOTDIR || errno == EACCES) return {};
    return fmt::format("{}: \"{}\": {}", option, dir, std::strerror(errno));
  }
  if (S_ISDIR(st.st_mode)) return {};
  if (S_ISREG(st.st_mode) && isStoreName(fs::path(dir).filename().string()))
    return fmt::format("{}: \"{}\" is the saved progress itself; give the folder that holds it",
                       option, dir);
  return fmt::format("{}: \"{}\" is {}, not a folder", option, dir, kindOf(st.st_mode));
}

std::string checkConfigHost(const std::string& host, const std::string& assetDir,
                            const std::string& source) {
  for (const char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f)
      return fmt::format("{}: \"{}\" holds a space or a control character", source, host);
  }
  for (const char* scheme : {"http://", "https://"}) {
    if (host.rfind(scheme, 0) != 0) continue;
    const std::string rest = host.substr(std::strlen(scheme));
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
      return fmt::format("{}: \"{}\" names no host", source, host);
    return {};
  }
  if (host.rfind("file:", 0) == 0) {
    const std::string url = AbsoluteHost(host, assetDir);
    if (url.rfind("file:///", 0) != 0)
      return fmt::format(
          "{}: \"{}\": a file: host is a folder on this machine "
          "(file:FOLDER or file:///FOLDER)",
          source, host);
    const std::string folder = url.substr(std::strlen("file://"));
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
      return fmt::format("{}: \"{}\": folder \"{}\": {}", source, host, folder,
                         std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
      return fmt::format("{}: \"{}\": \"{}\" is not a folder", source, host, folder);
    return {};
  }
  return fmt::format("{}: expected an http://, https:// or file: address, got \"{}\"", source,
                     host);
}

}  // namespace baypark
