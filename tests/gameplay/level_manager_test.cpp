// The level set-up: which level object comes to life, what reaches the controller, and the
// level data that is refused when its scene loads.
#include "game/gameplay/level_manager.h"

#include "game/gameplay/level_data.h"
#include "tests/gameplay/level_fixture.h"

namespace bp::test {
namespace {

using GS = e_GameState;

// Which level objects are active is checked straight after opening; what the controller received
// is checked after a short advance. Level 2 has one parking and one bay, so a mix-up with level 1,
// which has two parkings, would show in the counts.
TEST_F(LevelTest, OnlyTheSelectedLevelComesToLifeAndReachesTheController) {
  LevelOptions o;
  o.level = 2;
  ASSERT_TRUE(openLevel(o));
  EXPECT_FALSE(object("Levels/Level1").activeSelf());
  EXPECT_TRUE(object("Levels/Level2").activeSelf());
  advance(0.1);
  EXPECT_EQ(gm().script_levelData, object("Levels/Level2").getComponent<LevelData>());
  EXPECT_EQ(gm().mi_numberOfParkings, 1);
  EXPECT_EQ(gm().mg_parkingSpots, std::vector<GameObject*>{&object("Levels/Level2/Bay0")});
  EXPECT_NEAR(carPosition().z, 40.0f, 0.3f) << "at level 2's start";
  EXPECT_NEAR(object("Girl").transform().position().z, 30.0f, 0.01f) << "at the level's charpos";
}

TEST_F(LevelTest, ASelectedLevelOutsideTheListGoesBackToTheMenu) {
  // The fixture has levels 1 and 2, so 3 is one past the end, 0 one before the start, and -1 a
  // negative number.
  for (int level : {3, 0, -1}) {
    SCOPED_TRACE(::testing::Message() << "level " << level);
    LevelOptions o;
    o.level = level;
    ASSERT_TRUE(openLevel(o));
    EXPECT_TRUE(game->logged("LevelManager: level " + std::to_string(level) +
                             " is not in scene \"TimerFixture\" (its levels are 1 to 2); going "
                             "back to \"MenuScene\""))
        << game->log().text();
    // These lookups must come before the advance: 0.1 s later the active scene is LoadScene, which
    // replaces the one holding the level objects.
    EXPECT_FALSE(object("Levels/Level1").activeSelf());
    EXPECT_FALSE(object("Levels/Level2").activeSelf());
    advance(0.1);
    EXPECT_EQ(scene().name(), "LoadScene");
    EXPECT_EQ(sv().sv_sLoadScene, "MenuScene");
    // The advert double lives in the keep-alive scene, so its record can still be read after the
    // gameplay scene has gone.
    EXPECT_EQ(ads->count(PageType::InGame), 0) << "no level was started";
    advance(3.0);
    EXPECT_EQ(scene().name(), "MenuScene");
  }
}

// Builds the scene entry of a child object with a PlayArea component. In nlohmann::json a braced
// list of pairs that each start with a string becomes an object, so the extra pair of braces
// around the component is what makes "components" an array of one.
nlohmann::json playArea(const char* name, std::vector<float> size) {
  return {{"name", name}, {"components", {{{"type", "PlayArea"}, {"mv_size", size}}}}};
}

// One way to spoil a scene document and the complaint expected for it. What edit receives depends
// on the test: the entry of Levels/Level1 in the first table, the whole document in the second.
struct BadLevel {
  const char* what;
  std::function<void(nlohmann::json& level)> edit;
  // Only the end of the log text; the test puts the scene, object, component and field in front of
  // it.
  const char* error;
};

TEST_F(LevelTest, LevelDataThatCannotWorkIsRefusedWhenTheSceneLoads) {
  const BadLevel cases[] = {
      {"no parkings",
       [](nlohmann::json& l) { component(l, "LevelData")["mi_numberOfParkings"] = 0; },
       "level 1 field \"mi_numberOfParkings\": 0 parkings (a level needs at least 1 parking "
       "bay)"},
      {"no bays",
       [](nlohmann::json& l) {
         // The number of parkings stays at 2, so the list and the count disagree, which gives "0
         // bays for 2 parkings".
         component(l, "LevelData")["mg_parkingPathArray"] = nlohmann::json::array();
       },
       "level 1 field \"mg_parkingPathArray\": 0 bays for 2 parkings (list one bay per "
       "parking)"},
      {"a timer list shorter than the parkings",
       [](nlohmann::json& l) { component(l, "LevelData")["mf_timer"] = {60}; },
       "level 1 field \"mf_timer\": 1 entry for 2 parkings (a timer level needs one countdown "
       "per parking)"},
      {"a path indicator whose name is not a number",
       [](nlohmann::json& l) {
         for (auto& c : l["children"])
           if (c["name"] == "Route") {
             // The name and the path in script_pathArray change together. If only the name
             // changed, the path would lead to no object, and the case would no longer be about a
             // name that is not a number.
             c["children"][1]["name"] = "five";
             component(c, "PathIndicator")["script_pathArray"][1] = "Levels/Level1/Route/five";
           }
       },
       "level 1 path indicator \"Levels/Level1/Route/five\": its name \"five\" is not a number"},
      {"a play area with a flat side",
       [](nlohmann::json& l) {
         // Only the height is zero: a single side that is not positive is enough for the refusal.
         l["children"].push_back(playArea("PlayArea", {90, 0, 120}));
       },
       "level 1 play area \"Levels/Level1/PlayArea\": field \"mv_size\" is [90, 0, 120] (every "
       "side must be a positive number of metres)"},
      {"a play area turned inside out",
       [](nlohmann::json& l) {
         l["children"].push_back(playArea("PlayArea", {-90, 20, 120}));
       },
       "level 1 play area \"Levels/Level1/PlayArea\": field \"mv_size\" is [-90, 20, 120]"},
      {"two play areas",
       [](nlohmann::json& l) {
         // Both sizes are valid, so only the count is wrong. The second object is called "Yard" to
         // show that play areas are counted by their component and not by their object's name.
         l["children"].push_back(playArea("PlayArea", {90, 20, 120}));
         l["children"].push_back(playArea("Yard", {40, 20, 40}));
       },
       "level 1 has 2 play areas (\"Levels/Level1/PlayArea\" and \"Levels/Level1/Yard\"; a "
       "level has one PlayArea)"},
  };
  for (const BadLevel& c : cases) {
    SCOPED_TRACE(c.what);
    // variant() reads the fixture from disk each time, so the damage of one case does not carry
    // over to the next, although all of them write the same BrokenLevel file.
    const std::string folder = variant("TimerFixture", "BrokenLevel", [&](nlohmann::json& d) {
      c.edit(entry(d, "Levels/Level1"));
    });
    LevelOptions o;
    o.scene = "BrokenLevel";
    o.sceneFolders = {folder};
    // startRun() and open() are called separately because openLevel() records a test failure when
    // a scene does not open, and here that is the expected result.
    startRun(o);
    EXPECT_FALSE(game->open("BrokenLevel"));
    const std::string expected =
        "scene \"BrokenLevel.json\": object \"LevelManager\" component \"LevelManager\" field "
        "\"mg_levelDataArray\": \"Levels/Level1\": " +
        std::string(c.error);
    EXPECT_TRUE(game->logged(expected)) << game->log().text();
  }
}

// The level list written once: the manager names the object whose children are the levels.
TEST_F(LevelTest, TheLevelsCanBeTheChildrenOfOneObject) {
  const std::string folder = variant("TimerFixture", "ChildLevels", [](nlohmann::json& d) {
    // The field, otherwise a list of level paths, becomes a single string: the path of the parent
    // object.
    component(entry(d, "LevelManager"), "LevelManager")["mg_levelDataArray"] = "Levels";
  });
  LevelOptions o;
  o.scene = "ChildLevels";
  o.level = 2;
  o.sceneFolders = {folder};
  ASSERT_TRUE(openLevel(o));
  // The count comes from the children of "Levels", and level 2 is then chosen by its position
  // among them, as with a written list.
  EXPECT_EQ(LevelManager::staticscript->levelCount(), 2);
  EXPECT_FALSE(object("Levels/Level1").activeSelf());
  EXPECT_TRUE(object("Levels/Level2").activeSelf());
  advance(0.1);
  EXPECT_EQ(gm().script_levelData, object("Levels/Level2").getComponent<LevelData>());
}

TEST_F(LevelTest, ALevelListObjectThatCannotWorkIsRefusedWhenTheSceneLoads) {
  const BadLevel cases[] = {
      {"no such object",
       [](nlohmann::json& d) {
         component(entry(d, "LevelManager"), "LevelManager")["mg_levelDataArray"] = "Nowhere";
       },
       "\"Nowhere\": no object at that path (it should hold the levels as its children)"},
      {"a child that is not a level",
       [](nlohmann::json& d) {
         component(entry(d, "LevelManager"), "LevelManager")["mg_levelDataArray"] = "Levels";
         // The signpost is added after Level1 and Level2, so it is the third child and the message
         // calls it level 3.
         entry(d, "Levels")["children"].push_back({{"name", "Signpost"}});
       },
       "\"Levels\": level 3: \"Levels/Signpost\" has no LevelData"},
      {"a level that cannot be played",
       [](nlohmann::json& d) {
         component(entry(d, "LevelManager"), "LevelManager")["mg_levelDataArray"] = "Levels";
         // Moving to the parent form does not skip the checks on each level: the same complaint
         // about parkings appears, with "Levels" in front instead of the level's own path.
         component(entry(d, "Levels/Level2"), "LevelData")["mi_numberOfParkings"] = 0;
       },
       "\"Levels\": level 2 field \"mi_numberOfParkings\": 0 parkings (a level needs at least 1 "
       "parking bay)"},
  };
  for (const BadLevel& c : cases) {
    SCOPED_TRACE(c.what);
    // The edit is passed on as it is and gets the whole document, since these cases change the
    // manager's field and not just one level.
    const std::string folder = variant("TimerFixture", "BrokenList", c.edit);
    LevelOptions o;
    o.scene = "BrokenList";
    o.sceneFolders = {folder};
    startRun(o);
    EXPECT_FALSE(game->open("BrokenList"));
    EXPECT_TRUE(
        game->logged("scene \"BrokenList.json\": object \"LevelManager\" component "
                     "\"LevelManager\" field \"mg_levelDataArray\": " +
                     std::string(c.error)))
        << game->log().text();
  }
}

TEST_F(LevelTest, ACrashLevelNeedsNoTimerList) {
  // The field is removed altogether, not emptied. A timer level needs one countdown per parking,
  // but this crash level must open without the list.
  const std::string folder = variant("CrashFixture", "CrashNoTimers", [](nlohmann::json& d) {
    component(entry(d, "Levels/Level1"), "LevelData").erase("mf_timer");
  });
  LevelOptions o;
  o.scene = "CrashNoTimers";
  o.sceneFolders = {folder};
  EXPECT_TRUE(openLevel(o));
}

// With the mission type erased, finishing the level still raises the saved progress, but no
// completion screen is asked for and no stars are saved.
TEST_F(LevelTest, ALevelWithoutMissionTypeNeverCountsDownButStillUnlocks) {
  const std::string folder = variant("TimerFixture", "NoMission", [](nlohmann::json& d) {
    component(entry(d, "Levels/Level2"), "LevelData").erase("enum_missionType");
  });
  LevelOptions o;
  o.scene = "NoMission";
  o.level = 2;
  // Saved progress starts at the level being played, so that finishing level 2 can be seen to
  // raise it to 3.
  o.prefLevels = 2;
  o.sceneFolders = {folder};
  ASSERT_TRUE(openLevel(o));
  untilPlaying();
  EXPECT_TRUE(game->logged("Mission Type Not Set"));
  EXPECT_TRUE(object("Hud/PlayArea/TimerPanel").activeSelf());
  advance(2.0);
  // The remaining time is zero during play, and the state must still be Gameplay: without a
  // mission type, zero does not mean that time has run out.
  EXPECT_EQ(gm().mf_remainingTime, 0.0f);
  EXPECT_EQ(sv().enum_GameState, GS::Gameplay) << "no countdown to run out";
  // The car has not been moved since the level opened, so the check is made where level 2 puts it.
  // That level has one parking, so one accepted check completes it; the 1.1 s that follow cover
  // the one-second delay of the verdict.
  player().ParkCheck();
  advance(1.1);
  EXPECT_EQ(sv().enum_GameState, GS::LevelComplete);
  EXPECT_TRUE(hud->completions.empty());
  EXPECT_FALSE(prefs().hasKey("Game_LevelStars_2"));
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), 3);
}

}  // namespace
}  // namespace bp::test
