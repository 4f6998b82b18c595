/*
 * Writes the score on enabling; a later change shows only at the next enable.
 */
#include "essential/panels/accomplished_score_panel_behaviour.h"

#include <string>

#include "essential/score.h"

namespace morvik::essential {

void AccomplishedScorePanelBehaviour::OnEnable() {
  ScoreText->SetText(std::to_string(Score::Singleton().Value()));
}

}  // namespace morvik::essential
