// Starting a level from the command line (`baypark --level N --car K --scene S`).
#include "game/gameplay/level_start.h"

#include "tests/gameplay/level_fixture.h"

namespace bp::test {
namespace {

// Checks starting a level from text arguments: a good request goes through the loading screen to
// the gameplay scene, and a refused one gives an exact error and leaves the shared state as it
// was. SetUp prepares a run without opening a scene, so whatever is open later was opened by the
// start under test. request() reads brokenFolder when called, so a test that needs the broken
// scene must fill it first.
class LevelStartTest : public LevelTest {
 protected:
  void SetUp() override { startRun({}); }
  LevelStart request(const char* level, const char* car, const char* scene = "TimerFixture") {
    LevelStart s;
    s.level = level;
    s.car = car;
    s.scene = scene;
    s.sceneFolders = {BAYPARK_TEST_DIR "/fixtures", brokenFolder};
    return s;
  }
  std::string brokenFolder;
};

TEST_F(LevelStartTest, ALevelAndCarOpenTheGameplaySceneThroughTheLoadingScreen) {
  std::string error;
  ASSERT_TRUE(startLevel(engine(), request("2", "0"), error)) << error;
  // The choice is already stored when startLevel returns, while the loading screen is still the
  // open scene.
  EXPECT_EQ(sv().sv_ilevelSelected, 2);
  EXPECT_EQ(sv().currentVehicleNum, 0);
  EXPECT_EQ(scene().name(), "LoadScene");
  ASSERT_TRUE(advanceUntil([&] { return scene().name() == "TimerFixture"; }, 4.0));
  advance(0.1);
  EXPECT_TRUE(object("Levels/Level2").activeSelf());
  EXPECT_TRUE(object("Cars/Sedan0").activeSelf());
  EXPECT_EQ(sv().sv_iselectedCar, 0);
  EXPECT_NEAR(carPosition().z, 40.0f, 0.3f);
}

// The scene is built once for a start: the check reads the build that the loading screen then
// opens, and a request checked ahead (as the executable does) is not built a second time.
TEST_F(LevelStartTest, TheGameplaySceneIsBuiltOncePerStart) {
  std::string error;
  // Builds are compared with this count, so only those made by the check and the start matter.
  const int before = engine().scenesBuilt();
  ASSERT_TRUE(checkLevelStart(engine(), request("2", "0"), error)) << error;
  ASSERT_NE(engine().keptScene("TimerFixture"), nullptr);
  ASSERT_TRUE(startLevel(engine(), request("2", "0"), error)) << error;
  ASSERT_TRUE(advanceUntil([&] { return scene().name() == "TimerFixture"; }, 4.0));
  // One build of TimerFixture and one of LoadScene make 2; building the checked scene again would
  // make 3.
  EXPECT_EQ(engine().scenesBuilt() - before, 2) << "the gameplay scene and the loading screen";
}

struct Refused {
  const char* level;
  const char* car;
  const char* scene;
  const char* error;
};

TEST_F(LevelStartTest, RequestsOutsideTheScenesListsAreRefusedWithAClearMessage) {
  brokenFolder = variant("TimerFixture", "BrokenLevel", [](nlohmann::json& d) {
    // Level 2 loses its countdowns, yet the request below asks for level 1: a fault in another
    // level still refuses the scene.
    component(entry(d, "Levels/Level2"), "LevelData")["mf_timer"] = nlohmann::json::array();
  });
  engine().addSceneFolder(brokenFolder);
  // Levels count from 1 and cars from 0, so with two of each, levels 0 and 3 and cars -1 and 2
  // fall just outside. "-1" reads as a number and fails on range, while "1.5" fails as text.
  const Refused cases[] = {
      {"x", "0", "TimerFixture", "--level: \"x\" is not a number (give the level number, from 1)"},
      {"1.5", "0", "TimerFixture",
       "--level: \"1.5\" is not a number (give the level number, from 1)"},
      {"1", "one", "TimerFixture", "--car: \"one\" is not a number (give the car index, from 0)"},
      {"3", "0", "TimerFixture",
       "--level: level 3 is not in scene \"TimerFixture\" (its levels are 1 to 2)"},
      {"0", "0", "TimerFixture",
       "--level: level 0 is not in scene \"TimerFixture\" (its levels are 1 to 2)"},
      {"1", "2", "TimerFixture",
       "--car: car 2 is not in scene \"TimerFixture\" (its cars are 0 to 1)"},
      {"1", "-1", "TimerFixture",
       "--car: car -1 is not in scene \"TimerFixture\" (its cars are 0 to 1)"},
      {"1", "0", "Nowhere", "--scene: no scene \"Nowhere\" in the game"},
      {"1", "0", "MenuScene",
       "--scene: \"MenuScene\" is not a gameplay scene (it needs a LevelManager and a "
       "GameManager)"},
      {"1", "0", "BrokenLevel",
       "--scene: scene \"BrokenLevel.json\": object \"LevelManager\" component \"LevelManager\" "
       "field \"mg_levelDataArray\": \"Levels/Level2\": level 2 field \"mf_timer\": 0 entries "
       "for 1 parking (a timer level needs one countdown per parking)"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.level << " " << c.car << " " << c.scene);
    // No row asks for level 7 or car 4, so a refused start that stored its request would show.
    // They are set again for each row, so one failure does not spill into the next.
    sv().sv_ilevelSelected = 7;
    sv().currentVehicleNum = 4;
    std::string error;
    EXPECT_FALSE(startLevel(engine(), request(c.level, c.car, c.scene), error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(sv().sv_ilevelSelected, 7) << "nothing is changed";
    EXPECT_EQ(sv().currentVehicleNum, 4);
    EXPECT_FALSE(engine().hasActiveScene());
    EXPECT_EQ(engine().keptScene(c.scene), nullptr) << "a refused start keeps no build";
  }
}

}  // namespace
}  // namespace bp::test
