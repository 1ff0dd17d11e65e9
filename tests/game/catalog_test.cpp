// The level and car catalogs: what the game counts and lists is read from the level lists and
// the car list, and bad data is refused naming the file and the entry.
#include <gtest/gtest.h>

#include <string>

#include "game/core/car_catalog.h"
#include "game/core/level_catalog.h"
#include "tests/common/temp_dir.h"

namespace {

using bp::testing::TempDir;

// An asset folder with a menu scene, a gameplay scene "Park" of `levels` and the car list `cars`.
void writeAssets(const TempDir& dir, const std::string& levels, const std::string& cars) {
  // Both scenes are listed, but only Park has an object whose prefab is a level list. That is how
  // the reader can tell a gameplay scene from the menu.
  dir.write("build.json", R"({"scenes": ["Menu", "Park"]})");
  dir.write("scenes/Menu.json", R"({"objects": [{"name": "Camera"}]})");
  dir.write("scenes/Park.json",
            R"({"objects": [{"name": "Ground"},
                            {"name": "Levels", "prefab": "prefabs/levels/list.json"}]})");
  dir.write("prefabs/levels/list.json", levels);
  dir.write("prefabs/player_cars.json", cars);
}

const char* kTwoLevels = R"({"children": [
    {"prefab": "prefabs/levels/level_1.json", "name": "Level1"},
    {"prefab": "prefabs/levels/level_2.json", "name": "Level2"}]})";
// Hatch leaves out "trailer" and "heavy", so the list also covers a car with optional entries
// missing.
const char* kTwoCars = R"({"components": [{"type": "CarRoster", "cars": [
    {"name": "Hatch", "car": "Hatch", "price": 0},
    {"name": "Truck", "car": "Truck", "trailer": "TruckTrailer", "price": 4500, "heavy": true}]}]})";

TEST(Catalogs, ReadTheGameplayScenesLevelsAndTheGaragesCars) {
  TempDir dir;
  writeAssets(dir, kTwoLevels, kTwoCars);
  const LevelCatalog levels = LevelCatalog::read(dir.path());
  EXPECT_EQ(levels.scenes(), std::vector<std::string>{"Park"}) << "the menu has no level list";
  ASSERT_EQ(levels.count("Park"), 2);
  // Level numbers start at 1 while the vector starts at 0, so index 1 holds level 2.
  EXPECT_EQ(levels.levels("Park")[1].number, 2);
  EXPECT_EQ(levels.levels("Park")[1].prefab, "prefabs/levels/level_2.json");
  // Asking for a scene without a level list gives 0 and does not throw.
  EXPECT_EQ(levels.count("Menu"), 0);

  const CarCatalog cars = CarCatalog::read(dir.path());
  ASSERT_EQ(cars.count(), 2);
  EXPECT_EQ(cars.cars()[1].trailer, "TruckTrailer");
  EXPECT_EQ(cars.cars()[1].price, 4500);
  EXPECT_FALSE(cars.heavy(0));
  EXPECT_TRUE(cars.heavy(1));
  EXPECT_FALSE(cars.heavy(2)) << "a car past the list is not heavy";
}

TEST(Catalogs, BadListsAreRefusedNamingTheFileAndTheEntry) {
  struct Case {
    const char* what;
    const char* levels;
    const char* cars;
    // A part of the message that must appear, not the whole text.
    const char* error;
  };
  // Messages count levels from 1 and cars from 0: the second level is "level 2", the second car
  // "car 1". For the list that is not JSON, only the file's path is required.
  const Case cases[] = {
      {"a level list without levels", R"({"children": []})", kTwoCars,
       "level list \"prefabs/levels/list.json\": \"children\" must list the levels"},
      {"a level without its file", R"({"children": [{"prefab": "prefabs/levels/level_1.json"},
                                                    {"name": "Level2"}]})",
       kTwoCars, "level list \"prefabs/levels/list.json\": level 2: \"prefab\" must name"},
      {"a level list that is not JSON", "{", kTwoCars, "prefabs/levels/list.json"},
      {"no car roster", kTwoLevels, R"({"components": []})",
       "\"prefabs/player_cars.json\": its root needs a CarRoster"},
      {"a car without its object", kTwoLevels,
       R"({"components": [{"type": "CarRoster", "cars": [{"car": "Hatch"}, {"name": "X"}]}]})",
       "\"prefabs/player_cars.json\": CarRoster car 1: \"car\" must name the car's object"},
      {"a price in words", kTwoLevels,
       R"({"components": [{"type": "CarRoster", "cars": [{"car": "Hatch", "price": "free"}]}]})",
       "CarRoster car 0: \"name\", \"car\" and \"trailer\" are texts, \"price\" a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so no file from the case before can take part.
    TempDir dir;
    writeAssets(dir, c.levels, c.cars);
    std::string error;
    try {
      // The levels are read first, so a bad level list ends the try block before the cars are
      // reached. The car cases therefore use the good level list, and their error has to come from
      // the second read.
      LevelCatalog::read(dir.path());
      CarCatalog::read(dir.path());
    } catch (const CatalogError& e) {
      error = e.what();
    }
    // If nothing was thrown, error is still empty, the search finds nothing and the case fails.
    // Bad data that is silently accepted is therefore caught too.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
