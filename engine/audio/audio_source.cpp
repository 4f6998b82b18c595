/*
 * Drives one mixer voice through the id in voice_ and keeps its own volume, pitch, pan and loop,
 * so these hold without a voice and go into the next one started. The setters store the value
 * first and pass it on when an id is held; the mixer ignores an id that has gone stale.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"

namespace engine {

void AudioSource::Play() {
  Stop();
  ++play_count_;
  if (!clip) return;
  VoiceParams p;
  p.clip = clip;
  p.gain = volume_;
  p.pitch = pitch_;
  p.pan = pan_;
  p.loop = loop_;
  p.startFrame = cue_;
  p.priority = priority;
  cue_ = 0;
  voice_ = Audio::Play(p);
}

void AudioSource::Stop() {
  if (voice_) Audio::mixer().Stop(voice_);
  voice_ = {};
  cue_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && Audio::mixer().IsPlaying(voice_); }

int64_t AudioSource::timeSamples() const { return voice_ ? Audio::mixer().Position(voice_) : cue_; }
double AudioSource::time() const { return static_cast<double>(timeSamples()) / kAudioRate; }

void AudioSource::SetTimeSamples(int64_t frames) {
  frames = std::max<int64_t>(frames, 0);
  if (clip) frames = std::min(frames, clip->frames());
  if (isPlaying()) {
    Audio::mixer().Seek(voice_, frames);
  } else {
    // A voice that played to its end still reports its end position, so its id is dropped to make
    // timeSamples read the cue.
    voice_ = {};
    cue_ = frames;
  }
}
void AudioSource::SetTime(double seconds) {
  // Rounds to the nearest frame: 0.5 s gives 24000. NaN and infinity give 0.
  SetTimeSamples(std::isfinite(seconds) ? static_cast<int64_t>(std::llround(seconds * kAudioRate)) : 0);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_) Audio::mixer().SetLoop(voice_, loop);
}
void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (voice_) Audio::mixer().SetGain(voice_, volume_);
}
void AudioSource::SetPitch(float pitch) {
  pitch_ = pitch;
  if (voice_) Audio::mixer().SetPitch(voice_, pitch);
}
void AudioSource::SetPanStereo(float pan) {
  pan_ = pan;
  if (voice_) Audio::mixer().SetPan(voice_, pan);
}

}  // namespace engine
