/*
 * Flies the ball along an arc and handles what interrupts the flight. MoveOnTrajectory stores
 * start, end and height, and Move builds the curve from them and sets the ball going; a completed
 * move passes into the ball's straight run-out, while StopMove asks for none. Concave and
 * SwitchRail stop the curve move, carry the ball with a tween of their own and re-enter Move
 * part-way along an arc. The turnout and the platform diamonds are prepared after a delay, because
 * both read the new curve.
 */
#include "game/rally/tennis_trajectory.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/node.h"
#include "engine/core/template.h"
#include "engine/curve/curve_cursor.h"
#include "essential/analytics.h"
#include "essential/timers.h"
#include "game/cameras/main_camera.h"
#include "game/course/relative_motion.h"
#include "game/course/turnout.h"
#include "game/prizes/prize_items.h"
#include "game/prizes/prize_trajectory.h"
#include "game/rally/scene_instance.h"
#include "game/rally/tennis.h"
#include "game/course/asset_tree.h"
#include "kit/motion/plane.h"
#include "kit/motion/vector3_ex.h"

namespace morvik::game {
using essential::DelayTimer;
using essential::Guarded;
namespace tw = engine::tween;

namespace {
constexpr float cLazyDelay = 0.2f;        // seconds: lets the new arc be built first
constexpr float cSwitchPause = 0.1f;      // seconds on the diamond arc's point before moving on
constexpr float cEndTangentSpan = 0.5f;   // world units behind the end that give the run-out line
constexpr int cPathResolution = 10;
constexpr int cDiamondTemplate = 1;       // PrizeTemplates: 0 ring, 1 diamond, 2 spiked star
constexpr int cPlatformDiamondScore = 10;
}  // namespace

TennisTrajectory* TennisTrajectory::Instance() { return SceneInstance<TennisTrajectory>::Get(); }

void TennisTrajectory::Awake() { SceneInstance<TennisTrajectory>::Set(this); }

void TennisTrajectory::OnDestroy() {
  // Killing with false skips completion, so neither callback starts another move while the
  // component goes away.
  mConcaveTweener.Kill(false);
  mSwitchTweener.Kill(false);
}

engine::Node& TennisTrajectory::ContentRoot() const {
  return Need(RelativeMotion::Instance(), "RelativeMotion").node();
}

engine::CurveMath& TennisTrajectory::Curve() const {
  return Need(TrajectoryBehaviour.Require().CurveMath(), "The flight's curve math");
}

float TennisTrajectory::GetTotalDistance() const { return Curve().TotalLength(); }
float TennisTrajectory::GetDuration() const { return GetTotalDistance() / cSpeed; }

// With no running cursor the stored distance answers: 0 from the start of a flight, the full
// length once it has completed or been stopped. The full length lies past the bounce threshold, so
// a late tap can still swing.
float TennisTrajectory::GetCursorDistance() const {
  // The cursor of the running move; a stopped move's cursor is switched off at once and only
  // removed at the end of the frame, so it does not count.
  const engine::CurveCursor* running = nullptr;
  if (auto* behaviour = TrajectoryBehaviour.Get())
    behaviour->node().ForEachComponent<engine::CurveCursor>([&running](const engine::CurveCursor* cursor) {
      if (!running && cursor->enabled() && !cursor->DestroyPending()) running = cursor;
    });
  return running ? running->distance() : mDefaultCursorDistance;
}

// ---- flights ----

void TennisTrajectory::MoveOnTrajectory(engine::Vector3 end, float deviationRatio) {
  Guarded([&] {
    // A call during a flight is dropped; OnCompleted or StopMove has to clear the flag first.
    if (m_IsMoving) return;
    m_IsMoving = true;
    game::Tennis& ball = Need(game::Tennis::Instance(), "Tennis");
    // The run-out and, below, the opening drop are stopped before the curve move starts, or two
    // movers would write the ball's position at once.
    ball.EnablePhysics(false, engine::math::kZero);
    mDefaultCursorDistance = 0;
    ball.StopFall();
    node().SetPosition(Tennis.Require().position());
    Need(Tennis->GetComponent<game::Tennis>(), "The ball's Tennis component").RoataeModel();
    mStartPos = node().position();
    mEndPos = end;
    mHeight = PrizeTrajectory::GetHeight(deviationRatio);
    Move(0);
  });
}

// Callers set mStartPos, mEndPos and mHeight first, as the curve is rebuilt from them.
// `startRatio` is 0 for a fresh flight and larger when a dip or a rail switch rejoins an arc; the
// flight sound plays in each case.
void TennisTrajectory::Move(float startRatio) {
  kit::TrajectoryBehaviour& behaviour = TrajectoryBehaviour.Require();
  behaviour.Init(mStartPos, mEndPos, mHeight);
  engine::Ref<TennisTrajectory> self(this);
  behaviour.Move(&Tennis.Require(), cSpeed, [self] {
    if (TennisTrajectory* t = self.Get()) t->OnCompleted();
  }, startRatio);
  Need(game::Tennis::Instance(), "Tennis").PlayAudio();
}

void TennisTrajectory::OnCompleted() {
  Guarded([&] {
    m_IsMoving = false;
    engine::CurveMath& math = Curve();
    mDefaultCursorDistance = math.TotalLength();
    // The chord over the last 0.5 units stands in for the end tangent: d = (0, -0.3, 0.4) has
    // length 0.5 and gives the direction (0, -0.6, 0.8).
    const engine::Vector3 d = math.CalcPositionByDistance(mDefaultCursorDistance) -
                              math.CalcPositionByDistance(mDefaultCursorDistance - cEndTangentSpan);
    // Coinciding points give a zero direction instead of a division by zero; EnablePhysics then
    // finds no speed and announces the loss at once.
    const engine::Vector3 direction =
        engine::math::Magnitude(d) > engine::math::kEpsilon ? d / engine::math::Magnitude(d) : engine::math::kZero;
    Need(game::Tennis::Instance(), "Tennis").EnablePhysics(true, direction * cSpeed * cPhysicsSpeedRatio);
  });
}

void TennisTrajectory::StopMove() {
  Guarded([&] {
    m_IsMoving = false;
    mDefaultCursorDistance = GetTotalDistance();
    TrajectoryBehaviour.Require().StopMove();
  });
}

// ---- the concave dip ----

void TennisTrajectory::Concave() {
  // The dip replaces the stretch from the ball to the point equally far from the arc's end by its
  // mirror image. With a total of 10 and the ball at 3, min is 3 and max is 7: the ball covers 4
  // mirrored units and rejoins the arc at ratio 0.7. At 5 or beyond nothing happens.
  Guarded([&] {
    if (m_IsConcaved) return;
    engine::CurveMath& math = Curve();
    const float total = math.TotalLength();
    // Only a running move can dip: without one the flag would stay set and no dip would be
    // possible again in this scene.
    const auto& move = TrajectoryBehaviour.Require().MoveByCursorReturn();
    engine::CurveCursor* cursor = move ? move->MoveCursor.Get() : nullptr;
    if (!cursor || !cursor->enabled()) throw std::runtime_error("TennisTrajectory.Concave: no flight is running.");
    const float min = cursor->distance();
    const float max = total - min;
    // A dip asked for past the arc's middle would run backwards along it; it is not taken.
    if (!(max > min)) return;
    m_IsConcaved = true;
    // Only the curve move stops here. This class's own StopMove would clear m_IsMoving, and
    // MoveOnTrajectory could then start a flight during the dip.
    TrajectoryBehaviour->StopMove();

    const engine::Vector3 p0 = math.CalcPositionByDistance(min);
    const engine::Vector3 p1 = math.CalcPositionByDistance(max);
    // The third point differs from p1 only in x, so for an arc at x = 0 the plane holds the chord
    // and the x direction. A point 1.5 above a level chord is mirrored to 1.5 below it, while p0
    // and p1 stay put, so the dip leaves and meets the arc without a jump.
    const kit::Plane plane = kit::Plane::Through(p0, p1, {1, p1.y, p1.z});
    engine::Node& root = ContentRoot();
    std::vector<engine::Vector3> waypoints;
    for (int i = 0; i < cPointCount; ++i) {
      // The samples include both ends, min and max; the division needs cPointCount to be at least
      // 2.
      const float at = min + (max - min) / static_cast<float>(cPointCount - 1) * static_cast<float>(i);
      // The curve gives world points but DoLocalPath takes local ones, so the path fits only while
      // the content root is the ball's parent.
      waypoints.push_back(root.InverseTransformPoint(kit::Vector3Ex::GetMirrorPoint(math.CalcPositionByDistance(at), plane)));
    }
    tw::PathOptions options;
    options.type = tw::PathType::CatmullRom;
    options.resolution = cPathResolution;
    engine::Ref<TennisTrajectory> self(this);
    mConcaveTweener = tw::DoLocalPath(Tennis.Require(), waypoints, (max - min) / cSpeed, options)
                          .SetEase(tw::Ease::Linear)
                          .OnComplete([self, max, total] {
                            Guarded([&] {
                              TennisTrajectory& t = self.Require();
                              t.m_IsConcaved = false;
                              // The node still marks the flight's start, and the end is read
                              // before Move rebuilds the curve. With mHeight unchanged this gives
                              // the same arc again, rejoined at max / total.
                              t.mStartPos = t.node().position();
                              t.mEndPos = t.Curve().CalcPositionByDistance(total);
                              t.Move(total > 0 ? max / total : 1.f);
                            });
                          });
  });
}

// ---- the turnout and the rail switch ----

void TennisTrajectory::LazyCreateTurnout(const PrizeTrajectoryList* prizeTrajectories) {
  Guarded([&] {
    // The timer fires after this call has returned, so it works on a copy and not on the caller's
    // pointer.
    PrizeTrajectoryList copy = prizeTrajectories ? *prizeTrajectories : PrizeTrajectoryList{};
    const bool has = prizeTrajectories != nullptr;
    DelayTimer::Create(cLazyDelay, engine::BindFn<>(this, "LazyCreateTurnout", [this, copy, has] {
                         if (has)
                           CreateTurnout(copy);
                         else
                           mTurnoutDiamondTrajecrtory = {};
                       }));
  });
}

void TennisTrajectory::CreateTurnout(PrizeTrajectoryList prizeTrajectories) {
  Guarded([&] {
    PrizeTrajectory* diamond = Shared::GetTurnoutDiamondTrajecrtory(&prizeTrajectories);
    mTurnoutDiamondTrajecrtory = diamond;
    // The diamond arc is remembered even when the heights are too close for the turnout to be
    // placed.
    if (!diamond || !(std::fabs(diamond->Height - mHeight) > cTurnoutRange)) return;
    // Both turnout points use cTurnoutRatio, and SwitchRail resumes at that same ratio, so the
    // ball arrives where its next move begins.
    const engine::Vector3 start = Curve().CalcPositionByDistance(cTurnoutRatio * GetTotalDistance());
    Need(Turnout::Instance(), "Turnout").SetPos(start, diamond->GetPos(cTurnoutRatio));
  });
}

// A failed lookup, such as a scene without a Turnout, reads as false; a distance of exactly
// cTurnoutReach still counts.
bool TennisTrajectory::CanTurnout() const {
  bool result = false;
  Guarded([&] {
    const engine::Vector3 turnout = Need(Turnout::Instance(), "Turnout").node().position();
    result = engine::math::Distance(Tennis.Require().position(), turnout) <= cTurnoutReach;
  });
  return result;
}

// Needs the diamond and the turnout position left by CreateTurnout. The ball goes straight to the
// diamond arc at flight speed, pauses, then flies on along it; the camera follows again only once
// that move has started.
void TennisTrajectory::SwitchRail() {
  Guarded([&] {
    TrajectoryBehaviour.Require().StopMove();
    Need(MainCamera::Instance(), "MainCamera").PauseFollow();
    engine::Node& ball = Tennis.Require();
    const engine::Vector3 target = Need(Turnout::Instance(), "Turnout").LocalDiamondRatioPos;
    const float duration = engine::math::Distance(ball.localPosition(), target) / cSpeed;
    engine::Ref<TennisTrajectory> self(this);
    mSwitchTweener = tw::DoLocalMove(ball, target, duration)
                         .SetEase(tw::Ease::Linear)
                         .OnComplete([self] {
                           Guarded([&] {
                             TennisTrajectory& t = self.Require();
                             DelayTimer::Create(cSwitchPause, engine::BindFn<>(&t, "SwitchRailArrived", [&t] {
                                                  Guarded([&] {
                                                    PrizeTrajectory& diamond = t.mTurnoutDiamondTrajecrtory.Require();
                                                    t.mStartPos = diamond.node().position();
                                                    // This node has to stand at the new arc's start,
                                                    // because a later dip takes its start position from
                                                    // it.
                                                    t.node().SetPosition(t.mStartPos);
                                                    t.mEndPos = diamond.GetPos(1);
                                                    t.mHeight = diamond.Height;
                                                    t.Move(cTurnoutRatio);
                                                    Need(MainCamera::Instance(), "MainCamera").ResumeFollow();
                                                  });
                                                }));
                           });
                         });
  });
}

// ---- the final diamonds ----

void TennisTrajectory::LazyShowDiamondsOnPlatforms(float scoreRatio) {
  Guarded([&] {
    // Old diamonds vanish at once but keep their entries for reuse. If five were laid and the next
    // arc takes three, the last two stay hidden.
    for (auto& diamond : mDiamonds)
      if (PrizeDiamond* d = diamond.Get()) d->node().SetActive(false);
    DelayTimer::Create(cLazyDelay, engine::BindFn<>(this, "LazyShowDiamondsOnPlatforms", [this, scoreRatio] {
                         Guarded([&] { StartRoutine(LayDiamonds(scoreRatio)); });
                       }));
  });
}

engine::Routine TennisTrajectory::LayDiamonds(float scoreRatio) {
  int count = 0;
  bool ok = false;
  Guarded([&] {
    count = PrizeTrajectory::GetPrizeCount(&Curve());
    ok = true;
  });
  // `ok` carries success out of the guarded block, since co_await cannot stand inside that plain
  // lambda. It is cleared before each diamond and set as the last step, so the first failure ends
  // the laying.
  for (int i = 0; ok && i < count; ++i) {
    ok = false;
    Guarded([&] {
      const std::size_t index = static_cast<std::size_t>(i);
      // An entry whose diamond is gone is refilled in place, which keeps index i for the i-th
      // prize; only an index past the end appends.
      PrizeDiamond* diamond = index < mDiamonds.size() ? mDiamonds[index].Get() : nullptr;
      if (diamond) {
        diamond->ResetTriggerState();
        diamond->node().SetActive(true);
      } else {
        AssetTree& assets = Need(AssetTree::Singleton(), "AssetTree");
        if (assets.PrizeTemplates.size() <= static_cast<std::size_t>(cDiamondTemplate))
          throw std::out_of_range("AssetTree.PrizeTemplates has no diamond template.");
        engine::Node* made = &Need(engine::Instantiate(assets.PrizeTemplates[cDiamondTemplate], &ContentRoot()),
                                  "The diamond template");
        diamond = &Need(made->GetComponent<PrizeDiamond>(), "The diamond template's PrizeDiamond");
        if (index < mDiamonds.size())
          mDiamonds[index] = diamond;
        else
          mDiamonds.emplace_back(diamond);
      }
      diamond->ScoreRatio = scoreRatio;
      float distance = 0;
      PrizeTrajectory::SetPrizePos(&diamond->node(), &Curve(), i, distance);
      diamond->SetDistance(distance);
      // Reused diamonds are offered again just like new ones. Coming after the placing, this
      // leaves a diamond that failed earlier out of the score on offer.
      Need(Shared::Singleton(), "Shared").Round().OfferOnPlatform(cPlatformDiamondScore);
      ok = true;
    });
    if (ok) co_await engine::NextFrame{};
  }
}

}  // namespace morvik::game
