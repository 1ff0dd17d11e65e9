// LevelStarsImage: a UI image that shows the best stars saved for one level as a row of three,
// for level screens drawn with UI images (the chooser of "Game_Theme_2"; the carousel's 3D cards
// use LevelTile).
//
// At enable the image's sprite becomes `sprite_stars[s]`, s being the level's best stars (0..3,
// LevelStarsKey(mi_level, mi_themeNumber); a stored value outside 0..3 shows the empty row). The
// stars are read again whenever the object is enabled. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
}

class LevelStarsImage : public bp::Component {
 public:
  /// The image whose sprite shows the row; the image on this object when not set.
  bp::Image* mImg_stars = nullptr;
  /// The level (1-based) and its theme: 1 the carousel's levels, 2 the harbour's.
  int mi_level = 1;
  int mi_themeNumber = 1;
  /// Pictures of the row for 0, 1, 2 and 3 stars.
  std::vector<std::string> sprite_stars;

  static void describe(bp::TypeBuilder<LevelStarsImage>& t);

  /// Best stars saved for the level (0 when none or not 1..3).
  int stars() const;
  /// Puts the picture of the saved stars on the image.
  void ShowStars();

 protected:
  void onEnable() override { ShowStars(); }
};
