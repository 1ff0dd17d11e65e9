// Checks of what the command line names that are made before anything runs or is written: the
// data folder and the configuration host. Each gives one line naming the option and what is
// wrong, or empty. oneLine() makes any text fit an error line.
#pragma once

#include <string>
#include <string_view>

namespace baypark {

/// Empty when `dir` can be the folder of the saved progress: an existing folder, or a path that
/// does not exist yet (it is created). A file, a FIFO, a device or a socket in its place, the
/// store file itself, a link loop or a path too long for the store's files is refused. `option`
/// names where the folder came from ("--data-dir", "the data folder"). Reads metadata only;
/// never opens, blocks or writes.
std::string checkDataDir(const std::string& dir, const std::string& option);

/// Empty when `host` is a configuration host the game can fetch from: "http://HOST...",
/// "https://HOST..." or "file:FOLDER" (relative to `assetDir`, or "file:///absolute") naming an
/// existing folder. Anything else (another scheme, no scheme, a space or control character) is
/// refused. `source` names where the host came from ("--config-host", "BAYPARK_CONFIG_HOST").
std::string checkConfigHost(const std::string& host, const std::string& assetDir,
                            const std::string& source);

/// `text` with control characters written as \n, \r, \t and \xHH (ESC is \x1b), so that a value
/// typed on the command line can never break or colour an error line. Backslashes stay.
std::string oneLine(std::string_view text);

}  // namespace baypark
