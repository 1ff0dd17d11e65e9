// DocumentCache: the parsed JSON of the data files a run reads again and again (prefabs that
// every build of a scene places, the gameplay scene that a retry builds anew), parsed once per
// run. A cached document is used only while its file still has the size and modification time
// it was read with; otherwise the file is read again, with all of SceneLoader::readFile's checks.
//
//   std::shared_ptr<const nlohmann::json> doc = engine.documents().read(path, "prefabs/cone.json");
//
// Documents stay until the cache is destroyed with its engine, up to kMaxCachedBytes of file
// text in all; files beyond that are parsed on every read, as without a cache. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace bp {

class DocumentCache {
 public:
  /// File text kept parsed at most (the game's prefabs and scenes are about 1.7 MB).
  static constexpr std::size_t kMaxCachedBytes = 8u << 20;

  /// The parsed document of the data file `path`; throws SceneError naming `displayName` as
  /// SceneLoader::readFile does.
  std::shared_ptr<const nlohmann::json> read(const std::string& path,
                                             const std::string& displayName);
  /// Documents parsed from their files so far (every read that was not served from the cache).
  int parses() const { return parses_; }

 private:
  struct Entry {
    std::shared_ptr<const nlohmann::json> doc;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
  };
  std::unordered_map<std::string, Entry> entries_;
  std::size_t bytes_ = 0;
  int parses_ = 0;
};

}  // namespace bp
