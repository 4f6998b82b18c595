/*
 * Decides from plain values, without touching the scene, whether a tap swings the racket, dips the
 * flight or leads it onto a diamond arc.
 */
#include "game/rally/tap_rules.h"

namespace morvik::game {

bool TapRules::CanBounce(bool isBounced, bool isFirst, std::optional<FlightProgress> flight) {
  if (isBounced) return false;
  if (isFirst) return true;
  // For a length of 10 the cursor must be past 8; exactly 8 gives no swing.
  return flight && flight->cursor > flight->length - cBounceDistance;
}

bool TapRules::CanConcave(std::size_t trajectoryCount, bool isConcaved, std::optional<float> ballToJumpSphere) {
  return trajectoryCount == 1 && !isConcaved && ballToJumpSphere && *ballToJumpSphere <= cConcaveReach;
}

TapRules::TurnoutPick TapRules::TurnoutDiamond(const std::vector<bool>& isDiamond) {
  TurnoutPick pick;
  if (isDiamond.size() != 2) return pick;
  pick.isPair = true;
  for (std::size_t i = 0; i < isDiamond.size(); ++i) {
    if (isDiamond[i]) {
      pick.diamond = static_cast<int>(i);
      break;
    }
  }
  return pick;
}

}  // namespace morvik::game
