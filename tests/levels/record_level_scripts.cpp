// record_level_scripts: drives the levels of the gameplay scenes with a path-following autopilot
// along each level's drive plan (assets/prefabs/levels/*.drive.json) and writes the keys and
// button presses it used as the committed input scripts (assets/scripts/levels/N.txt, and
// assets/scripts/levels/<scene>/N.txt for a scene other than "Game_Theme_1"). Run it after
// changing a level's layout, its plan or the cars' tuning:
//
//   build/tests/levels/record_level_scripts assets [LEVEL ...]
//   build/tests/levels/record_level_scripts assets --car K [LEVEL ...]
//
// LEVEL is a number of "Game_Theme_1" (9), a scene and a number (Game_Theme_2/1) or a car drive
// of a plan's carDrives by its script's name (1_car_6); none: every level and every car drive.
// With --car K, car K drives the named levels (none: every level it is meant for, all but those
// whose plans' notForCars leave it out) along the same plans, each into a script of its own
// (assets/scripts/levels/N_car_K.txt) unless K is the level's own car: how a car drive is tried
// before it goes into a plan's carDrives, which the level tests and CI replay.
//
// The autopilot drives as a careful player would: along the plan's waypoints at the plan's
// speed, steering with the arrow keys, braking to a stop at the end of each leg, choosing the
// gear toggles ("0" drive, "2" reverse) and parking with "1". A run is deterministic, so the
// recorded script replays the same drive. Prints the time of each clean drive, its stars, and
// for a timer level the countdown of each parking and the share of it left unused (slack). A
// drive that does not complete the level with three stars writes no script and fails the run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_driver.h"
#include "game/gameplay/level_data.h"
#include "tests/levels/level_run.h"
#include "tools/levels/level_plans.h"

namespace {

using bp::Vec2;
using bp::levels::Leg;
using bp::levels::LevelPlan;

float yawOf(Vec2 d) {
  return glm::degrees(std::atan2(d.x, d.y));
}

struct Recorder {
  bp::levels::LevelRun& run;
  std::vector<std::string> lines;
  bool up = false, down = false, left = false, right = false;

  void key(bp::Key k, bool& state, bool want, const char* name) {
    if (state == want) return;
    state = want;
    run.game().input().injectKey(k, want);
    stamp(std::string("key ") + name + (want ? " down" : " up"));
  }
  void press(const std::string& name) {
    bp::ui::pressByName(run.engine().activeScene(), name);
    stamp("press " + name);
  }
  void stamp(const std::string& what) {
    // Fed at the first frame that starts at or after this time: the next frame.
    const double t = std::floor(run.now() * 10000.0) / 10000.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f ", t);
    lines.push_back(buf + what);
  }
  void release() {
    key(bp::Key::Up, up, false, "Up");
    key(bp::Key::Down, down, false, "Down");
    key(bp::Key::Left, left, false, "Left");
    key(bp::Key::Right, right, false, "Right");
  }
};

// Closest point of the polyline to p: segment index and the path distance left to its end.
void locate(const std::vector<Vec2>& path, Vec2 p, size_t& seg, float& along, float& left) {
  float best = 1e9f;
  seg = 0;
  along = 0;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const Vec2 a = path[i], b = path[i + 1];
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(p - (a + ab * t));
    if (d < best) {
      best = d;
      seg = i;
      along = t;
    }
  }
  left = glm::length(path[seg + 1] - path[seg]) * (1 - along);
  for (size_t i = seg + 1; i + 1 < path.size(); ++i)
    left += glm::length(path[i + 1] - path[i]);
}

Vec2 pointAhead(const std::vector<Vec2>& path, size_t seg, float along, float dist) {
  Vec2 a = path[seg], b = path[seg + 1];
  Vec2 p = a + (b - a) * along;
  for (size_t i = seg; i + 1 < path.size(); ++i) {
    const Vec2 e = path[i + 1];
    const float d = glm::length(e - p);
    if (d >= dist) return p + (e - p) / d * dist;
    dist -= d;
    p = e;
  }
  // Past the end: extend the last segment.
  const Vec2 dir = glm::normalize(path.back() - path[path.size() - 2]);
  return path.back() + dir * dist;
}

bool driveLeg(Recorder& r, const Leg& leg) {
  auto& run = r.run;
  const double limit = run.now() + 60.0;
  while (run.now() < limit) {
    if (run.failed()) return false;
    bp::GameObject* car = run.car();
    const bp::Vec3 p3 = car->transform().position();
    const bp::Vec3 f3 = car->transform().forward();
    const Vec2 p{p3.x, p3.z};
    const float yaw = yawOf({f3.x, f3.z});
    const float v = run.controller()->speedKmh;
    size_t seg;
    float along, left;
    locate(leg.path, p, seg, along, left);
    // Past the end (the projection sticks at the last point and the car is beyond it).
    const Vec2 endDir = glm::normalize(leg.path.back() - leg.path[leg.path.size() - 2]);
    const bool passed = glm::dot(p - leg.path.back(), endDir) > 0;
    if (left < leg.stopTolerance || passed) {
      r.key(bp::Key::Left, r.left, false, "Left");
      r.key(bp::Key::Right, r.right, false, "Right");
      r.key(bp::Key::Up, r.up, false, "Up");
      r.key(bp::Key::Down, r.down, true, "Down");
      while (std::abs(run.controller()->speedKmh) > 0.2f && run.now() < limit)
        run.engine().step();
      r.key(bp::Key::Down, r.down, false, "Down");
      return true;
    }
    // Steering: pure pursuit toward a point ahead on the path.
    const float look = std::max(leg.lookahead, std::abs(v) / 3.6f * 0.6f);
    const Vec2 target = pointAhead(leg.path, seg, along, look);
    const float refYaw = leg.reverse ? yaw + 180.0f : yaw;
    float err = bp::deltaAngle(refYaw, yawOf(target - p));
    float want = std::clamp(err / 20.0f, -1.0f, 1.0f);
    if (leg.reverse) want = -want;
    // The steering the keys give the car now (they ramp in and out).
    const float axis = run.controller()->keySteer();
    if (want > 0.08f) {
      r.key(bp::Key::Left, r.left, false, "Left");
      r.key(bp::Key::Right, r.right, axis < want, "Right");
    } else if (want < -0.08f) {
      r.key(bp::Key::Right, r.right, false, "Right");
      r.key(bp::Key::Left, r.left, axis > want, "Left");
    } else {
      r.key(bp::Key::Left, r.left, false, "Left");
      r.key(bp::Key::Right, r.right, false, "Right");
    }
    // Speed: the leg's speed, slowing down to stop at the end.
    const float brakeDist = std::max(0.0f, left - leg.stopTolerance);
    const float vWant =
        std::min(leg.speedKmh, 3.6f * std::sqrt(2.0f * leg.decel * brakeDist) + 2.0f);
    const float speed = std::abs(v);
    r.key(bp::Key::Up, r.up, speed < vWant - 0.5f, "Up");
    r.key(bp::Key::Down, r.down, speed > vWant + 2.5f, "Down");
    run.engine().step();
  }
  return false;
}

// Stands still for `seconds` (waiting for a gate or for traffic to pass): no pedal, so the car
// holds itself; the brake held that long at a standstill would select reverse.
void wait(Recorder& r, double seconds) {
  if (seconds <= 0) return;
  r.key(bp::Key::Up, r.up, false, "Up");
  r.key(bp::Key::Down, r.down, false, "Down");
  r.run.game().advance(seconds);
}

struct Outcome {
  bool completed = false;
  double playStart = 0;  // seconds since the run started
  double driveTime = 0;  // seconds from the start of play to the accepted last parking
  int stars = 0;
  bool timed = false;
  float timer = 0;     // sum of the parkings' countdowns (seconds)
  float minSlack = 1;  // smallest share of a parking's countdown left when it was accepted
};

Outcome record(const LevelPlan& plan, std::vector<std::string>& lines) {
  bp::levels::LevelRun run({.scene = plan.scene, .level = plan.level, .car = plan.car});
  Outcome out;
  std::string error;
  if (!run.open(error)) {
    std::fprintf(stderr, "level %d: %s\n", plan.level, error.c_str());
    return out;
  }
  Recorder r{run, {}};
  // Play begins 3 s after the scene opens.
  run.game().advanceUntil([&] { return run.sv().enum_GameState == e_GameState::Gameplay; }, 5.0);
  const double start = run.now();
  out.playStart = start;
  const LevelData* data = run.gm()->script_levelData;
  out.timed = data && data->enum_missionType == e_MissionType::TimerBased;
  if (out.timed)
    for (int i = 0; i < data->mi_numberOfParkings; ++i)
      out.timer += data->mf_timer[static_cast<size_t>(i)];
  bool reverse = false;
  for (const Leg& leg : plan.legs) {
    wait(r, leg.waitBefore);
    if (leg.reverse != reverse) {
      r.press(leg.reverse ? "2" : "0");
      reverse = leg.reverse;
      run.game().advance(0.25);
    }
    if (!driveLeg(r, leg)) {
      std::fprintf(stderr, "level %d: the autopilot did not finish a leg (car at %.1f, %.1f)\n",
                   plan.level, run.car()->transform().position().x,
                   run.car()->transform().position().z);
      break;
    }
    if (leg.park) {
      const int before = run.gm()->mi_numberOfParkings;
      const float timeSet = run.gm()->mf_timeSetInitial;
      const float left = run.gm()->mf_remainingTime;
      const double pressed = run.now();
      r.press("1");
      const bool accepted = run.game().advanceUntil(
          [&] { return run.failed() || run.gm()->mi_numberOfParkings < before; }, 1.3);
      if (accepted && out.timed && timeSet > 0)
        out.minSlack =
            std::min(out.minSlack, static_cast<float>((left - (run.now() - pressed)) / timeSet));
      // The verdict's second and a little more, whatever it said.
      run.game().advanceUntil([&] { return run.completed() || run.failed(); },
                              std::max(0.0, pressed + 1.3 - run.now()));
      if (run.completed()) break;
      r.press("0");
      reverse = false;
      run.game().advance(0.25);
    }
  }
  r.release();
  out.completed = run.completed();
  out.driveTime = run.now() - start;
  out.stars = run.storedStars();
  lines = r.lines;
  return out;
}

// The name a job is picked by on the command line: its script's path below scripts/levels
// without ".txt" ("9", "Game_Theme_2/1", "1_car_6").
std::string jobName(const LevelPlan& plan) {
  const std::string prefix = "scripts/levels/";
  return plan.script.substr(prefix.size(), plan.script.size() - prefix.size() - 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: record_level_scripts ASSET_FOLDER [--car K] [LEVEL ...]\n");
    return 2;
  }
  bp::log::setEcho(false);
  const std::string folder = argv[1];
  std::vector<std::string> which;
  int car = -1;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--car" && i + 1 < argc) {
      char* end = nullptr;
      car = static_cast<int>(std::strtol(argv[++i], &end, 10));
      if (*end || car < 0) {
        std::fprintf(stderr, "record_level_scripts: --car takes a car number, not \"%s\"\n",
                     argv[i]);
        return 2;
      }
    } else {
      which.push_back(a);
    }
  }
  int failures = 0;
  std::vector<LevelPlan> jobs;
  try {
    const std::vector<LevelPlan> plans = bp::levels::levelPlans(folder);
    if (car >= 0) {
      // One car drives the named levels (or every level it is meant for) with its own scripts.
      for (const LevelPlan& plan : plans) {
        if (std::find(plan.bayCars.begin(), plan.bayCars.end(), car) == plan.bayCars.end())
          continue;
        jobs.push_back(car == plan.car ? plan : plan.drivenBy(car));
      }
    } else {
      jobs = plans;
      for (const LevelPlan& drive : bp::levels::carDrivePlans(plans))
        jobs.push_back(drive);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "record_level_scripts: %s\n", e.what());
    return 2;
  }
  for (const LevelPlan& plan : jobs) {
    const std::string name = jobName(plan);
    const std::string level = plan.scene == bp::levels::kScene
                                  ? std::to_string(plan.level)
                                  : plan.scene + "/" + std::to_string(plan.level);
    if (!which.empty() && std::find(which.begin(), which.end(), name) == which.end() &&
        (car < 0 || std::find(which.begin(), which.end(), level) == which.end()))
      continue;
    std::vector<std::string> lines;
    const Outcome o = record(plan, lines);
    // The level tests and CI want three stars: a drive short of them is no script either.
    const bool good = o.completed && o.stars == 3;
    std::printf("%-22s car %2d  %s  clean drive %5.1f s  stars %d", plan.label().c_str(), plan.car,
                !o.completed ? "NOT COMPLETED"
                : good       ? "completed"
                             : "NOT 3 STARS",
                o.driveTime, o.stars);
    if (o.timed)
      std::printf("  timer %3.0f s  least slack %2.0f %%", o.timer, o.minSlack * 100.0f);
    else
      std::printf("  crash level");
    std::printf("\n");
    if (!good) {
      ++failures;
      continue;
    }
    const std::filesystem::path file = std::filesystem::path(folder) / plan.script;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream f(file);
    f << "# " << (plan.scene == bp::levels::kScene ? "Level" : plan.scene + " level") << " "
      << plan.level << " (" << plan.title << ") with car " << plan.car
      << ", recorded by tests/levels/record_level_scripts.\n"
      << std::fixed;
    f.precision(2);
    f << "# Times are seconds since the run started: the loading screen shows first and play\n"
      << "# begins at " << o.playStart << " s; the level is complete ";
    f.precision(1);
    f << o.driveTime << " s later with " << o.stars << " star" << (o.stars == 1 ? "" : "s")
      << ".\n";
    for (const std::string& l : lines)
      f << l << "\n";
  }
  return failures ? 1 : 0;
}
