// What a tap does to the round, as pure rules over what the ball and its flight read now: may the
// working racket swing, does the flight dip, which prize arc does a turnout lead onto.
// Owner: stateless functions of plain values; the level's shared state reads the scene for them.
#pragma once
#include <cstddef>
#include <optional>
#include <vector>

namespace morvik::game {

struct TapRules {
  static constexpr float cBounceDistance = 2.0f;  // world units before a flight's end in which a tap swings
  static constexpr float cConcaveReach = 0.5f;    // world units from the jump sphere in which a tap dips

  // How far along its current flight curve the ball is, and the curve's length (world units).
  struct FlightProgress {
    float cursor = 0;
    float length = 0;
  };

  // Whether a tap may swing the working racket: never once it has swung, always on the round's
  // first tap (the ball still drops onto the first racket), otherwise when the ball is inside the
  // flight's last cBounceDistance or past its end (a stopped flight reads as its full length).
  // No flight read: no swing.
  static bool CanBounce(bool isBounced, bool isFirst, std::optional<FlightProgress> flight);
  // Whether CanBounce's answer depends on the flight at all.
  static bool BounceNeedsFlight(bool isBounced, bool isFirst) { return !isBounced && !isFirst; }

  // Whether a tap turns the flight into a concave dip: the racket has exactly one prize
  // trajectory, no dip is running, and the ball is within cConcaveReach of that trajectory's jump
  // sphere (`ballToJumpSphere`, world units; empty when it has none).
  static bool CanConcave(std::size_t trajectoryCount, bool isConcaved, std::optional<float> ballToJumpSphere);

  // The prize trajectory a turnout leads onto, given which of the racket's trajectories (in
  // order; a gone one is not) are Diamond ones: the first Diamond one of a pair. `isPair` false:
  // none, by the rule; `diamond` −1 in a pair: none, a fault of the course worth reporting.
  struct TurnoutPick {
    bool isPair = false;
    int diamond = -1;
  };
  static TurnoutPick TurnoutDiamond(const std::vector<bool>& isDiamond);
};

}  // namespace morvik::game
