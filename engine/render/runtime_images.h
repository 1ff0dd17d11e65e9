// RuntimeImages: pictures made while the game runs (downloaded promotion and more-games images)
// that UI images and sprites can name like an asset. add() returns a name "@net/N"; an Image
// whose sprite is that name draws the picture. Lives for the run, in memory only (an engine
// service provided by the app). Headless-safe; main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/bitmap.h"

namespace bp {

class RuntimeImages {
 public:
  /// Keeps `picture` and returns its sprite name.
  std::string add(std::shared_ptr<const Bitmap> picture);
  /// The picture of a name from add(), or nullptr.
  const Bitmap* find(const std::string& name) const;
  size_t size() const { return images_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const Bitmap>, std::less<>> images_;
  int next_ = 1;
};

}  // namespace bp
