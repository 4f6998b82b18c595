// Moving nodes along curves: by a tweened cursor over a fixed time (MoveByCursor), or by a
// travelling component at a slope-following speed (MoveByTRS, steered by CurveEx::Gearboxes).
// Owner: the cursor, followers and traveller are components added to the curve's node and removed
// when the move ends; the result records hold them by handle. A Gearboxes is shared between its
// caller and its own tweens and routine, which keep it alive until the move has ended.
#pragma once
#include <functional>
#include <memory>

#include "engine/core/callable.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/core/routine.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_cursor.h"
#include "engine/curve/curve_math.h"
#include "engine/curve/curve_traveller.h"
#include "engine/tween/tween.h"
#include "kit/motion/relative_rest.h"

namespace morvik::kit {

// Moves start with every flight and prize arc: a callback that holds a handle or two stays in
// the Callable (or a pool block) instead of going to the heap as a std::function would.
using Action = engine::Callable<void()>;

// What a cursor move does; filled by Init.
class MoveByCursorArg {
 public:
  // Note the order: ease before delay. Durations and delays in seconds; ratios of the curve's
  // length (0 its start, 1 its end).
  MoveByCursorArg& Init(engine::Curve* curve, float duration, bool isRotate, engine::tween::Ease ease, float delay,
                        float startDistanceRatio, float endDistanceRatio);

  engine::Curve* Curve() const { return mCurve.Get(); }
  float Duration() const { return mDuration; }
  bool IsRotate() const { return mIsRotate; }
  float Delay() const { return mDelay; }
  float StartDistanceRatio() const { return mStartDistanceRatio; }
  float EndDistanceRatio() const { return mEndDistanceRatio; }
  engine::tween::Ease Ease() const { return mEase; }

 private:
  engine::Ref<engine::Curve> mCurve;
  float mDuration = 0;
  bool mIsRotate = false;
  float mDelay = 0;
  float mStartDistanceRatio = 0;
  float mEndDistanceRatio = 1;
  engine::tween::Ease mEase = engine::tween::Ease::Linear;
};

// A running (or ended) cursor move, shared between the caller and the move.
class MoveByCursorReturn {
 public:
  engine::tween::TweenRef MoveTweener;  // the tween of the cursor's distance ratio; none once stopped
  engine::Ref<engine::CurveCursor> MoveCursor;
  engine::Ref<engine::CursorPositionFollower> CursorObjectTranslate;
  engine::Ref<engine::CursorRotationFollower> CursorObjectRotate;  // only when rotating

  // Ends the move at once: the node stays where it is and the completion callback is not raised.
  void StopMove();
};

// What a speed move does. Everything is read-only except the two eases.
class MoveByTRSArgs {
 public:
  void InitMathArgs(engine::CurveMath* curveMath, float startDistance, bool isRotate);
  void InitSpeedArgs(float speed, float speedGap, float fadeDuration, engine::tween::Ease fadeInEase,
                     engine::tween::Ease fadeOutEase);
  void InitRelativeMotionArgs(engine::Node* relativeMotionBody);

  engine::CurveMath* CurveMath() const { return mCurveMath.Get(); }
  float StartDistance() const { return mStartDistance; }  // world units along the curve
  bool IsRotate() const { return mIsRotate; }
  float Speed() const { return mSpeed; }                  // units per second on level ground
  float SpeedGap() const { return mSpeedGap; }            // largest change of speed from slope, units/s
  float FadeDuration() const { return mFadeDuration; }    // seconds, of the fade-in and the fade-out
  engine::tween::Ease FadeInEase() const { return mFadeInEase; }
  void SetFadeInEase(engine::tween::Ease ease) { mFadeInEase = ease; }
  engine::tween::Ease FadeOutEase() const { return mFadeOutEase; }
  void SetFadeOutEase(engine::tween::Ease ease) { mFadeOutEase = ease; }
  engine::Node* RelativeMotionBody() const { return mRelativeMotionBody.Get(); }

 private:
  engine::Ref<engine::CurveMath> mCurveMath;
  float mStartDistance = 0;
  bool mIsRotate = false;
  float mSpeed = 0;
  float mSpeedGap = 0;
  float mFadeDuration = 0;
  engine::tween::Ease mFadeInEase = engine::tween::Ease::Linear;
  engine::tween::Ease mFadeOutEase = engine::tween::Ease::Linear;
  engine::Ref<engine::Node> mRelativeMotionBody;
};

struct MoveByTRSReturn;

class CurveEx {
 public:
  // The controller of a speed move: fades the speed in, follows the slope, fades out on request.
  class Gearboxes : public std::enable_shared_from_this<Gearboxes> {
   public:
    static constexpr float cEndErrorRange = 0.01f;  // world units left that count as the end

    // Make it with std::make_shared: its tweens and routine share it.
    Gearboxes(const MoveByTRSArgs& args, engine::CurveTraveller* trs, Action startedCallback, Action stoppedCallback,
              Action completedCallback, RelativeRestBehavirour* relativeRest);
    // Its chained callbacks refer to this very controller.
    Gearboxes(const Gearboxes&) = delete;
    Gearboxes& operator=(const Gearboxes&) = delete;

    void FadeIn();
    // Slows the travel to 0 over the fade duration, then raises the stopped callbacks and cleans
    // up. A second call while one runs does nothing.
    void ImmediatelyFadeOut();
    // Kills a running fade-out; no stopped callbacks are raised.
    void StopFadeOut();

    // Speed for the slope at the traveller's distance: Speed + SpeedGap × sine of the descent.
    float SlopeSpeed() const;

    MoveByTRSArgs mArgs;
    engine::Ref<engine::CurveTraveller> mTRS;  // none after clean-up
    Action mStartedCallback;
    Action mStoppedCallback;       // the caller's, then this controller's clean-up
    Action mTRSCompletedCallback;  // the caller's, then this controller's completion handler
    engine::Ref<RelativeRestBehavirour> mRelativeMotion;
    engine::RoutineHandle mSpeedCoroutine;
    engine::tween::TweenRef mFadeInTweener;
    engine::tween::TweenRef mFadeOutTweener;
    bool mIsFadingOut = false;

   private:
    static engine::Routine SpeedRoutine(std::shared_ptr<Gearboxes> self);
    void OnStopped();
    void OnCompleted();
    void CleanUp();
  };

  // Starts moving `trans` along arg.Curve() and returns at once. `completedCallback` (may be
  // empty) is raised once when the tween reaches its end, never when the move is stopped. A
  // failure is reported to analytics and the record built so far is returned.
  static std::shared_ptr<MoveByCursorReturn> MoveByCursor(engine::Node* trans, const MoveByCursorArg& arg,
                                                          Action completedCallback);

  // Starts a speed move of `trans` along args.CurveMath() and returns at once.
  static MoveByTRSReturn MoveByTRS(engine::Node* trans, const MoveByTRSArgs& args, Action startedCallback,
                                   Action stoppedCallback, Action completedCallback);
};

// The travelling component of a speed move and its controller.
struct MoveByTRSReturn {
  engine::Ref<engine::CurveTraveller> TRS;
  std::shared_ptr<CurveEx::Gearboxes> Gearboxes;
};

}  // namespace morvik::kit
