/*
 * Serves parsed JSON from memory while a file's size and modification time match its entry, and
 * otherwise parses it again and replaces the entry.
 */
#include "engine/core/document_cache.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene_loader.h"

namespace bp {

std::shared_ptr<const nlohmann::json> DocumentCache::read(const std::string& path,
                                                          const std::string& displayName) {
  // Taken before the parse, so a file rewritten in between keeps its older stamp and is parsed
  // again next time.
  struct stat st {};
  const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  const std::int64_t modified =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  auto it = entries_.find(path);
  if (regular && it != entries_.end() && it->second.size == st.st_size &&
      it->second.modified == modified)
    return it->second.doc;
  // Missing, changed or never read: the file's own checks and errors.
  auto doc = std::make_shared<const nlohmann::json>(SceneLoader::readFile(path, displayName));
  ++parses_;
  // The old size leaves the total first, or a replaced file would count twice against the cap.
  if (it != entries_.end()) {
    bytes_ -= static_cast<std::size_t>(it->second.size);
    entries_.erase(it);
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  if (regular && bytes_ + size <= kMaxCachedBytes) {
    entries_[path] = Entry{doc, st.st_size, modified};
    bytes_ += size;
  }
  return doc;
}

}  // namespace bp
