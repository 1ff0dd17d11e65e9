// The generated clips: lengths, headroom, loop seams and the engine hum's pitch.
#include "engine/audio/clip_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace bp {
namespace {

float peak(const AudioClip& c) {
  float m = 0.0f;
  for (float s : c.samples)
    m = std::max(m, std::abs(s));
  return m;
}

float largestStep(const AudioClip& c) {
  float m = 0.0f;
  for (size_t i = 1; i < c.samples.size(); ++i)
    m = std::max(m, std::abs(c.samples[i] - c.samples[i - 1]));
  return m;
}

struct ClipCase {
  const char* name;
  double minSeconds, maxSeconds;
  bool seamless;
};

TEST(ClipLibrary, EveryBuiltInClipHasItsLengthAndHeadroomWithoutClipping) {
  const std::vector<ClipCase> cases = {
      {"engine", 0.5, 0.5, true},         {"squeal", 1.0, 1.0, true},
      {"crash", 0.5, 1.0, false},         {"reverse_beep", 0.9, 0.9, true},
      {"fanfare", 2.0, 3.0, false},       {"click", 0.03, 0.1, false},
      {"swoosh", 0.2, 0.5, false},        {"win", 1.0, 2.5, false},
      {"fail", 1.0, 2.5, false},          {"prefail", 0.4, 1.5, false},
      {"levels_jingle", 0.5, 2.0, false}, {"garage_jingle", 0.5, 2.0, false},
      {"menu_music", 8.0, 8.0, true},     {"garage_music", 9.6, 9.6, true},
      {"ingame_music", 7.5, 7.5, true},   {"sensor_beep", 0.05, 0.1, false},
  };
  ASSERT_EQ(cases.size(), ClipLibrary::builtInNames().size()) << "a clip without a case here";
  ClipLibrary lib;
  for (const ClipCase& c : cases) {
    const AudioClip* clip = lib.find(c.name);
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_GE(clip->duration(), c.minSeconds - 1e-6) << c.name;
    EXPECT_LE(clip->duration(), c.maxSeconds + 1e-6) << c.name;
    EXPECT_EQ(clip->seamless, c.seamless) << c.name;
    EXPECT_LE(peak(*clip), 0.95f) << c.name << " leaves no headroom";
    EXPECT_GE(peak(*clip), 0.5f) << c.name << " is too quiet";
    for (float s : clip->samples)
      ASSERT_TRUE(std::isfinite(s)) << c.name;
    if (!c.seamless) {
      EXPECT_LT(std::abs(clip->samples.back()), 0.01f) << c.name << " ends with a click";
    }
  }
}

TEST(ClipLibrary, LoopsJoinTheirEndToTheirStartWithoutAJump) {
  ClipLibrary lib;
  for (const auto& name : ClipLibrary::builtInNames()) {
    const AudioClip& c = *lib.find(name);
    if (!c.seamless) continue;
    float seam = std::abs(c.samples.front() - c.samples.back());
    EXPECT_LE(seam, largestStep(c)) << name << ": the seam is a step no sample inside makes";
  }
  // The engine hum is exactly periodic: the sample after the last is the first one again, so
  // the seam step is as small as an ordinary step.
  const AudioClip& hum = *lib.find("engine");
  float seam = std::abs(hum.samples.front() - hum.samples.back());
  float typical = 0.0f;
  for (size_t i = 1; i < hum.samples.size(); ++i)
    typical += std::abs(hum.samples[i] - hum.samples[i - 1]);
  typical /= static_cast<float>(hum.samples.size() - 1);
  EXPECT_LT(seam, 3.0f * typical) << "seam " << seam << ", typical step " << typical;
}

TEST(ClipLibrary, TheEngineHumRepeatsWithItsThirtyHertzFiringPulse) {
  // Autocorrelation over lags of 20-200 Hz peaks at the period of the waveform: the firing
  // pulse at 30 Hz (its strongest tone is 60 Hz), so pitches 0.5 to 2.5 give 15 to 75 pulses a
  // second, idle to high revs.
  auto hum = generateClip("engine");
  ASSERT_TRUE(hum);
  const auto& s = hum->samples;
  int bestLag = 0;
  double best = -1e9;
  for (int lag = 44100 / 200; lag <= 44100 / 20; ++lag) {
    double acc = 0.0;
    for (size_t i = 0; i + lag < s.size(); ++i)
      acc += s[i] * s[i + lag];
    acc /= static_cast<double>(s.size() - lag);
    if (acc > best) {
      best = acc;
      bestLag = lag;
    }
  }
  EXPECT_NEAR(44100.0 / bestLag, 30.0, 0.5) << "lag " << bestLag;
}

TEST(ClipLibrary, UnknownNamesGiveNothingAndAddedClipsAreFound) {
  ClipLibrary lib;
  EXPECT_EQ(lib.find("horn"), nullptr);
  EXPECT_FALSE(generateClip("horn"));
  lib.add(AudioClip{.name = "horn", .samples = std::vector<float>(100, 0.1f)});
  ASSERT_NE(lib.find("horn"), nullptr);
  EXPECT_EQ(lib.find("horn")->samples.size(), 100u);
  EXPECT_EQ(lib.find("click"), lib.find("click")) << "generated once, then kept";
}

}  // namespace
}  // namespace bp
