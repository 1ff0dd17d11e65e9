/*
 * Plays one level without a window on its own GameRuntime: a LevelAutopilot acts before each
 * engine step until it reports a win or a failure, the time limit passes or the engine wants to
 * quit. The request is checked and the record file opened before the runtime's outputs are. The
 * result is then gathered from three places: the pilot gives timings and the script, the prefs
 * give the stars, and the captured log gives the game's own win line. A start that is refused
 * returns 2, while a drive that falls short returns 1.
 */
#include "app/autopilot_command.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <string_view>

#include <fmt/format.h>

#include "app/runtime.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/core/static_variables.h"
#include "game/gameplay/autopilot/level_autopilot.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_data.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/level_start.h"

namespace baypark {
namespace {

/// Longest a try may play (simulated seconds): every level's countdown is far shorter.
constexpr double kMaxPlaySeconds = 600.0;
/// How the game's log line on a win begins.
constexpr std::string_view kWonLine = "level won with ";

}  // namespace

int runAutopilotCommand(const AutopilotRequest& request, std::ostream& out, std::ostream& err) {
  RuntimeConfig rc;
  rc.headless = true;
  rc.dataDir = request.dataDir;
  rc.inMemoryPrefs = request.dataDir.empty();
  rc.offline = true;
  rc.openOutputsLater = true;
  bp::log::setEcho(false);
  GameRuntime game(rc);
  LevelStart start;
  start.level = request.level;
  start.car = request.car.empty() ? "1" : request.car;
  if (!request.scene.empty()) start.scene = request.scene;
  std::string error;
  if (!checkLevelStart(game.engine(), start, error)) {
    err << "baypark: " << error << "\n";
    return 2;
  }
  std::ofstream record;
  if (!request.record.empty()) {
    // An existing file is emptied here, before the drive, and gets its text only after a win, so a
    // failed try leaves it empty.
    record.open(request.record, std::ios::trunc);
    if (!record) {
      err << "baypark: --record: cannot write \"" << request.record << "\"\n";
      return 2;
    }
  }
  game.openOutputs();
  // Set after the outputs are opened and before the level starts, so that the start already finds
  // the tutorial done.
  game.prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
  if (!startLevel(game.engine(), start, error)) {
    err << "baypark: " << error << "\n";
    return 2;
  }
  bp::Engine& engine = game.engine();
  bp::autopilot::LevelAutopilot pilot(engine);
  using Phase = bp::autopilot::LevelAutopilot::Phase;
  // The game's own line on the win, with the car's pose to the bit, is shown as it logged it.
  bp::LogCapture capture;
  // The clock or a quit request can end the loop while the phase is neither Won nor Failed; the
  // failure text below is chosen from the phase that is left.
  while (pilot.phase() != Phase::Won && pilot.phase() != Phase::Failed &&
         engine.time().unscaledTime < kMaxPlaySeconds && !engine.quitRequested()) {
    // The pilot goes first, so what it decides is in place for the frame stepped next.
    pilot.beforeFrame();
    engine.step();
  }
  const std::string who = fmt::format("{} level {} car {}", start.scene, start.level, start.car);
  if (pilot.phase() != Phase::Won) {
    const std::string why = pilot.phase() == Phase::Failed ? pilot.failure()
                            : pilot.phase() == Phase::WaitingForPlay
                                ? std::string("starting: play never began")
                                : fmt::format("driving: not won after {} s", kMaxPlaySeconds);
    err << "baypark: autopilot " << who << ": " << why << "\n";
    return 1;
  }
  // The stars the level stored for this win.
  const int level = StaticVariables::of(engine).sv_ilevelSelected;
  // Read back from the prefs under the selected level and live theme, so the number is what was
  // saved and not a second calculation.
  const int stars =
      game.prefs().getInt(StaticVariables::LevelStarsKey(level, LevelManager::liveTheme()));
  // Either pointer may be null, and then timed stays false and no countdown is read.
  const GameManager* gm = GameManager::staticscript.get();
  const LevelData* data = gm ? gm->script_levelData : nullptr;
  float timer = 0.0f;
  const bool timed = data && data->enum_missionType == e_MissionType::TimerBased;
  // The countdown is the sum over the parkings, bounded by both the count and the list so that
  // neither is overrun: timers of 30, 40 and 50 s with two parkings give 70 s.
  if (timed)
    for (int i = 0; i < data->mi_numberOfParkings && i < static_cast<int>(data->mf_timer.size());
         ++i)
      timer += data->mf_timer[static_cast<size_t>(i)];
  const double drive = pilot.wonAt() - pilot.playStart();
  out << fmt::format(
      "{}: won with {} star{}; plan {:.1f} ms (all {} plans {:.1f} ms); drive {:.1f} s", who, stars,
      stars == 1 ? "" : "s", pilot.firstPlanMs(), pilot.plans(), pilot.planMs(), drive);
  // Slack is the share of the countdown left over: a 45 s drive of a 60 s timer prints 25 %. A
  // zero timer prints 0 instead of dividing by it.
  if (timed)
    out << fmt::format(" of a {:.0f} s timer ({:.0f} % slack)", timer,
                       timer > 0 ? 100.0 * (1.0 - drive / timer) : 0.0);
  else
    out << " (crash level)";
  if (pilot.replans() > 0)
    out << fmt::format("; not a clean drive: {} plan{} made again on the way", pilot.replans(),
                       pilot.replans() == 1 ? "" : "s");
  out << "\n";
  for (const std::string& line : capture.lines())
    if (line.starts_with(kWonLine)) out << fmt::format("at {:.4f} s, {}\n", pilot.wonAt(), line);
  if (record.is_open()) {
    record << "# " << who << ", driven by `baypark autopilot`.\n"
           << fmt::format(
                  "# Play begins at {:.2f} s; the level is won {:.1f} s later with {} star{}.\n",
                  pilot.playStart(), drive, stars, stars == 1 ? "" : "s");
    for (const std::string& line : pilot.script())
      record << line << "\n";
    // Buffered text may reach the disk only on closing, so the stream is tested after close() to
    // catch a late write error.
    record.close();
    if (!record) {
      err << "baypark: --record: writing \"" << request.record << "\" failed\n";
      return 1;
    }
  }
  // Tested last, so a win with fewer stars still prints its summary and leaves its record.
  if (stars != 3) {
    err << "baypark: autopilot " << who << ": stars: won with " << stars << ", not 3\n";
    return 1;
  }
  return 0;
}

}  // namespace baypark
