// Every level of every gameplay scene, as a player's run through the game executable: `baypark
// --headless --scene S --level N --car K --script scripts/levels/N.txt --seconds T` from a fresh
// save (the tutorial marked done) completes the level with three stored stars, the level's cash
// award (425 x level + 500) and the next carousel level unlocked (a harbour level,
// "Game_Theme_N", keeps its stars as Game_Theme_N_LevelStars_L and unlocks none); so does each
// car drive of the plans (scripts/levels/N_car_K.txt). The cases are the level catalog's
// levels and their drive plans, read from the asset folder (BAYPARK_ASSETS, else the source
// tree's) each time the executable starts: a level added to the data is a case here with no
// change to this file or to the build.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/levels/baypark_process.h"
#include "tools/levels/level_plans.h"

namespace bp::levels {
namespace {

class LevelInBaypark : public ::testing::TestWithParam<LevelPlan> {};

TEST_P(LevelInBaypark, PlaysFromAFreshSaveToThreeStarsItsCashAndTheUnlock) {
  const LevelPlan& plan = GetParam();
  const std::string assets = assetDir();
  bp::testing::TempDir data;
  auto run = [&](const std::string& args) {
    return bp::testing::runBaypark(BAYPARK_EXE, assets, data.path(), args);
  };
  auto stored = [&](const std::string& key) {
    return bp::testing::storedPref(BAYPARK_EXE, assets, data.path(), key);
  };
  const bp::testing::BayparkExit marked = run("prefs set sv_ipreftutorial int 1");
  ASSERT_EQ(marked.status, 0) << marked.output;
  const std::string log = data.file("run.log");
  const bp::testing::BayparkExit played =
      run("--headless --scene " + plan.scene + " --level " + std::to_string(plan.level) +
          " --car " + std::to_string(plan.car) + " --script '" + assets + "/" + plan.script +
          "' --seconds " + std::to_string(plan.seconds) + " --log '" + log + "'");
  ASSERT_EQ(played.status, 0) << plan.label() << ": baypark exited so\n" << played.output;
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  ASSERT_NE(text.str().find("level selected prev::" + std::to_string(plan.level)),
            std::string::npos)
      << plan.label() << ": not completed within " << plan.seconds << " s by " << plan.script
      << "; log:\n"
      << text.str();
  const bool carousel = plan.scene == "Game_Theme_1";
  const std::string starsKey =
      (carousel ? "Game" : plan.scene) + "_LevelStars_" + std::to_string(plan.level);
  EXPECT_EQ(stored(starsKey), "3") << plan.label() << ": re-record its script";
  EXPECT_EQ(stored("sv_iprefMoneyEarned"), std::to_string(425 * plan.level + 500));
  EXPECT_EQ(stored("sv_iprefLevels"), carousel ? std::to_string(plan.level + 1) : "(not stored)");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelInBaypark, ::testing::ValuesIn(levelPlans(assetDir())),
                         planTestName);
INSTANTIATE_TEST_SUITE_P(CarDrives, LevelInBaypark,
                         ::testing::ValuesIn(carDrivePlans(levelPlans(assetDir()))),
                         [](const auto& info) {
                           return info.param.testName() + "Car" + std::to_string(info.param.car);
                         });

}  // namespace
}  // namespace bp::levels
