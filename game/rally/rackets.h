// The racket line: lays the rackets along the course curve, turns each tap into a swing, a
// concave dip or a rail switch, tosses the ball on after each hit (to the next racket, or after
// the last one to a cube at the pier), points the camera ahead and trims rackets left behind.
// Owner: one component per level scene; the rackets are children of its node and it keeps them
// by handle in course order. It refers to the pier, the ball and the flight by handle.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/curve/curve_math.h"
#include "essential/input/tap_behaviour.h"
#include "game/rally/racket.h"

namespace morvik::game {

class RoadPier;

class Rackets : public engine::Component {
 public:
  enum class ResponseMode : int32_t { None = 0, BounceTennis = 1, Concave = 2, Turnout = 3 };

  static constexpr float cFixedSpacing = 15.0f;  // world units between rackets along the course
  static constexpr int cDestryoFrequency = 4;    // trim when the new working racket's index is 4

  // The scene's racket line; null when there is none.
  static Rackets* Instance();

  // Set by the scene content.
  engine::Ref<engine::CurveMath> CurveMath;
  engine::Ref<essential::TapBehaviour> TapBehaviour;

  // Rackets for a course of `length` world units: round(length / 15) + 1, halves to even.
  static int GetRacketCount(float length);

  // The live rackets in course order (trimmed from the front).
  // Rackets are laid all through a level: the list's storage comes from the pool.
  using RacketRefs = std::vector<engine::Ref<Racket>, engine::pool::Allocator<engine::Ref<Racket>>>;
  const RacketRefs& RacketList() const { return mRackets; }
  Racket* Working() const { return mWorking.Get(); }
  Racket* NextRacket() const { return mNextRacket.Get(); }
  // Index along the course (from 0) of the racket that is first in RacketList.
  int FirstRacketIndex() const { return mTrimmedCount; }
  int LaidCount() const { return mLaidCount; }
  bool IsFirst() const { return mIsFirst; }

  // What a tap in Playing would do now (clears the first-tap flag on the first call).
  ResponseMode GetResponseMode();

  void Awake() override;
  void Start() override;

 private:
  void AddEventHandlers();
  void OnReady();
  void OnTapped();
  void OnRacketArrived();
  engine::Routine LayRackets(int count);
  void InitWorkingRacket();
  void Toss();
  void AdvanceWorkingRacket();
  void Trim(int k);
  void TurnCamera();
  int IndexOf(const Racket* racket) const;

  RacketRefs mRackets;
  engine::Ref<Racket> mWorking;
  engine::Ref<Racket> mNextRacket;
  engine::Ref<RoadPier> mRoadPier;
  bool mIsFirst = true;
  int mTrimmedCount = 0;  // rackets removed from the front so far
  int mLaidCount = 0;
};

}  // namespace morvik::game
