#include "tests/common/game_harness.h"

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

GameObject* GameHarness::find(std::string_view path) {
  if (GameObject* o = scene().find(path)) return o;
  return engine().keepAliveScene().find(path);
}

}  // namespace bp::testing
