/*
 * Runs a real game runtime without a window and turns a test's short calls into calls on its
 * active scene or engine. The constructor settles logging and the data folder before it creates
 * the runtime, since the runtime takes its folder, seed, script and scene folders from the config
 * at that moment.
 */
#include "tests/common/game_harness.h"

#include <gtest/gtest.h>

#include "engine/ui/pointer_driver.h"
#include "engine/ui/text.h"

namespace bp::testing {

GameHarness::GameHarness(HarnessOptions options) {
  log::setEcho(options.echoLog, LogLevel::Debug);
  dataDir_ = options.dataDir;
  if (dataDir_.empty()) {
    temp_ = std::make_unique<TempDir>();
    dataDir_ = temp_->path();
  }
  baypark::RuntimeConfig rc;
  rc.dataDir = dataDir_;
  rc.headless = true;
  rc.seed = options.seed;
  rc.scriptFile = options.scriptFile;
  rc.sceneFolders = options.sceneFolders;
  runtime_ = std::make_unique<baypark::GameRuntime>(rc);
}

GameHarness::~GameHarness() {
  // The runtime goes first, so what it logs while shutting down still follows the test's echo
  // setting.
  runtime_.reset();
  log::setEcho(true);
}

bool GameHarness::open(const std::string& scene) {
  return runtime_->start(scene);
}

void GameHarness::frames(int n) {
  for (int i = 0; i < n; ++i)
    engine().step();
}

bool GameHarness::press(std::string_view objectName) {
  return ui::pressByName(scene(), objectName);
}

bool GameHarness::tap(float x, float y) {
  return ui::tapAt(scene(), {x, y});
}

std::string GameHarness::text(std::string_view path) {
  GameObject* o = find(path);
  Text* t = o ? o->getComponent<Text>() : nullptr;
  if (!t) {
    ADD_FAILURE() << "no Text at \"" << path << "\"";
    return {};
  }
  return t->text;
}

GameObject* GameHarness::find(std::string_view path) {
  // The active scene wins when both scenes have an object at this path.
  if (GameObject* o = scene().find(path)) return o;
  return engine().keepAliveScene().find(path);
}

}  // namespace bp::testing
