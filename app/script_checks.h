// The conditions that input scripts check (`expect <condition>`, `wait <seconds> <condition>`):
// what a player would look at on the screen and in the saved progress. Used by the runtime for
// every `--script` run; the first-session scenario is written in them.
//
//   scene NAME             the active scene is NAME
//   pref KEY VALUE         the saved entry KEY holds VALUE (compared as text: 925, 1.5, "3,2,")
//   pref KEY absent        KEY is not saved
//   text PATH VALUE        the Text or TextMesh at PATH (active scene, then keep-alive) reads VALUE
//   active PATH            the object at PATH is active in the hierarchy (inactive PATH: is not)
//   state FIELD VALUE      a field of the run's shared state (enum_MenuState LevelSelection,
//                          sv_ilevelSelected 2, mCurrentScene Menu ...)
//   page NAME              the advert scheduler was told page NAME (Menu, LvlSelection, ...) since
//                          the last page matched
//   logged TEXT            a log line containing TEXT came after the last line matched so far
//
// A check returns "" when it holds, else one line saying what it found. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace bp {
class LogCapture;
}

namespace baypark {

class GameRuntime;

class ScriptChecks {
 public:
  explicit ScriptChecks(GameRuntime& game);
  ~ScriptChecks();

  /// "" when `condition` holds, else what was found (or why the condition is not understood).
  std::string check(const std::string& condition);

 private:
  std::string matchLog(const std::string& text);
  GameRuntime& game_;
  std::unique_ptr<bp::LogCapture> log_;
  size_t logCursor_ = 0;
};

}  // namespace baypark
