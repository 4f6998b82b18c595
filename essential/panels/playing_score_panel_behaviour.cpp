/*
 * Registers the panel's text with Score at Start; registering alone draws nothing, so the text
 * first changes at the next score update.
 */
#include "essential/panels/playing_score_panel_behaviour.h"

#include "essential/score.h"

namespace morvik::essential {

void PlayingScorePanelBehaviour::Start() { Score::Singleton().AddScoreText(ScoreText.Get()); }

}  // namespace morvik::essential
