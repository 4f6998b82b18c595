// What the player saw over a run, measured after every frame from the scene (never from pixels),
// so headless and windowed runs give the same figures for the same frames:
//   playing_frames        frames the game counts as play (the caller's predicate);
//   ball_hidden_frames    play frames in which the segment from the active camera to the target's
//                         centre crosses something drawn with opacity above 0.5, or the target is
//                         off screen (or missing);
//   popup_overlap_frames  frames in which two shown popups' screen rectangles overlap by more
//                         than a quarter of the smaller one;
//   camera_jumps          frames in which the active camera moved more than 2 units or changed its
//                         field of view by more than 5 degrees since the previous frame, unless it
//                         marked a cut (Camera::MarkCut) or is another camera than before.
// Owner: the player owns one SightStats per run; it keeps handles and plain numbers only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class Camera;

namespace player {

struct SightStatsConfig {
  std::function<bool()> playing;           // the frame counts as play; null: never
  std::string targetTag = "ClearSightTarget";  // the first active node with it is the ball
  std::string popupTag = "ScorePopup";         // active nodes with it (and a Text) are popups
  float jumpDistance = 2;                  // world units per frame
  float jumpFieldOfView = 5;               // degrees per frame
  float overlapFraction = 0.25f;           // of the smaller popup's area
};

class SightStats {
 public:
  explicit SightStats(SightStatsConfig config = {}) : config_(std::move(config)) {}

  // Measures the frame just stepped.
  void Sample();
  // {"playing_frames": ..., ...} on one line.
  std::string Json() const;
  // Writes Json() and a newline to `path`; false when it cannot.
  bool Write(const std::string& path) const;

  int64_t frames = 0, playing_frames = 0, ball_hidden_frames = 0, popup_overlap_frames = 0, camera_jumps = 0;

 private:
  SightStatsConfig config_;
  Ref<Camera> last_camera_;
  Vector3 last_position_{0, 0, 0};
  float last_fov_ = 0;
  uint64_t last_cuts_ = 0;
};

}  // namespace player
}  // namespace engine
