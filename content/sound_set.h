// The game's sound set, made in code from the recipes in sound_set.cpp (no recorded or downloaded
// audio): racket hits, the flight, prizes, cube landing, fireworks, win, loss, clicks and music.
// Owner: the clips are made once per process and shared; RegisterSoundSet hands them to the
// engine's Audio service, which holds them by name.
#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"

namespace content {

// Loudness every effect is matched to: RMS of its loudest 50 ms, and a peak it never passes.
inline constexpr float kEffectRms = 0.14f;
inline constexpr float kEffectPeak = 0.6f;
inline constexpr float kMusicRms = 0.035f;  // the music sits well under the effects

// Synthesises the whole set (what start-up pays for; the benchmark measures it).
std::vector<engine::ClipRef> MakeSoundSet();
// Registers the set with the Audio service, making it on first use.
void RegisterSoundSet();

}  // namespace content
