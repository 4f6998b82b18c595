// Tools to make sounds in code: tones with glides and percussive envelopes, seeded noise with
// one-pole filters, all added into a mono sample buffer at kAudioRate, and loudness matching.
// Owner: plain functions over a caller-owned std::vector<float>; nothing is kept between calls.
#pragma once
#include <cstdint>
#include <vector>

namespace engine::synth {

using Samples = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw };

// Linear attack to full level, then an exponential decay with time constant `decay` (seconds).
struct Envelope {
  double attack = 0.002;
  double decay = 0.1;
};

struct Tone {
  double start = 0;      // seconds into the buffer
  double length = 0.2;   // seconds
  double freq = 440;     // Hz at the start
  double freqEnd = 0;    // Hz at the end (glide, exponential); 0: no glide
  float amp = 0.5f;
  Wave wave = Wave::Sine;
  Envelope env;
  double vibratoHz = 0;  // frequency wobble
  double vibratoDepth = 0;  // as a fraction of the frequency
};

struct Noise {
  double start = 0, length = 0.1;
  float amp = 0.5f;
  Envelope env;
  double lowpassHz = 0;   // 0: none
  double highpassHz = 0;  // 0: none
  uint32_t seed = 1;
};

// A buffer of `seconds` of silence, Frames(seconds) long.
Samples Silence(double seconds);
int64_t Frames(double seconds);
// Adds into `out`; with `wrap`, what runs past the end continues at the start (seamless loops).
void Add(Samples& out, const Tone& tone, bool wrap = false);
void Add(Samples& out, const Noise& noise, bool wrap = false);
// One sample of a unit wave at `phase` cycles (table-based sine).
float Osc(Wave wave, double phase);

// The loudest 50 ms window's RMS.
float LoudestRms(const Samples& s);
float Peak(const Samples& s);
// Scales `s` so its loudest 50 ms window has RMS `rms`, but never so its peak passes `peakCap`.
void MatchLoudness(Samples& s, float rms, float peakCap);

}  // namespace engine::synth
