/*
 * Shows the saved stars of one level by picking a picture from a list. ShowStars takes the count
 * from stars, which has already brought it into 0 to 3, and uses it directly as the index into
 * sprite_stars.
 */
#include "game/levels/level_stars_image.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "game/core/static_variables.h"

void LevelStarsImage::describe(bp::TypeBuilder<LevelStarsImage>& t) {
  t.field("mImg_stars", &LevelStarsImage::mImg_stars, "the image that shows the row of stars")
      .field("mi_level", &LevelStarsImage::mi_level, "the level whose stars are shown, from 1")
      .field("mi_themeNumber", &LevelStarsImage::mi_themeNumber,
             "1: a carousel level; 2: a harbour level (its own stars)")
      .picture("sprite_stars", &LevelStarsImage::sprite_stars,
               "pictures of the row for 0, 1, 2 and 3 stars")
      .op("ShowStars", &LevelStarsImage::ShowStars);
}

int LevelStarsImage::stars() const {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  const int s = prefs ? prefs->getInt(StaticVariables::LevelStarsKey(mi_level, mi_themeNumber)) : 0;
  return s >= 0 && s <= 3 ? s : 0;
}

void LevelStarsImage::ShowStars() {
  bp::Image* image = mImg_stars ? mImg_stars : gameObject().getComponent<bp::Image>();
  const size_t s = static_cast<size_t>(stars());
  // A list shorter than four pictures is allowed: with three entries, a level with 3 stars keeps
  // the sprite it already has.
  if (image && s < sprite_stars.size()) image->sprite = sprite_stars[s];
}
