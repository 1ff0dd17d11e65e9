// The drive plans are read strictly: a plan naming a car the garage does not have, a level meant
// for no car, or a misspelt field is refused with the file and the field named, so a bad plan
// never quietly shrinks what the level tests check.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/common/temp_dir.h"
#include "tools/levels/level_plans.h"

namespace bp::levels {
namespace {

// An asset folder with one gameplay scene of one level, three cars in the garage, and `plan`
// as the level's drive plan.
void writeAssets(const bp::testing::TempDir& dir, const std::string& plan) {
  dir.write("build.json", R"({"scenes": ["Park"]})");
  dir.write("scenes/Park.json",
            R"({"objects": [{"name": "Levels", "prefab": "prefabs/levels/list.json"}]})");
  dir.write("prefabs/levels/list.json",
            R"({"children": [{"prefab": "prefabs/levels/level_1.json"}]})");
  dir.write(
      "prefabs/player_cars.json",
      R"({"components": [{"type": "CarRoster", "cars": [{"car": "A"}, {"car": "B"}, {"car": "C"}]}]})");
  dir.write("prefabs/levels/level_1.drive.json", plan);
}

const char* kLegs = R"("legs": [{"path": [[0, 0], [0, 10]], "park": true}])";

TEST(LevelPlans, APlanNamesItsCarsTheCarsItIsMeantForAndTheCarsThatDriveItToo) {
  bp::testing::TempDir dir;
  writeAssets(dir,
              std::string(R"({"car": 1, "bayCars": [0, 1, 2], "carDrives": [2], )") + kLegs + "}");
  const std::vector<LevelPlan> plans = levelPlans(dir.path());
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_EQ(plans[0].bayCars, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(plans[0].script, "scripts/levels/Park/1.txt");
  const std::vector<LevelPlan> drives = carDrivePlans(plans);
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].car, 2);
  EXPECT_EQ(drives[0].script, "scripts/levels/Park/1_car_2.txt");
  EXPECT_EQ(drives[0].legs.size(), plans[0].legs.size());
}

TEST(LevelPlans, BadCarsInAPlanAreRefusedNamingTheFileAndTheField) {
  struct Case {
    const char* what;
    const char* cars;  // the plan's fields before its legs
    const char* error;
  };
  const Case cases[] = {
      {"no cars it is meant for", R"("car": 1,)", "bayCars: missing"},
      {"an empty list", R"("car": 1, "bayCars": [],)", "bayCars: a list of the car numbers"},
      {"a list that is a number", R"("car": 1, "bayCars": 2,)", "bayCars: a list"},
      {"a car past the list", R"("car": 1, "bayCars": [1, 3],)",
       "bayCars: car 3 is not in the garage's list (prefabs/player_cars.json holds cars 0 to 2)"},
      {"a negative car", R"("car": 1, "bayCars": [-1, 1],)", "bayCars: car -1 is not in"},
      {"a car by name", R"("car": 1, "bayCars": ["Hatch", 1],)",
       "bayCars: a car is its number in the garage's list"},
      {"a car twice", R"("car": 1, "bayCars": [1, 0, 1],)", "bayCars: car 1 is listed twice"},
      {"the level's car not meant for it", R"("car": 2, "bayCars": [0, 1],)",
       "bayCars: the level's own car 2 is not among"},
      {"the level's car past the list", R"("car": 7, "bayCars": [0, 1],)",
       "car: car 7 is not in the garage's list"},
      {"a drive by a car the level is not meant for",
       R"("car": 1, "bayCars": [0, 1], "carDrives": [2],)",
       "carDrives: car 2 drives the level but is not in its \"bayCars\""},
      {"a drive by the level's own car", R"("car": 1, "bayCars": [0, 1], "carDrives": [1],)",
       "carDrives: car 1 is the level's own car or listed twice"},
      {"a misspelt field", R"("car": 1, "baycars": [0, 1], "bayCars": [1],)",
       "plan: unknown field \"baycars\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bp::testing::TempDir dir;
    writeAssets(dir, std::string("{") + c.cars + kLegs + "}");
    try {
      levelPlans(dir.path());
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("\"prefabs/levels/level_1.drive.json\": "), std::string::npos)
          << message;
      EXPECT_NE(message.find(c.error), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace bp::levels
