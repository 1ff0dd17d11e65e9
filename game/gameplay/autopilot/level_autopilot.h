// LevelAutopilot: plays the level open in the engine's gameplay scene the way a player would,
// with nothing but the level's data: it reads the layout (LevelLayout), plans through the lit
// indicators into the active bay (planRoute), drives the plan (PathDriver) with the left stick
// and the gear keys, and parks with P only once the parking check would accept the car where it
// stands. A gate that slides open and shut by the clock is no part of the plan: the car is held
// before it while it is, or will be, in the way (movers.h). A car that strays off its path, or
// stops where the check would refuse it, is planned for again from where it stands (after backing
// off straight a little when it stands against something); after a parking with bays left it
// plans for the next one.
//
// Every input it gives goes through bp::Input, exactly as a player's, and is written down as
// input-script lines (engine/input/input_script.h) timed like the recorder's: a line stamped
// at a frame's start is fed to that frame, so `--script` replays the same drive.
//
// Call beforeFrame() before every engine step from the moment the level's scene opens; it waits
// for play to begin. Main thread only; the engine must outlive it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/gameplay/autopilot/level_layout.h"
#include "game/gameplay/autopilot/movers.h"
#include "game/gameplay/autopilot/path_driver.h"
#include "game/gameplay/autopilot/route_plan.h"

namespace bp {
class Engine;
}

namespace bp::autopilot {

class LevelAutopilot {
 public:
  enum class Phase { WaitingForPlay, Driving, BackingOff, Settling, Verdict, Won, Failed };

  explicit LevelAutopilot(Engine& engine, DriverSettings settings = {});

  /// Reads the game, decides and gives this frame's inputs. Does nothing once won or failed.
  void beforeFrame();

  Phase phase() const { return phase_; }
  /// What went wrong, naming the step ("planning bay 0 \"Bay0\": ..."), once failed.
  const std::string& failure() const { return failure_; }
  /// The inputs given so far as input-script lines.
  const std::vector<std::string>& script() const { return script_; }
  /// Planner time of every plan made, summed (milliseconds), and the number of plans.
  double planMs() const { return planMs_; }
  int plans() const { return plans_; }
  /// Plans made again on the way to a bay (after straying, a refusal, backing off): none on a
  /// clean drive.
  int replans() const { return replans_; }
  /// Planner time of the first plan (from the start, milliseconds).
  double firstPlanMs() const { return firstPlanMs_; }
  /// Unscaled time play began and the time the last parking was accepted (seconds).
  double playStart() const { return playStart_; }
  double wonAt() const { return wonAt_; }

  /// Longest the car may try one bay before the autopilot gives up (plans).
  static constexpr int kMaxPlansPerBay = 8;

 private:
  void fail(std::string why);
  /// Plans from the car's pose to the active bay; false (failed) when nothing was found.
  bool plan();
  void give(float steer, float pedal);
  void key(const char* name);
  void stamp(const std::string& line);
  bool inPlay() const;
  /// A mover will be in the way of the stretch ahead while the car drives it at `speedKmh`
  /// or slower, where the car can still stop before it.
  bool moverAhead(double speedKmh) const;
  double now() const;

  Engine& engine_;
  DriverSettings settings_;
  Phase phase_ = Phase::WaitingForPlay;
  std::string failure_;
  std::vector<std::string> script_;
  std::optional<CarBody> body_;
  std::optional<LevelLayout> layout_;
  std::optional<PathDriver> driver_;
  std::vector<Mover> movers_;
  int bay_ = 0;
  int plansThisBay_ = 0;
  // Backing off: which way, from where, and whether it is braking to a stand.
  bool backOffReverse_ = false, backOffStopping_ = false;
  planning::Pose backOffFrom_;
  int parkingsLeft_ = 0;
  double phaseSince_ = 0.0;
  double planMs_ = 0.0, firstPlanMs_ = 0.0;
  int plans_ = 0, replans_ = 0;
  double playStart_ = 0.0, wonAt_ = 0.0;
  // The stick as last given (the values a script line carries) and a key held this frame.
  float stickX_ = 0.0f, stickY_ = 0.0f;
  std::string keyDown_;
  int keyCooldown_ = 0;
};

/// The stick position (-1..1, in steps of 0.001) that gives `value` after the stick's dead zone.
float stickFor(float value);

}  // namespace bp::autopilot
