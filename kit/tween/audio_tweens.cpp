/*
 * Builds a linear tween whose end value is the source's volume at creation: 0.7 then gives a rise
 * from 0 to 0.7.
 */
#include "kit/tween/audio_tweens.h"

namespace morvik::kit {

void AudioSourceFadeInTween::CreateTweener() {
  engine::AudioSource* source = AudioSource.Get();
  if (!source) return;
  engine::Ref<engine::AudioSource> ref = AudioSource;
  b_Tween = engine::tween::Tweens::To<float>(
                [ref] { return ref ? ref->volume() : 0.0f; },
                [ref](float v) {
                  // Going through the handle, not the raw pointer, skips a source destroyed
                  // mid-fade.
                  if (engine::AudioSource* s = ref.Get()) s->SetVolume(v);
                },
                source->volume(), c_Duration)
                .From(0.0f)
                .SetEase(engine::tween::Ease::Linear)
                .SetUpdate(true);
}

}  // namespace morvik::kit
