/*
 * Keeps the list of live voices and a bounded log of what happened to them, mirroring each change
 * to the sound device when one is open. A voice enters the list in play and leaves it through stop
 * or, once its clip has run out, through endFrame. Without a device, endFrame times one-shots
 * itself, so the same events appear either way. Values are clamped before they are compared or
 * stored, and the log holds the clamped ones.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/openal_output.h"
#include "engine/core/log.h"

namespace bp {
namespace {

std::string knownClips() {
  std::string out;
  for (const auto& n : ClipLibrary::builtInNames()) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

float clampVolume(float v) {
  // NaN and infinity become full volume; clamp alone would let NaN through.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}
float clampPitch(float p) {
  // The lower bound keeps a one-shot timed without a device moving towards its end.
  return std::isfinite(p) ? std::clamp(p, 0.01f, 10.0f) : 1.0f;
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine, AudioConfig config) : engine_(engine), config_(config) {
  const bool wantDevice = config_.device == AudioConfig::Device::On ||
                          (config_.device == AudioConfig::Device::Auto && !engine.headless());
  if (wantDevice) {
    std::string error;
    output_ = OpenAlOutput::open(error);
    if (output_)
      log::info("audio: playing through \"{}\"", output_->deviceName());
    else
      log::warn("audio: {}; the game runs silent (sounds are still recorded)", error);
  }
  // Clips are generated on first use at the library's rate, so the rate is set here, before the
  // first play.
  if (!output_) clips_.setSampleRate(ClipLibrary::kSilentRate);
}

AudioSystem::~AudioSystem() = default;

AudioSystem::Voice* AudioSystem::find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void AudioSystem::record(AudioEvent::Kind kind, const Voice& v) {
  AudioEvent e;
  e.kind = kind;
  e.voice = v.id;
  e.clip = v.clip->name;
  e.source = v.source;
  e.volume = v.volume;
  e.pitch = v.pitch;
  e.loop = v.loop;
  // Volume 0.5 under master 0.8 logs a gain of 0.4, or 0 while muted.
  e.gain = v.volume * heard();
  e.time = engine_.time().unscaledTime;
  events_.push_back(std::move(e));
  while (events_.size() > config_.maxEvents)
    events_.pop_front();
}

void AudioSystem::recordMaster() {
  AudioEvent e;
  e.kind = AudioEvent::Kind::Master;
  e.volume = master_;
  e.gain = heard();
  e.time = engine_.time().unscaledTime;
  events_.push_back(std::move(e));
  while (events_.size() > config_.maxEvents)
    events_.pop_front();
}

VoiceId AudioSystem::play(const PlayRequest& r) {
  const AudioClip* clip = clips_.find(r.clip);
  if (!clip) {
    log::error("audio: {}{}unknown clip \"{}\"; known clips: {}", r.source,
               r.source.empty() ? "" : ": ", r.clip, knownClips());
    return 0;
  }
  Voice v{nextId_++, clip, r.source, clampVolume(r.volume), clampPitch(r.pitch), r.loop};
  // Lets endFrame skip the frame the voice began in, whose delta had mostly passed before the
  // call.
  v.startFrame = engine_.time().frameCount;
  if (output_) v.deviceVoice = output_->start(*clip, v.volume, v.pitch, v.loop);
  voices_.push_back(std::move(v));
  record(AudioEvent::Kind::Play, voices_.back());
  return voices_.back().id;
}

VoiceId AudioSystem::playOneShot(std::string_view clip, float volume, float pitch) {
  return play(PlayRequest{.clip = std::string(clip), .volume = volume, .pitch = pitch});
}

void AudioSystem::stop(VoiceId id) {
  Voice* v = find(id);
  if (!v) return;
  if (output_) output_->stop(v->deviceVoice);
  // Recorded before the erase, because the event is copied from the voice and v is invalid
  // afterwards.
  record(AudioEvent::Kind::Stop, *v);
  voices_.erase(voices_.begin() + (v - voices_.data()));
}

void AudioSystem::stopAll() {
  while (!voices_.empty())
    stop(voices_.back().id);
}

void AudioSystem::setPitch(VoiceId id, float pitch) {
  Voice* v = find(id);
  if (!v) return;
  pitch = clampPitch(pitch);
  // Compared after clamping, so a source pushing pitch 20 each frame logs one change to 10 and
  // then nothing.
  if (pitch == v->pitch) return;
  v->pitch = pitch;
  if (output_) output_->setPitch(v->deviceVoice, pitch);
  record(AudioEvent::Kind::Pitch, *v);
}

void AudioSystem::setVolume(VoiceId id, float volume) {
  Voice* v = find(id);
  if (!v) return;
  volume = clampVolume(volume);
  if (volume == v->volume) return;
  v->volume = volume;
  if (output_) output_->setGain(v->deviceVoice, volume);
  record(AudioEvent::Kind::Volume, *v);
}

bool AudioSystem::isPlaying(VoiceId id) const {
  return id != 0 && find(id) != nullptr;
}

void AudioSystem::setMasterVolume(float volume) {
  volume = clampVolume(volume);
  if (volume == master_) return;
  master_ = volume;
  // The device scales everything by the listener gain, so each voice keeps its own gain and
  // unmuting needs no per-voice work.
  if (output_) output_->setListenerGain(heard());
  recordMaster();
}

void AudioSystem::setMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  if (output_) output_->setListenerGain(heard());
  recordMaster();
}

std::vector<AudioEvent> AudioSystem::eventsOf(AudioEvent::Kind kind, std::string_view clip) const {
  std::vector<AudioEvent> out;
  for (const AudioEvent& e : events_)
    if (e.kind == kind && (clip.empty() || e.clip == clip)) out.push_back(e);
  return out;
}

void AudioSystem::endFrame() {
  const Time& t = engine_.time();
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    bool ended = false;
    // A voice without a device id falls through to the timed branch even when a device is open.
    if (output_ && v.deviceVoice) {
      ended = !v.loop && !output_->playing(v.deviceVoice);
    } else if (!v.loop && v.startFrame != t.frameCount) {
      // No device: a one-shot lasts its length divided by its pitch, in real time.
      v.position += static_cast<double>(t.unscaledDeltaTime) * v.pitch;
      // At pitch 2 and 0.01 s frames, a 0.05 s clip advances 0.02 per frame and ends on the third
      // counted one. The small tolerance absorbs rounding in the sum.
      ended = v.position + 1e-9 >= v.clip->duration();
    }
    if (ended) {
      record(AudioEvent::Kind::End, v);
      // The next voice slides into index i, so i advances only when nothing was erased.
      voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace bp
