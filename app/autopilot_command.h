// `baypark autopilot --level N [--scene S] [--car K] [--data-dir D] [--record FILE]`: plays one
// level headless with the planning autopilot (game/gameplay/autopilot) from the level's data
// alone and says how it went. Exit 0 when the level is won with three stars; 1 when it is not,
// naming the step that failed (reading the level, planning a target, driving, parking, the
// stars); 2 on a bad request (a level, scene or car the game does not have, a record file that
// cannot be written). Without --data-dir the saved progress is kept in memory, so a try never
// touches the player's own; the tutorial counts as done, as on `--level`.
#pragma once

#include <iosfwd>
#include <string>

namespace baypark {

struct AutopilotRequest {
  std::string level;
  std::string scene;
  std::string car;
  std::string dataDir;
  /// Input script of the drive to write (empty: none).
  std::string record;
};

int runAutopilotCommand(const AutopilotRequest& request, std::ostream& out, std::ostream& err);

}  // namespace baypark
