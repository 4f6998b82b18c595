// A start-screen switch: a button that flips the sound or the vibration setting and shows its
// state in its label ("Sound: on" / "Sound: off").
// Owner: a component on the button's node; the label is a handle on a text of the scene.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/text.h"

namespace morvik::essential {

class SettingToggle : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  enum class Kind { Sound, Vibration };
  Kind kind = Kind::Sound;
  engine::Ref<engine::Text> Label;

  void Awake() override;
  void OnEnable() override { Refresh(); }
  void Update() override;  // follows changes made elsewhere (the M key)
  void Toggle();
  void Refresh();

 private:
  int mShown = -1;  // the state the label shows; -1 before the first
};

}  // namespace morvik::essential
