/*
 * Moves a node along a curve in two ways. MoveByCursor tweens a cursor's distance ratio over a set
 * time, with follower components carrying the node. MoveByTRS uses a traveller with a speed, and
 * Gearboxes fades that speed in, adapts it to the slope and fades it out. Both put temporary
 * components on the curve's own node and remove them when the move ends. Failures are caught by
 * guards, so a caller gets a result object even if the move did not start.
 */
#include "kit/motion/curve_ex.h"

#include <cmath>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "essential/analytics.h"

namespace morvik::kit {
using essential::Guarded;
using engine::tween::Tweens;

namespace {
// Switches a component off at once (so it does no more work this frame) and destroys it at the
// end of the frame.
template <class T>
void Remove(const engine::Ref<T>& ref) {
  if (T* c = ref.Get()) {
    c->SetEnabled(false);
    engine::World::Current().Destroy(c);
  }
}

// Raises a caller's callback under the catch-all, so that what is chained after it still runs.
void Raise(const Action& callback) {
  if (callback) Guarded(callback);
}
}  // namespace

// ---- cursor moves ----

MoveByCursorArg& MoveByCursorArg::Init(engine::Curve* curve, float duration, bool isRotate, engine::tween::Ease ease,
                                       float delay, float startDistanceRatio, float endDistanceRatio) {
  // Values are only stored here; the curve is checked when MoveByCursor starts the move.
  mCurve = engine::Ref<engine::Curve>(curve);
  mDuration = duration;
  mIsRotate = isRotate;
  mEase = ease;
  mDelay = delay;
  mStartDistanceRatio = startDistanceRatio;
  mEndDistanceRatio = endDistanceRatio;
  return *this;
}

void MoveByCursorReturn::StopMove() {
  Guarded([&] {
    // The followers go before the cursor they read from.
    Remove(CursorObjectRotate);
    CursorObjectRotate = {};
    Remove(CursorObjectTranslate);
    CursorObjectTranslate = {};
    Remove(MoveCursor);
    MoveCursor = {};
    MoveTweener.Kill(false);
    MoveTweener = {};
  });
}

std::shared_ptr<MoveByCursorReturn> CurveEx::MoveByCursor(engine::Node* trans, const MoveByCursorArg& arg,
                                                          Action completedCallback) {
  auto ret = engine::pool::MakeShared<MoveByCursorReturn>();
  // The guard swallows a failure, so this flag is how the code after it learns whether the block
  // ran to its end.
  bool started = false;
  Guarded([&] {
    engine::Curve& curve = engine::Ref<engine::Curve>(arg.Curve()).Require();
    engine::Node& target = engine::Ref<engine::Node>(trans).Require();
    engine::Node& host = curve.node();

    auto* cursor = host.AddComponent<engine::CurveCursor>();
    // Each component is stored in the result as soon as it exists, so that the clean-up of a
    // failed start can find it.
    ret->MoveCursor = cursor;
    auto* translate = host.AddComponent<engine::CursorPositionFollower>();
    ret->CursorObjectTranslate = translate;
    engine::CursorRotationFollower* rotate = nullptr;
    if (arg.IsRotate()) {
      rotate = host.AddComponent<engine::CursorRotationFollower>();
      ret->CursorObjectRotate = rotate;
    }
    translate->SetCursor(cursor);
    translate->SetTarget(&target);
    if (rotate) {
      rotate->SetCursor(cursor);
      rotate->SetTarget(&target);
    }
    // Must come before the tween, whose getter reads the cursor's ratio as its starting value.
    cursor->SetDistanceRatio(arg.StartDistanceRatio());

    engine::Ref<engine::CurveCursor> cursorRef(cursor);
    engine::Ref<engine::CursorPositionFollower> translateRef(translate);
    engine::Ref<engine::CursorRotationFollower> rotateRef(rotate);
    // The followers also apply on every step of the tween, so the node is at the end of the
    // curve when the completion callback runs.
    auto setter = [cursorRef, translateRef, rotateRef](float ratio) {
      cursorRef->SetDistanceRatio(ratio);
      if (auto* t = translateRef.Get()) t->Apply();
      if (auto* r = rotateRef.Get()) r->Apply();
    };
    ret->MoveTweener =
        Tweens::To<float>([cursorRef] { return cursorRef->distanceRatio(); }, setter, arg.EndDistanceRatio(),
                          arg.Duration())
            .SetTarget(static_cast<const engine::Object*>(cursor))
            .SetDelay(arg.Delay())
            .SetEase(arg.Ease())
            .OnComplete([completed = std::move(completedCallback)] { Raise(completed); })
            .OnKill([cursorRef, translateRef, rotateRef] {
              // The tween's callbacks hold references, not raw pointers, so a component that has
              // already gone is simply skipped. Removal is left to the kill callback so that the
              // cursor and followers are still there for the tween's own steps.
              Guarded([&] {
                Remove(rotateRef);
                Remove(translateRef);
                Remove(cursorRef);
              });
            });
    started = true;
  });
  if (!started) {
    // Nothing of a move that failed to start is left running on the curve.
    ret->MoveTweener.Kill(false);
    Remove(ret->CursorObjectRotate);
    Remove(ret->CursorObjectTranslate);
    Remove(ret->MoveCursor);
  }
  return ret;
}

// ---- speed moves ----

void MoveByTRSArgs::InitMathArgs(engine::CurveMath* curveMath, float startDistance, bool isRotate) {
  mCurveMath = engine::Ref<engine::CurveMath>(curveMath);
  mStartDistance = startDistance;
  mIsRotate = isRotate;
}

void MoveByTRSArgs::InitSpeedArgs(float speed, float speedGap, float fadeDuration, engine::tween::Ease fadeInEase,
                                  engine::tween::Ease fadeOutEase) {
  mSpeed = speed;
  mSpeedGap = speedGap;
  mFadeDuration = fadeDuration;
  mFadeInEase = fadeInEase;
  mFadeOutEase = fadeOutEase;
}

void MoveByTRSArgs::InitRelativeMotionArgs(engine::Node* relativeMotionBody) {
  // May be null, in which case MoveByTRS moves the node directly.
  mRelativeMotionBody = engine::Ref<engine::Node>(relativeMotionBody);
}

MoveByTRSReturn CurveEx::MoveByTRS(engine::Node* trans, const MoveByTRSArgs& args, Action startedCallback,
                                   Action stoppedCallback, Action completedCallback) {
  MoveByTRSReturn result;
  Guarded([&] {
    engine::CurveMath& math = engine::Ref<engine::CurveMath>(args.CurveMath()).Require();
    engine::Node& target = engine::Ref<engine::Node>(trans).Require();
    auto* trs = math.node().AddComponent<engine::CurveTraveller>();
    result.TRS = trs;
    trs->SetMath(&math);

    RelativeRestBehavirour* helper = nullptr;
    engine::Node* moved = &target;
    // With a relative body, the traveller moves the helper's node in place of the target.
    if (engine::Node* frame = args.RelativeMotionBody()) {
      helper = RelativeRestBehavirour::Create(&target, frame, args.IsRotate(), nullptr);
      moved = &helper->node();
    }
    trs->SetDistance(args.StartDistance());
    // The fade-in tween starts from the current speed, so it has to be 0 here.
    trs->SetSpeed(0);
    trs->SetObjectToMove(moved);
    trs->SetOverflow(engine::CurveOverflow::Stop);
    trs->SetRotate(args.IsRotate());
    // Our curve math gives exact tangents at any distance: there is no tangent cache to switch on.

    auto gearboxes = std::make_shared<Gearboxes>(args, trs, std::move(startedCallback), std::move(stoppedCallback),
                                                 std::move(completedCallback), helper);
    result.Gearboxes = gearboxes;
    // Called after construction and not from the constructor, because shared_from_this needs a
    // shared pointer that already owns the object.
    gearboxes->FadeIn();
  });
  return result;
}

CurveEx::Gearboxes::Gearboxes(const MoveByTRSArgs& args, engine::CurveTraveller* trs, Action startedCallback,
                              Action stoppedCallback, Action completedCallback, RelativeRestBehavirour* relativeRest)
    : mArgs(args), mTRS(trs), mStartedCallback(std::move(startedCallback)), mRelativeMotion(relativeRest) {
  // Both wrappers capture a plain this: they are members of the object they point to, and a shared
  // pointer would keep it alive forever. The caller's callback runs first, under its own guard, so
  // the clean-up follows even if it throws.
  mStoppedCallback = [this, caller = std::move(stoppedCallback)] {
    Raise(caller);
    OnStopped();
  };
  mTRSCompletedCallback = [this, caller = std::move(completedCallback)] {
    Raise(caller);
    OnCompleted();
  };
}

float CurveEx::Gearboxes::SlopeSpeed() const {
  engine::CurveMath& math = engine::Ref<engine::CurveMath>(mArgs.CurveMath()).Require();
  engine::Vector3 t = math.CalcTangentByDistance(mTRS.Require().distance());
  // Slope is measured from y and z alone; x plays no part.
  double n = std::sqrt(static_cast<double>(t.y) * t.y + static_cast<double>(t.z) * t.z);
  double s = n < 1e-15 ? 0.0 : -t.y / n;  // sine of the descent: 1 straight down, -1 straight up
  // At speed 5 and gap 2, a tangent of (0, −3, 4) has sine 0.6 and gives 6.2; climbing at the same
  // angle gives 3.8, and level ground 5.
  return mArgs.Speed() + mArgs.SpeedGap() * static_cast<float>(s);
}

// Raises the speed to its base value, then hands over to SpeedRoutine, which also watches for the
// end of the curve. The tween callbacks hold a shared pointer, which keeps the gearbox alive while
// they exist.
void CurveEx::Gearboxes::FadeIn() {
  Guarded([&] {
    auto self = shared_from_this();
    engine::CurveTraveller& trs = mTRS.Require();
    engine::Ref<engine::CurveTraveller> ref(&trs);
    mFadeInTweener =
        Tweens::To<float>([ref] { return ref->speed(); }, [ref](float v) { ref->SetSpeed(v); }, mArgs.Speed(),
                          mArgs.FadeDuration())
            .SetTarget(static_cast<const engine::Object*>(&trs))
            .SetEase(mArgs.FadeInEase())
            .OnStart([self] { Raise(self->mStartedCallback); })
            .OnComplete([self] {
              Guarded([&] {
                engine::CurveMath& math = engine::Ref<engine::CurveMath>(self->mArgs.CurveMath()).Require();
                self->mSpeedCoroutine = math.StartRoutine(SpeedRoutine(self));
              });
            })
            .OnKill([self] { self->mFadeInTweener = {}; });
  });
}

// Taking the shared pointer by value stores it in the coroutine, so the gearbox outlives each
// wait.
engine::Routine CurveEx::Gearboxes::SpeedRoutine(std::shared_ptr<Gearboxes> self) {
  float total = 0;
  bool ok = false;
  Guarded([&] {
    // Measured once, so a later change in the curve's length is not noticed by this routine.
    total = engine::Ref<engine::CurveMath>(self->mArgs.CurveMath()).Require().TotalLength();
    ok = true;
  });
  // A guarded lambda cannot end or suspend the coroutine around it, so results come out through ok
  // and done.
  if (!ok) co_return;
  for (;;) {
    // Starts as true so that an exception in the guarded step ends the routine instead of
    // repeating every frame.
    bool done = true;
    Guarded([&] {
      engine::CurveTraveller* trs = self->mTRS.Get();
      if (!trs) return;  // cleaned up by other means
      if (total - trs->distance() <= cEndErrorRange) {
        self->mTRSCompletedCallback();
        return;
      }
      // During a fade-out the tween owns the speed, while the routine keeps checking for the end
      // of the curve.
      if (!self->mIsFadingOut) trs->SetSpeed(self->SlopeSpeed());
      done = false;
    });
    if (done) co_return;
    co_await engine::WaitForEndOfFrame{};
  }
}

void CurveEx::Gearboxes::ImmediatelyFadeOut() {
  // A repeated call during a fade-out changes nothing.
  if (mIsFadingOut) return;
  Guarded([&] {
    auto self = shared_from_this();
    engine::CurveTraveller& trs = mTRS.Require();
    engine::Ref<engine::CurveTraveller> ref(&trs);
    mIsFadingOut = true;
    // Two tweens must not write the same speed. If the fade-in had not finished, the speed routine
    // never started, and the completion below allows for that.
    if (mFadeInTweener) mFadeInTweener.Kill(false);
    mFadeOutTweener =
        Tweens::To<float>([ref] { return ref->speed(); }, [ref](float v) { ref->SetSpeed(v); }, 0.f,
                          mArgs.FadeDuration())
            .SetTarget(static_cast<const engine::Object*>(&trs))
            .SetEase(mArgs.FadeOutEase())
            .OnComplete([self] {
              Guarded([&] {
                // Stopped before the callback, so that the routine cannot also report completion
                // after a stop.
                if (self->mSpeedCoroutine)
                  if (auto* world = engine::World::CurrentOrNull()) world->StopRoutine(self->mSpeedCoroutine);
                self->mSpeedCoroutine = {};
                self->mStoppedCallback();
              });
            })
            .OnKill([self] {
              // Clearing the flag on kill lets SpeedRoutine, if running, set the speed again and
              // allows a new fade-out.
              self->mFadeOutTweener = {};
              self->mIsFadingOut = false;
            });
  });
}

void CurveEx::Gearboxes::StopFadeOut() {
  if (mFadeOutTweener) mFadeOutTweener.Kill(false);
}

void CurveEx::Gearboxes::OnStopped() { CleanUp(); }

// Reached from inside SpeedRoutine, which then ends by itself. The fades are killed first because
// their setters write to the traveller that CleanUp removes.
void CurveEx::Gearboxes::OnCompleted() {
  if (mFadeInTweener) mFadeInTweener.Kill(false);
  StopFadeOut();
  CleanUp();
}

void CurveEx::Gearboxes::CleanUp() {
  // With the reference emptied, a routine still running finds no traveller and ends, and a second
  // clean-up has nothing to remove. The helper goes together with its node.
  Remove(mTRS);
  mTRS = {};
  if (RelativeRestBehavirour* helper = mRelativeMotion.Get()) engine::World::Current().Destroy(&helper->node());
}

}  // namespace morvik::kit
