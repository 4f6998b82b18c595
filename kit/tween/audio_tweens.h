// The audio fade-in runner: each time it is enabled, its sound source's volume rises from silence
// to the volume the source had when the runner was made.
// Owner: a runner component (see TweenRunner); the source is a handle on a scene component.
#pragma once
#include "engine/audio/audio_source.h"
#include "kit/tween/tween_runner.h"

namespace morvik::kit {

class AudioSourceFadeInTween : public internal::RestartOnEnableTween {
 public:
  static constexpr float c_Duration = 1.0f;  // seconds, unscaled: a pause does not hold a fade half-way
  engine::Ref<engine::AudioSource> AudioSource;

 protected:
  // No source, no tween (enabling then does nothing).
  void CreateTweener() override;
};

}  // namespace morvik::kit
