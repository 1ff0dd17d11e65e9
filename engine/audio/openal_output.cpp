/*
 * Plays clips through one OpenAL context, using a pool of sources that grows on demand and is
 * released only when the output is destroyed. A start converts the clip to a 16-bit buffer on
 * first use, picks a source for it and hands back a fresh id. The other voice calls look that id
 * up again, so an id whose source has since been taken over matches nothing and the call has no
 * effect.
 */
#include "engine/audio/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

namespace bp {
namespace {
constexpr size_t kMaxVoices = 32;
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::open(std::string& error) {
  ALCdevice* dev = alcOpenDevice(nullptr);
  if (!dev) {
    error = "no audio output device could be opened";
    return nullptr;
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  // Each failure path undoes what was already opened, because no object exists yet whose
  // destructor could do it.
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    error = "the audio device refused a context";
    return nullptr;
  }
  std::unique_ptr<OpenAlOutput> out(new OpenAlOutput());
  out->device_ = dev;
  out->context_ = ctx;
  const ALCchar* name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
  out->deviceName_ = name ? name : "default";
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  alListenerf(AL_GAIN, 1.0f);
  return out;
}

OpenAlOutput::~OpenAlOutput() {
  // Sources go before buffers, since OpenAL refuses to delete a buffer that is still attached to a
  // source.
  for (Voice& v : voices_) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (auto& [clip, buf] : buffers_)
    alDeleteBuffers(1, &buf);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenAlOutput::bufferFor(const AudioClip& clip) {
  // The key is the clip's address, so a clip is converted once and samples changed after its first
  // start are not picked up.
  auto it = buffers_.find(&clip);
  if (it != buffers_.end()) return it->second;
  std::vector<int16_t> pcm(clip.samples.size());
  // Clamping first keeps the product within int16_t: 1.5 becomes 1.0 and then 32767, while 0.5
  // gives 16383.5, rounded to 16384.
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767.0f));
  ALuint buf = 0;
  // Clears any earlier error, so the check below speaks only for the calls in between.
  alGetError();
  alGenBuffers(1, &buf);
  alBufferData(buf, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2),
               clip.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buf);
    return 0;
  }
  buffers_[&clip] = buf;
  return buf;
}

uint32_t OpenAlOutput::start(const AudioClip& clip, float gain, float pitch, bool loop) {
  ALuint buf = bufferFor(clip);
  if (!buf) return 0;
  Voice* slot = nullptr;
  // A one-shot that ended by itself keeps its id until its voice is reused here.
  for (Voice& v : voices_)
    if (v.id == 0 || !playing(v.id)) {
      slot = &v;
      break;
    }
  if (!slot && voices_.size() < kMaxVoices) {
    Voice v;
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() == AL_NO_ERROR) {
      voices_.push_back(v);
      slot = &voices_.back();
    }
  }
  if (!slot) {
    // Every voice busy: take over the oldest one-shot.
    for (Voice& v : voices_)
      if (!v.loop && (!slot || v.startedAt < slot->startedAt)) slot = &v;
    if (!slot) return 0;
  }
  ALuint src = slot->source;
  // OpenAL rejects a new buffer on a source that is still playing.
  alSourceStop(src);
  alSourcei(src, AL_BUFFER, static_cast<ALint>(buf));
  alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);  // plays at the listener: no 3D panning
  alSource3f(src, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(src, AL_GAIN, gain);
  alSourcef(src, AL_PITCH, std::max(pitch, 0.01f));
  alSourcePlay(src);
  // A new id for each start makes ids held for this source's previous sound stale.
  slot->id = nextId_++;
  slot->loop = loop;
  slot->startedAt = ++starts_;
  return slot->id;
}

OpenAlOutput::Voice* OpenAlOutput::find(uint32_t id) {
  // Free voices carry id 0, so without this check 0 would match one of them.
  if (id == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const OpenAlOutput::Voice* OpenAlOutput::find(uint32_t id) const {
  return const_cast<OpenAlOutput*>(this)->find(id);
}

void OpenAlOutput::stop(uint32_t voice) {
  if (Voice* v = find(voice)) {
    alSourceStop(v->source);
    v->id = 0;
  }
}

void OpenAlOutput::setGain(uint32_t voice, float gain) {
  if (Voice* v = find(voice)) alSourcef(v->source, AL_GAIN, gain);
}

void OpenAlOutput::setPitch(uint32_t voice, float pitch) {
  if (Voice* v = find(voice)) alSourcef(v->source, AL_PITCH, std::max(pitch, 0.01f));
}

bool OpenAlOutput::playing(uint32_t voice) const {
  const Voice* v = find(voice);
  if (!v) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_INITIAL;
}

void OpenAlOutput::setListenerGain(float gain) {
  alListenerf(AL_GAIN, gain);
}

}  // namespace bp
