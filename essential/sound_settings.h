// The player's sound and vibration switches, kept in the settings file as "SoundEnabled" and
// "VibrationEnabled" (1 on, 0 off; on when absent) and handed to the mixer and the haptics.
// Owner: stateless; the values live in Prefs, their effect in the engine's Audio and Haptics.
#pragma once

namespace morvik::essential {

class SoundSettings {
 public:
  static constexpr const char* cSoundKey = "SoundEnabled";
  static constexpr const char* cVibrationKey = "VibrationEnabled";

  // Reads both switches and applies them (start-up, after the settings file is open).
  static void Apply();
  static bool SoundEnabled();
  static bool VibrationEnabled();
  // Stores and applies a switch; a value that does not change is not written again.
  static void SetSoundEnabled(bool on);
  static void SetVibrationEnabled(bool on);
  static void ToggleSound() { SetSoundEnabled(!SoundEnabled()); }
  static void ToggleVibration() { SetVibrationEnabled(!VibrationEnabled()); }
};

}  // namespace morvik::essential
