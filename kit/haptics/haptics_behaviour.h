// Haptic feedback on the main game states: selection on Ready, success on Win, failure on Lose.
// Owner: one component on the [Framework] node for the whole run, added by the start-up hook;
// the class-wide instance is a handle that reads as none once the component is gone.
#pragma once
#include "engine/core/component.h"

namespace morvik::kit {

class HapticsBehaviour : public engine::Component {
 public:
  static HapticsBehaviour* Instance();
  // Start-up hook (after the first scene has loaded): adds the component to the Framework's
  // node unless an instance exists.
  static void AddToFramework();

  void Awake() override;

 private:
  void OnReady();
  void OnWin();
  void OnLose();
};

}  // namespace morvik::kit
