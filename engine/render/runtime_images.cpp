/*
 * Numbers shared pictures into a map that only grows, so a pointer from find() lasts as long as
 * the map.
 */
#include "engine/render/runtime_images.h"

namespace bp {

std::string RuntimeImages::add(std::shared_ptr<const Bitmap> picture) {
  std::string name = "@net/" + std::to_string(next_++);
  images_.emplace(name, std::move(picture));
  return name;
}

const Bitmap* RuntimeImages::find(const std::string& name) const {
  auto it = images_.find(name);
  return it == images_.end() ? nullptr : it->second.get();
}

}  // namespace bp
