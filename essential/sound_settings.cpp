/*
 * Reads the two switches from Prefs on each query and passes them on to the audio and haptics
 * engines. Nothing is cached apart from the key strings, so a value changed in Prefs takes effect
 * in the engines only through Apply or a setter.
 */
#include "essential/sound_settings.h"

#include "engine/audio/audio.h"
#include "engine/core/prefs.h"
#include "engine/haptics/haptics.h"

#include <string>

namespace morvik::essential {

namespace {
// The keys as strings made once: the switches are read every frame by the settings panel.
const std::string& SoundKey() {
  static const std::string key = SoundSettings::cSoundKey;
  return key;
}
const std::string& VibrationKey() {
  static const std::string key = SoundSettings::cVibrationKey;
  return key;
}
}  // namespace

bool SoundSettings::SoundEnabled() { return engine::Prefs::GetInt(SoundKey(), 1) != 0; }
bool SoundSettings::VibrationEnabled() { return engine::Prefs::GetInt(VibrationKey(), 1) != 0; }

void SoundSettings::Apply() {
  engine::Audio::SetEnabled(SoundEnabled());
  engine::Haptics::SetEnabled(VibrationEnabled());
}

void SoundSettings::SetSoundEnabled(bool on) {
  // An absent key already reads as on, so comparing values alone would never store a first
  // explicit "on"; the HasKey test makes that call write 1.
  if (on != SoundEnabled() || !engine::Prefs::HasKey(SoundKey())) engine::Prefs::SetInt(SoundKey(), on ? 1 : 0);
  engine::Audio::SetEnabled(on);
}

void SoundSettings::SetVibrationEnabled(bool on) {
  if (on != VibrationEnabled() || !engine::Prefs::HasKey(VibrationKey())) engine::Prefs::SetInt(VibrationKey(), on ? 1 : 0);
  engine::Haptics::SetEnabled(on);
}

}  // namespace morvik::essential
