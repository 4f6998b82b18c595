// The autoplay bot (--autoplay): plays as a good player would, from what a player sees — the
// ball, the working racket's sight sphere, the overlays and the end screen — and feeds its taps
// through the input queue like a finger would. Owner: the app owns the bot; it holds nothing but
// handles and its own seeded draw for deliberate misses.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class Button;
class Node;
}
namespace morvik::essential {
class TapOperationGuidePanelBehaviour;
enum class GameState : int32_t;
}
namespace morvik::game {
class Baffle;
class Racket;
}

namespace content {

class Autoplay {
 public:
  // `miss` is the probability that the bot lets a racket's swing go by; `seed` makes those draws
  // repeatable without touching the game's own random sequence.
  Autoplay(double miss, uint64_t seed);
  // Looks at the scene and queues this frame's input; call before every frame.
  void Tick();

 private:
  void Press();
  void FindScreens();
  bool WantSwing(morvik::game::Racket& racket);
  double Draw();
  // The falling-ball mode: a finger held down from Ready, sliding the column so the ball comes
  // down on the next plank (or the best cube) where the plank is clear of hazards.
  void DropTick(morvik::essential::GameState state);
  bool DropTarget(engine::Vector3& target);
  void Finger(int type, engine::Vector2 at);

  double miss_;
  uint64_t rng_;
  bool down_ = false;            // a press is held and must be released next frame
  double cooldown_until_ = 0;    // unscaled time before which the bot does not act again
  double end_screen_since_ = -1;
  double ad_open_since_ = -1;  // unscaled time a full-screen ad was first seen open (windowed)
  engine::Ref<morvik::game::Racket> decided_for_;  // the racket whose swing was decided
  bool skip_ = false;                              // the decision: let this racket's swing go by
  engine::Ref<engine::Node> watched_;  // the ball whose motion velocity_ follows
  engine::Vector3 last_ball_{0, 0, 0};
  double last_time_ = -1;
  engine::Vector3 velocity_{0, 0, 0};
  struct Sample {
    engine::Vector3 at;
    double time;
  };
  std::array<Sample, 7> recent_{};   // the ball's last positions, one per frame of game time
  size_t samples_ = 0;               // positions taken since the ball was first seen
  engine::Vector3 fall_velocity_{0, 0, 0};  // over the last six frames
  // What the player looks at on the interface, found once (they live across level loads).
  engine::Ref<engine::Button> restart_;
  engine::Ref<morvik::essential::TapOperationGuidePanelBehaviour> guide_;
  double next_search_ = 0;
  // Falling-ball mode.
  bool holding_ = false;
  engine::Vector2 finger_{0, 0};
  engine::Ref<engine::Object> aimed_at_;  // the plank or cube the current slide is for
  float aim_offset_ = 0;                 // world units added to the aim: a misjudged slide
  bool let_go_ = false;                  // the aimed plank would throw the ball into a side wall
};

}  // namespace content
