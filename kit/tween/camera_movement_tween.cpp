/*
 * Plays one configured stage at a time as a sequence that moves and turns the node together. Move
 * stores the new sequence in m_Sequence, StopMove kills the stored one, and a kill callback
 * empties the field again.
 */
#include "kit/tween/camera_movement_tween.h"

#include <stdexcept>
#include <string>

#include "engine/core/node.h"
#include "essential/analytics.h"

namespace morvik::kit {
using namespace engine::tween;

namespace {
engine::Ref<CameraMovementTween>& InstanceRef() {
  static engine::Ref<CameraMovementTween> instance;
  return instance;
}
}  // namespace

CameraMovementTween* CameraMovementTween::Instance() { return InstanceRef().Get(); }

// Each new component overwrites the handle, so the latest to wake is the one Instance returns.
void CameraMovementTween::Awake() { InstanceRef() = engine::Ref<CameraMovementTween>(this); }

void CameraMovementTween::Move(int stageIndex) {
  essential::GuardedToSdk([&] {
    if (stageIndex < 0 || stageIndex >= static_cast<int>(Stages.size()))
      throw std::out_of_range("CameraMovementTween.Move: no stage " + std::to_string(stageIndex) + " of " +
                              std::to_string(Stages.size()) + ".");
    const CameraMovementStage& stage = Stages[static_cast<std::size_t>(stageIndex)];
    engine::Ref<CameraMovementTween> self(this);
    SequenceRef sequence = Tweens::Sequence();
    sequence.Append(DoLocalMove(node(), stage.Position, stage.Duration).SetEase(stage.Ease))
        .Join(DoLocalRotate(node(), stage.Rotation, stage.Duration, RotateMode::Shortest).SetEase(stage.Ease));
    // The callback may run after the component is gone, hence the handle instead of a raw pointer.
    // It may also run after a later Move has stored another sequence; the SameAs test keeps the
    // old one's end from clearing the newer one.
    sequence.SetLink(this).OnKill([self, sequence] {
      CameraMovementTween* c = self.Get();
      if (c && c->m_Sequence.SameAs(sequence)) c->m_Sequence = {};
    });
    m_Sequence = sequence;
  });
}

void CameraMovementTween::StopMove() {
  essential::GuardedToSdk([&] {
    if (m_Sequence) m_Sequence.Kill(false);
  });
}

}  // namespace morvik::kit
