// The restart control shown at the end of a level: Accomplished -> Restart, Over -> Restore.
// Owner: a component in the start scene; its node persists across level loads.
#pragma once
#include "engine/core/component.h"

namespace morvik::essential {

class View : public engine::Component {
 public:
  void Awake() override;
  void BtnRestart_Click();
};

}  // namespace morvik::essential
