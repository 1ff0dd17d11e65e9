// A run plays the script that was checked: the executable reads the file once, checks it, and
// hands the loaded script to the run, so a file changed after the check is never played.
#include <gtest/gtest.h>

#include "app/runtime.h"
#include "engine/core/log.h"
#include "tests/common/temp_dir.h"

namespace {

TEST(RuntimeScript, ALoadedScriptIsPlayedWithoutReadingTheFileAgain) {
  bp::log::setEcho(false);
  bp::testing::TempDir dir;
  const std::string file = dir.write("run.txt", "0 log the checked script\n");
  bp::InputScript checked = bp::InputScript::load(file);
  ASSERT_TRUE(checked.ok()) << checked.error;
  // Changed after the check: a bad line, and a line that must never be played.
  dir.write("run.txt", "0 log an unchecked script\n0 frobnicate\n");

  bp::LogCapture log;
  baypark::RuntimeConfig rc;
  rc.inMemoryPrefs = true;
  rc.scriptFile = file;
  rc.script = std::move(checked);
  baypark::GameRuntime game(std::move(rc));
  EXPECT_EQ(game.scriptError(), "");
  ASSERT_TRUE(game.start("LoadScene"));
  game.engine().advance(0.2);
  EXPECT_TRUE(game.scriptFinished());
  EXPECT_TRUE(log.contains("the checked script")) << log.text();
  EXPECT_FALSE(log.contains("an unchecked script")) << log.text();
}

}  // namespace
