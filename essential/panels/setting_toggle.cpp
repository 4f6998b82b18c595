/*
 * Flips one of two settings when its button is clicked and keeps the label in step. The setting
 * itself lives in SoundSettings, so Update compares it with the state last drawn and redraws only
 * on a difference.
 */
#include "essential/panels/setting_toggle.h"

#include "engine/core/node.h"
#include "engine/render/ui_button.h"
#include "essential/sound_settings.h"

namespace morvik::essential {

void SettingToggle::Awake() {
  if (auto* b = node().GetComponent<engine::Button>()) Listen(b->onClick, &SettingToggle::Toggle);
  Refresh();
}

void SettingToggle::Toggle() {
  if (kind == Kind::Sound) SoundSettings::ToggleSound();
  else SoundSettings::ToggleVibration();
  Refresh();
}

void SettingToggle::Update() {
  const bool on = kind == Kind::Sound ? SoundSettings::SoundEnabled() : SoundSettings::VibrationEnabled();
  if (mShown != (on ? 1 : 0)) Refresh();
}

void SettingToggle::Refresh() {
  engine::Text* text = Label.Get();
  // Leaves mShown untouched: while it is still -1 it matches neither state, so Update tries again
  // each frame until a text is there.
  if (!text) return;
  const bool on = kind == Kind::Sound ? SoundSettings::SoundEnabled() : SoundSettings::VibrationEnabled();
  mShown = on ? 1 : 0;
  text->SetText(std::string(kind == Kind::Sound ? "Sound: " : "Vibration: ") + (on ? "on" : "off"));
}

}  // namespace morvik::essential
