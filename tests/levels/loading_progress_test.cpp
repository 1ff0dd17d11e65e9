// The loading screen in front of a real level, opened as the carousel opens it: the bar follows
// the build of the gameplay scene through many values, never going back, and is full once the
// scene is ready.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/image.h"
#include "game/core/loading_page.h"
#include "game/core/static_variables.h"
#include "game/gameplay/camera/camera_types.h"
#include "tests/common/game_harness.h"

namespace bp::levels {
namespace {

TEST(LoadingProgress, TheBarClimbsThroughTheBuildOfTheGameplayScene) {
  bp::testing::GameHarness game;
  if (!game.engine().types().find("CameraTouchMovementControl"))
    registerCameraTypes(game.engine().types());
  game.prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
  game.state().sv_ilevelSelected = 3;
  struct Seen {
    float progress;
    float bar;
  };
  std::vector<Seen> seen;
  ASSERT_TRUE(OpenThroughLoadingScreen(game.engine(), "Game_Theme_1"));
  // Listening after the page, which starts listening as it starts the load, at 2 s.
  LoadingPage* page = game.scene().findComponent<LoadingPage>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(game.advanceUntil([&] { return page->_AsyncProcess != nullptr; }, 3.0));
  game.engine().onLoadProgress([&](const AsyncLoad& load) {
    float bar = -1.0f;
    if (GameObject* fill = game.engine().activeScene().find("Canvas/Bar/Fill"))
      bar = fill->getComponent<Image>()->fillAmount;
    seen.push_back({load.progress(), bar});
  });
  ASSERT_TRUE(game.advanceUntil([&] { return game.scene().name() == "Game_Theme_1"; }, 5.0))
      << game.log().text();

  ASSERT_FALSE(seen.empty());
  int building = 0;  // values reported while the scene was being built
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "report " << i << ": " << seen[i].progress);
    if (i > 0) EXPECT_GT(seen[i].progress, seen[i - 1].progress) << "never back, never still";
    EXPECT_NEAR(seen[i].bar, std::min(seen[i].progress / 0.9f, 1.0f), 1e-6f)
        << "the bar shows it as it is reported";
    building += seen[i].progress > 0.1f && seen[i].progress < 0.9f;
  }
  EXPECT_GE(building, 20) << "the bar moves through the build, not in one jump";
  EXPECT_FLOAT_EQ(seen.back().progress, 1.0f);
}

}  // namespace
}  // namespace bp::levels
