// Runs the built baypark executable as a player or tester would, capturing what it prints.
// Needs BAYPARK_EXE (the test's CMake passes the program's path).
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/common/temp_dir.h"

namespace bp::testing {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs baypark with `args` (already shell-quoted), capturing stdout and stderr. The default
// data folder is `dir`/default, so that a run that falls back to it writes where a test looks.
// `shell` runs first in the same shell (limits, traps); with it, stderr comes through a pipe
// (a file size limit would stop it reaching a file) and is read as both outputs.
// `runner` goes before the executable (another user, ...).
inline Outcome baypark(const std::string& args, const bp::testing::TempDir& dir,
                       const std::string& shell = "", const std::string& runner = "") {
  const std::string errFile = dir.file("stderr.txt");
  const std::string cmd = shell + "cd '" + dir.path() + "' && BAYPARK_DATA_DIR='" +
                          dir.file("default") + "' " + runner + "'" + BAYPARK_EXE + "' " + args +
                          (shell.empty() ? " 2>'" + errFile + "'" : std::string(" 2>&1"));
  Outcome r{};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
    r.out.append(buf.data(), n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  if (!shell.empty()) {
    r.err = r.out;
    return r;
  }
  FILE* e = fopen(errFile.c_str(), "r");
  while (e && (n = fread(buf.data(), 1, buf.size(), e)) > 0)
    r.err.append(buf.data(), n);
  if (e) fclose(e);
  return r;
}

}  // namespace bp::testing
