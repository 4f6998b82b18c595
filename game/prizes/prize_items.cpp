/*
 * Turns contacts with prizes into points and feedback. A prize that shrinks away reacts to its
 * first touch during play, books through ShowRewardScore and then scales to nothing; the ring
 * works out its score from how near its centre the ball passes. Diamond, spiked star and ring all
 * end in PrizeUtility::ShowRewardScore, which plays the sound, books the points and then dresses
 * the popup. Stars book nothing here: a hit knocks them loose, and their circle destroys them
 * after a delay.
 */
#include "game/prizes/prize_items.h"

#include <algorithm>

#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "essential/analytics.h"
#include "essential/game_state.h"
#include "game/prizes/score_reward.h"
#include "game/rally/round_score.h"
#include "game/rally/scene_instance.h"
#include "game/course/flare.h"
#include "kit/audio/sounds.h"

namespace morvik::game {

using engine::tween::Ease;
namespace tw = engine::tween;

// --- TriggerAndScale ---

void TriggerAndScale::OnTriggerEnter(engine::Collider& other) {
  essential::Guarded([&] {
    // Tested before the flag is set, so a touch outside play does not use the prize up.
    if (essential::GameStateInfo::Singleton().State() != essential::GameState::Playing) return;
    if (m_IsTriggerEntered || !other.Alive() || !IsOnLayer(other.nodePtr(), cTennisLayer)) return;
    m_IsTriggerEntered = true;  // before anything that may fail: a prize never books twice
    ShowRewardScore();
    engine::Ref<TriggerAndScale> self(this);
    // The kill callback goes through a handle, since it may run when the prize no longer exists.
    mShrinkageTweener = tw::DoScale(node(), 0.0f, cScaleDuration).SetEase(Ease::InOutQuart).SetLink(this).OnKill([self] {
      if (TriggerAndScale* prize = self.Get()) prize->mShrinkageTweener = {};
    });
  });
}

// Makes the prize collectable again. The tween is stopped before the scale returns to 1, as its
// next step would otherwise shrink the prize once more.
void TriggerAndScale::ResetTriggerState() {
  mShrinkageTweener.Kill(false);
  mShrinkageTweener = {};
  node().SetLocalScale({1, 1, 1});
  m_IsTriggerEntered = false;
}

void TriggerAndScale::OnDestroy() {
  mShrinkageTweener.Kill(false);
  // Also stops tweens on this node that mShrinkageTweener does not hold.
  tw::Tweens::KillTarget(&node());
}

// --- Diamond, spiked star, ring ---

int PrizeDiamond::GetScore() const {
  const float score = ScoreRatio * static_cast<float>(cScore);  // single precision, as booked
  // Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  return engine::math::RoundToEvenInt(score);
}

void PrizeDiamond::ShowRewardScore() { PrizeUtility::ShowRewardScore(PrizeTrajectoryType::Diamond, GetScore(), &node()); }

void PrizeMorningStar::ShowRewardScore() {
  PrizeUtility::ShowRewardScore(PrizeTrajectoryType::MorningStar, cScore, &node());
}

// The score falls in a straight line from cMaxScore at the centre to the rim, so a hit at half the
// radius earns half. Distances beyond cRadius count as the rim, where the clamp still grants 1
// point.
int PrizeTorus::GetScore(float distance) {
  const float nearest = std::min(distance, cRadius);
  const float share = (cRadius - nearest) / cRadius;
  const float score = share * static_cast<float>(cMaxScore);
  return std::clamp(engine::math::RoundToEvenInt(score), 1, cMaxScore);
}

void PrizeTorus::OnTriggerEnter(engine::Collider& other) {
  essential::Guarded([&] {
    if (m_IsTriggerEntered || !other.Alive() || !IsOnLayer(other.nodePtr(), cTennisCenterLayer)) return;
    m_IsTriggerEntered = true;
    // The distance is measured from the point of the ring's bounds nearest to the ball, not from
    // the ball itself when it lies outside them.
    const engine::Vector3 contact = Collider->bounds().ClosestPoint(other.node().position());
    const int score = GetScore(engine::math::Distance(contact, node().position()));
    PrizeUtility::ShowRewardScore(PrizeTrajectoryType::Torus, score, &node());
  });
}

// --- Booking ---

void PrizeUtility::ShowRewardScore(PrizeTrajectoryType prizeType, int score, engine::Node* targetTrans) {
  // Checked first, before a sound is played or points are booked for a prize without a node.
  engine::Node& target = Need(targetTrans, "The prize's node");
  if (engine::Trace::Enabled()) engine::Trace::Emit("prize", {{"kind", ToString(prizeType)}, {"score", score}});
  switch (prizeType) {
    case PrizeTrajectoryType::Torus: kit::sounds::PlayRing(score); break;
    case PrizeTrajectoryType::Diamond: kit::sounds::Play(kit::sounds::kDiamond); break;
    case PrizeTrajectoryType::MorningStar: kit::sounds::Play(kit::sounds::kSpikedStar); break;
    default: break;
  }
  RoundScore::Book(score);  // before the popup: a popup that fails to show has still counted
  ScoreRewardBehaviour* popup = ScoreRewardBehaviour::Show(score, target.position(), target.parent(), {0, 0, 0});
  // The haptics and the flare are skipped as well; the sound and the points have already been
  // dealt with.
  if (!popup) return;  // nothing to colour
  const char* color = cNormalColor;
  engine::HapticPreset preset = engine::HapticPreset::LightImpact;
  // The fever test comes first and wins. The penalty look is chosen by the score's value, not by
  // prizeType, so keep that in mind when changing PrizeMorningStar::cScore.
  if (score > cFeverScore) {
    color = cFeverColor;
    preset = engine::HapticPreset::MediumImpact;
  } else if (score == PrizeMorningStar::cScore) {
    color = cPenaltyColor;
    preset = engine::HapticPreset::RigidImpact;
  }
  popup->SetColor(std::string(color));
  engine::Haptics::Play(preset);
  if (auto* loader = popup->node().GetComponent<FlareLoader>()) loader->LoadFlare(prizeType, score);
}

// --- Stars ---

void Star::OnCollisionEnter(const engine::Collision& collision) {
  essential::Guarded([&] {
    engine::Node* other = collision.node();
    if (m_IsTriggerEntered || !IsOnLayer(other, cTennisLayer)) return;
    m_IsTriggerEntered = true;
    engine::Body& body = *Rigid;
    // From the first hit on, the star falls under gravity; the blast is centred on the ball and so
    // pushes the star away from it.
    body.SetUseGravity(true);
    body.AddExplosionForce(cForce, other->position(), cExplosionRadius, cPpwardsModifier, engine::ForceMode::Force);
  });
}

// Index 4 is the middle of the grid: with a step of 0.5, i = 6 and j = 4 give (1, 0, 0). The
// result tells whether the cell lies within cRadius, edge included; pos is written either way.
bool StarCircle::GetStarLocalPos(int i, int j, float step, engine::Vector3& pos) {
  pos = {static_cast<float>(i - 4) * step, static_cast<float>(j - 4) * step, 0};
  return engine::math::Magnitude(pos) <= cRadius;
}

void StarCircle::LazyDestroyStars() {
  essential::Guarded([&] { StartRoutine(DestroyRoutine(mStars)); });
}

// The list is taken by value, so the routine keeps its own handles through the wait. A star that
// has gone by then yields null and is passed over.
engine::Routine StarCircle::DestroyRoutine(std::vector<engine::Ref<Star>> stars) {
  co_await engine::WaitForSeconds{cDestroyDelay};
  for (auto& star : stars)
    if (Star* s = star.Get()) engine::World::Current().Destroy(&s->node());
  // The member list would otherwise keep handles to destroyed stars.
  mStars.clear();
}

Shelf* Shelf::Instance() { return SceneInstance<Shelf>::Get(); }

void Shelf::Awake() { SceneInstance<Shelf>::Set(this); }

}  // namespace morvik::game
