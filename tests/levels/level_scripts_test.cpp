// Every level of "Game_Theme_1" is drivable: its committed input script (assets/scripts/levels),
// replayed headless with the level's car, completes the level with at least one star, and the
// saved progress shows it (next level unlocked, the stars stored).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/levels/level_plans.h"
#include "tests/levels/level_run.h"

namespace bp::levels {
namespace {

std::string scriptOf(int level) {
  return std::string(BAYPARK_ASSET_DIR "/scripts/levels/") + std::to_string(level) + ".txt";
}

}  // namespace

void PrintTo(const LevelPlan& p, std::ostream* os) {
  *os << "level " << p.level << " (" << p.title << ") car " << p.car;
}

namespace {

class LevelScript : public ::testing::TestWithParam<LevelPlan> {};

TEST_P(LevelScript, CompletesTheLevelWithAtLeastOneStar) {
  const LevelPlan& plan = GetParam();
  LevelRun run({.level = plan.level, .car = plan.car, .script = scriptOf(plan.level)});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  const bool done = run.game().advanceUntil([&] { return run.completed() || run.failed(); }, 120);
  ASSERT_TRUE(done && run.completed())
      << "level " << plan.level << " not completed by its script; state "
      << enumName(StaticVariables::enum_GameState) << ", car at "
      << run.car()->transform().position().x << ", " << run.car()->transform().position().z << "\n"
      << run.game().log().text();
  EXPECT_TRUE(run.game().logged("level selected prev::" + std::to_string(plan.level)));
  EXPECT_GE(run.storedStars(), 1);
  EXPECT_GE(run.game().prefs().getInt(StaticVariables::sv_iprefLevels), plan.level + 1);
  RecordProperty("completed_at_s", std::to_string(run.now()));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScript, ::testing::ValuesIn(levelPlans()),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace bp::levels
