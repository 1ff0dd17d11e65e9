// The drive plans are read strictly: a plan naming a car the garage does not have, a level that
// leaves out its own car, or a misspelt field is refused with the file and the field named, so a
// bad plan never quietly shrinks what the level tests check.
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
              std::string(R"({"car": 1, "notForCars": [0], "carDrives": [2], )") + kLegs + "}");
  const std::vector<LevelPlan> plans = levelPlans(dir.path());
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_EQ(plans[0].bayCars, (std::vector<int>{1, 2}));
  EXPECT_EQ(plans[0].script, "scripts/levels/Park/1.txt");
  const std::vector<LevelPlan> drives = carDrivePlans(plans);
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].car, 2);
  EXPECT_EQ(drives[0].script, "scripts/levels/Park/1_car_2.txt");
  EXPECT_EQ(drives[0].legs.size(), plans[0].legs.size());
}

// A level is meant for every car of the garage that its plan does not leave out, so a car added
// to the garage is stood in every bay by the bay tests without a plan naming it.
TEST(LevelPlans, ALevelIsMeantForEveryCarItsPlanDoesNotLeaveOut) {
  struct Case {
    const char* what;
    const char* cars;
    std::vector<int> meantFor;
  };
  const Case cases[] = {
      {"no list", R"("car": 1,)", {0, 1, 2}},
      {"an empty list", R"("car": 1, "notForCars": [],)", {0, 1, 2}},
      {"one left out", R"("car": 1, "notForCars": [2],)", {0, 1}},
      {"all but its own car", R"("car": 1, "notForCars": [2, 0],)", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bp::testing::TempDir dir;
    writeAssets(dir, std::string("{") + c.cars + kLegs + "}");
    EXPECT_EQ(levelPlans(dir.path()).at(0).bayCars, c.meantFor);
  }
}

TEST(LevelPlans, BadCarsInAPlanAreRefusedNamingTheFileAndTheField) {
  struct Case {
    const char* what;
    const char* cars;  // the plan's fields before its legs
    const char* error;
  };
  const Case cases[] = {
      {"a list that is a number", R"("car": 1, "notForCars": 2,)", "notForCars: a list"},
      {"a car past the list", R"("car": 1, "notForCars": [0, 3],)",
       "notForCars: car 3 is not in the garage's list (prefabs/player_cars.json holds cars 0 to "
       "2)"},
      {"a negative car", R"("car": 1, "notForCars": [-1],)", "notForCars: car -1 is not in"},
      {"a car by name", R"("car": 1, "notForCars": ["Hatch"],)",
       "notForCars: a car is its number in the garage's list"},
      {"a car twice", R"("car": 1, "notForCars": [0, 2, 0],)", "notForCars: car 0 is listed twice"},
      {"the level's car left out", R"("car": 2, "notForCars": [2],)",
       "notForCars: the level's own car 2 is among the cars it is not meant for"},
      {"the level's car past the list", R"("car": 7,)", "car: car 7 is not in the garage's list"},
      {"a drive by a car the level is not meant for",
       R"("car": 1, "notForCars": [2], "carDrives": [2],)",
       "carDrives: car 2 drives the level but is in its \"notForCars\""},
      {"a drive by the level's own car", R"("car": 1, "carDrives": [1],)",
       "carDrives: car 1 is the level's own car or listed twice"},
      {"a misspelt field", R"("car": 1, "notforcars": [0],)", "plan: unknown field \"notforcars\""},
      {"the old list of the cars it is meant for", R"("car": 1, "bayCars": [0, 1],)",
       "plan: unknown field \"bayCars\""},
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
