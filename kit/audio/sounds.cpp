/*
 * Turns a rally index, a score or a multiple into a clip name and a pitch, then hands them to the
 * engine's one-shot playback.
 */
#include "kit/audio/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/audio/audio.h"

namespace morvik::kit::sounds {

float PentatonicPitch(int n) {
  static constexpr std::array<int, 5> kSemitones = {0, 2, 4, 7, 9};
  // Rounds down for negative n too, so step stays in 0..4: n = -1 gives octave -1 and step 4,
  // three semitones below the base.
  const int octave = n >= 0 ? n / 5 : (n - 4) / 5;
  const int step = n - octave * 5;
  return std::pow(2.0f, static_cast<float>(octave * 12 + kSemitones[static_cast<std::size_t>(step)]) / 12.0f);
}

void Play(const char* clip, float gain, float pitch) { engine::Audio::PlayOneShot(clip, gain, pitch); }

void PlayRacketHit(int rallyIndex) {
  const int i = std::max(rallyIndex, 0);
  // Three hits share a variant: index 7 gives 2, and from 9 on it stays at 3.
  const int variant = std::min(i / 3, kRacketHitVariants - 1);
  const float pitch = 1.0f + 0.015f * static_cast<float>(std::min(i, 16));
  Play((std::string(kRacketHit) + "_" + std::to_string(variant)).c_str(), 1, pitch);
}

void PlayRing(int score) { Play(kRing, 1, PentatonicPitch(std::clamp(score, 1, 10) - 1)); }

void PlayCubeLanding(int multiple) { Play(kCubeLanding, 1, PentatonicPitch(std::clamp(multiple, 1, 9) - 1)); }

}  // namespace morvik::kit::sounds
