/*
 * Plays the loading scene inside a whole game and checks where it leads. A scene name goes into
 * sv_sLoadScene, either directly or through OpenThroughLoadingScreen, LoadScene is opened, and the
 * harness then advances time so that the wait and the background load can run. The name has to be
 * in place before that time passes. The checks look at the scene active at the end, and in places
 * at the bar's fill and the log.
 */
#include "game/core/loading_page.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/core/static_variables.h"
#include "tests/common/game_harness.h"

namespace {

using bp::testing::GameHarness;

/// A player past the tutorial, so that the menu stays up once it is opened.
void returning(GameHarness& game) {
  game.prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
}

// Looks the bar up on every call and uses the result unchecked, so call it only while a scene with
// Canvas/Bar/Fill is open.
float barFill(GameHarness& game) {
  return game.find("Canvas/Bar/Fill")->getComponent<bp::Image>()->fillAmount;
}

TEST(LoadingPage, WaitsTwoSecondsThenLoadsTheRequestedSceneWhileTheBarFills) {
  GameHarness game;
  game.state().sv_sLoadScene = "MenuScene";
  ASSERT_TRUE(game.open("LoadScene")) << game.log().text();
  game.advance(1.95);
  EXPECT_EQ(game.scene().name(), "LoadScene") << "the real load never starts before 2 s";
  EXPECT_FLOAT_EQ(barFill(game), 0.0f);
  EXPECT_EQ(game.text("Canvas/Caption"), "");
  // The background load then advances one stage a frame; the bar follows progress / 0.9.
  std::vector<float> fills;
  // The scene name is tested before the bar is read, because the bar belongs to LoadScene; the
  // last value stored is therefore from the last check before the switch.
  bool left = game.advanceUntil(
      [&] {
        if (game.scene().name() != "LoadScene") return true;
        fills.push_back(barFill(game));
        return false;
      },
      1.0);
  ASSERT_TRUE(left) << game.log().text();
  EXPECT_EQ(game.scene().name(), "MenuScene");
  ASSERT_FALSE(fills.empty());
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_FLOAT_EQ(fills.back(), 1.0f) << "full once the scene is ready (progress 0.9)";
}

TEST(LoadingPage, UnknownOrEmptySceneNamesFallBackToTheMenu) {
  for (const char* name : {"NoSuchScene", ""}) {
    GameHarness game;
    returning(game);
    game.state().sv_sLoadScene = name;
    ASSERT_TRUE(game.open("LoadScene"));
    game.advance(2.5);
    EXPECT_EQ(game.scene().name(), "MenuScene") << "requested \"" << name << "\"";
    EXPECT_TRUE(game.logged("opening MenuScene instead")) << game.log().text();
  }
}

TEST(LoadingPage, LoadsWithoutAProgressBar) {
  GameHarness game;
  returning(game);
  game.state().sv_sLoadScene = "MenuScene";
  ASSERT_TRUE(game.open("LoadScene"));
  // Cleared once the scene is open and before time advances, so the load itself runs without a
  // bar.
  game.find("Canvas")->getComponent<LoadingPage>()->_progressBar = nullptr;
  game.advance(2.5);
  EXPECT_EQ(game.scene().name(), "MenuScene");
}

TEST(LoadingPage, OpenThroughLoadingScreenRecordsTheTarget) {
  GameHarness game;
  returning(game);
  ASSERT_TRUE(OpenThroughLoadingScreen(game.engine(), "MenuScene"));
  EXPECT_EQ(game.state().sv_sLoadScene, "MenuScene");
  EXPECT_EQ(game.scene().name(), "LoadScene");
  // A later visit without a new request opens whatever was requested last.
  ASSERT_TRUE(game.engine().loadScene("LoadScene"));
  game.advance(2.5);
  EXPECT_EQ(game.scene().name(), "MenuScene");
}

}  // namespace
