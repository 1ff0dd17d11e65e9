// Which levels a gameplay scene can play, read from the scene's own data.
//
// The level carousel shows every level of the game, but a level can be opened only when its
// gameplay scene holds it. The scene's LevelManager takes its levels from the theme's level list
// (mg_levelDataArray: the list object, whose child n is level n, or one reference per level);
// this counts that list from the scene's data files, so adding a level to the list makes it
// playable with no change of code. Read once per scene file and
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
