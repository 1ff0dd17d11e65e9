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

#include "engine/core/scene_loader.h"
#include "engine/render/car_model.h"
#include "game/gameplay/car_roster.h"
#include "tests/levels/level_run.h"
#include "tools/levels/level_plans.h"

namespace bp::levels {

namespace {

class LevelScript : public ::testing::TestWithParam<LevelPlan> {};

TEST_P(LevelScript, CompletesTheLevelWithThreeStarsAndItsCash) {
  const LevelPlan& plan = GetParam();
  LevelRun run({.scene = plan.scene,
                .level = plan.level,
                .car = plan.car,
                .script = assetDir() + "/" + plan.script});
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
  std::set<int> driving;
  for (const LevelPlan& p : levelPlans()) {
    driving.insert(p.car);
    driving.insert(p.carDrives.begin(), p.carDrives.end());
  }
  // The cars as the game builds them (a car's prefab is a variant of a base): the style of its
  // CarModel, or for a truck its prefab.
  bp::testing::GameHarness game;
  GameObject& list =
      SceneLoader(game.engine()).instantiate(game.scene(), "prefabs/player_cars.json");
  std::map<std::string, std::vector<int>> carsOfStyle;
  const std::vector<RosterCar>& cars = list.getComponent<CarRoster>()->cars;
  for (size_t i = 0; i < cars.size(); ++i) {
    const std::string& prefab = cars[i].car->prefab;
    std::string style = prefab.substr(prefab.rfind('/') + 1);
    if (GameObject* model = cars[i].car->find("Model"))
      if (const CarModel* m = model->getComponent<CarModel>()) style = enumName(m->def.style);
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
