// The end-of-level score panel: shows the final score whenever it is enabled.
// Owner: a component on the panel's node; it refers to its text by handle.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/text.h"

namespace morvik::essential {

class AccomplishedScorePanelBehaviour : public engine::Component {
 public:
  engine::Ref<engine::Text> ScoreText;  // set in the scene

  void OnEnable() override;
};

}  // namespace morvik::essential
