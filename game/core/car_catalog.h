// CarCatalog: every car of the garage, read once from the car list prefabs/player_cars.json.
//
// The list's root carries a CarRoster whose "cars" rows give, in garage order (the row index is
// the car number of the saved progress, the scripts and `--car`), each car's name, object,
// trailer, price and whether it is heavy. Adding a car is adding its prefab and its row; the
// garages, the menu's offer, the saved car strings' length, the sinking bridge's heavy cars, the
// showroom's camera stops, the level plans and `--car` all count or look the cars up here.
//
// of() reads the engine's asset folder once per process and keeps it; read() reads a folder
// afresh and throws CatalogError (level_catalog.h) naming the file and the row. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "game/core/level_catalog.h"

namespace bp {
class Engine;
}

/// One row of the car list.
struct CatalogCar {
  /// Shown in the garage ("Box van").
  std::string name;
  /// The car's object in the list ("Boxvan") and its trailer's ("" for none).
  std::string object;
  std::string trailer;
  /// Price in cash (0 for the starting car).
  int price = 0;
  /// A heavy vehicle: the sinking bridge sinks deeper under it.
  bool heavy = false;
};

class CarCatalog {
 public:
  /// The car list, relative to the asset folder.
  static inline const std::string kFile = "prefabs/player_cars.json";

  /// Reads the car list under `assetDir`. Throws CatalogError.
  static CarCatalog read(const std::string& assetDir);
  /// The catalog of `engine`'s asset folder, read on first use and kept for the process; bad
  /// data is logged once and gives an empty catalog.
  static const CarCatalog& of(const bp::Engine& engine);

  const std::vector<CatalogCar>& cars() const { return cars_; }
  int count() const { return static_cast<int>(cars_.size()); }
  /// True for a heavy car; false for a number outside the list.
  bool heavy(int car) const {
    return car >= 0 && car < count() && cars_[static_cast<size_t>(car)].heavy;
  }

 private:
  std::vector<CatalogCar> cars_;
};
