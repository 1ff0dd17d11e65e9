// `baypark check`: loads every scene of the build and every prefab of the asset folder the way
// the game does, without running any of it, and stops at the first bad one with the message the
// game would give (file, object, component and field). CI runs it; run it after editing data.
//
// Scenes are those of build.json, in order, then any other scene file in scenes/; prefabs are
// every NAME.json under prefabs/ (data kept beside a prefab has a second extension, such as
// level_1.drive.json, and is not a prefab).
#pragma once

#include <iosfwd>
#include <string>

namespace baypark {

/// Checks the assets in `assetDir`. Writes one line per file to `out` when `verbose`; on the
/// first bad file writes its message to `err` and returns 2. Returns 0 when all are good.
int checkAssets(const std::string& assetDir, std::ostream& out, std::ostream& err,
                bool verbose = false);

/// The command, on the game's asset folder: a summary line on success.
int runCheckCommand(std::ostream& out, std::ostream& err);

}  // namespace baypark
