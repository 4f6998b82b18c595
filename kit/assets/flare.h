// Flares: particle effects that follow a score popup when a prize scores high, fetched from and
// returned to the asset registry's flare pool. Owner: a flare belongs to the pool's parent node;
// a loader holds a handle to the flare it fetched until its popup is deactivated.
#pragma once
#include "engine/core/component.h"
#include "engine/core/node.h"

namespace morvik::game {

class Flare : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::LateUpdate;
  // Follows the target's world position every frame, after the ordinary updates.
  void Follow(engine::Node* target) { mFollowTarget = target; }
  // Stops following and goes back to the flare pool.
  void StopFollow();
  engine::Node* FollowTarget() const { return mFollowTarget.Get(); }

  void LateUpdate() override;

 private:
  engine::Ref<engine::Node> mFollowTarget;
};

class FlareLoader : public engine::Component {
 public:
  static constexpr int cFeverScore = 8;

  // Rings and diamonds scoring at least cFeverScore get a flare, fetched on a routine and made
  // to follow this node. PrizeType is the prize-arc kind enumeration (Torus and Diamond).
  template <class PrizeType>
  void LoadFlare(PrizeType prizeType, int score) {
    if (!(prizeType == PrizeType::Torus || prizeType == PrizeType::Diamond) || score < cFeverScore) return;
    StartRoutine(FetchFlare());
  }
  // Releases the flare this loader holds, if any.
  void StopFollow();
  Flare* CurrentFlare() const { return mFlare.Get(); }

  void OnDisable() override { StopFollow(); }

 private:
  engine::Routine FetchFlare();
  engine::Ref<Flare> mFlare;
};

// Kept for scenes that still carry it: registers itself and never hands out a flare.
class FlarePool : public engine::Component {
 public:
  static FlarePool* Instance();
  void Awake() override;
  Flare* GetFlare() { return nullptr; }
};

}  // namespace morvik::game
