// The planning autopilot on every level of the game's level catalog with every car its plan
// lists (the sanitiser build: the level's own car): `baypark autopilot` wins with three stars
// from a fresh save with no script or hand-written plan, and the drive it records, replayed
// through `baypark --script` from another fresh save, wins the same way with the car standing
// where the autopilot left it, to the bit. The clean drive of every win, of three stars or
// fewer, leaves at least 40 % of the level's timer: a fair timer. The cases are read from the
// asset folder (BAYPARK_ASSETS, else the source tree's) when the executable starts.
//
// The levels and cars the autopilot does not win yet are listed, each with the reason, in
// autopilot_known_failures.json: they are still played, and reported as skipped with the reason
// and the autopilot's own message; one that wins fails until it is taken off the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/common/temp_dir.h"
#include "tests/levels/baypark_process.h"
#include "tools/levels/level_plans.h"

namespace bp::levels {
namespace {

constexpr const char* kKnownFailures = BAYPARK_TEST_DIR "/levels/autopilot_known_failures.json";
constexpr std::string_view kWonLine = "level won with ";
/// The least share of a timer a clean drive may use up.
constexpr double kMinTimerSlack = 0.40;

struct KnownFailure {
  std::string scene;
  int level = 0;
  std::vector<int> cars;
  std::string why;
};

std::vector<KnownFailure> knownFailures() {
  std::ifstream in(kKnownFailures);
  const nlohmann::json j = nlohmann::json::parse(in);
  std::vector<KnownFailure> out;
  for (const auto& e : j.at("failures"))
    out.push_back({e.at("scene").get<std::string>(), e.at("level").get<int>(),
                   e.at("cars").get<std::vector<int>>(), e.at("why").get<std::string>()});
  return out;
}

std::optional<std::string> knownFailure(const LevelPlan& plan) {
  for (const KnownFailure& f : knownFailures())
    if (f.scene == plan.scene && f.level == plan.level &&
        std::find(f.cars.begin(), f.cars.end(), plan.car) != f.cars.end())
      return f.why;
  return std::nullopt;
}

/// Every level with each of the cars it is played with.
std::vector<LevelPlan> runs() {
  std::vector<LevelPlan> out;
  for (const LevelPlan& plan : levelPlans(assetDir()))
    for (int car : autopilotCarsToCheck(plan)) {
      LevelPlan p = plan;
      p.car = car;
      out.push_back(p);
    }
  return out;
}

/// From the first occurrence of `prefix` to the end of its line; empty when absent.
std::string lineFrom(const std::string& text, std::string_view prefix) {
  const size_t at = text.find(prefix);
  if (at == std::string::npos) return {};
  return text.substr(at, text.find('\n', at) - at);
}

class AutopilotRun : public ::testing::TestWithParam<LevelPlan> {};

TEST_P(AutopilotRun, WinsWithThreeStarsAndItsRecordingReplaysTheWinToTheBit) {
  const LevelPlan& plan = GetParam();
  const std::string assets = assetDir();
  bp::testing::TempDir data;
  auto run = [&](const std::string& args) {
    return bp::testing::runBaypark(BAYPARK_EXE, assets, data.path(), args);
  };
  const std::string where = " --scene " + plan.scene + " --level " + std::to_string(plan.level) +
                            " --car " + std::to_string(plan.car);
  const std::string record = data.file("drive.txt");
  const bp::testing::BayparkExit pilot = run("autopilot" + where + " --record '" + record + "'");
  // A fair timer: the clean drive of a win, three stars or fewer, leaves at least 40 % of it.
  std::smatch timed;
  const bool clean = pilot.output.find("not a clean drive") == std::string::npos;
  if (clean && std::regex_search(pilot.output, timed,
                                 std::regex(R"(drive ([0-9.]+) s of a ([0-9.]+) s timer)"))) {
    const double drive = std::stod(timed[1]), timer = std::stod(timed[2]);
    EXPECT_GE(1.0 - drive / timer, kMinTimerSlack)
        << plan.label() << ": the timer is unfair to car " << plan.car << ": its clean drive of "
        << drive << " s leaves less than " << kMinTimerSlack * 100 << " % of the " << timer
        << " s (tools/fair_timers.py prints every level's slack)";
  }
  if (const std::optional<std::string> why = knownFailure(plan)) {
    ASSERT_NE(pilot.status, 0) << plan.label() << " car " << plan.car << " wins now: take it off "
                               << kKnownFailures << "\n"
                               << pilot.output;
    GTEST_SKIP() << "known failure (" << *why << "); the autopilot says: " << pilot.output;
  }
  ASSERT_EQ(pilot.status, 0) << pilot.output;
  const std::string won = lineFrom(pilot.output, kWonLine);
  ASSERT_NE(won, "") << "no line on the win in the autopilot's output:\n" << pilot.output;
  ASSERT_EQ(won.rfind("level won with 3 stars", 0), 0u) << won;
  // "at 16.1333 s, level won with ...": when the replay has won, if it does.
  const double wonAt = std::stod(lineFrom(pilot.output, "at ").substr(3));

  const bp::testing::BayparkExit marked = run("prefs set sv_ipreftutorial int 1");
  ASSERT_EQ(marked.status, 0) << marked.output;
  const std::string log = data.file("replay.log");
  const bp::testing::BayparkExit replay =
      run("--headless" + where + " --script '" + record + "' --seconds " +
          std::to_string(static_cast<int>(std::ceil(wonAt)) + 2) + " --log '" + log + "'");
  ASSERT_EQ(replay.status, 0) << replay.output;
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  EXPECT_EQ(lineFrom(text.str(), kWonLine), won)
      << "the replay of the autopilot's drive (the autopilot won at " << wonAt << " s); log:\n"
      << text.str();
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotRun, ::testing::ValuesIn(runs()), [](const auto& info) {
  return info.param.testName() + "Car" + std::to_string(info.param.car);
});

// A designer moves level 1's bay a metre to the side and turns it by 10° in a copy of the
// assets: the autopilot wins it with three stars from the layout alone, no plan or script
// changed, and the car stands turned with the bay.
TEST(AutopilotOnChangedData, WinsALevelWhoseBayWasMovedAMetreAndTurned) {
  namespace fs = std::filesystem;
  bp::testing::TempDir files, data;
  const fs::path assets = fs::path(files.path()) / "assets";
  fs::copy(assetDir(), assets, fs::copy_options::recursive);
  const fs::path levelFile = assets / "prefabs/levels/level_1.json";
  nlohmann::json level = nlohmann::json::parse(std::ifstream(levelFile));
  bool moved = false;
  for (nlohmann::json& child : level.at("children"))
    if (child.value("name", "") == "Bay0") {
      child["position"] = {-1.0, 0.0, 8.0};  // was (0, 0, 8)
      child["rotation"] = {0.0, 10.0, 0.0};  // was square to the row
      moved = true;
    }
  ASSERT_TRUE(moved) << levelFile << " has no Bay0";
  std::ofstream(levelFile) << level.dump(1) << "\n";

  const bp::testing::BayparkExit pilot = bp::testing::runBaypark(
      BAYPARK_EXE, assets.string(), data.path(), "autopilot --level 1 --car 1");
  ASSERT_EQ(pilot.status, 0) << pilot.output;
  // "... car at X Y Z turned W QX QY QZ": the heading about the vertical, from the quaternion.
  std::istringstream won(lineFrom(pilot.output, "turned ").substr(7));
  std::string w, x, y, z;
  won >> w >> x >> y >> z;
  const double qw = std::strtod(w.c_str(), nullptr), qy = std::strtod(y.c_str(), nullptr);
  const double yawDeg = 2.0 * std::atan2(qy, qw) * 180.0 / 3.14159265358979;
  EXPECT_NEAR(yawDeg, 10.0, 2.0) << pilot.output;
}

// The list of known failures names levels the catalog has and cars each is played with, so a
// stale entry (a level renumbered, a car no longer listed) is found rather than ignored.
TEST(AutopilotKnownFailures, NameLevelsAndCarsThatArePlayed) {
  const std::vector<LevelPlan> plans = levelPlans(assetDir());
  for (const KnownFailure& f : knownFailures()) {
    const auto plan = std::find_if(plans.begin(), plans.end(), [&](const LevelPlan& p) {
      return p.scene == f.scene && p.level == f.level;
    });
    ASSERT_NE(plan, plans.end()) << f.scene << " level " << f.level << " is not in the catalog";
    EXPECT_FALSE(f.why.empty()) << f.scene << " level " << f.level << ": say why";
    for (int car : f.cars)
      EXPECT_NE(std::find(plan->bayCars.begin(), plan->bayCars.end(), car), plan->bayCars.end())
          << f.scene << " level " << f.level << ": car " << car << " is not played there";
  }
}

}  // namespace
}  // namespace bp::levels
