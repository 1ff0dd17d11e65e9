// `baypark prefs ...`: lets players and testers inspect and mend their saved progress.
//
//   baypark prefs list                      every key, its type and value, sorted by key, one
//                                           entry a line (tab-separated; backslash, tab,
//                                           newline and other control characters escaped)
//   baypark prefs get KEY                   the value alone, as stored (exit 1 when absent)
//   baypark prefs set KEY int|float|text V  stores V with that type
//   baypark prefs delete KEY                removes the key
//
// set and delete exit 1 with one line saying why when the change is not on disk (an unusable
// or read-only folder, a full disk, a folder in place of prefs.db). list, get and delete never
// create a store that did not exist. Keys with control characters are refused.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/store/prefs.h"

namespace baypark {

/// Checks a prefs command line without touching the store. Empty when valid, else one line
/// naming what is wrong.
std::string checkPrefsCommand(const std::vector<std::string>& args);

/// Runs a checked prefs command. Returns the exit status (0 done, 1 key absent or the change
/// was not made durable, with one line on `err`).
int runPrefsCommand(bp::Prefs& prefs, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

}  // namespace baypark
