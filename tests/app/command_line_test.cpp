// The executable's command line, run as a player or tester would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/common/temp_dir.h"

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs baypark with `args` (already shell-quoted), capturing stdout and stderr.
Outcome baypark(const std::string& args, const bp::testing::TempDir& dir) {
  const std::string errFile = dir.file("stderr.txt");
  const std::string cmd = std::string("'") + BAYPARK_EXE + "' " + args + " 2>'" + errFile + "'";
  Outcome r{};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
    r.out.append(buf.data(), n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  FILE* e = fopen(errFile.c_str(), "r");
  while (e && (n = fread(buf.data(), 1, buf.size(), e)) > 0)
    r.err.append(buf.data(), n);
  if (e) fclose(e);
  return r;
}

TEST(CommandLine, PrefsSetThenGetRoundTripsEveryType) {
  bp::testing::TempDir dir;
  const std::string d = "--data-dir '" + dir.file("data") + "' prefs ";
  struct Case {
    const char* type;
    const char* value;
    const char* printed;
  } cases[] = {{"int", "42", "42\n"},
               {"int", "-2147483648", "-2147483648\n"},
               {"float", "2.5", "2.5\n"},
               {"float", "-0.125", "-0.125\n"},
               {"text", "'car, with spaces'", "car, with spaces\n"},
               {"text", "''", "\n"}};
  for (const Case& c : cases) {
    Outcome set = baypark(d + "set k " + c.type + " " + c.value, dir);
    ASSERT_EQ(set.status, 0) << c.type << " " << c.value << ": " << set.err;
    Outcome get = baypark(d + "get k", dir);
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, c.printed) << c.type << " " << c.value;
  }
  Outcome list = baypark(d + "list", dir);
  EXPECT_EQ(list.out, "k\ttext\t\n");
  EXPECT_EQ(baypark(d + "delete k", dir).status, 0);
  Outcome gone = baypark(d + "get k", dir);
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.err.find("no key \"k\""), std::string::npos) << gone.err;
}

TEST(CommandLine, BadOptionsExitTwoWithOneLineAndWriteNothing) {
  bp::testing::TempDir dir;
  const std::string d = "--data-dir '" + dir.file("data") + "' ";
  const char* cases[] = {
      "--no-such-option",
      "--seconds abc",
      "--seconds -1",
      "--seed x",
      "--window 12",
      "--scene NoSuchScene --headless --seconds 1",
      "--script no-such-file.txt",
      "--level abc --headless --seconds 1",
      "--level 0 --headless --seconds 1",
      "--level 1 --car x --headless --seconds 1",
      "--car 2 --headless --seconds 1",
      "prefs set k int 4x",
      "prefs set k int 2147483648",
      "prefs set k float nan",
      "prefs set k bool 1",
      "prefs get",
      "prefs frobnicate",
  };
  for (const char* c : cases) {
    Outcome r = baypark(d + c, dir);
    EXPECT_EQ(r.status, 2) << c << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c << ": " << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("data/prefs.db")))
      << "a refused command line must not create or change saved progress";
}

TEST(CommandLine, HeadlessRunForSimulatedSecondsExitsZero) {
  bp::testing::TempDir dir;
  Outcome r = baypark("--headless --seconds 2 --data-dir '" + dir.file("data") + "'", dir);
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
