// Toasts show over every scene for their time in real seconds, three at most.
#include <gtest/gtest.h>

#include "engine/platform/toasts.h"
#include "engine/ui/text.h"
#include "tests/common/game_harness.h"

namespace {

TEST(Toasts, ShowOverEverySceneAndGoAfterTheirTime) {
  bp::testing::GameHarness game;
  ASSERT_TRUE(game.open("MenuScene"));
  auto& toasts = *game.engine().service<bp::Toasts>();
  toasts.show("Video not ready to display");
  game.frames(1);
  ASSERT_NE(game.find("Toasts/Toast1/Text"), nullptr);
  EXPECT_EQ(game.find("Toasts/Toast1/Text")->getComponent<bp::Text>()->text,
            "Video not ready to display");
  ASSERT_TRUE(game.open("LoadScene"));
  game.frames(1);
  EXPECT_TRUE(game.find("Toasts/Toast1")->activeSelf()) << "a scene change keeps the toast";
  // A time scale of zero stops scaled game time, so a toast that still disappears must be counting
  // real seconds.
  game.engine().time().timeScale = 0.0f;
  game.advance(bp::Toasts::kShort + 0.1);
  EXPECT_TRUE(toasts.visible().empty()) << "a paused game still clears its toasts";
  // The expired toast is switched off, not destroyed: the lookup must still find its object for
  // this check to work.
  EXPECT_FALSE(game.find("Toasts/Toast1")->activeSelf());
}

TEST(Toasts, AFourthPushesTheOldestOff) {
  bp::testing::GameHarness game;
  ASSERT_TRUE(game.open("MenuScene"));
  auto& toasts = *game.engine().service<bp::Toasts>();
  for (const char* t : {"one", "two", "three", "four"})
    toasts.show(t);
  game.frames(1);
  // All four were shown before a frame ran, so the limit must hold for a burst within one frame.
  // The survivors keep their order, oldest first, while the history still holds the dropped one.
  EXPECT_EQ(toasts.visible(), (std::vector<std::string>{"two", "three", "four"}));
  EXPECT_EQ(toasts.history().size(), 4u);
}

}  // namespace
