// TweenPlayer: tweens written in scene data.
#include "engine/tween/tween_player.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/tween/tween_fixture.h"

namespace bp::test {
namespace {

// Loads scenes whose objects carry TweenPlayer components and checks the tweens these start,
// either by themselves or on a Play message. Results are read from the transforms, a graphic's
// colour and a Recorder, all found by object name in the loaded scene. The second test loads a
// scene that must be rejected.
TEST_F(TweenTest, TweenPlayersFromSceneDataPlayOnStartOrWhenAsked) {
  ASSERT_TRUE(engine.loadScene("TweenPlayers"));
  engine.step();  // starts run at the beginning of the first frame
  GameObject* spinner = scene().find("Spinner");
  GameObject* pulse = scene().find("Pulse");
  GameObject* backdrop = scene().find("Backdrop");
  GameObject* counter = scene().find("Counter");
  // The pointers are dereferenced below, so a missing object has to end the test here.
  ASSERT_TRUE(spinner && pulse && backdrop && counter);

  run(0.5);
  EXPECT_NEAR(spinner->transform().localEulerAngles().y, 45.0f, 0.1f);
  EXPECT_NEAR(pulse->transform().localScale().x, 0.9f, 1e-3f) << "end of the first way";
  EXPECT_EQ(pulse->transform().localScale().z, 1.0f);
  EXPECT_EQ(scene().system<TweenSystem>().countByName("pulse"), 1);

  auto* fade = backdrop->getComponent<TweenPlayer>();
  auto* g = backdrop->getComponent<TestGraphic>();
  EXPECT_EQ(g->color.a, 0.0f) << "playOnStart false waits for Play";
  // Checking the result makes a message that reaches nobody fail here, and not only at the alpha
  // below.
  EXPECT_TRUE(backdrop->sendMessage("Play"));
  run(0.5);
  EXPECT_NEAR(g->color.a, 0.75f, 1e-5f);
  EXPECT_FALSE(fade->isPlaying());

  auto* rec = counter->getComponent<Recorder>();
  // back() and the dereferenced max_element both need at least one value.
  ASSERT_FALSE(rec->values.empty());
  EXPECT_EQ(rec->values.back(), 10.0f);
  EXPECT_GT(*std::max_element(rec->values.begin(), rec->values.end()), 10.0f)
      << "easeOutBack overshoots";
  EXPECT_EQ(rec->done, 1);

  // Done last, since it ends the spinner's tween.
  spinner->getComponent<TweenPlayer>()->setEnabled(false);
  EXPECT_FALSE(tween::isTweening(*spinner)) << "disabling the player stops its tween";
}

TEST_F(TweenTest, AnUnknownEaseNameFailsTheSceneLoadNamingTheField) {
  LogCapture log;
  EXPECT_FALSE(engine.loadScene("BadEase"));
  EXPECT_TRUE(log.contains("ease")) << log.text();
  EXPECT_TRUE(log.contains("Badge")) << log.text();
  // The fixture loaded TweenStage, and a failed load must not replace it.
  EXPECT_EQ(scene().name(), "TweenStage") << "the current scene stays";
}

}  // namespace
}  // namespace bp::test
