#include "essential/sound_settings.h"

#include "engine/audio/audio.h"
#include "engine/core/prefs.h"
#include "engine/haptics/haptics.h"

namespace morvik::essential {

bool SoundSettings::SoundEnabled() { return engine::Prefs::GetInt(cSoundKey, 1) != 0; }
bool SoundSettings::VibrationEnabled() { return engine::Prefs::GetInt(cVibrationKey, 1) != 0; }

void SoundSettings::Apply() {
  engine::Audio::SetEnabled(SoundEnabled());
  engine::Haptics::SetEnabled(VibrationEnabled());
}

void SoundSettings::SetSoundEnabled(bool on) {
  if (on != SoundEnabled() || !engine::Prefs::HasKey(cSoundKey)) engine::Prefs::SetInt(cSoundKey, on ? 1 : 0);
  engine::Audio::SetEnabled(on);
}

void SoundSettings::SetVibrationEnabled(bool on) {
  if (on != VibrationEnabled() || !engine::Prefs::HasKey(cVibrationKey)) engine::Prefs::SetInt(cVibrationKey, on ? 1 : 0);
  engine::Haptics::SetEnabled(on);
}

}  // namespace morvik::essential
