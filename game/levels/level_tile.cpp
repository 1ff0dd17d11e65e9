/*
 * Fills in one carousel card and fades it as a whole. The level number is parsed from the object's
 * name and is the key to everything shown: the number text, the saved stars and the best fit
 * score. Fading works from each graphic's remembered starting alpha.
 */
#include "game/levels/level_tile.h"

#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text_mesh.h"
#include "game/core/static_variables.h"

// Takes the text between the first and second underscore, or up to the end if there is no second
// one. The whole part must be digits: "Level_7_x" gives 7, while "Level_7b", "Level" and a number
// too large for int give 0.
int levelNumberFromName(std::string_view name) {
  const size_t first = name.find('_');
  if (first == std::string_view::npos) return 0;
  std::string_view part = name.substr(first + 1);
  part = part.substr(0, part.find('_'));
  int n = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
  if (ec != std::errc() || end != part.data() + part.size() || n <= 0) return 0;
  return n;
}

void LevelTile::describe(bp::TypeBuilder<LevelTile>& t) {
  t.field("mg_art", &LevelTile::mg_art,
          "holder of the card's picture, number and stars, faded with the card")
      .field("mtext_number", &LevelTile::mtext_number,
             "the level number in the world, written at start")
      .field("mImg_stars", &LevelTile::mImg_stars, "row of stars (one picture)")
      .field("mtext_fit", &LevelTile::mtext_fit,
             "the level's best fit score, empty until one of its parkings is completed")
      .picture("sprite_stars", &LevelTile::sprite_stars,
               "pictures of the star row for 0, 1, 2 and 3 stars")
      .op("ShowStars", &LevelTile::ShowStars);
}

int LevelTile::levelNumber() const {
  return levelNumberFromName(gameObject().name());
}

void LevelTile::awake() {
  if (mtext_number && levelNumber() > 0) mtext_number->text = std::to_string(levelNumber());
  ShowStars();
}

void LevelTile::ShowStars() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  int stars = prefs ? prefs->getInt(StaticVariables::LevelStarsKey(levelNumber())) : 0;
  if (stars < 0 || stars > 3) stars = 0;
  if (mImg_stars && stars < static_cast<int>(sprite_stars.size()))
    mImg_stars->sprite = sprite_stars[static_cast<size_t>(stars)];
  if (mtext_fit) {
    const std::string key = StaticVariables::LevelFitKey(levelNumber(), 1);
    // hasKey tells a saved score of 0 from no score at all; only the latter leaves the text empty.
    mtext_fit->text =
        prefs && prefs->hasKey(key) ? "BEST FIT " + std::to_string(prefs->getInt(key)) : "";
  }
}

std::vector<bp::Graphic*> LevelTile::faded() {
  std::vector<bp::Graphic*> out = gameObject().getComponents<bp::Graphic>();
  if (mg_art) {
    for (bp::Graphic* g : mg_art->getComponentsInChildren<bp::Graphic>(true))
      out.push_back(g);
  }
  return out;
}

void LevelTile::SetAlpha(float alpha) {
  alpha_ = alpha;
  for (bp::Graphic* g : faded()) {
    // try_emplace records a graphic's alpha only the first time it is seen, so fades do not add
    // up. A graphic placed at 0.8 goes to 0.24 for alpha 0.3 and back to 0.8 for alpha 1.
    auto [it, fresh] = baseAlpha_.try_emplace(g, g->color.a);
    g->color.a = it->second * alpha;
  }
}
