/*
 * Playing is worked out on demand from the stored start time, so nothing here runs per frame.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/time.h"

namespace engine {

void AudioSource::Play() {
  started_ = Time::time();
  ++play_count_;
}

void AudioSource::Stop() { started_ = -1; }

bool AudioSource::isPlaying() const {
  if (started_ < 0 || clip.empty()) return false;
  return loop || Time::time() - started_ < clipLength;
}

}  // namespace engine
