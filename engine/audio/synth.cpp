/*
 * Turns tone and noise descriptions into samples added onto a caller's buffer, then measures and
 * scales the result. Both Add overloads convert seconds to frames, step an EnvelopeWalk once per
 * sample and find each target sample through At, which decides whether sound past the end wraps or
 * stops. Because they add rather than overwrite, sounds layer in one buffer, and MatchLoudness
 * belongs after the last Add, as its gain comes from the mix it is given.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine::synth {
namespace {
constexpr int kTable = 4096;
constexpr double kTwoPi = 6.283185307179586;

// Holds one entry more than there are intervals, so Osc can read entry i + 1 even when i is 4095.
// Built on the first call and shared after that.
const std::array<float, kTable + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kTable + 1> t{};
    for (int i = 0; i <= kTable; ++i) t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kTable));
    return t;
  }();
  return table;
}

int64_t ToFrames(double seconds) { return static_cast<int64_t>(std::llround(std::max(seconds, 0.0) * kAudioRate)); }

// With 10 samples, i = 12 maps to 2 when wrapping and to null otherwise, which ends the caller's
// loop. An empty buffer gives null either way, so the modulo never divides by zero.
float* At(Samples& out, int64_t i, bool wrap) {
  const auto n = static_cast<int64_t>(out.size());
  if (n == 0) return nullptr;
  if (i >= n) {
    if (!wrap) return nullptr;
    i %= n;
  }
  return &out[static_cast<std::size_t>(i)];
}

// The weight a in y += (x - y) * a. A cutoff of 0 gives 1, so the low-pass then hands its input
// straight through.
double OnePole(double hz) { return hz > 0 ? 1.0 - std::exp(-kTwoPi * hz / kAudioRate) : 1.0; }
}  // namespace

Samples Silence(double seconds) { return Samples(static_cast<std::size_t>(ToFrames(seconds)), 0.0f); }
int64_t Frames(double seconds) { return ToFrames(seconds); }

float Osc(Wave wave, double phase) {
  phase -= std::floor(phase);
  switch (wave) {
    case Wave::Sine: {
      const double x = phase * kTable;
      const auto i = static_cast<int>(x);
      const auto f = static_cast<float>(x - i);
      const auto& t = SineTable();
      return t[static_cast<std::size_t>(i)] + (t[static_cast<std::size_t>(i) + 1] - t[static_cast<std::size_t>(i)]) * f;
    }
    case Wave::Triangle: return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    case Wave::Square: return phase < 0.5 ? 1.0f : -1.0f;
    case Wave::Saw: return static_cast<float>(2 * phase - 1);
  }
  return 0;
}

// Walks an envelope sample by sample: a linear ramp, then a decay by a constant factor (no
// exp per sample, so the whole sound set is made in a few milliseconds).
struct EnvelopeWalk {
  int64_t attack;
  double step, level = 0, decayFactor;
  explicit EnvelopeWalk(const Envelope& env)
      : attack(ToFrames(env.attack)),
        step(attack > 0 ? 1.0 / static_cast<double>(attack) : 1.0),
        decayFactor(env.decay > 0 ? std::exp(-1.0 / (env.decay * kAudioRate)) : 1.0) {
    if (attack == 0) level = 1;
  }
  // Call with k = 0, 1, 2 and so on without gaps, since level shrinks on each call past the
  // attack. An attack of 4 frames gives 0, 0.25, 0.5, 0.75, then 1 and the decay.
  float Next(int64_t k) {
    const double now = k < attack ? static_cast<double>(k) * step : level;
    if (k >= attack) level *= decayFactor;
    else if (k + 1 == attack) level = 1;
    return static_cast<float>(now);
  }
};

void Add(Samples& out, const Tone& tone, bool wrap) {
  const int64_t first = ToFrames(tone.start), count = ToFrames(tone.length);
  // The per-sample factor that compounds to freqEnd / freq over count samples: a glide from 440 to
  // 880 Hz passes about 622 Hz halfway, not 660.
  const double glide = tone.freqEnd > 0 && tone.freq > 0 && count > 0 ? std::exp(std::log(tone.freqEnd / tone.freq) / count) : 1;
  EnvelopeWalk env(tone.env);
  const int64_t tailFrames = static_cast<int64_t>(0.003 * kAudioRate);
  double phase = 0, f = tone.freq;
  for (int64_t k = 0; k < count; ++k) {
    float* s = At(out, first + k, wrap);
    if (!s) break;
    double fk = f;
    if (tone.vibratoDepth > 0) fk *= 1 + tone.vibratoDepth * Osc(Wave::Sine, tone.vibratoHz * static_cast<double>(k) / kAudioRate);
    // A short fade at the very end, so a cut tone does not click.
    const float tail = count - k < tailFrames ? static_cast<float>(count - k) / static_cast<float>(tailFrames) : 1.0f;
    *s += tone.amp * env.Next(k) * Osc(tone.wave, phase) * tail;
    // Summing small steps keeps the wave continuous while glide and vibrato change the frequency;
    // k times the current frequency would jump.
    phase += fk / kAudioRate;
    if (phase > 1) phase -= std::floor(phase);
    f *= glide;
  }
}

void Add(Samples& out, const Noise& noise, bool wrap) {
  const int64_t first = ToFrames(noise.start), count = ToFrames(noise.length);
  // Xorshift never leaves 0, so a zero seed would give a constant instead of noise.
  uint32_t x = noise.seed ? noise.seed : 1;
  const double lp = OnePole(noise.lowpassHz), hp = OnePole(noise.highpassHz);
  double low = 0, high = 0;
  EnvelopeWalk env(noise.env);
  const int64_t tailFrames = static_cast<int64_t>(0.003 * kAudioRate);
  for (int64_t k = 0; k < count; ++k) {
    float* s = At(out, first + k, wrap);
    if (!s) break;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    double v = static_cast<double>(x) / 2147483648.0 - 1.0;
    low += (v - low) * lp;
    v = low;
    if (noise.highpassHz > 0) {
      high += (v - high) * hp;
      v -= high;
    }
    const float tail = count - k < tailFrames ? static_cast<float>(count - k) / static_cast<float>(tailFrames) : 1.0f;
    *s += noise.amp * env.Next(k) * static_cast<float>(v) * tail;
  }
}

float LoudestRms(const Samples& s) {
  const auto window = static_cast<std::size_t>(0.05 * kAudioRate);
  double sum = 0, best = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    sum += static_cast<double>(s[i]) * s[i];
    // Dropping the sample that leaves the window keeps sum over the last 50 ms, so one pass covers
    // every window position.
    if (i >= window) sum -= static_cast<double>(s[i - window]) * s[i - window];
    best = std::max(best, sum);
  }
  const auto n = std::min(window, s.size());
  return n ? static_cast<float>(std::sqrt(std::max(best, 0.0) / static_cast<double>(n))) : 0.0f;
}

float Peak(const Samples& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

void MatchLoudness(Samples& s, float rms, float peakCap) {
  const float now = LoudestRms(s), peak = Peak(s);
  if (now <= 0 || peak <= 0) return;
  // The smaller gain wins: raising RMS 0.1 to 0.2 asks for 2, but a peak of 0.6 under a cap of 0.9
  // allows 1.5, so the RMS ends at 0.15.
  const float gain = std::min(rms / now, peakCap / peak);
  for (float& v : s) v *= gain;
}

}  // namespace engine::synth
