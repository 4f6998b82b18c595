/*
 * Runs the rally's control loop. Start places the pier and launches a routine that lays one racket
 * a frame; the third racket sets the first working pair and can announce Ready. A tap is then
 * resolved against the working racket, and a swing comes back later through RacketArrived, where a
 * good hit tosses the ball, moves the pair one racket on and turns the camera. The pair is held by
 * handle, so trimming the front of mRackets doesn't disturb it, and mTrimmedCount turns list
 * positions back into course indexes.
 */
#include "game/rally/rackets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/template.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "essential/analytics.h"
#include "essential/game_state.h"
#include "essential/timers.h"
#include "game/cameras/main_camera.h"
#include "game/cameras/win_camera.h"
#include "game/course/multiple_cubes.h"
#include "game/course/road.h"
#include "game/prizes/prize_trajectory.h"
#include "game/rally/racket.h"
#include "game/rally/scene_instance.h"
#include "game/rally/shared.h"
#include "game/rally/tennis.h"
#include "game/rally/tennis_trajectory.h"
#include "game/course/asset_tree.h"
#include "kit/motion/curve_utility.h"
#include "kit/audio/sounds.h"

namespace morvik::game {
using essential::DelayTimer;
using essential::GameState;
using essential::GameStateInfo;
using essential::GameStateObservable;
using essential::Guarded;

namespace {
constexpr float cPierOffsetZ = 15.0f;           // world units beyond the course's end
constexpr float cJumpSphereDelay = 0.4f;        // seconds, unscaled, before the first dip marker shows
constexpr float cEnlargeLead = 2.7f;            // seconds before the last racket's flight ends
constexpr float cWinCameraLead = 1.0f;          // seconds added to the win camera's working time
constexpr int cReadyRacketIndex = 2;            // Ready is announced once the third racket stands
}  // namespace

Rackets* Rackets::Instance() { return SceneInstance<Rackets>::Get(); }

// A length of 100 gives 6.67, rounded to 7, so 8 rackets; 37.5 gives 2.5, rounded to the even 2,
// so 3. The added one stands at distance 0.
int Rackets::GetRacketCount(float length) {
  return static_cast<int>(std::nearbyint(length / cFixedSpacing)) + 1;
}

void Rackets::Awake() {
  SceneInstance<Rackets>::Set(this);
  AddEventHandlers();
}

void Rackets::AddEventHandlers() {
  Listen(GameStateObservable::Singleton().Ready, &Rackets::OnReady);
  if (auto* tap = TapBehaviour.Get()) Listen(tap->Tapped, &Rackets::OnTapped);
}

// ---- laying the line ----

void Rackets::Start() {
  // A missing Shared, curve or pier throws out of this block before StartRoutine, so no racket is
  // laid.
  Guarded([&] {
    Need(Shared::Singleton(), "Shared").ResetScore();
    engine::CurveMath& curve = CurveMath.Require();
    const float length = curve.TotalLength();
    mRoadPier = &Need(RoadPier::Instance(), "RoadPier");
    engine::Quaternion rotation;
    engine::Vector3 end = kit::CurveUtility::CalcPositionAndRotation(&curve, length, rotation);
    end.z += cPierOffsetZ;
    mRoadPier->node().SetPositionAndRotation(end, rotation);
    StartRoutine(LayRackets(GetRacketCount(length)));
  });
}

engine::Routine Rackets::LayRackets(int count) {
  // One subscription and one entry per racket, laid one a frame: room for all of them now.
  ReserveListens(static_cast<std::size_t>(std::max(count, 0)));
  mRackets.reserve(mRackets.size() + static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    // The block is a plain lambda that can't suspend the routine, so ok carries its outcome out:
    // it is set last, and a throw before that ends the laying.
    bool ok = false;
    Guarded([&] {
      AssetTree& assets = Need(AssetTree::Singleton(), "AssetTree");
      engine::Node& made = Need(engine::Instantiate(assets.RacketTemplate, &node()), "The racket template");
      Racket& racket = Need(made.GetComponent<Racket>(), "The racket template's Racket");
      Listen(racket.RacketArrived, &Rackets::OnRacketArrived);
      engine::Quaternion rotation;
      const engine::Vector3 at = kit::CurveUtility::CalcPositionAndRotation(
          CurveMath.Get(), static_cast<float>(i) * cFixedSpacing, rotation);
      made.SetPositionAndRotation(at, rotation);
      mRackets.emplace_back(&racket);
      ++mLaidCount;
      if (i == cReadyRacketIndex) {
        // The pair must be set before Ready is announced, because OnReady requires both handles.
        // By the third racket, entries 0 and 1 exist.
        InitWorkingRacket();
        const GameState state = GameStateInfo::Singleton().State();
        if (state == GameState::Restart || state == GameState::Restore)
          GameStateInfo::Singleton().Update(GameState::Ready);
      }
      if (i > 0) {
        // The new racket is already in the list, so the previous one is second from the end. Trim
        // leaves at least two entries, so this holds during play too.
        Racket& previous = mRackets[mRackets.size() - 2].Require();
        racket.SetPrizeTrajectorys(Need(PrizeTrajectorys::Instance(), "PrizeTrajectorys")
                                       .CreateTrajectory(&previous, &racket.sight.Require().node()));
      }
      ok = true;
    });
    if (!ok) co_return;
    co_await engine::NextFrame{};
  }
}

void Rackets::InitWorkingRacket() {
  mWorking = mRackets[0];
  mNextRacket = mRackets[1];
  // The callback copies the handle, as mNextRacket may have moved on by then; a racket destroyed
  // meanwhile reads as null and is skipped.
  engine::Ref<Racket> next = mNextRacket;
  engine::tween::Tweens::DelayedCall(
      cJumpSphereDelay,
      [next] {
        if (Racket* r = next.Get()) r->ShowConcaveJumpSphere();
      },
      true)
      .SetLink(this);
  mNextRacket->BeforehandShowTorusStars();
}

// ---- the round ----

void Rackets::OnReady() {
  Guarded([&] {
    Need(MainCamera::Instance(), "MainCamera")
        .InitTargetGroup(&mWorking.Require().node(), &mNextRacket.Require().node());
  });
}

Rackets::ResponseMode Rackets::GetResponseMode() {
  // The first tap in Playing can only swing or do nothing. The flag is cleared before Require, so
  // the tap is spent even when that throws.
  if (mIsFirst) {
    mIsFirst = false;
    return mWorking.Require().IsEnterBounceDistance(true) ? ResponseMode::BounceTennis : ResponseMode::None;
  }
  Racket* working = mWorking.Get();
  if (!working) return ResponseMode::None;
  // The order is the priority: a swing wins over a dip, and a dip over a rail switch. The dip is
  // judged on the trajectories that lead to the working racket.
  if (working->IsEnterBounceDistance(false)) return ResponseMode::BounceTennis;
  if (Shared::CanConcave(working->PrizeTrajectorys())) return ResponseMode::Concave;
  if (Need(TennisTrajectory::Instance(), "TennisTrajectory").CanTurnout()) return ResponseMode::Turnout;
  return ResponseMode::None;
}

void Rackets::OnTapped() {
  Guarded([&] {
    const GameState state = GameStateInfo::Singleton().State();
    // The tap that starts play returns here, so it leaves the first-tap flag for the next one.
    if (state == GameState::Ready) {
      GameStateInfo::Singleton().Update(GameState::Playing);
      return;
    }
    if (state != GameState::Playing) return;
    switch (GetResponseMode()) {
      case ResponseMode::BounceTennis:
        mWorking.Require().BounceTennis();
        break;
      case ResponseMode::Concave:
        Need(TennisTrajectory::Instance(), "TennisTrajectory").Concave();
        break;
      case ResponseMode::Turnout:
        Need(TennisTrajectory::Instance(), "TennisTrajectory").SwitchRail();
        break;
      case ResponseMode::None:
        break;
    }
  });
}

void Rackets::OnRacketArrived() {
  Guarded([&] {
    if (GameStateInfo::Singleton().State() != GameState::Playing) return;
    Racket& working = mWorking.Require();
    TennisTrajectory& flight = Need(TennisTrajectory::Instance(), "TennisTrajectory");
    // A moving flight counts as a hit without a sphere test; the sphere decides only when the
    // flight is not moving.
    const bool success = flight.IsMoving() || working.IsInSightSphere(&Need(Tennis::Instance(), "Tennis").node());
    working.SetIsBouncesSuccess(success);
    if (!success) return;
    // Toss needs the old pair: it measures the deviation at the racket just hit and aims at the
    // one after. TurnCamera needs the new pair and the new flight's duration, so it follows both.
    Toss();
    AdvanceWorkingRacket();
    TurnCamera();
    if (Racket* next = mNextRacket.Get()) {
      next->ShowConcaveJumpSphere();
      next->ShowTorusStars();
    }
  });
}

void Rackets::Toss() {
  TennisTrajectory& flight = Need(TennisTrajectory::Instance(), "TennisTrajectory");
  if (flight.IsMoving()) flight.StopMove();
  Racket& working = mWorking.Require();
  // After a first trim of 3 the working racket is at list position 1, and 3 + 1 gives course index
  // 4.
  const int index = mTrimmedCount + IndexOf(&working);
  const float ratio = Racket::GetDeviationRatio(&working, Need(Tennis::Instance(), "Tennis").node().position());
  if (Racket* next = mNextRacket.Get()) {
    flight.MoveOnTrajectory(next->sight.Require().node().position(), ratio);
    flight.LazyCreateTurnout(next->PrizeTrajectorys());
  } else {
    float scoreRatio = 0;
    const engine::Vector3 target = Need(MultipleCubes::Instance(), "MultipleCubes").GetTargetPos(ratio, scoreRatio);
    flight.MoveOnTrajectory(target, ratio);
    flight.LazyShowDiamondsOnPlatforms(scoreRatio);
  }
  if (engine::Trace::Enabled()) engine::Trace::Emit("hit", {{"racket", index}, {"ratio", ratio}, {"height", flight.Height()}});
  kit::sounds::PlayRacketHit(index);
}

int Rackets::IndexOf(const Racket* racket) const {
  for (std::size_t i = 0; i < mRackets.size(); ++i)
    if (mRackets[i].Get() == racket && racket) return static_cast<int>(i);
  return -1;
}

void Rackets::AdvanceWorkingRacket() {
  const int found = IndexOf(mWorking.Get());
  const int k = found + 1;
  // IndexOf gives -1 for a racket not in the list, making k 0; the test on found keeps that from
  // sending play back to the front.
  if (found >= 0 && k < static_cast<int>(mRackets.size())) {
    mWorking = mRackets[static_cast<std::size_t>(k)];
    mWorking->SetWorking();
    mNextRacket = k + 1 < static_cast<int>(mRackets.size()) ? mRackets[static_cast<std::size_t>(k + 1)]
                                                             : engine::Ref<Racket>();
    Trim(k);
  } else {
    mWorking = {};
    mNextRacket = {};
  }
}

void Rackets::Trim(int k) {
  if (k < cDestryoFrequency) return;
  // At k = 4 this removes 3 rackets: the one just hit becomes entry 0 and the new working one
  // entry 1. Three more hits bring k to 4 again.
  for (int i = 0; i < k - 1 && !mRackets.empty(); ++i) {
    if (Racket* front = mRackets.front().Get()) engine::World::Current().Destroy(&front->node());
    mRackets.erase(mRackets.begin());
    ++mTrimmedCount;
  }
}

void Rackets::TurnCamera() {
  const float duration = Need(TennisTrajectory::Instance(), "TennisTrajectory").GetDuration();
  MainCamera& camera = Need(MainCamera::Instance(), "MainCamera");
  if (Racket* next = mNextRacket.Get()) {
    // The pair has already moved on, so this is the racket after the one the ball is flying to.
    camera.ChangeTarget(&next->node());
  } else if (mWorking) {
    camera.ChangeTarget(&mRoadPier.Require().node());
    // A 4 s flight enlarges the cubes after 1.3 s; one of 2.7 s or less gives a delay of 0.
    DelayTimer::Create(duration - std::min(duration, cEnlargeLead), engine::BindFn<>(this, "Enlarge", [] {
                         Guarded([] { Need(MultipleCubes::Instance(), "MultipleCubes").Enlarge(); });
                       }));
    camera.DisableFog();
  } else {
    RoadPier& pier = mRoadPier.Require();
    // The pier's far target may not exist yet early in a level; the camera then gets none.
    camera.ChangeTarget(pier.FictitiousNextTrans);
    // No working racket is left, so this is the flight to the pier. The floor of 0 covers a flight
    // shorter than the win camera's time plus its lead.
    DelayTimer::Create(std::max(duration - WinCamera::cDuration - cWinCameraLead, 0.f),
                       engine::BindFn<>(this, "ChangeToWorking", [this] {
                         Guarded([&] {
                           Need(WinCamera::Instance(), "WinCamera").ChangeToWorking(mRoadPier.Require().node().position());
                         });
                       }));
    Need(MultipleCubes::Instance(), "MultipleCubes").Home(duration);
  }
}

}  // namespace morvik::game
