// LevelTile: the look of one level object of the carousel — its card and picture, its number,
// the stars earned on it and how faded it is.
//
// The level number is the second underscore-separated part of the object's name ("Level_7"),
// as for SelectedLevel. At start the tile writes the number into `mtext_number` and shows the
// first n of `mg_stars` for the level's best stars ("Game_LevelStars_" + number, 0..3; other
// values show none) and, under them, the best fit score of its parkings ("LevelFit_" + number).
// SetAlpha fades every graphic on the tile's object and below `mg_art`
// together (the carousel fades locked levels to 0.3); the lock icon and the video panel are
// kept outside `mg_art` so that they stay opaque. Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {
class Graphic;
class SpriteRenderer;
class TextMesh;
}  // namespace bp

class LevelTile : public bp::Component {
 public:
  /// Holder of the card's picture, number and stars, faded with the card.
  bp::GameObject* mg_art = nullptr;
  /// The level number in the world.
  bp::TextMesh* mtext_number = nullptr;
  /// The row of stars (one picture, so that a card costs few draws).
  bp::SpriteRenderer* mImg_stars = nullptr;
  /// The level's best fit score ("BEST FIT 87"), empty until a parking of it has been
  /// completed.
  bp::TextMesh* mtext_fit = nullptr;
  /// Pictures of the row for 0, 1, 2 and 3 stars.
  std::vector<std::string> sprite_stars;

  static void describe(bp::TypeBuilder<LevelTile>& t);

  /// Level number from the object's name; 0 when the name carries none.
  int levelNumber() const;
  /// Sets the alpha of the card and everything under mg_art (1 = as placed in the scene).
  void SetAlpha(float alpha);
  float alpha() const { return alpha_; }
  /// Shows the stars and the best fit score saved for the level.
  void ShowStars();

 protected:
  void awake() override;

 private:
  std::vector<bp::Graphic*> faded();
  std::unordered_map<bp::Graphic*, float> baseAlpha_;
  float alpha_ = 1.0f;
};

/// The level number carried by an object name of the form label_7 (the second part when split
/// at underscores); 0 when that part is missing or not a positive number.
int levelNumberFromName(std::string_view name);
