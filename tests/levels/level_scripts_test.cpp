// Every level of every gameplay scene is drivable: its committed input script
// (assets/scripts/levels), replayed headless with the level's car from a fresh save, completes
// the level with three stars, credits the level's cash award (425 x level + 500) and unlocks
// the next level; a harbour level ("Game_Theme_2") keeps its stars under its own theme's key and
// unlocks no carousel level. So does every car drive of the plans (N_car_K.txt: car K on level
// N), and every body style of the garage has such a drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/levels/level_plans.h"
#include "tests/levels/level_run.h"

namespace bp::levels {

namespace {

class LevelScript : public ::testing::TestWithParam<LevelPlan> {};

TEST_P(LevelScript, CompletesTheLevelWithThreeStarsAndItsCash) {
  const LevelPlan& plan = GetParam();
  LevelRun run({.scene = plan.scene,
                .level = plan.level,
                .car = plan.car,
                .script = std::string(BAYPARK_ASSET_DIR "/") + plan.script});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  const int cashBefore = run.game().prefs().getInt(StaticVariables::sv_iprefMoneyEarned);
  const int unlockedBefore = run.game().prefs().getInt(StaticVariables::sv_iprefLevels);
  const bool done = run.game().advanceUntil([&] { return run.completed() || run.failed(); }, 120);
  ASSERT_TRUE(done && run.completed())
      << plan.label() << " not completed by " << plan.script << "; state "
      << enumName(run.sv().enum_GameState) << ", car at " << run.car()->transform().position().x
      << ", " << run.car()->transform().position().z << "\n"
      << run.game().log().text();
  run.game().advance(0.1);
  EXPECT_TRUE(run.game().logged("level selected prev::" + std::to_string(plan.level)));
  EXPECT_EQ(run.storedStars(), 3) << plan.label() << ": re-record its script";
  EXPECT_EQ(run.game().prefs().getInt(StaticVariables::sv_iprefMoneyEarned) - cashBefore,
            425 * plan.level + 500);
  if (plan.scene == kScene)
    EXPECT_GE(run.game().prefs().getInt(StaticVariables::sv_iprefLevels), plan.level + 1);
  else
    EXPECT_EQ(run.game().prefs().getInt(StaticVariables::sv_iprefLevels), unlockedBefore);
  RecordProperty("completed_at_s", std::to_string(run.now()));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScript, ::testing::ValuesIn(levelPlans()), planTestName);

// One car of each body style the levels' own cars do not show drives a level with a script of
// its own (the plans' carDrives): the same check, car by car.
INSTANTIATE_TEST_SUITE_P(CarDrives, LevelScript, ::testing::ValuesIn(carDrivePlans(levelPlans())),
                         [](const auto& info) {
                           return info.param.testName() + "Car" + std::to_string(info.param.car);
                         });

// A car of a body style no committed script drives could ship unable to finish a level: every
// style of the garage's list (its CarModel's style; a truck by its own prefab) has a car that
// drives a level with a script of its own, the level's car or one of its carDrives.
TEST(CarDrives, EveryBodyStyleOfTheGarageDrivesALevel) {
  auto read = [](const std::string& file) {
    std::ifstream in(std::string(BAYPARK_ASSET_DIR "/") + file);
    EXPECT_TRUE(in) << file;
    return nlohmann::json::parse(in, nullptr, false);
  };
  std::set<int> driving;
  for (const LevelPlan& p : levelPlans()) {
    driving.insert(p.car);
    driving.insert(p.carDrives.begin(), p.carDrives.end());
  }
  const nlohmann::json list = read("prefabs/player_cars.json");
  std::map<std::string, std::string> prefabOf;  // object name -> prefab
  for (const nlohmann::json& child : list["children"])
    prefabOf[child.value("name", "")] = child.value("prefab", "");
  std::map<std::string, std::vector<int>> carsOfStyle;
  const nlohmann::json& cars = list["components"][0]["cars"];
  for (size_t i = 0; i < cars.size(); ++i) {
    const std::string prefab = prefabOf[cars[i].value("car", "")];
    ASSERT_FALSE(prefab.empty()) << "car " << i << " has no prefab in the list";
    std::string style = prefab.substr(prefab.rfind('/') + 1);
    for (const nlohmann::json& part : read(prefab).value("children", nlohmann::json::array()))
      for (const nlohmann::json& c : part.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "CarModel") style = c["car"].value("style", style);
    carsOfStyle[style].push_back(static_cast<int>(i));
  }
  for (const auto& [style, ofStyle] : carsOfStyle) {
    const bool driven = std::any_of(ofStyle.begin(), ofStyle.end(),
                                    [&](int car) { return driving.count(car) > 0; });
    EXPECT_TRUE(driven) << "no committed script drives a car of style " << style << " (cars "
                        << ::testing::PrintToString(ofStyle)
                        << "): add one to a level plan's carDrives and record it";
  }
}

}  // namespace
}  // namespace bp::levels
