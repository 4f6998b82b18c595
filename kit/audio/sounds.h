// The game's sounds by clip name, and how a game value picks a sound's variant and pitch.
// Owner: stateless helpers; the clips themselves are made and registered by the content
// (content/sound_set) and played through the engine's Audio service.
#pragma once

namespace morvik::kit::sounds {

inline constexpr const char* kFlight = "flight";            // the ball's whoosh, every flight
inline constexpr const char* kRacketHit = "racket_hit";     // + "_0" .. "_3", brighter each
inline constexpr int kRacketHitVariants = 4;
inline constexpr const char* kRing = "ring";                // pitched by the ring's score
inline constexpr const char* kDiamond = "diamond";
inline constexpr const char* kSpikedStar = "spiked_star";
inline constexpr const char* kCubeLanding = "cube_landing"; // pitched by the cube's multiple
inline constexpr const char* kFireworks = "fireworks";
inline constexpr const char* kWin = "win";
inline constexpr const char* kLoss = "loss";
inline constexpr const char* kClick = "click";
inline constexpr const char* kAdClosed = "ad_closed";
inline constexpr const char* kMusic = "music";              // the loop under play

// Pitch factor of step `n` of a major pentatonic scale (0 → 1, 5 → an octave up).
float PentatonicPitch(int n);

void Play(const char* clip, float gain = 1, float pitch = 1);
// The `rallyIndex`-th hit of the round (from 0): a brighter variant every few hits, a little higher.
void PlayRacketHit(int rallyIndex);
void PlayRing(int score);           // 1..10: the nearer the centre, the higher
void PlayCubeLanding(int multiple);  // 1..9: the bigger the multiple, the higher

}  // namespace morvik::kit::sounds
