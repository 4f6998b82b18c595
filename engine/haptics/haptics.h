// The haptics library: named feedback presets played on the device's vibrator. Every play is
// traced as `haptic` with its `preset`; a desktop build has no vibrator, so there it only traces.
// Owner: process-wide static state (the optional vibrator hook, the enabled flag, a play count).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class HapticPreset : int32_t {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
};

// The preset's name ("HeavyImpact"); a value outside the enumeration gives its number.
std::string HapticPresetName(HapticPreset preset);
std::optional<HapticPreset> HapticPresetFromName(std::string_view name);

class Haptics {
 public:
  // Plays `preset`: traced, counted, and handed to the vibrator when one is installed. Does
  // nothing while haptics are switched off.
  static void Play(HapticPreset preset);

  // On by default. Switched off, plays are neither traced nor sent.
  static bool Enabled();
  static void SetEnabled(bool enabled);

  // A device's vibrator (a phone build installs one); none on desktop and in tests.
  static void SetVibrator(std::function<void(HapticPreset)> vibrator);
  static bool HasVibrator();

  // Plays since start (or since the process-wide state was last reset).
  static int64_t PlayCount();
};

}  // namespace engine
