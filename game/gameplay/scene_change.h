// Scene changes of level play: every one goes through the loading screen, as the rest of the
// game's do (the target is written to StaticVariables::sv_sLoadScene and "LoadScene" is loaded;
// a build without a loading scene opens the target directly).
//
// Engine::loadScene replaces the scene at once when called between frames (a test pressing a
// button, a video callback arriving late), which would destroy the caller while it runs; the
// routine below always waits for the next frame first, so callers never outlive their scene.
#pragma once

#include <string>

#include "engine/core/routine.h"

namespace bp {
class Engine;
}

/// Writes sv_sLoadScene and loads "LoadScene" (or `scene` itself when the build has no loading
/// scene). Call only inside a frame (a start, update, routine or delayed call).
void openSceneThroughLoading(bp::Engine& engine, const std::string& scene);

/// Routine: waits for the next frame, then openSceneThroughLoading. Start it on the caller.
bp::Routine openSceneThroughLoadingNextFrame(bp::Engine* engine, std::string scene);

/// Routine: waits for the next frame, then reloads the scene called `scene` directly.
bp::Routine reloadSceneNextFrame(bp::Engine* engine, std::string scene);
