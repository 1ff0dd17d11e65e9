// LevelCatalog: every level of the game, read once from the level data.
//
// A gameplay scene of the build list (assets/build.json) holds its levels as the children of its
// top-level "Levels" object, a prefab that is the theme's level list
// (prefabs/levels/game_theme_1_levels.json): child n is level n. Adding a level is adding its
// file and one child to that list; the carousel, the shared state's counts, the unlock chain,
// "Next" after the last level, `--level`, the level tests, the script recorder and the level
// benchmarks all count the levels here.
//
//   const LevelCatalog& levels = LevelCatalog::of(engine);
//   for (const CatalogLevel& l : levels.levels("Game_Theme_1")) ...   // l.number, l.prefab
//
// of() reads the engine's asset folder once per process and keeps it (data files do not change
// while the game runs); read() reads a folder afresh and throws CatalogError naming the file and
// the entry on bad data. Main thread only.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace bp {
class Engine;
}

/// Bad catalog data: the message names the file and the entry.
class CatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One level as its theme's list gives it.
struct CatalogLevel {
  /// The gameplay scene that plays it ("Game_Theme_1").
  std::string scene;
  /// Its number in the scene, from 1.
  int number = 1;
  /// Its object's name in the list ("Level7").
  std::string name;
  /// Its file, relative to the asset folder ("prefabs/levels/level_7.json").
  std::string prefab;
};

class LevelCatalog {
 public:
  /// The scene whose levels the carousel shows and whose stars, unlocks and video counts the
  /// saved progress keeps level by level.
  static inline const std::string kCarouselScene = "Game_Theme_1";

  /// Reads the level lists of every gameplay scene under `assetDir`. Throws CatalogError.
  static LevelCatalog read(const std::string& assetDir);
  /// The catalog of `engine`'s asset folder, read on first use and kept for the process. Bad
  /// data is logged once (file and entry) and gives a catalog without the bad scene's levels.
  static const LevelCatalog& of(const bp::Engine& engine);

  /// The gameplay scenes, in build order.
  const std::vector<std::string>& scenes() const { return scenes_; }
  /// The levels of `scene`, level 1 first; empty for a scene that is not a gameplay scene.
  const std::vector<CatalogLevel>& levels(const std::string& scene) const;
  /// Number of levels of `scene` (0 when it has none).
  int count(const std::string& scene) const { return static_cast<int>(levels(scene).size()); }
  /// Number of levels of the carousel's scene.
  int carouselCount() const { return count(kCarouselScene); }

 private:
  std::vector<std::string> scenes_;
  std::map<std::string, std::vector<CatalogLevel>> levels_;
};
