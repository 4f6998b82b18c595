#include "game/rally/tennis.h"

#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "essential/analytics.h"
#include "essential/game_state.h"
#include "essential/timers.h"
#include "essential/panels/tap_operation_guide_panel_behaviour.h"
#include "kit/assets/asset_tree.h"
#include "game/rally/scene_instance.h"
#include "game/rally/shared.h"
#include "game/rally/sight.h"
#include "game/rally/tap_guide_spheres.h"

namespace morvik::game {
using essential::GameState;
using essential::GameStateInfo;
using essential::GameStateObservable;
using essential::Guarded;
namespace tw = engine::tween;

namespace {
constexpr float cFirstGuideShare = 0.7f;  // the first tap guide opens 70 % into the drop
constexpr const char* cFinishLayer = "InvisibleRoad";
}  // namespace

Tennis* Tennis::Instance() { return SceneInstance<Tennis>::Get(); }

void Tennis::Awake() {
  SceneInstance<Tennis>::Set(this);
  AddEventHandlers();
}

void Tennis::OnDestroy() {
  KillTweens();
}

void Tennis::AddEventHandlers() {
  auto& obs = GameStateObservable::Singleton();
  Listen(obs.Playing, &Tennis::OnPlaying);
  Listen(obs.Lose, &Tennis::OnLose);
  Listen(obs.Lost, &Tennis::OnLost);
  Listen(obs.Win, &Tennis::OnWin);
}

// ---- the drop ----

void Tennis::OnPlaying() {
  Guarded([&] {
    const float duration = node().position().y / cFallSpeed;
    engine::Ref<Tennis> self(this);
    mFallTweener = tw::DoLocalMove(node(), {0, cRadius, 0}, duration)
                       .SetEase(tw::Ease::InSine)
                       .OnComplete([self] {
                         Guarded([&] {
                           GameStateInfo::Singleton().Update(GameState::Lose);
                           self->Explode();
                         });
                       })
                       .OnKill([self] {
                         if (Tennis* t = self.Get()) t->mFallTweener = {};
                       });
    if (Shared::CurrentLevelIndex() == 1 &&
        Need(TapGuideSpheres::Instance(), "TapGuideSpheres").CanShowFirstGuide()) {
      essential::DelayTimer::Create(duration * cFirstGuideShare, engine::Bind(this, &Tennis::ShowFirstTapGuide));
    }
  });
}

void Tennis::ShowFirstTapGuide() {
  Guarded([&] {
    Need(essential::TapOperationGuidePanelBehaviour::Singleton(), "TapOperationGuidePanelBehaviour")
        .ShowAndPauseGame();
  });
}

void Tennis::StopFall() {
  if (mFallTweener.IsActive()) mFallTweener.Kill(false);
  mFallTweener = {};
}

// ---- flights ----

void Tennis::RoataeModel() {
  engine::Node& model = ModelTrans.Require();
  const float r1 = engine::Random::Range(cMinAngle, cMaxAngle);
  const float r2 = engine::Random::Range(cMinAngle, cMaxAngle);
  const float r3 = engine::Random::Range(cMinAngle, cMaxAngle);
  const engine::Vector3 e = model.localEulerAngles();
  tw::DoLocalRotate(model, {e.x + r1, e.y + r2, e.z + r3}, cRotationDuration, tw::RotateMode::LocalAxisAdd)
      .SetEase(tw::Ease::OutQuart);
}

void Tennis::PlayAudio() { AudioSource.Require().Play(); }

// ---- the run-out ----

float Tennis::RunOutLength(engine::Vector3 v) {
  // The sine of the angle between (v.y, v.z) and (0, -1) is |v.y| / |(v.y, v.z)|; taken directly
  // so that a run without height gives an exact 0 (an endless length), not a rounding residue.
  const float m = glm::length(engine::Vector2{v.y, v.z});
  const float sine = m < 1e-15f ? 0.f : std::fabs(v.y) / m;
  const float descent = Sight::cCenterHeight - cExtendedLineRedundancy;
  return sine > 0 ? descent / sine : std::numeric_limits<float>::infinity();
}

void Tennis::EnablePhysics(bool enable, engine::Vector3 velocity) {
  if (!enable) {
    if (mPhysicsTweener.IsActive()) {
      mPhysicsTweener.Pause();
      mPhysicsTweener.Kill(false);
    }
    mPhysicsTweener = {};
    return;
  }
  const float length = RunOutLength(velocity);
  const float speed = engine::math::Magnitude(velocity);
  const engine::Vector3 direction = engine::math::Normalized(velocity);
  if (!std::isfinite(length) || !(speed > engine::math::kEpsilon)) {
    // A run without a downward part (or without speed) never comes down: the flight ended
    // without a hit, so the round is lost now instead of a tween of endless length.
    GameStateInfo::Singleton().Update(GameState::Lose);
    return;
  }
  engine::Ref<Tennis> self(this);
  mPhysicsTweener = tw::DoLocalMove(node(), node().localPosition() + direction * length, length / speed)
                        .SetEase(tw::Ease::Linear)
                        .OnComplete([] { Guarded([] { GameStateInfo::Singleton().Update(GameState::Lose); }); })
                        .OnKill([self] {
                          if (Tennis* t = self.Get()) t->mPhysicsTweener = {};
                        });
}

// ---- the finish ----

void Tennis::TouchFinish(engine::Node* other) {
  Guarded([&] {
    if (m_IsCollisionEntered || !other) return;
    if (other->layer() != engine::Layers::NameToLayer(cFinishLayer)) return;
    m_IsCollisionEntered = true;
    GameStateInfo::Singleton().Update(GameState::Win);
  });
}

void Tennis::OnCollisionEnter(const engine::Collision& collision) { TouchFinish(collision.node()); }
// The finish may be authored as a trigger volume; its first touch counts the same.
void Tennis::OnTriggerEnter(engine::Collider& other) { TouchFinish(other.nodePtr()); }

// ---- the end of the round ----

void Tennis::KillTweens() {
  if (nodePtr()) tw::Tweens::KillTarget(static_cast<const engine::Object*>(&node()));
  if (mPhysicsTweener.IsActive()) mPhysicsTweener.Kill(false);
  if (mFallTweener.IsActive()) mFallTweener.Kill(false);
  mPhysicsTweener = {};
  mFallTweener = {};
}

void Tennis::Explode() {
  const engine::Vector3 at = node().position();
  node().SetActive(false);
  AssetTree& assets = Need(AssetTree::Singleton(), "AssetTree");
  Need(engine::Instantiate(assets.SurfaceExplosionGrassTemplate, at, engine::math::Identity()),
       "The explosion template");
}

void Tennis::OnLose() {
  Guarded([&] {
    KillTweens();
    Need(Shared::Singleton(), "Shared").FormatScoreAtRoundEnd(false);
    ModelTrans.Require().SetActive(false);
    Explode();
    GameStateInfo::Singleton().LazyUpdate(GameState::Lost, 0.02f);
  });
}

void Tennis::OnLost() {
  Guarded([] { GameStateInfo::Singleton().LazyUpdate(GameState::Over, 0.02f); });
}

void Tennis::OnWin() {
  Guarded([&] {
    // The ball is gone once the round is won: a run-out still under way must not announce a
    // loss after the win has moved on.
    KillTweens();
    Explode();
  });
}

}  // namespace morvik::game
