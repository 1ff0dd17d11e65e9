// The car's sounds and the result panels' sounds on level 1, heard through the audio system's
// events (what a headless run plays): the engine's pitch follows the speed, a bump's sound its
// strength, and every one of them is on the effects volume, none on the music volume.
#include "game/gameplay/car_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "game/core/player_settings.h"
#include "tests/levels/level_run.h"

namespace bp::levels {
namespace {

using Kind = AudioEvent::Kind;

class CarSoundsTest : public ::testing::Test {
 protected:
  /// Opens level 1 with the saloon at these volumes and plays until the level is in play.
  void open(float music, float effects) {
    run = std::make_unique<LevelRun>(LevelRunOptions{.level = 1, .car = 1});
    run->game().prefs().setFloat(PlayerSettings::kMusicVolume, music);
    run->game().prefs().setFloat(PlayerSettings::kEffectsVolume, effects);
    std::string error;
    ASSERT_TRUE(run->open(error)) << error;
    ASSERT_TRUE(run->game().advanceUntil(
        [&] { return run->sv().enum_GameState == e_GameState::Gameplay; }, 6.0));
    car().readInput = false;
    run->game().advance(0.1);
  }
  CarController& car() { return *run->controller(); }
  AudioSystem& audio() { return *run->engine().service<AudioSystem>(); }
  CarSounds& sounds() { return *run->engine().activeScene().findComponent<CarSounds>(); }
  /// Puts the car at rest at (x, z) facing +z.
  void place(float x, float z) {
    run->car()->transform().setPositionAndRotation({x, 0.12f, z}, quatFromEuler({0, 0, 0}));
    auto* body = run->car()->getComponent<RigidBody>();
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity({0, 0, 0});
    run->game().advance(0.3);
  }
  /// The pitch the engine's voice plays at now, from its events.
  float enginePitch() {
    const VoiceId v = sounds().engineLoop().voice();
    float pitch = 0.0f;
    for (const AudioEvent& e : audio().events())
      if (e.voice == v && (e.kind == Kind::Play || e.kind == Kind::Pitch)) pitch = e.pitch;
    return pitch;
  }
  /// The loudest a clip was heard (volume times the master volume), 0 if never.
  float loudest(const std::string& clip) {
    float g = 0.0f;
    for (const AudioEvent& e : audio().events())
      if (e.clip == clip && (e.kind == Kind::Play || e.kind == Kind::Volume))
        g = std::max(g, e.gain);
    return g;
  }
  std::unique_ptr<LevelRun> run;
};

TEST_F(CarSoundsTest, TheEnginesPitchRisesWithTheSpeedAndFallsBackStanding) {
  open(1.0f, 1.0f);
  ASSERT_TRUE(audio().isPlaying(sounds().engineLoop().voice())) << "the engine runs standing";
  const float idle = enginePitch();
  EXPECT_NEAR(idle, sounds().enginePitchIdle, 0.02f);
  car().throttleInput = 1.0f;
  struct Sample {
    float kmh, pitch;
  };
  std::vector<Sample> samples;
  for (int i = 0; i < 6; ++i) {
    run->game().advance(0.4);
    samples.push_back({car().speedKmh, enginePitch()});
  }
  for (size_t i = 1; i < samples.size(); ++i) {
    SCOPED_TRACE("at " + std::to_string(samples[i].kmh) + " km/h");
    EXPECT_GE(samples[i].kmh, samples[i - 1].kmh - 0.1f);
    EXPECT_GE(samples[i].pitch, samples[i - 1].pitch - 0.011f) << "the pitch never drops";
  }
  const Sample top = samples.back();
  EXPECT_GT(top.kmh, 0.8f * car().parkingSpeedKmh) << "the car reached its parking speed";
  EXPECT_NEAR(top.pitch, sounds().enginePitchFor(top.kmh, car().appliedThrottle), 0.03f);
  EXPECT_GT(top.pitch, idle + 0.4f) << "the engine is heard working harder";
  car().throttleInput = 0.0f;
  car().brakeInput = 1.0f;
  run->game().advance(2.0);
  EXPECT_NEAR(enginePitch(), idle, 0.03f) << "standing again, back at idle";
}

// A bump at parking speed into the parked car ahead sounds louder and lower than a nudge.
TEST_F(CarSoundsTest, AHarderBumpPlaysTheCrashLouderAndLower) {
  struct Hit {
    float runUp;  // metres driven at full throttle before the parked car
    float gain = 0, pitch = 0, kmh = 0;
  };
  std::vector<Hit> hits = {{0.4f}, {4.5f}};
  for (Hit& h : hits) {
    open(1.0f, 1.0f);
    // Parked2 stands at (3, 8), nose on; the car's nose is 2.3 m ahead of its centre.
    place(3.0f, 8.0f - 2.3f - 2.3f - h.runUp);
    audio().clearEvents();
    car().throttleInput = 1.0f;
    ASSERT_TRUE(run->game().advanceUntil(
        [&] { return !audio().eventsOf(Kind::Play, "crash").empty(); }, 4.0))
        << "no crash sound after a run-up of " << h.runUp << " m";
    const AudioEvent e = audio().eventsOf(Kind::Play, "crash").front();
    h.gain = e.gain;
    h.pitch = e.pitch;
    h.kmh = car().lastBumpKmh();
  }
  EXPECT_GT(hits[1].kmh, hits[0].kmh + 3.0f);
  EXPECT_GT(hits[1].gain, hits[0].gain) << hits[0].kmh << " vs " << hits[1].kmh << " km/h";
  EXPECT_LT(hits[1].pitch, hits[0].pitch);
}

// Music 0: every effect still heard; effects 0: not one of them, while the music plays.
TEST_F(CarSoundsTest, EverySoundOfTheCarAndOfTheResultPanelsIsOnTheEffectsVolume) {
  struct Case {
    float music, effects;
    bool win;  // the result panel: won (fanfare) or failed (sting)
  };
  const std::vector<Case> cases = {
      {0.0f, 1.0f, true}, {0.0f, 1.0f, false}, {1.0f, 0.0f, true}, {1.0f, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("music " + std::to_string(c.music) + " effects " + std::to_string(c.effects) +
                 (c.win ? " won" : " failed"));
    open(c.music, c.effects);
    // Reverse: the alarm. Then hard steering at speed (the tyres), then a bump (Parked2).
    ASSERT_TRUE(run->game().press("2"));
    run->game().advance(0.5);
    ASSERT_TRUE(run->game().press("0"));
    place(0.0f, -30.0f);
    car().throttleInput = 1.0f;
    run->game().advance(2.0);
    car().steerInput = 1.0f;
    run->game().advance(1.0);
    car().steerInput = 0.0f;
    place(3.0f, 0.0f);
    run->game().advance(1.5);
    car().throttleInput = 0.0f;
    if (c.win)
      run->gm()->LevelComplete();
    else
      run->gm()->LevelFail();
    run->game().advance(1.0);
    for (const char* clip :
         {"engine", "reverse_beep", "squeal", "crash", c.win ? "fanfare" : "fail"}) {
      if (c.effects > 0)
        EXPECT_GT(loudest(clip), 0.05f) << clip << " is heard";
      else
        EXPECT_EQ(loudest(clip), 0.0f) << clip << " is silent";
    }
    if (c.music > 0)
      EXPECT_GT(loudest("ingame_music"), 0.05f);
    else
      EXPECT_EQ(loudest("ingame_music"), 0.0f);
    EXPECT_FALSE(audio().isPlaying(sounds().engineLoop().voice())) << "silent on the result";
  }
}

}  // namespace
}  // namespace bp::levels
