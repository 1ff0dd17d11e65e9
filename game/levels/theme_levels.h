// Which levels a gameplay scene can play, read from the scene's own data.
//
// The level carousel shows every level of the game, but a level can be opened only when its
// gameplay scene holds it. The scene's LevelManager lists its level objects (mg_levelDataArray,
// element n - 1 is level n); this reads the length of that list from the scene file, so adding
// a level to the scene makes it playable with no change of code. Read once per scene file and
// run; main thread only.
#pragma once

#include <string>

namespace bp {
class Engine;
}

namespace levels {

/// Number of levels the gameplay scene `scene` holds; 0 when the scene is not in the build or
/// has no LevelManager (one log line says which).
int themeLevelCount(const bp::Engine& engine, const std::string& scene);

}  // namespace levels
