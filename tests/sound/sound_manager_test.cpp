// Sound on whole scenes: the cue the sound manager starts, the saved master volume entry, and the
// mute button whose mute every later scene keeps.
#include "game/sound/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_driver.h"
#include "engine/ui/text.h"
#include "game/core/static_variables.h"
#include "game/sound/audio_manager.h"
#include "tests/common/game_harness.h"

namespace bp::test {
namespace {

/// Stands in for the main menu's controller: the sound manager only asks whether one is live.
class MenuStandIn : public Component {};

// Opens fixture scenes in a game harness and reads the outcome from the audio system's recorded
// events and master volume, from the sources' playing state and from the mute button's picture and
// label. Each test starts with a harness from newRun(); open() then loads a scene and steps two
// frames, so the checks see it after its start. A second newRun() replaces the harness but keeps
// the data folder, which separates what is saved from what ends with the application.
class SoundTest : public ::testing::Test {
 protected:
  SoundTest() { newRun(); }
  /// A new run of the application (the mute is not saved; "Sound" is).
  void newRun() {
    testing::HarnessOptions h;
    h.sceneFolders = {BAYPARK_TEST_DIR "/fixtures"};
    h.dataDir = data.path();
    // The old harness goes first: make_unique alone would build the new one while the old one
    // still held the same data folder.
    game.reset();
    game = std::make_unique<testing::GameHarness>(h);
    game->engine().types().add<MenuStandIn>("MenuManager_New");
  }
  bool open(const std::string& scene) {
    const bool ok = game->open(scene);
    if (!ok) ADD_FAILURE() << game->log().text();
    game->frames(2);
    return ok;
  }
  AudioSystem& audio() { return *game->engine().service<AudioSystem>(); }
  bool playing(const std::string& path) {
    return game->find(path)->getComponent<AudioSource>()->isPlaying();
  }
  bool press(const char* name) { return ui::pressByName(game->scene(), name); }

  testing::TempDir data;
  std::unique_ptr<testing::GameHarness> game;
};

TEST_F(SoundTest, TheMenuSceneStartsTheMenuMusicAndAGameplaySceneTheInGameMusic) {
  ASSERT_TRUE(open("SoundMenuFixture"));
  EXPECT_TRUE(playing("Sound/Menu"));
  EXPECT_FALSE(playing("Sound/InGame"));

  // Both are set before open(), which already runs the scene's first two frames.
  game->prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
  game->state().sv_ilevelSelected = 1;
  ASSERT_TRUE(open("TimerFixture"));
  EXPECT_TRUE(playing("Sound/InGame"));
  EXPECT_FALSE(playing("Sound/Menu"));

  ASSERT_TRUE(open("SoundPlainFixture"));
  // The recorded events span all three scenes, so a count of one means that neither later scene
  // started the menu music again.
  EXPECT_EQ(audio().eventsOf(AudioEvent::Kind::Play, "menu_music").size(), 1u);
}

TEST_F(SoundTest, TheMasterVolumeEntryIsWrittenOnlyWhenAbsent) {
  EXPECT_FALSE(game->prefs().hasKey("Sound"));
  ASSERT_TRUE(open("SoundMenuFixture"));
  // The fallback of -1 tells a missing entry from a written 1.
  EXPECT_EQ(game->prefs().getFloat("Sound", -1.0f), 1.0f);

  game->prefs().setFloat("Sound", 0.4f);
  newRun();
  ASSERT_TRUE(open("SoundMenuFixture"));
  EXPECT_EQ(game->prefs().getFloat("Sound"), 0.4f);
}

TEST_F(SoundTest, TheMuteLastsAcrossSceneChangesUntilTheApplicationEnds) {
  ASSERT_TRUE(open("SoundMenuFixture"));
  ASSERT_TRUE(press("MuteButton"));
  // The flag is true while the game is muted.
  EXPECT_TRUE(game->state().sv_bsound);
  EXPECT_EQ(audio().masterVolume(), 0.0f);

  for (const char* scene : {"SoundPlainFixture", "TimerFixture", "SoundMenuFixture"}) {
    SCOPED_TRACE(scene);
    // Without this the volume would still be 0 from the scene before, and the check below could
    // not tell whether opening a scene applies the mute.
    audio().setMasterVolume(0.6f);  // as a volume slider would have left it
    ASSERT_TRUE(open(scene));
    EXPECT_EQ(audio().masterVolume(), 0.0f);
  }
  EXPECT_EQ(game->find("Canvas/MuteButton")->getComponent<Image>()->sprite, "@sound_off");
  EXPECT_EQ(game->find("Canvas/MuteText/Label")->getComponent<Text>()->text, "/");

  newRun();
  ASSERT_TRUE(open("SoundPlainFixture"));
  EXPECT_FALSE(game->state().sv_bsound);
  EXPECT_EQ(audio().masterVolume(), 1.0f);
}

TEST_F(SoundTest, TwoPressesRestoreTheMasterVolumeToExactlyOne) {
  ASSERT_TRUE(open("SoundMenuFixture"));
  // The volume goes 0.35, 0, 1: unmuting does not bring back the earlier value.
  audio().setMasterVolume(0.35f);
  ASSERT_TRUE(press("MuteButton"));
  ASSERT_TRUE(press("MuteButton"));
  EXPECT_FALSE(game->state().sv_bsound);
  EXPECT_EQ(audio().masterVolume(), 1.0f);
  EXPECT_EQ(game->find("Canvas/MuteButton")->getComponent<Image>()->sprite, "@sound_on");
  EXPECT_EQ(game->find("Canvas/MuteText/Label")->getComponent<Text>()->text, "");
}

TEST_F(SoundTest, CuesRestartTheirSourceFromTheStart) {
  ASSERT_TRUE(open("SoundMenuFixture"));
  SoundManager& sound = *SoundManager::staticscript;
  sound.ButtonSound();
  sound.ButtonSound();
  EXPECT_EQ(audio().eventsOf(AudioEvent::Kind::Play, "click").size(), 2u);
  sound.InGameMusic();
  // The music is started just before, so the check shows the stop at work and not a source that
  // was silent anyway.
  sound.StopIngameSound();
  EXPECT_FALSE(playing("Sound/InGame"));
  sound.PreGameFailSound();  // no source in this scene: nothing, no fault
  EXPECT_TRUE(audio().eventsOf(AudioEvent::Kind::Play, "prefail").empty());
}

}  // namespace
}  // namespace bp::test
