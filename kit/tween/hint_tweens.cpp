/*
 * Builds endless hint animations, each stored in b_Tween for the runner base class to play. The
 * tap hints also call SetUpdate(true) to run on unscaled time, which the slide hints don't.
 */
#include "kit/tween/hint_tweens.h"

#include "engine/core/node.h"

namespace morvik::kit {
using namespace engine::tween;

void TapHandTween::CreateTweener() {
  b_Tween = DoScale(node(), c_EndScale, c_Duration)
                .SetEase(Ease::OutQuart)
                .SetLoops(-1, LoopType::Restart)
                .SetUpdate(true);
}

void TapRingTween::CreateTweener() {
  SequenceRef sequence = Tweens::Sequence();
  // The node's present scale is read as the end value before From applies the zero start, so the
  // ring grows back to its own size.
  sequence.Append(DoScale(node(), node().localScale(), c_Duration).From(engine::Vector3(c_EndScale)).SetEase(Ease::OutBack));
  b_Tween = sequence.SetDelay(cDelay).SetLoops(-1, LoopType::Restart).SetUpdate(true);
}

void HorizontalSlideHandTween::CreateTweener() {
  // Yoyo plays every second loop backwards, so a round trip takes two seconds.
  b_Tween = DoLocalMoveX(node(), c_XEndValue, c_Duration).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void OmniSlideHandTween::CreateTweener() {
  // The path begins wherever the node stands, so it is put at its parent's origin before the path
  // is built.
  node().SetLocalPosition({0, 0, 0});
  std::vector<engine::Vector3> points;
  points.reserve(Waypoints.size());
  for (auto& w : Waypoints) points.push_back(w->localPosition());  // a missing waypoint is reported
  PathOptions options;
  options.type = PathType::CatmullRom;
  options.resolution = 10;
  b_Tween = DoLocalPath(node(), std::move(points), cDuration, options)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Restart);
}

}  // namespace morvik::kit
