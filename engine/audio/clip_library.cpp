#include "engine/audio/clip_library.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace bp {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

double midiHz(int note) {
  // Note 69 is 440 Hz and 12 notes double the frequency: 81 gives 880 Hz, 57 gives 220 Hz.
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

/// Small deterministic generator so every run makes the same sounds.
class Noise {
 public:
  // Unsigned arithmetic wraps, which the generator relies on. The multiplication spreads
  // neighbouring seeds, such as the hats' 100 and 101, far apart.
  explicit Noise(uint32_t seed) : state_(seed * 747796405u + 2891336453u) {}
  /// Uniform in [-1, 1].
  double next() {
    state_ = state_ * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones in this kind of generator. The remaining 0 to
    // 16777215 maps to -1 up to just under 1, which keeps unit() below 1.
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
  /// Uniform in [0, 1).
  double unit() { return (next() + 1.0) / 2.0; }

 private:
  uint32_t state_;
};

struct Synth {
  int rate;
  std::vector<double> s;

  // The length is rounded to whole samples: 0.05 s at 44100 Hz is 2205.
  Synth(int sampleRate, double seconds)
      : rate(sampleRate), s(static_cast<size_t>(std::llround(seconds * sampleRate)), 0.0) {}

  // Taken from the real sample count, not the requested seconds, so periodicNoise fits its
  // partials to the actual buffer.
  double length() const { return static_cast<double>(s.size()) / rate; }

  // A sum of `count` sine partials at whole multiples of 1/length between lo and hi Hz with
  // random phases: noise-like, yet periodic over the clip, so a looping clip has no seam.
  void periodicNoise(double lo, double hi, int count, double amp, uint32_t seed,
                     double (*shape)(double t) = nullptr) {
    Noise rng(seed);
    const double step = 1.0 / length();
    std::vector<double> freq(count), phase(count);
    for (int k = 0; k < count; ++k) {
      // In a 0.5 s clip the step is 2 Hz, so a draw of 151.3 Hz becomes 152 Hz, exactly 76 cycles.
      freq[k] = std::round((lo + (hi - lo) * rng.unit()) / step) * step;
      phase[k] = kTau * rng.unit();
    }
    // Partials with random phases add in power, so dividing by the square root keeps the loudness
    // about the same for any count.
    const double norm = amp / std::sqrt(static_cast<double>(count));
    for (size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / rate, v = 0.0;
      for (int k = 0; k < count; ++k)
        v += std::sin(kTau * freq[k] * t + phase[k]);
      // The shape must also repeat over the clip length, or it would bring back the seam that the
      // rounded frequencies avoid.
      s[i] += v * norm * (shape ? shape(t) : 1.0);
    }
  }

  enum class Wave { Sine, Triangle, Square, Bell };

  // One note from `start` for `len` seconds: a short attack, an exponential decay with time
  // constant `decay`, and a 15 ms release so that it ends exactly at zero.
  void note(double start, double len, double hz, double amp, Wave wave, double decay,
            double vibratoDepth = 0.0, double vibratoRate = 5.0) {
    const size_t n0 = static_cast<size_t>(start * rate);
    // A note that runs past the buffer is cut before its release finishes, so start plus len
    // should stay within the clip.
    const size_t n1 = std::min(s.size(), static_cast<size_t>((start + len) * rate));
    const double attack = 0.006, release = 0.015;
    double phase = 0.0;
    for (size_t i = n0; i < n1; ++i) {
      double t = static_cast<double>(i - n0) / rate;
      double left = len - t;
      double env = std::min(1.0, t / attack) * std::exp(-t / decay) * std::min(1.0, left / release);
      double f = hz * (1.0 + vibratoDepth * std::sin(kTau * vibratoRate * t));
      // Phase is accumulated in cycles instead of computed as f times t, so vibrato bends the
      // pitch without making the wave jump.
      phase += f / rate;
      double p = phase - std::floor(phase), x = 0.0;
      switch (wave) {
        case Wave::Sine:
          x = std::sin(kTau * p);
          break;
        case Wave::Triangle:
          // Runs from -1 at p = 0 to 1 at p = 0.5 and back.
          x = 1.0 - 4.0 * std::abs(p - 0.5);
          break;
        case Wave::Square:  // band-limited: the first odd harmonics only
          x = (std::sin(kTau * p) + std::sin(3 * kTau * p) / 3 + std::sin(5 * kTau * p) / 5) * 0.8;
          break;
        case Wave::Bell:
          // The octave partial has an extra decay at 0.3 of the note's time constant, so the
          // strike starts bright and the tail is nearly a pure sine.
          x = std::sin(kTau * p) + 0.35 * std::sin(2 * kTau * p) * std::exp(-t / (decay * 0.3));
          break;
      }
      s[i] += amp * env * x;
    }
  }

  void hat(double start, double amp, uint32_t seed) {
    Noise rng(seed);
    const size_t n0 = static_cast<size_t>(start * rate);
    const size_t n1 = std::min(s.size(), n0 + static_cast<size_t>(0.04 * rate));
    double prev = 0.0;
    for (size_t i = n0; i < n1; ++i) {
      double t = static_cast<double>(i - n0) / rate;
      double x = rng.next();
      double hp = x - prev;  // first difference: keeps the hiss, drops the rumble
      prev = x;
      // Decays with an 8 ms time constant; the second factor brings the last 5 ms down to zero, so
      // the cut at 40 ms does not click.
      double env = std::exp(-t / 0.008) * std::min(1.0, (0.04 - t) / 0.005);
      s[i] += amp * hp * 0.5 * env;
    }
  }

  void kick(double start, double amp) {
    const size_t n0 = static_cast<size_t>(start * rate);
    const size_t n1 = std::min(s.size(), n0 + static_cast<size_t>(0.2 * rate));
    double phase = 0.0;
    for (size_t i = n0; i < n1; ++i) {
      double t = static_cast<double>(i - n0) / rate;
      // The pitch drops from 120 Hz towards 45 Hz and is near 73 Hz after 30 ms, which gives the
      // thump.
      double f = 45.0 + 75.0 * std::exp(-t / 0.03);
      phase += f / rate;
      double env = std::exp(-t / 0.07) * std::min(1.0, (0.2 - t) / 0.01);
      s[i] += amp * env * std::sin(kTau * phase);
    }
  }

  AudioClip finish(std::string name, double peak, bool seamless) const {
    double m = 0.0;
    for (double v : s)
      m = std::max(m, std::abs(v));
    // A mix peaking at 2.0 with a target of 0.8 is scaled by 0.4. A silent buffer gets 0 instead
    // of a division by zero.
    const double k = m > 0.0 ? peak / m : 0.0;
    AudioClip c;
    c.name = std::move(name);
    c.sampleRate = rate;
    c.seamless = seamless;
    c.samples.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i)
      c.samples[i] = static_cast<float>(s[i] * k);
    return c;
  }
};

// ---- Engine and tyres ------------------------------------------------------------------

// A 60 Hz hum with 14 harmonics, pulsed by 30 Hz firing, over a bed of mechanical noise. Every
// partial is a whole multiple of 2 Hz, so the 0.5 s loop is exactly periodic. Pitched from
// 0.5 to 2.5 the pulse runs 15 to 75 Hz and the hum 30 to 150 Hz: idle to high revs.
AudioClip engineHum(int rate) {
  Synth s(rate, 0.5);
  Noise rng(7);
  // Sized 15 so that the index is the harmonic number; slot 0 is unused.
  std::vector<double> amp(15), phase(15);
  for (int k = 1; k <= 14; ++k) {
    // Higher harmonics fall off as 1/k^1.1, with the 120 and 240 Hz ones raised: harmonic 2 gets
    // about 0.47 × 1.5 = 0.70.
    amp[k] = 1.0 / std::pow(k, 1.1) * (k == 2 ? 1.5 : k == 4 ? 1.2 : 1.0);
    phase[k] = kTau * rng.unit();
  }
  for (size_t i = 0; i < s.s.size(); ++i) {
    double t = static_cast<double>(i) / rate, v = 0.0;
    for (int k = 1; k <= 14; ++k)
      v += amp[k] * std::sin(kTau * 60.0 * k * t + phase[k]);
    double firing = 0.8 + 0.2 * std::sin(kTau * 30.0 * t);
    s.s[i] = v * firing;
  }
  // The noise swells at the same 30 Hz as the firing pulse, so both are heard as one engine.
  s.periodicNoise(150.0, 2500.0, 60, 0.6, 11,
                  [](double t) { return 0.7 + 0.3 * std::sin(kTau * 30.0 * t); });
  return s.finish("engine", 0.8, true);
}

// A 1150 Hz whine wobbling by 25 Hz seven times a second, with its octave and a hiss.
AudioClip tyreSqueal(int rate) {
  Synth s(rate, 1.0);
  // Beta is the frequency swing divided by the wobble rate, about 3.57, which moves the pitch
  // between 1125 and 1175 Hz. All rates here are whole numbers of Hz, so the 1 s clip ends where
  // it starts.
  const double fc = 1150.0, fm = 7.0, beta = 25.0 / fm;
  for (size_t i = 0; i < s.s.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double ph = kTau * fc * t + beta * std::sin(kTau * fm * t);
    double am = 0.8 + 0.2 * std::sin(kTau * 3.0 * t);
    s.s[i] = am * (std::sin(ph) + 0.3 * std::sin(2.0 * ph));
  }
  s.periodicNoise(900.0, 4000.0, 80, 0.5, 23);
  return s.finish("squeal", 0.7, true);
}

// A bump: a low thud whose pitch drops (the body), a burst of crunching mid-range noise (the
// panel) and a few short metallic rattles after it. Played louder and lower for harder hits.
AudioClip crash(int rate) {
  Synth s(rate, 0.7);
  Noise rng(31);
  double phase = 0.0, crunch = 0.0, low = 0.0;
  for (size_t i = 0; i < s.s.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double tail = std::min(1.0, (0.7 - t) / 0.02);
    double f = 55.0 + 90.0 * std::exp(-t / 0.04);
    phase += f / rate;
    double thud = std::sin(kTau * phase) * std::exp(-t / 0.09);
    // Noise band-passed to the crunch (a low-pass minus a lower one).
    double x = rng.next();
    crunch += (1.0 - std::exp(-kTau * 3500.0 / rate)) * (x - crunch);
    low += (1.0 - std::exp(-kTau * 600.0 / rate)) * (x - low);
    double band = (crunch - low) * 2.5 * std::exp(-t / 0.06) * std::min(1.0, t / 0.002);
    s.s[i] = (thud + band) * tail;
  }
  for (double at : {0.12, 0.21, 0.33})
    s.note(at, 0.12, 1900.0 + 700.0 * at, 0.12, Synth::Wave::Bell, 0.03);
  return s.finish("crash", 0.9, false);
}

// The reversing alarm: a 1 kHz beep of 0.45 s, then 0.45 s of quiet; a seamless 0.9 s loop.
AudioClip reverseBeep(int rate) {
  Synth s(rate, 0.9);
  s.note(0.0, 0.45, 1000.0, 1.0, Synth::Wave::Sine, 10.0);
  s.note(0.0, 0.45, 2000.0, 0.18, Synth::Wave::Sine, 10.0);
  return s.finish("reverse_beep", 0.7, true);
}

// A brass fanfare: a rising call on the fifth and a held major chord with a drum roll under it.
AudioClip fanfare(int rate) {
  Synth s(rate, 2.4);
  auto brass = [&](double start, double len, int midi, double amp) {
    for (int h = 1; h <= 4; ++h)
      s.note(start, len, midiHz(midi) * h, amp / (h * 1.3), Synth::Wave::Sine, 0.6 + 0.4 * len,
             h == 1 ? 0.004 : 0.0, 5.5);
  };
  brass(0.00, 0.14, 67, 0.9);
  brass(0.15, 0.14, 67, 0.9);
  brass(0.30, 0.14, 67, 0.9);
  brass(0.45, 0.42, 72, 1.0);
  brass(0.90, 0.2, 71, 0.8);
  brass(1.12, 1.25, 76, 1.0);
  brass(1.12, 1.25, 72, 0.7);
  brass(1.12, 1.25, 67, 0.6);
  brass(1.12, 1.25, 48, 0.5);
  for (int k = 0; k < 10; ++k)
    s.hat(1.12 + 0.06 * k, 0.5 * (1.0 - k / 12.0), 300 + k);
  s.kick(0.45, 0.7);
  s.kick(1.12, 0.9);
  return s.finish("fanfare", 0.85, false);
}

// ---- Interface sounds ------------------------------------------------------------------

AudioClip click(int rate) {
  Synth s(rate, 0.05);
  Noise rng(3);
  for (size_t i = 0; i < s.s.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    // Reaches zero over the last 5 ms, so the sound ends without a step.
    double fade = std::min(1.0, (0.05 - t) / 0.005);
    s.s[i] = (std::sin(kTau * 1800.0 * t) * std::exp(-t / 0.006) +
              0.3 * rng.next() * std::exp(-t / 0.002)) *
             fade;
  }
  return s.finish("click", 0.7, false);
}

// A parking sensor's beep: a 1.8 kHz tone with a soft edge each end, 0.07 s.
AudioClip sensorBeep(int rate) {
  Synth s(rate, 0.07);
  for (size_t i = 0; i < s.s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double edge = std::min({1.0, t / 0.005, (0.07 - t) / 0.01});
    s.s[i] = (std::sin(kTau * 1800.0 * t) + 0.2 * std::sin(kTau * 3600.0 * t)) * edge;
  }
  return s.finish("sensor_beep", 0.6, false);
}

// Noise through a low-pass filter whose corner sweeps up and back down.
AudioClip swoosh(int rate) {
  Synth s(rate, 0.3);
  Noise rng(5);
  double y = 0.0;
  for (size_t i = 0; i < s.s.size(); ++i) {
    double t = static_cast<double>(i) / rate, u = t / 0.3;
    double corner = 300.0 + 4000.0 * std::sin(std::numbers::pi * u);
    // Smoothing factor of a one-pole low-pass, between 0 and 1. At 44100 Hz it is about 0.04 for
    // the 300 Hz corner and 0.46 for 4300 Hz at mid-clip.
    double a = 1.0 - std::exp(-kTau * corner / rate);
    y += a * (rng.next() - y);
    // Squared sine: zero at both ends and loudest in the middle, where the filter is most open.
    double env = std::pow(std::sin(std::numbers::pi * u), 2.0);
    s.s[i] = y * env;
  }
  return s.finish("swoosh", 0.6, false);
}

struct Tone {
  double start, len;
  int midi;
  double amp = 1.0;
};

AudioClip melodyClip(std::string name, int rate, double seconds, const std::vector<Tone>& tones,
                     Synth::Wave wave, double decay, double vibrato = 0.0) {
  // The length must cover the latest tone end; in levelsJingle that is 0.36 + 0.8 = 1.16 s of 1.2
  // s.
  Synth s(rate, seconds);
  for (const Tone& t : tones)
    s.note(t.start, t.len, midiHz(t.midi), t.amp, wave, decay, vibrato);
  return s.finish(std::move(name), 0.8, false);
}

AudioClip winJingle(int rate) {
  std::vector<Tone> t = {{0.00, 0.16, 72}, {0.11, 0.16, 76}, {0.22, 0.16, 79}, {0.33, 0.2, 84}};
  // After the rising run, the same four notes sound together as a quieter chord, ending at 1.65 s
  // of the 1.7 s clip.
  for (int m : {72, 76, 79, 84})
    t.push_back({0.5, 1.15, m, 0.6});
  Synth s(rate, 1.7);
  for (const Tone& n : t)
    s.note(n.start, n.len, midiHz(n.midi), n.amp, Synth::Wave::Bell, 0.45);
  s.note(0.5, 0.4, midiHz(96), 0.25, Synth::Wave::Sine, 0.1);  // a sparkle on top
  return s.finish("win", 0.8, false);
}

// Three falling steps and a long low note with a sad wobble.
AudioClip failSting(int rate) {
  Synth s(rate, 1.8);
  s.note(0.00, 0.30, midiHz(67), 1.0, Synth::Wave::Square, 0.5);
  s.note(0.32, 0.30, midiHz(66), 1.0, Synth::Wave::Square, 0.5);
  s.note(0.64, 0.30, midiHz(65), 1.0, Synth::Wave::Square, 0.5);
  // The wobble is 1.2 percent, about 4 Hz either side of 330 Hz, six times a second.
  s.note(0.96, 0.84, midiHz(64), 1.0, Synth::Wave::Square, 0.6, 0.012, 6.0);
  // Note 40 lies 24 semitones, two octaves, below the note above it.
  s.note(0.96, 0.84, midiHz(40), 0.6, Synth::Wave::Sine, 0.5);
  return s.finish("fail", 0.8, false);
}

AudioClip prefailSting(int rate) {
  return melodyClip("prefail", rate, 0.8, {{0.0, 0.3, 52}, {0.35, 0.45, 51}}, Synth::Wave::Square,
                    0.4);
}

AudioClip levelsJingle(int rate) {
  return melodyClip("levels_jingle", rate, 1.2,
                    {{0.0, 0.1, 72},
                     {0.09, 0.1, 74},
                     {0.18, 0.1, 76},
                     {0.27, 0.1, 79},
                     {0.36, 0.8, 84},
                     {0.36, 0.8, 79, 0.5}},
                    Synth::Wave::Triangle, 0.35);
}

AudioClip garageJingle(int rate) {
  return melodyClip("garage_jingle", rate, 1.2,
                    {{0.0, 0.1, 67},
                     {0.09, 0.1, 71},
                     {0.18, 0.1, 74},
                     {0.27, 0.1, 79},
                     {0.36, 0.8, 83},
                     {0.36, 0.8, 74, 0.5}},
                    Synth::Wave::Bell, 0.35);
}

// ---- Music loops -----------------------------------------------------------------------

// Four bars of 4/4. The melody is given in eighth notes (32 entries: a MIDI note, 0 to hold
// the previous note one more eighth, -1 for a rest); the bass in quarter notes (16 entries),
// or in eighths (32 entries) for a driving line. Every note ends inside the loop, so the last
// sample leads back into the first without a click.
struct Song {
  const char* name;
  double bpm;
  std::vector<int> melody;
  std::vector<int> bass;
  Synth::Wave lead;
  bool drums;
};

AudioClip music(const Song& song, int rate) {
  // At 120 bpm a beat is 0.5 s, an eighth 0.25 s and the 16 beats last 8 s.
  const double beat = 60.0 / song.bpm, eighth = beat / 2.0;
  Synth s(rate, 16.0 * beat);
  for (size_t i = 0; i < song.melody.size(); ++i) {
    int n = song.melody[i];
    // Rests and holds start no note; holds are counted by the note before them.
    if (n <= 0) continue;
    size_t hold = 1;
    while (i + hold < song.melody.size() && song.melody[i + hold] == 0)
      ++hold;
    // A 72 followed by one 0 has hold 2: at 120 bpm it lasts 0.475 s of its 0.5 s slot and decays
    // with a constant of 0.45 s. The 5 percent gap separates repeated notes.
    s.note(i * eighth, hold * eighth * 0.95, midiHz(n), 0.5, song.lead, 0.25 + 0.1 * hold, 0.003);
  }
  // Derived from the entry count, so 16 notes take one beat each and 32 take half a beat.
  const double bassStep = 16.0 * beat / static_cast<double>(song.bass.size());
  for (size_t i = 0; i < song.bass.size(); ++i)
    s.note(i * bassStep, bassStep * 0.9, midiHz(song.bass[i]), 0.45, Synth::Wave::Triangle, 0.3);
  for (int b = 0; b < 16; ++b) {
    // Hats fall on the off-beats, each with its own seed so that they do not sound identical. The
    // last starts at beat 15.5 and dies out before the loop point.
    s.hat(b * beat + eighth, song.drums ? 0.35 : 0.2, 100 + b);
    if (song.drums) s.kick(b * beat, 0.6);
  }
  return s.finish(song.name, 0.8, true);
}

// The melody ends with 79, 0, 0, -1: a note held for three eighths, then one eighth of rest before
// the loop.
const Song kMenu{"menu_music",
                 120.0,
                 {72, 0, 76, 0,  79, 0, 76, 74, 72, 0, 69, 0, 72, 0, 76, 0,
                  77, 0, 76, 74, 72, 0, 69, 0,  71, 0, 74, 0, 79, 0, 0,  -1},
                 {48, 48, 55, 48, 45, 45, 52, 45, 41, 41, 48, 41, 43, 43, 50, 43},
                 Synth::Wave::Triangle,
                 false};

const Song kGarage{"garage_music",
                   100.0,
                   {69, 0, 72, 0, 76, 0, 74, 72, 72, 0, 0, 69, 65, 0, 69, 0,
                    67, 0, 72, 0, 76, 0, 79, 0,  74, 0, 0, 71, 67, 0, -1, -1},
                   {45, 52, 45, 52, 41, 48, 41, 48, 48, 55, 48, 55, 43, 50, 43, 50},
                   Synth::Wave::Bell,
                   false};

// The 32 bass entries make eighths that alternate between a note and its octave, such as 40 and
// 52. At 128 bpm the loop lasts 7.5 s.
const Song kInGame{"ingame_music",
                   128.0,
                   {76, -1, 76, 79, 0,  76, 74, 0,  72, -1, 72, 76, 0,  72, 71, 0,
                    71, -1, 74, 0,  79, 0,  78, 76, 74, 0,  78, 0,  81, 0,  -1, -1},
                   {40, 52, 40, 52, 40, 52, 40, 52, 36, 48, 36, 48, 36, 48, 36, 48,
                    43, 55, 43, 55, 43, 55, 43, 55, 38, 50, 38, 50, 38, 50, 38, 50},
                   Synth::Wave::Square,
                   true};

}  // namespace

const std::vector<std::string>& ClipLibrary::builtInNames() {
  static const std::vector<std::string> names = {
      "engine",        "squeal",        "crash",      "reverse_beep", "click",
      "swoosh",        "win",           "fanfare",    "fail",         "prefail",
      "levels_jingle", "garage_jingle", "menu_music", "garage_music", "ingame_music",
      "sensor_beep"};
  return names;
}

std::optional<AudioClip> generateClip(std::string_view name, int rate) {
  if (name == "engine") return engineHum(rate);
  if (name == "squeal") return tyreSqueal(rate);
  if (name == "crash") return crash(rate);
  if (name == "reverse_beep") return reverseBeep(rate);
  if (name == "fanfare") return fanfare(rate);
  if (name == "click") return click(rate);
  if (name == "swoosh") return swoosh(rate);
  if (name == "win") return winJingle(rate);
  if (name == "fail") return failSting(rate);
  if (name == "prefail") return prefailSting(rate);
  if (name == "levels_jingle") return levelsJingle(rate);
  if (name == "garage_jingle") return garageJingle(rate);
  if (name == "menu_music") return music(kMenu, rate);
  if (name == "garage_music") return music(kGarage, rate);
  if (name == "ingame_music") return music(kInGame, rate);
  if (name == "sensor_beep") return sensorBeep(rate);
  return std::nullopt;
}

const AudioClip* ClipLibrary::find(std::string_view name) {
  auto it = clips_.find(name);
  // A clip added under a built-in name is found here first and so replaces the generated one.
  if (it != clips_.end()) return it->second.get();
  auto made = generateClip(name, rate_);
  // Failures are not cached, so a clip added later under this name will be found.
  if (!made) return nullptr;
  return &add(std::move(*made));
}

const AudioClip& ClipLibrary::add(AudioClip clip) {
  auto p = std::make_unique<AudioClip>(std::move(clip));
  AudioClip& ref = *p;
  // The map owns the clip through a pointer, so its address holds while other clips are added, and
  // voices keep that address. Adding an existing name frees the old clip, so nothing may still
  // refer to it.
  clips_[ref.name] = std::move(p);
  return ref;
}

}  // namespace bp
