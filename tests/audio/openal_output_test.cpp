// The real sound device path: OpenAL Soft's wave-file backend stands in for a sound card, so
// the test hears what a player would — the pitch of a voice and the master volume.
// Its own executable: OpenAL reads its configuration once per process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"
#include "tests/common/temp_dir.h"

namespace bp {
namespace {

// Channel 0 of a RIFF/WAVE file of 16-bit PCM or 32-bit float samples.
std::vector<float> readWave(const std::string& path, int& rate) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out;
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return out;
  uint16_t format = 0, channels = 1, bits = 16;
  size_t pos = 12;
  auto u16 = [&](size_t at) {
    uint16_t v;
    std::memcpy(&v, &bytes[at], 2);
    return v;
  };
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  };
  while (pos + 8 <= bytes.size()) {
    std::string id(&bytes[pos], 4);
    size_t size = u32(pos + 4);
    size_t body = pos + 8;
    if (id == "fmt ") {
      format = u16(body);
      channels = u16(body + 2);
      rate = static_cast<int>(u32(body + 4));
      bits = u16(body + 14);
      if (format == 0xFFFE) format = u16(body + 24);  // extensible: the sub-format's tag
    } else if (id == "data") {
      size = std::min(size, bytes.size() - body);  // a file cut short still has its samples
      const size_t frame = channels * bits / 8;
      for (size_t f = 0; f + frame <= size; f += frame) {
        if (format == 3 && bits == 32) {
          float v;
          std::memcpy(&v, &bytes[body + f], 4);
          out.push_back(v);
        } else if (bits == 16) {
          out.push_back(static_cast<int16_t>(u16(body + f)) / 32768.0f);
        }
      }
      break;
    }
    pos = body + size + (size & 1);
  }
  return out;
}

double rms(const std::vector<float>& s, size_t from, size_t to) {
  double acc = 0.0;
  for (size_t i = from; i < to; ++i)
    acc += s[i] * s[i];
  return std::sqrt(acc / static_cast<double>(to - from));
}

// Strongest repetition rate between 20 and 200 Hz of s[from, to).
double pulseRate(const std::vector<float>& s, size_t from, size_t to, int rate) {
  int bestLag = 1;
  double best = -1e9;
  for (int lag = rate / 200; lag <= rate / 20; ++lag) {
    double acc = 0.0;
    for (size_t i = from; i + lag < to; ++i)
      acc += s[i] * s[i + lag];
    if (acc > best) {
      best = acc;
      bestLag = lag;
    }
  }
  return static_cast<double>(rate) / bestLag;
}

TEST(OpenAlOutput, APitchedVoiceIsHeardAtItsPitchAndMasterVolumeZeroSilencesIt) {
  testing::TempDir dir;
  const std::string wav = dir.file("out.wav");
  setenv("ALSOFT_CONF",
         dir.write("alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + wav + "\n").c_str(),
         1);
  unsetenv("ALSOFT_DRIVERS");

  {
    Engine engine{EngineConfig{}};
    auto& audio = engine.addSystem(
        std::make_unique<AudioSystem>(engine, AudioConfig{.device = AudioConfig::Device::On}));
    ASSERT_TRUE(audio.deviceOpen());
    // The hum pulses 30 times a second at pitch 1: at pitch 2 it must pulse 60 times.
    VoiceId hum = audio.play({.clip = "engine", .pitch = 2.0f, .loop = true});
    ASSERT_TRUE(audio.isPlaying(hum));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    audio.setMasterVolume(0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }  // closing the device finishes the file

  int rate = 0;
  std::vector<float> s = readWave(wav, rate);
  ASSERT_GT(rate, 0);
  ASSERT_GT(s.size(), static_cast<size_t>(rate)) << "less than a second of sound was written";
  // Find where the sound starts, then look at 0.3 s of it.
  size_t onset = 0;
  while (onset < s.size() && std::abs(s[onset]) < 0.01f)
    ++onset;
  ASSERT_LT(onset + rate * 3 / 10, s.size());
  const size_t a = onset + rate / 20, b = onset + rate * 3 / 10;
  EXPECT_GT(rms(s, a, b), 0.05);
  EXPECT_NEAR(pulseRate(s, a, b, rate), 60.0, 2.0);
  // The last 0.2 s were written after the master volume went to 0.
  EXPECT_LT(rms(s, s.size() - rate / 5, s.size()), 1e-4);
}

}  // namespace
}  // namespace bp
