// Runs the game executable (BAYPARK_EXE) as a player's shell would, on a given asset folder
// (BAYPARK_ASSETS) and data folder: for the tests that play levels through the executable.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace bp::testing {

struct BayparkExit {
  /// Exit status, -1 when it did not exit (killed by a signal, not started).
  int status = -1;
  /// Its standard output and error.
  std::string output;
};

/// Runs `baypark --data-dir DATA ARGS` with BAYPARK_ASSETS=ASSETS; `args` is shell text (quote
/// paths with single quotes). The folders must not hold a single quote.
inline BayparkExit runBaypark(const std::string& exe, const std::string& assets,
                              const std::string& data, const std::string& args) {
  const std::string command =
      "BAYPARK_ASSETS='" + assets + "' '" + exe + "' --data-dir '" + data + "' " + args + " 2>&1";
  BayparkExit out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (fgets(buf, sizeof buf, p))
    out.output += buf;
  const int status = pclose(p);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

/// The saved value of `key` in the data folder (`baypark prefs get KEY`), "(not stored)" when
/// there is none.
inline std::string storedPref(const std::string& exe, const std::string& assets,
                              const std::string& data, const std::string& key) {
  BayparkExit r = runBaypark(exe, assets, data, "prefs get " + key);
  if (r.status != 0) return "(not stored)";
  while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == '\r'))
    r.output.pop_back();
  return r.output;
}

}  // namespace bp::testing
