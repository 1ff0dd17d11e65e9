// Where the game keeps its data when no --data-dir is given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/store/prefs.h"
#include "store_fixtures.h"

namespace bp {
namespace {

// SetUp and TearDown walk just this list, so a variable that a test changes has to be in it to be
// restored.
constexpr const char* kVars[] = {"BAYPARK_DATA_DIR", "XDG_DATA_HOME", "HOME"};

// Saves the variables defaultDataDir() reads and puts them back afterwards.
class DataDirTest : public ::testing::Test {
 protected:
  // A variable that is not set gets no entry in saved_; that is how TearDown tells it from one
  // that was set but empty.
  void SetUp() override {
    for (const char* name : kVars) {
      if (const char* v = std::getenv(name)) saved_[name] = v;
    }
  }
  // The environment belongs to the whole process, so a value left behind would reach later tests
  // in the same run.
  void TearDown() override {
    for (const char* name : kVars) {
      if (auto it = saved_.find(name); it != saved_.end()) {
        setenv(name, it->second.c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  // nullopt removes the variable, while "" sets it to an empty value; the table needs both states.
  static void put(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  std::map<std::string, std::string> saved_;
};

TEST_F(DataDirTest, EnvironmentDecidesTheFolder) {
  using Opt = std::optional<std::string>;
  struct Case {
    const char* what;
    Opt dataDir, xdg, home;
    std::string expected;
  };
  const Case cases[] = {
      {"own variable wins", "/games/bp", "/xdg", "/player-home", "/games/bp"},
      {"relative own variable is taken as given", "saves", "/xdg", "/player-home", "saves"},
      {"XDG next", std::nullopt, "/xdg", "/player-home", "/xdg/baypark"},
      {"XDG with trailing slash", std::nullopt, "/xdg/", "/player-home", "/xdg/baypark"},
      {"empty own variable counts as unset", "", "/xdg", "/player-home", "/xdg/baypark"},
      {"HOME when XDG unset", std::nullopt, std::nullopt, "/player-home",
       "/player-home/.local/share/baypark"},
      {"HOME when XDG empty", std::nullopt, "", "/player-home",
       "/player-home/.local/share/baypark"},
      {"relative XDG is ignored", std::nullopt, "rel/xdg", "/player-home",
       "/player-home/.local/share/baypark"},
  };
  for (const Case& c : cases) {
    // All three variables are set or removed for each row, so nothing carries over from the row
    // before.
    put("BAYPARK_DATA_DIR", c.dataDir);
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(defaultDataDir(), c.expected) << c.what;
  }
}

TEST_F(DataDirTest, WithoutHomeTheAccountsHomeFolderIsUsed) {
  put("BAYPARK_DATA_DIR", std::nullopt);
  put("XDG_DATA_HOME", std::nullopt);
  put("HOME", std::nullopt);
  const std::string dir = defaultDataDir();
  // The account's home differs from machine to machine, so only the fixed ending and the absolute
  // path are checked.
  EXPECT_TRUE(dir.ends_with("/.local/share/baypark")) << dir;
  EXPECT_EQ(dir.front(), '/') << dir;
}

TEST_F(DataDirTest, PrefsWithoutDataDirOpensTheDefaultFolderAndCreatesIt) {
  test::TempDir tmp;
  // None of the three levels is created here, so opening the store has to make the parents too.
  const std::string nested = tmp.sub("a/b/c");
  put("BAYPARK_DATA_DIR", nested);
  {
    Prefs prefs({.log = [](std::string_view line) { ADD_FAILURE() << line; }});
    EXPECT_EQ(prefs.path(), nested + "/prefs.db");
    EXPECT_TRUE(prefs.setInt("cash", 3));
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/prefs.db"));
  // Naming the folder explicitly finds the value saved through the default, so both ways lead to
  // the same file.
  EXPECT_EQ(Prefs({.dataDir = nested}).getInt("cash"), 3);
}

}  // namespace
}  // namespace bp
