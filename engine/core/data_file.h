// Data files from outside the code: scenes, prefabs, the build list, input scripts. Whoever
// wrote them, reading one never hangs, never grows without bound and never leaves the folder it
// belongs to.
//
// A data file is a regular file of at most kMaxDataFileBytes: a FIFO, a device such as
// /dev/zero, a folder or a larger file is refused at once, before anything is read from it. A
// path given by data (a prefab named in a scene) is resolved inside the asset folder: absolute
// paths, ".." steps and links that lead out are refused. Pictures named by data (textures and
// sprites) follow the same rules with their own cap, kMaxPictureBytes. Error texts name the path
// and what is wrong and never quote the file's content.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bp {

/// Largest scene, prefab or input script read (bytes; the biggest scene today is under 100 KB).
inline constexpr std::size_t kMaxDataFileBytes = 4u << 20;
/// Largest picture file read (bytes; the biggest shipped picture is under 10 KB).
inline constexpr std::size_t kMaxPictureBytes = 8u << 20;
/// Deepest nesting of arrays and objects a JSON data file may have (the loaders walk it
/// recursively); a scene needs about two levels for each level of objects.
inline constexpr int kMaxJsonDepth = 256;

/// Reads the whole of `path` into `out`. Empty on success, else what is wrong ("not found or
/// unreadable", "not a regular file", "larger than 4 MiB"). Never blocks on a FIFO.
std::string readDataFile(const std::string& path, std::string& out,
                         std::size_t maxBytes = kMaxDataFileBytes);

/// Whether `path` could be read as a data file of at most `maxBytes`, without reading it: empty
/// when so, else readDataFile's words. Never blocks on a FIFO.
std::string checkDataFile(const std::string& path, std::size_t maxBytes = kMaxDataFileBytes);

/// Deepest nesting of `[` and `{` in a JSON text (strings skipped); stops counting past `limit`.
/// Cost: one pass over the text.
int jsonDepth(std::string_view text, int limit = kMaxJsonDepth);

/// Path of `relative` inside `folder`, or empty with `error` set when `relative` is empty,
/// absolute, has a ".." step or a NUL, or resolves (through links) outside `folder`.
std::string pathInside(const std::string& folder, std::string_view relative, std::string& error);

/// Reads `relative` inside `folder` (pathInside, then readDataFile with `maxBytes`). Empty on
/// success, else what is wrong with the path or the file.
std::string readFileInside(const std::string& folder, std::string_view relative, std::string& out,
                           std::size_t maxBytes);

}  // namespace bp
