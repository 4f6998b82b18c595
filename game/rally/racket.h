// One racket along the course: its aiming point and sight sphere, its swing (a bend tween with a
// haptic knock that raises RacketArrived 0.2 s in), the deviation ratio of a strike, and the
// prize trajectories that lead to it from the previous racket.
// Owner: a component on the racket template's root, created by the racket line; it owns its swing
// sequence and refers to the trajectories (children of its sight node) by handle.
#pragma once
#include <optional>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/event/signal.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "game/rally/bend_modifier.h"
#include "game/rally/shared.h"
#include "game/rally/sight.h"

namespace morvik::game {

class Racket : public engine::Component {
 public:
  static constexpr float cBounceDuration = 0.5f;  // seconds of the bend tween
  static constexpr float cRadius = 0.83f;         // sight sphere radius per unit of local scale y
  static constexpr float cSphereDelay = 1.5f;     // seconds before the sight sphere grows
  static constexpr float cSphereDuration = 0.7f;  // seconds of its growth
  static constexpr float cArrivedTime = 0.2f;     // seconds into the swing when RacketArrived fires

  // Set by the template.
  engine::Ref<game::BendModifier> BendModifier;
  engine::Ref<game::Sight> sight;
  engine::Ref<engine::Node> SightSphereTrans;

  game::Sight* Sight() const { return sight.Get(); }
  bool IsBounced() const { return m_IsBounced; }
  bool IsBouncesSuccess() const { return m_IsBouncesSuccess; }
  void SetIsBouncesSuccess(bool v) { m_IsBouncesSuccess = v; }
  // Null while unset (the first racket has none).
  const PrizeTrajectoryList* PrizeTrajectorys() const { return m_PrizeTrajectorys ? &*m_PrizeTrajectorys : nullptr; }
  void SetPrizeTrajectorys(PrizeTrajectoryList trajectories) { m_PrizeTrajectorys = std::move(trajectories); }

  // Raised 0.2 s into the swing.
  engine::Signal<Racket> RacketArrived;

  // Signed deviation of `pos` from the racket's aiming point in [-1, 1]: the distance over the
  // sight radius, negative below the aiming point. Reported and 0 on failure.
  static float GetDeviationRatio(const Racket* racket, engine::Vector3 pos);
  // Local scale y × 0.83, world units.
  float GetSightRangeRadius() const;
  // `trans` lies within the sight sphere; reported and false on failure.
  bool IsInSightSphere(const engine::Node* trans) const;
  bool IsEnterBounceDistance(bool isFirst) const;

  // Swings once: the bend straightens, RacketArrived fires 0.2 s in, a heavy haptic impact plays.
  void BounceTennis();
  // Becomes the working racket: the sight sphere grows in after 1.5 s.
  void SetWorking();
  void ShowConcaveJumpSphere();
  void BeforehandShowTorusStars();
  void ShowTorusStars();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Vector3 SightPosition() const;

  bool m_IsBounced = false;
  bool m_IsBouncesSuccess = false;
  std::optional<PrizeTrajectoryList> m_PrizeTrajectorys;
  engine::tween::SequenceRef mBounceSequence;
};

}  // namespace morvik::game
