// A headless engine with an AudioSystem and a small scene of audio sources.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"

namespace bp::test {

// Builds a fresh engine for each test and loads the scene in the constructor, so plays started on
// awake are already recorded when the test body begins.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest()
      : engine(EngineConfig{}), audio(engine.addSystem(std::make_unique<AudioSystem>(engine))) {
    // The AudioSystem is already added here; sources loaded without one stay silent.
    registerAudioTypes(engine.types());
    engine.addSceneFolder(BAYPARK_TEST_DIR "/audio/scenes");
    EXPECT_TRUE(engine.loadScene("AudioStage"));
  }

  AudioSource& source(const char* path) {
    GameObject* o = engine.activeScene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->getComponent<AudioSource>();
  }

  // Must precede audio, whose initialiser calls into it.
  Engine engine;
  AudioSystem& audio;
};

}  // namespace bp::test
