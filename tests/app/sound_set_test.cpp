// The game's sound set: every clip the game plays exists, and the effects share one loudness
// without any of them reaching the limiter on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/sound_set.h"
#include "engine/audio/synth.h"
#include "kit/audio/sounds.h"

namespace sounds = morvik::kit::sounds;

TEST(SoundSet, HasEveryClipTheGamePlaysAtAMatchedLoudness) {
  auto set = content::MakeSoundSet();
  std::set<std::string> names;
  for (const auto& clip : set) {
    names.insert(clip->name());
    const std::vector<float> s(clip->data(), clip->data() + clip->frames());
    const float peak = engine::synth::Peak(s), rms = engine::synth::LoudestRms(s);
    EXPECT_LE(peak, content::kEffectPeak + 1e-6f) << clip->name();
    EXPECT_GT(clip->frames(), 0) << clip->name();
    if (clip->name() == sounds::kMusic) {
      EXPECT_NEAR(rms, content::kMusicRms, 0.002f);
    } else if (peak < content::kEffectPeak - 1e-3f) {
      // Matched by RMS (the flight and the click sit lower by design, at most 6 dB).
      EXPECT_GE(20 * std::log10(rms / content::kEffectRms), -6.1f) << clip->name();
      EXPECT_LE(20 * std::log10(rms / content::kEffectRms), 0.1f) << clip->name();
    } else {
      EXPECT_GE(rms, 0.5f * content::kEffectRms) << clip->name() << ": a peaky sound is held by its peak";
    }
  }
  for (const char* name : {sounds::kFlight, sounds::kRing, sounds::kDiamond, sounds::kSpikedStar, sounds::kCubeLanding,
                           sounds::kFireworks, sounds::kWin, sounds::kLoss, sounds::kClick, sounds::kAdClosed,
                           sounds::kMusic})
    EXPECT_TRUE(names.count(name)) << name;
  for (int i = 0; i < sounds::kRacketHitVariants; ++i)
    EXPECT_TRUE(names.count(std::string(sounds::kRacketHit) + "_" + std::to_string(i)));
}

TEST(SoundSet, MusicLoopsWithoutASeam) {
  for (const auto& clip : content::MakeSoundSet()) {
    if (clip->name() != sounds::kMusic) continue;
    const float* d = clip->data();
    const auto n = clip->frames();
    // The jump from the last sample to the first is no bigger than a step inside the clip.
    float biggest = 0;
    for (int64_t i = 1; i < n; ++i) biggest = std::max(biggest, std::fabs(d[i] - d[i - 1]));
    EXPECT_LE(std::fabs(d[0] - d[n - 1]), biggest);
    return;
  }
  FAIL() << "no music";
}
