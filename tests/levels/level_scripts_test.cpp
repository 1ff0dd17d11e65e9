// Every level of every gameplay scene is drivable: its committed input script
// (assets/scripts/levels), replayed headless with the level's car from a fresh save, completes
// the level with three stars, credits the level's cash award (425 x level + 500) and unlocks
// the next level; a harbour level ("Game_Theme_2") keeps its stars under its own theme's key and
// unlocks no carousel level.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

std::string caseName(const ::testing::TestParamInfo<LevelPlan>& info) {
  const LevelPlan& p = info.param;
  return (p.scene == kScene ? std::string() : p.scene + "_") + "Level" + std::to_string(p.level);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScript, ::testing::ValuesIn(levelPlans()), caseName);

// One car of each body style the levels' own cars do not show drives a level with a script of
// its own (the plans' carDrives): the same check, car by car.
INSTANTIATE_TEST_SUITE_P(CarDrives, LevelScript, ::testing::ValuesIn(carDrivePlans(levelPlans())),
                         [](const auto& info) {
                           return caseName(info) + "Car" + std::to_string(info.param.car);
                         });

}  // namespace
}  // namespace bp::levels
