// A first look at sound: sources in a scene play generated clips, and a headless engine
// records every play so tests can hear what the game did.
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/clip_library.h"
#include "engine/core/log.h"
#include "tests/audio/audio_fixture.h"

namespace bp::test {
namespace {

using Kind = AudioEvent::Kind;

TEST_F(AudioTest, SourcesThatPlayOnAwakeStartWithTheSceneAndAreRecorded) {
  EXPECT_FALSE(audio.deviceOpen()) << "headless runs open no device";

  auto plays = audio.eventsOf(Kind::Play);
  ASSERT_EQ(plays.size(), 2u) << "menu music and engine; the button waits for its press";
  EXPECT_EQ(plays[0].clip, "menu_music");
  EXPECT_EQ(plays[0].source, "SoundManager/Menu");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.6f);
  EXPECT_TRUE(plays[0].loop);
  EXPECT_EQ(plays[1].clip, "engine");
  EXPECT_FLOAT_EQ(plays[1].pitch, 0.5f);

  EXPECT_TRUE(source("SoundManager/Menu").isPlaying());
  EXPECT_FALSE(source("SoundManager/Button").isPlaying());
  engine.advance(20.0);  // loops never end by themselves
  EXPECT_TRUE(source("SoundManager/Menu").isPlaying());
}

TEST_F(AudioTest, AButtonPlaysItsClickByOperationAndTheClickEndsAfterItsLength) {
  AudioSource& click = source("SoundManager/Button");
  ASSERT_TRUE(click.gameObject().sendMessage("Play"));  // what a button's on-click does
  EXPECT_TRUE(click.isPlaying());
  engine.advance(1.0 / 60.0 * 2);  // 0.033 s of a 0.05 s clip
  EXPECT_TRUE(click.isPlaying());
  engine.advance(1.0 / 60.0 * 2);
  EXPECT_FALSE(click.isPlaying());
  ASSERT_EQ(audio.eventsOf(Kind::End, "click").size(), 1u);

  click.pitch = 0.5f;  // half speed: twice as long
  click.Play();
  engine.advance(4.0 / 60.0);
  EXPECT_TRUE(click.isPlaying());
  engine.advance(3.0 / 60.0);
  EXPECT_FALSE(click.isPlaying());
}

TEST_F(AudioTest, PitchAndVolumeChangesReachAPlayingVoiceAtOnce) {
  AudioSource& hum = source("SoundManager/Engine");
  audio.clearEvents();
  hum.setPitch(1.8f);  // the revs go up
  hum.pitch = 2.5f;    // written as a field: applied after the frame's updates
  engine.step();
  hum.setVolume(0.3f);
  auto pitches = audio.eventsOf(Kind::Pitch, "engine");
  ASSERT_EQ(pitches.size(), 2u);
  EXPECT_FLOAT_EQ(pitches[0].pitch, 1.8f);
  EXPECT_FLOAT_EQ(pitches[1].pitch, 2.5f);
  auto volumes = audio.eventsOf(Kind::Volume, "engine");
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_FLOAT_EQ(volumes[0].volume, 0.3f);
  EXPECT_EQ(volumes[0].voice, hum.voice());
}

TEST_F(AudioTest, PlayRestartsStopSilencesAndDisablingStopsTheSound) {
  AudioSource& music = source("SoundManager/Menu");
  VoiceId first = music.voice();
  audio.clearEvents();
  music.Play();  // the menu's start-up cue plays it from the beginning again
  EXPECT_NE(music.voice(), first);
  ASSERT_EQ(audio.events().size(), 2u);
  EXPECT_EQ(audio.events()[0].kind, Kind::Stop);
  EXPECT_EQ(audio.events()[1].kind, Kind::Play);

  music.Stop();
  EXPECT_FALSE(music.isPlaying());
  music.Play();
  music.gameObject().setActive(false);
  EXPECT_FALSE(music.isPlaying());
  EXPECT_EQ(audio.events().back().kind, Kind::Stop);
  EXPECT_EQ(audio.playingCount(), 1) << "only the engine hum is left";
}

TEST_F(AudioTest, MasterVolumeScalesEverythingAndMuteSilencesWithoutForgettingIt) {
  audio.setMasterVolume(0.5f);
  VoiceId v = audio.playOneShot("click", 0.8f);
  EXPECT_FLOAT_EQ(audio.events().back().gain, 0.4f);

  audio.setMuted(true);
  EXPECT_EQ(audio.events().back().kind, Kind::Master);
  EXPECT_EQ(audio.events().back().gain, 0.0f);
  audio.playOneShot("click", 0.8f);
  EXPECT_EQ(audio.events().back().gain, 0.0f) << "muted sounds still play, unheard";
  EXPECT_TRUE(audio.isPlaying(v));

  audio.setMuted(false);
  EXPECT_FLOAT_EQ(audio.masterVolume(), 0.5f);
  EXPECT_FLOAT_EQ(audio.events().back().gain, 0.5f);

  audio.setMasterVolume(3.0f);
  EXPECT_EQ(audio.masterVolume(), 1.0f) << "clamped to 0..1";
  audio.setMasterVolume(-1.0f);
  EXPECT_EQ(audio.masterVolume(), 0.0f);
}

TEST_F(AudioTest, AnUnknownClipIsReportedWithTheSourceAndTheKnownNames) {
  AudioSource& button = source("SoundManager/Button");
  button.clip = "klick";
  LogCapture log;
  button.Play();
  EXPECT_FALSE(button.isPlaying());
  EXPECT_TRUE(log.contains("\"klick\"")) << log.text();
  EXPECT_TRUE(log.contains("SoundManager/Button")) << log.text();
  EXPECT_TRUE(log.contains("click, swoosh")) << log.text();
}

TEST(AudioWithoutSystem, SourcesStaySilentWithOneLogLine) {
  Engine engine{EngineConfig{}};
  registerAudioTypes(engine.types());
  engine.addSceneFolder(BAYPARK_TEST_DIR "/audio/scenes");
  LogCapture log;
  ASSERT_TRUE(engine.loadScene("AudioStage"));
  engine.advance(0.5);
  EXPECT_EQ(log.count("no AudioSystem"), 2) << log.text();  // one per source that tried
}

TEST(AudioDevice, WhenNoDeviceOpensTheGameRunsSilentButObservable) {
  // No OpenAL backend at all: the device cannot open, whatever the machine has.
  setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
  Engine engine{EngineConfig{}};
  LogCapture log;
  AudioSystem& audio = engine.addSystem(
      std::make_unique<AudioSystem>(engine, AudioConfig{.device = AudioConfig::Device::On}));
  EXPECT_FALSE(audio.deviceOpen());
  EXPECT_TRUE(log.contains("runs silent")) << log.text();
  audio.playOneShot("win");
  EXPECT_EQ(audio.eventsOf(AudioEvent::Kind::Play, "win").size(), 1u);
}

// Without an output the clips are made at a low rate: nobody hears them, but their lengths,
// which decide when a sound ends, stay exactly those of the full-rate clips (a headless run and
// a windowed one end their sounds on the same frames).
TEST_F(AudioTest, SilentClipsAreCheapButAsLongAsTheRealOnes) {
  ASSERT_FALSE(audio.deviceOpen());
  for (const std::string& name : ClipLibrary::builtInNames()) {
    SCOPED_TRACE(name);
    const AudioClip* silent = audio.clips().find(name);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->sampleRate, ClipLibrary::kSilentRate);
    const auto full = generateClip(name, 44100);
    ASSERT_TRUE(full);
    EXPECT_DOUBLE_EQ(silent->duration(), full->duration());
    EXPECT_EQ(silent->seamless, full->seamless);
  }
}

}  // namespace
}  // namespace bp::test
