// Recipes: each sound is a few tones and noise bursts (engine/audio/synth), then matched in
// loudness. Times in seconds, frequencies in Hz.
#include "content/sound_set.h"

#include <functional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "kit/audio/sounds.h"

namespace content {
namespace sounds = morvik::kit::sounds;
using engine::synth::Envelope;
using engine::synth::Noise;
using engine::synth::Samples;
using engine::synth::Tone;
using engine::synth::Wave;

namespace {
// A clip of `seconds`: `recipe` adds its sound into that much silence, then it is matched in
// loudness to `rms`. Made the first time its samples are needed: a headless run without
// --audio-out plays every voice at the right pace and never needs them.
engine::ClipRef Later(std::string name, double seconds, std::function<void(Samples&)> recipe, float rms = kEffectRms) {
  return engine::AudioClip::MonoLater(std::move(name), engine::synth::Frames(seconds),
                                      [seconds, recipe = std::move(recipe), rms] {
                                        Samples s = engine::synth::Silence(seconds);
                                        recipe(s);
                                        engine::synth::MatchLoudness(s, rms, kEffectPeak);
                                        return s;
                                      });
}

// A racket's hit: a hard click, a hollow body thump and a strung ping; `brightness` 0..3 adds
// upper partials, so later hits of a rally ring out more.
void RacketHit(Samples& s, int brightness) {
  const float b = static_cast<float>(brightness);
  Add(s, Noise{0, 0.012, 0.7f, {0.0005, 0.003}, 0, 2500, 11});
  Add(s, Tone{0, 0.12, 210, 130, 0.8f, Wave::Sine, {0.001, 0.035}});
  Add(s, Tone{0, 0.2, 1180 + 120 * b, 0, 0.12f + 0.05f * b, Wave::Triangle, {0.001, 0.03 + 0.01 * b}});
  if (brightness > 0) Add(s, Tone{0, 0.2, 2360 + 240 * b, 0, 0.04f * b, Wave::Sine, {0.001, 0.02 + 0.01 * b}});
}

// The ball's flight: band-passed noise that swells and fades, like air past the ball.
void Flight(Samples& s) {
  Add(s, Noise{0, 0.55, 0.9f, {0.12, 0.16}, 1800, 350, 7});
}

// A ring: a small bell (inharmonic partials decaying at different rates). Played higher for
// better scores.
void Ring(Samples& s) {
  const double f = 880;
  Add(s, Tone{0, 0.7, f, 0, 0.6f, Wave::Sine, {0.002, 0.3}});
  Add(s, Tone{0, 0.5, f * 2.76, 0, 0.25f, Wave::Sine, {0.001, 0.12}});
  Add(s, Tone{0, 0.3, f * 5.4, 0, 0.12f, Wave::Sine, {0.001, 0.05}});
}

// A diamond: two quick high notes a fifth apart with a little sparkle.
void Diamond(Samples& s) {
  Add(s, Tone{0, 0.2, 1318.5, 0, 0.5f, Wave::Sine, {0.002, 0.07}});
  Add(s, Tone{0.06, 0.39, 1975.5, 0, 0.5f, Wave::Sine, {0.002, 0.12}});
  Add(s, Tone{0.06, 0.3, 3951, 0, 0.1f, Wave::Triangle, {0.002, 0.05}});
  Add(s, Noise{0.05, 0.2, 0.12f, {0.002, 0.05}, 0, 6000, 23});
}

// A spiked star: a buzzy, falling minor second with a scrape; it costs points and sounds it.
void SpikedStar(Samples& s) {
  Add(s, Tone{0, 0.38, 233, 150, 0.35f, Wave::Square, {0.003, 0.12}});
  Add(s, Tone{0, 0.38, 247, 160, 0.35f, Wave::Saw, {0.003, 0.12}});
  Add(s, Noise{0, 0.15, 0.4f, {0.001, 0.04}, 3000, 600, 31});
}

// Landing on a multiplier cube: a soft thud and a wooden marimba note (pitched by the multiple).
void CubeLanding(Samples& s) {
  Add(s, Tone{0, 0.2, 110, 55, 0.7f, Wave::Sine, {0.001, 0.06}});
  Add(s, Tone{0, 0.6, 523.25, 0, 0.5f, Wave::Sine, {0.001, 0.18}});
  Add(s, Tone{0, 0.25, 523.25 * 4, 0, 0.12f, Wave::Sine, {0.001, 0.03}});
}

// Fireworks: a low boom, then a spray of small crackles (seeded, the same every start).
void Fireworks(Samples& s) {
  Add(s, Tone{0, 0.5, 70, 35, 0.6f, Wave::Sine, {0.002, 0.15}});
  Add(s, Noise{0, 0.6, 0.5f, {0.002, 0.18}, 900, 0, 41});
  uint32_t x = 97;
  for (int i = 0; i < 28; ++i) {
    x = x * 1664525u + 1013904223u;
    const double at = 0.25 + (x >> 8) % 1000 / 1000.0 * 1.1;
    Add(s, Noise{at, 0.03, 0.35f, {0.0005, 0.008}, 0, 2000, x | 1});
  }
}

// Winning: a rising major arpeggio ending on a held chord.
void Win(Samples& s) {
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  for (int i = 0; i < 4; ++i) {
    const double at = 0.1 * i;
    const double len = i == 3 ? 1.2 - at : 0.4;
    Add(s, Tone{at, len, notes[i], 0, 0.35f, Wave::Triangle, {0.004, i == 3 ? 0.35 : 0.12}});
    Add(s, Tone{at, len, notes[i] * 2, 0, 0.08f, Wave::Sine, {0.004, 0.1}});
  }
}

// Losing: four notes sliding down by semitones, the last one wobbling away.
void Loss(Samples& s) {
  const double notes[] = {392, 370, 349.2, 329.6};
  for (int i = 0; i < 4; ++i) {
    const double at = 0.18 * i;
    Tone t{at, i == 3 ? 0.75 : 0.2, notes[i], i == 3 ? notes[i] * 0.94 : 0, 0.4f, Wave::Triangle, {0.005, i == 3 ? 0.3 : 0.1}};
    if (i == 3) {
      t.vibratoHz = 6;
      t.vibratoDepth = 0.012;
    }
    Add(s, t);
  }
}

// A button: a short, soft tick.
void Click(Samples& s) {
  Add(s, Noise{0, 0.004, 0.5f, {0.0003, 0.0015}, 0, 3000, 5});
  Add(s, Tone{0, 0.05, 1700, 1200, 0.5f, Wave::Sine, {0.0005, 0.01}});
}

// An ad closed: a bright upward pop, back to the game.
void AdClosed(Samples& s) {
  Add(s, Tone{0, 0.28, 420, 940, 0.5f, Wave::Sine, {0.01, 0.09}});
  Add(s, Tone{0.02, 0.2, 840, 1880, 0.12f, Wave::Triangle, {0.01, 0.06}});
}

// Music under play: 4 s at 120 beats a minute (C, A minor, F, G, two beats each), a plucked
// bass on eighths, soft chord pads and a quiet hi-hat; notes that run past the end wrap, so
// it loops without a seam.
void Music(Samples& s) {
  const double beat = 0.5;
  const double roots[] = {130.81, 110.0, 87.31, 98.0};
  const double chords[4][3] = {{261.63, 329.63, 392.0}, {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {196.0, 246.94, 293.66}};
  for (int c = 0; c < 4; ++c) {
    const double at = c * 2 * beat;
    for (double f : chords[c]) Add(s, Tone{at, 2 * beat + 0.3, f, 0, 0.12f, Wave::Triangle, {0.08, 0.8}}, true);
    for (int e = 0; e < 4; ++e) {
      const double f = roots[c] * (e % 2 ? 2 : 1);
      Add(s, Tone{at + e * beat / 2, 0.24, f, 0, 0.4f, Wave::Sine, {0.004, 0.12}}, true);
    }
  }
  for (int e = 0; e < 16; ++e) Add(s, Noise{e * beat / 2 + beat / 4, 0.04, 0.06f, {0.001, 0.012}, 0, 7000, 61u + e}, true);
}
}  // namespace

std::vector<engine::ClipRef> MakeSoundSet() {
  std::vector<engine::ClipRef> set;
  for (int b = 0; b < sounds::kRacketHitVariants; ++b)
    set.push_back(Later(std::string(sounds::kRacketHit) + "_" + std::to_string(b), 0.22, [b](Samples& s) { RacketHit(s, b); }));
  set.push_back(Later(sounds::kFlight, 0.55, Flight, kEffectRms * 0.5f));  // under every hit: kept lower
  set.push_back(Later(sounds::kRing, 0.7, Ring));
  set.push_back(Later(sounds::kDiamond, 0.45, Diamond));
  set.push_back(Later(sounds::kSpikedStar, 0.4, SpikedStar));
  set.push_back(Later(sounds::kCubeLanding, 0.6, CubeLanding));
  set.push_back(Later(sounds::kFireworks, 1.5, Fireworks));
  set.push_back(Later(sounds::kWin, 1.3, Win));
  set.push_back(Later(sounds::kLoss, 1.3, Loss));
  set.push_back(Later(sounds::kClick, 0.06, Click, kEffectRms * 0.6f));
  set.push_back(Later(sounds::kAdClosed, 0.3, AdClosed));
  set.push_back(Later(sounds::kMusic, 4.0, Music, kMusicRms));
  return set;
}

void RegisterSoundSet() {
  static const std::vector<engine::ClipRef> set = MakeSoundSet();
  for (const auto& clip : set) engine::Audio::Register(clip);
}

}  // namespace content
