// The level label: shows the current level number whenever it is enabled.
// Owner: a component on the label's node; it refers to its text by handle.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/text.h"

namespace morvik::essential {

class LevelTextBehaviour : public engine::Component {
 public:
  engine::Ref<engine::Text> LevelText;  // set in the scene

  void OnEnable() override;
};

}  // namespace morvik::essential
