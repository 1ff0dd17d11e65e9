/*
 * Reads a whole catalog from the asset folder and then prints it as tab-separated rows, so a
 * catalog that cannot be read gives an error and no rows.
 */
#include "app/levels_command.h"

#include <ostream>

#include "game/core/car_catalog.h"
#include "game/core/level_catalog.h"

namespace baypark {

int runLevelsCommand(const std::string& assetDir, std::ostream& out, std::ostream& err) {
  try {
    const LevelCatalog catalog = LevelCatalog::read(assetDir);
    for (const std::string& scene : catalog.scenes())
      for (const CatalogLevel& l : catalog.levels(scene))
        out << l.scene << '\t' << l.number << '\t' << l.name << '\t' << l.prefab << '\n';
  } catch (const CatalogError& e) {
    err << "levels: " << e.what() << '\n';
    return 2;
  }
  return 0;
}

// The first column is the index from 0, the same numbering that --car takes. An absent trailer or
// heavy mark is printed as "-", so that a row has no empty field there.
int runCarsCommand(const std::string& assetDir, std::ostream& out, std::ostream& err) {
  try {
    const CarCatalog catalog = CarCatalog::read(assetDir);
    for (int i = 0; i < catalog.count(); ++i) {
      const CatalogCar& c = catalog.cars()[static_cast<size_t>(i)];
      out << i << '\t' << c.name << '\t' << c.object << '\t'
          << (c.trailer.empty() ? "-" : c.trailer) << '\t' << c.price << '\t'
          << (c.heavy ? "heavy" : "-") << '\n';
    }
  } catch (const CatalogError& e) {
    err << "cars: " << e.what() << '\n';
    return 2;
  }
  return 0;
}

}  // namespace baypark
