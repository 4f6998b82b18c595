// Haptic presets: every play is traced with its preset and handed to the vibrator when there is
// one; switched off, nothing is played.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/statics.h"
#include "engine/core/trace.h"
#include "engine/haptics/haptics.h"

using engine::HapticPreset;
using engine::Haptics;

namespace {
// Capture is on for the whole test body, so Traced() sees each play made there. Haptics is driven
// through static calls, so the exact PlayCount() of 3 below needs a count that starts at zero in
// each test.
struct HapticsTest : ::testing::Test {
  void SetUp() override { engine::Trace::CaptureInMemory(true); }
  void TearDown() override {
    engine::Trace::CaptureInMemory(false);
    engine::Statics::ResetAll();
  }
  static std::vector<std::string> Traced() {
    std::vector<std::string> out;
    // Capture can hold events of other kinds, so lines are picked by event name; they keep their
    // order, which lets a test index them by play.
    for (auto& line : engine::Trace::Captured())
      if (line.find("\"ev\":\"haptic\"") != std::string::npos) out.push_back(line);
    return out;
  }
};
}  // namespace

TEST_F(HapticsTest, EveryPlayIsTracedWithItsPresetAndReachesTheVibrator) {
  std::vector<HapticPreset> felt;
  Haptics::Play(HapticPreset::HeavyImpact);  // desktop: no vibrator, trace only
  Haptics::SetVibrator([&](HapticPreset p) { felt.push_back(p); });
  EXPECT_TRUE(Haptics::HasVibrator());
  Haptics::Play(HapticPreset::Selection);
  Haptics::Play(HapticPreset::MediumImpact);
  auto lines = Traced();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\"preset\":\"HeavyImpact\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[2].find("\"preset\":\"MediumImpact\""), std::string::npos) << lines[2];
  // HeavyImpact came before the vibrator was set: three lines are traced but two presets felt, and
  // the early one is not replayed.
  EXPECT_EQ(felt, (std::vector<HapticPreset>{HapticPreset::Selection, HapticPreset::MediumImpact}));
  EXPECT_EQ(Haptics::PlayCount(), 3);
}

TEST_F(HapticsTest, SwitchedOffNothingIsPlayed) {
  int felt = 0;
  Haptics::SetVibrator([&](HapticPreset) { ++felt; });
  Haptics::SetEnabled(false);
  Haptics::Play(HapticPreset::Failure);
  EXPECT_EQ(felt, 0);
  EXPECT_TRUE(Traced().empty());
  Haptics::SetEnabled(true);
  Haptics::Play(HapticPreset::Failure);
  // One felt after two calls: the play made while off is dropped, not kept for later.
  EXPECT_EQ(felt, 1);
}

TEST_F(HapticsTest, PresetNamesRoundTrip) {
  // Relies on SoftImpact being the last enumerator and on values running from 0 without gaps.
  for (int i = 0; i <= static_cast<int>(HapticPreset::SoftImpact); ++i) {
    auto p = static_cast<HapticPreset>(i);
    EXPECT_EQ(engine::HapticPresetFromName(engine::HapticPresetName(p)), p);
  }
  EXPECT_EQ(engine::HapticPresetName(static_cast<HapticPreset>(42)), "42");
  EXPECT_FALSE(engine::HapticPresetFromName("Rumble").has_value());
}
