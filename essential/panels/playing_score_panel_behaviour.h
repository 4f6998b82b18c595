// The in-play score panel: hands its text to Score, which keeps it showing the running score.
// Owner: a component on the panel's node; it refers to its text by handle.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/text.h"

namespace morvik::essential {

class PlayingScorePanelBehaviour : public engine::Component {
 public:
  engine::Ref<engine::Text> ScoreText;  // set in the scene

  void Start() override;
};

}  // namespace morvik::essential
