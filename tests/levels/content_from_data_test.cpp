// A level and a car are added by their files alone. In a copy of the assets (BAYPARK_ASSETS) a
// level 26 is its level file, its script, its drive plan and one line in "Game_Theme_1"'s level
// list; a car 21 is its prefab (a variant of the saloon in another colour) and its row in the
// car list. The game executable, unchanged, lists both, shows level 26 on the carousel and plays
// it with car 21 to three stars; the level tests, unchanged, list level 26 among their cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/temp_dir.h"
#include "tests/levels/baypark_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json readJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}
void writeJson(const fs::path& p, const json& j) {
  std::ofstream(p) << j.dump(1) << "\n";
}

class ContentFromData : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(BAYPARK_ASSET_DIR, assets, fs::copy_options::recursive);
    const fs::path levels = assets / "prefabs/levels";
    // Level 26: level 1's layout under its own name, and level 1's script and plan.
    json level = readJson(levels / "level_1.json");
    level["name"] = "Level26";
    writeJson(levels / "level_26.json", level);
    fs::copy_file(levels / "level_1.drive.json", levels / "level_26.drive.json");
    fs::copy_file(assets / "scripts/levels/1.txt", assets / "scripts/levels/26.txt");
    json list = readJson(levels / "game_theme_1_levels.json");
    list["children"].push_back(
        {{"prefab", "prefabs/levels/level_26.json"}, {"name", "Level26"}, {"active", false}});
    writeJson(levels / "game_theme_1_levels.json", list);
    // Car 21 (number 20): a variant of the saloon with another body colour, and its row.
    writeJson(assets / "prefabs/cars/car_saloon_green.json",
              json::parse(R"({"prefab": "prefabs/cars/car_sedan.json", "name": "GreenSaloon",
                  "overrides": {"Model": [{"type": "CarModel", "car": {"style": "Sedan",
                  "length": 4.6, "width": 1.82, "wheelBase": 2.75, "track": 1.56,
                  "wheelRadius": 0.02, "wheelWidth": 0.02, "bodyColor": "#2E9E4FFF"}}]}})"));
    json cars = readJson(assets / "prefabs/player_cars.json");
    cars["components"][0]["cars"].push_back(
        {{"name", "Green saloon"}, {"car", "GreenSaloon"}, {"price", 26000}});
    cars["children"].push_back({{"prefab", "prefabs/cars/car_saloon_green.json"},
                                {"name", "GreenSaloon"},
                                {"active", false},
                                {"position", {84.0, 0.0, 0.0}}});
    writeJson(assets / "prefabs/player_cars.json", cars);
  }

  /// Runs the game on the copied assets with `args`; its exit status, and its output in `out`.
  int run(const std::string& args, std::string* out = nullptr) {
    const bp::testing::BayparkExit r =
        bp::testing::runBaypark(BAYPARK_EXE, assets.string(), data.path(), args);
    if (out) *out = r.output;
    return r.status;
  }
  std::string stored(const std::string& key) {
    return bp::testing::storedPref(BAYPARK_EXE, assets.string(), data.path(), key);
  }

  bp::testing::TempDir files;
  fs::path assets = fs::path(files.path()) / "assets";
  bp::testing::TempDir data;
};

TEST_F(ContentFromData, ALevelAndACarAddedByTheirFilesArePlayedToThreeStars) {
  std::string text;
  ASSERT_EQ(run("check", &text), 0) << text;
  ASSERT_EQ(run("levels", &text), 0) << text;
  EXPECT_NE(text.find("Game_Theme_1\t26\tLevel26\tprefabs/levels/level_26.json\n"),
            std::string::npos)
      << text;
  ASSERT_EQ(run("cars", &text), 0) << text;
  EXPECT_NE(text.find("20\tGreen saloon\tGreenSaloon\t-\t26000\t-\n"), std::string::npos) << text;

  // The carousel has a card for level 26.
  const fs::path look = fs::path(files.path()) / "carousel.txt";
  std::ofstream(look) << "1.0 expect active Carousel/Level_26\n1.5 quit\n";
  ASSERT_EQ(
      run("--headless --scene LevelSelection --script '" + look.string() + "' --seconds 5", &text),
      0)
      << text;

  ASSERT_EQ(run("prefs set sv_ipreftutorial int 1"), 0);
  ASSERT_EQ(run("--headless --level 26 --car 20 --script '" +
                    (assets / "scripts/levels/26.txt").string() + "' --seconds 30",
                &text),
            0)
      << text;
  EXPECT_EQ(stored("Game_LevelStars_26"), "3");
  EXPECT_EQ(stored("sv_iprefMoneyEarned"), std::to_string(425 * 26 + 500));
}

// The level tests through the executable take their cases from the catalog of the assets they
// run on: level 26 is a case of theirs with no test file, build file or build changed.
TEST_F(ContentFromData, TheLevelTestsListTheAddedLevel) {
  const std::string command =
      "BAYPARK_ASSETS='" + assets.string() + "' '" LEVEL_IN_BAYPARK_EXE "' --gtest_list_tests 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[4096];
  while (fgets(buf, sizeof buf, p))
    text += buf;
  ASSERT_EQ(pclose(p), 0) << text;
  EXPECT_NE(text.find("/Level26  # GetParam() = level 26"), std::string::npos) << text;
}

}  // namespace
