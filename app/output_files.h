// Checks of the files a run writes besides the saved progress (`--log`, `--screenshot`), made
// before anything runs so that a run whose output cannot be written is refused at once and
// never overwrites something it should not.
//
// Neither file may be the store (prefs.db or its -wal, -shm or -journal companion): compared by
// identity (device and inode) when the file exists, and by resolved path otherwise, so another
// spelling or a link to the store is caught too, and neither may be a kept copy of a damaged
// store (prefs.db.damaged-<date>). An existing log is overwritten only when it is empty or a log
// this game wrote (it starts with bp::log::kFileHeader), an existing screenshot only when it is
// empty or a screenshot this game wrote (Renderer::kScreenshotSoftware). A name the system
// refuses (a link loop, a name too long) is refused here, before the run.
#pragma once

#include <string>

namespace baypark {

struct Options;

/// Empty when `--log` and `--screenshot` can be written; otherwise one line naming the option
/// and what is wrong. `dataDir` is the folder of the saved progress the run will use. Reads
/// file metadata and the first line of an existing log; writes nothing.
std::string checkOutputFiles(const Options& options, const std::string& dataDir);

}  // namespace baypark
