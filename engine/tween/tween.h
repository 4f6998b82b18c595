// Tweens: values driven over time through a getter and a setter, node shortcuts (move, rotate,
// scale, paths, shakes), sequences, delayed calls, kill by target or id and a global time scale.
// Owner: the tween system owns every live tween, and a sequence owns the tweens nested in it.
// TweenRef and SequenceRef are weak handles: they read as inactive once the tween is killed, and
// every call on a dead handle does nothing.
//
// Timing: tweens advance once per frame in the World's tween phase (installed on first use), by
// Time::deltaTime() (so engine time scale 0 freezes them) or, with SetUpdate(true), by
// Time::unscaledDeltaTime(); Tweens::TimeScale() multiplies both. All times are seconds.
// A tween reads its start value when it starts (after its delay), not when it is created.
// A tween whose target (or link) is an engine Object dies silently, without callbacks, once that
// object is destroyed; its getter and setter are never called again.
#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/callable.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/path.h"

namespace engine {
class Node;
}

namespace engine::tween {

enum class LoopType {
  Restart,      // each cycle starts again from the start value
  Yoyo,         // every second cycle runs backwards
  Incremental,  // each cycle continues from where the last one ended
};

enum class RotateMode {
  Shortest,      // to the target rotation the shortest way
  EulerLerp,     // interpolates the Euler angles themselves (0 -> 720 turns twice)
  LocalAxisAdd,  // adds the given Euler angles about the node's own axes
  WorldAxisAdd,  // adds the given Euler angles about the parent's axes
};

struct PathOptions {
  PathType type = PathType::CatmullRom;
  int resolution = 10;     // samples per segment for measuring curved segments
  float lookAhead = -1;    // >= 0: turn the node to face this fraction of the path ahead
  Vector3 up = math::kUp;  // up direction while facing along the path
};

struct ShakeOptions {
  int vibrato = 10;       // shakes per second
  float randomness = 90;  // degrees each shake may turn away from the reverse of the previous one
  bool fadeOut = true;    // strength falls to 0 over the duration
  bool snapping = false;  // round shaken positions to whole units
};

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vector2> ||
    std::same_as<T, Vector3> || std::same_as<T, Vector4> || std::same_as<T, Color> || std::same_as<T, Quaternion>;

namespace detail {
class Core;
// What the handles forward to; every operation ignores an expired or killed tween.
struct Ops {
  using CorePtr = std::weak_ptr<Core>;
  static bool IsActive(const CorePtr& c);
  static bool IsPlaying(const CorePtr& c);
  static bool IsComplete(const CorePtr& c);
  static bool IsNested(const CorePtr& c);
  static double Elapsed(const CorePtr& c, bool includeLoops);
  static double Duration(const CorePtr& c, bool includeLoops);
  static int CompletedLoops(const CorePtr& c);
  static void SetEase(const CorePtr& c, Ease e);
  static void SetEase(const CorePtr& c, Ease e, float overshootOrAmplitude, float period);
  static void SetEase(const CorePtr& c, EaseFunction fn);
  static void SetDelay(const CorePtr& c, float seconds);
  static void SetLoops(const CorePtr& c, int loops, LoopType type);
  static void SetRelative(const CorePtr& c, bool relative);
  static void SetUpdate(const CorePtr& c, bool ignoreTimeScale);
  static void SetAutoKill(const CorePtr& c, bool autoKill);
  static void SetTarget(const CorePtr& c, const void* target);
  static void SetTarget(const CorePtr& c, const Object* target);
  static void SetLink(const CorePtr& c, const Object* owner);
  static void SetId(const CorePtr& c, std::string id);
  static void SetId(const CorePtr& c, int id);
  static void From(const CorePtr& c);
  static void FromValue(const CorePtr& c, const void* value, const std::type_info& type);
  static void OnStart(const CorePtr& c, Callable<void()> fn);
  static void OnUpdate(const CorePtr& c, Callable<void()> fn);
  static void OnComplete(const CorePtr& c, Callable<void()> fn);
  static void OnKill(const CorePtr& c, Callable<void()> fn);
  static void Kill(const CorePtr& c, bool complete);
  static void Complete(const CorePtr& c);
  static void Pause(const CorePtr& c);
  static void Play(const CorePtr& c);
  static void Restart(const CorePtr& c, bool includeDelay);
  static void Rewind(const CorePtr& c, bool includeDelay);
  static void Goto(const CorePtr& c, double position, bool andPlay);
  static void Append(const CorePtr& seq, const CorePtr& t);
  static void Insert(const CorePtr& seq, double time, const CorePtr& t);
  static void Join(const CorePtr& seq, const CorePtr& t);
  static void AppendInterval(const CorePtr& seq, double seconds);
  static void PrependInterval(const CorePtr& seq, double seconds);
  static void InsertCallback(const CorePtr& seq, double time, Callable<void()> fn);
  static void AppendCallback(const CorePtr& seq, Callable<void()> fn);
};
}  // namespace detail

// Common handle operations; the fluent setters return a copy of the handle of the same kind.
template <class Self>
class BasicTween {
 public:
  // Live: not killed (a completed tween kept by SetAutoKill(false) is still active).
  bool IsActive() const { return detail::Ops::IsActive(core_); }
  explicit operator bool() const { return IsActive(); }
  bool IsPlaying() const { return detail::Ops::IsPlaying(core_); }
  bool IsComplete() const { return detail::Ops::IsComplete(core_); }
  bool IsNested() const { return detail::Ops::IsNested(core_); }
  // Seconds played, delay excluded; without loops, seconds into the current cycle.
  double Elapsed(bool includeLoops = true) const { return detail::Ops::Elapsed(core_, includeLoops); }
  // Seconds of one cycle, or of all cycles (infinity for endless loops); delay excluded.
  double Duration(bool includeLoops = true) const { return detail::Ops::Duration(core_, includeLoops); }
  int CompletedLoops() const { return detail::Ops::CompletedLoops(core_); }
  bool SameAs(const BasicTween& other) const {
    return !core_.owner_before(other.core_) && !other.core_.owner_before(core_);
  }

  Self SetEase(Ease e) const {
    detail::Ops::SetEase(core_, e);
    return self();
  }
  Self SetEase(Ease e, float overshootOrAmplitude, float period = kDefaultPeriod) const {
    detail::Ops::SetEase(core_, e, overshootOrAmplitude, period);
    return self();
  }
  Self SetEase(EaseFunction fn) const {
    detail::Ops::SetEase(core_, std::move(fn));
    return self();
  }
  // Seconds before the first cycle (not repeated between loops).
  Self SetDelay(float seconds) const {
    detail::Ops::SetDelay(core_, seconds);
    return self();
  }
  // `loops`: number of cycles, -1 for endless (0 counts as 1).
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const {
    detail::Ops::SetLoops(core_, loops, type);
    return self();
  }
  // The end value is an offset from the start value.
  Self SetRelative(bool relative = true) const {
    detail::Ops::SetRelative(core_, relative);
    return self();
  }
  Self SetUpdate(bool ignoreTimeScale) const {
    detail::Ops::SetUpdate(core_, ignoreTimeScale);
    return self();
  }
  // Off: a completed tween stays alive (and can be restarted) until killed.
  Self SetAutoKill(bool autoKill = true) const {
    detail::Ops::SetAutoKill(core_, autoKill);
    return self();
  }
  Self SetTarget(const Object* target) const {
    detail::Ops::SetTarget(core_, target);
    return self();
  }
  Self SetTarget(const void* target) const {
    detail::Ops::SetTarget(core_, target);
    return self();
  }
  // The tween dies silently with `owner` (for callbacks that reach into it); not a kill target.
  Self SetLink(const Object* owner) const {
    detail::Ops::SetLink(core_, owner);
    return self();
  }
  Self SetId(std::string id) const {
    detail::Ops::SetId(core_, std::move(id));
    return self();
  }
  Self SetId(int id) const {
    detail::Ops::SetId(core_, id);
    return self();
  }
  // Plays from the given end value to the current value, which becomes the end (the start value
  // is set at once). With SetRelative before it, the end value is an offset from the current one.
  Self From() const {
    detail::Ops::From(core_);
    return self();
  }
  // Plays from `value` to the given end value (`value` is set at once). With SetRelative before it,
  // both are offsets from the current value.
  template <TweenValue T>
  Self From(T value) const {
    detail::Ops::FromValue(core_, &value, typeid(T));
    return self();
  }
  // Callbacks replace any earlier one of the same kind. OnStart: once, when the tween first starts
  // (after its delay). OnUpdate: after every change. OnComplete: when the last cycle ends.
  // OnKill: when the tween is killed, by a call or by completion with automatic disposal.
  Self OnStart(Callable<void()> fn) const {
    detail::Ops::OnStart(core_, std::move(fn));
    return self();
  }
  Self OnUpdate(Callable<void()> fn) const {
    detail::Ops::OnUpdate(core_, std::move(fn));
    return self();
  }
  Self OnComplete(Callable<void()> fn) const {
    detail::Ops::OnComplete(core_, std::move(fn));
    return self();
  }
  Self OnKill(Callable<void()> fn) const {
    detail::Ops::OnKill(core_, std::move(fn));
    return self();
  }

  // Control. Nested tweens follow their sequence and ignore these.
  // Kill(false): stops where it is, no OnComplete. Kill(true): completes first.
  void Kill(bool complete = false) const { detail::Ops::Kill(core_, complete); }
  // Jumps to the end of the last cycle (an endless tween ends after its current cycle).
  void Complete() const { detail::Ops::Complete(core_); }
  void Pause() const { detail::Ops::Pause(core_); }
  void Play() const { detail::Ops::Play(core_); }
  // Back to the start values and playing, its delay again first unless told otherwise.
  void Restart(bool includeDelay = true) const { detail::Ops::Restart(core_, includeDelay); }
  // Back to the start values, paused.
  void Rewind(bool includeDelay = true) const { detail::Ops::Rewind(core_, includeDelay); }
  // Jumps to `position` seconds (delay excluded, loops included) without inserted callbacks.
  void Goto(double position, bool andPlay = false) const { detail::Ops::Goto(core_, position, andPlay); }

 protected:
  BasicTween() = default;
  explicit BasicTween(std::weak_ptr<detail::Core> core) : core_(std::move(core)) {}
  const Self& self() const { return static_cast<const Self&>(*this); }
  template <class>
  friend class BasicTween;
  friend class Tweens;
  friend class TweenRef;
  friend class SequenceRef;
  std::weak_ptr<detail::Core> core_;
};

class TweenRef : public BasicTween<TweenRef> {
 public:
  TweenRef() = default;
  template <class S>
  TweenRef(const BasicTween<S>& other) : BasicTween<TweenRef>(other.core_) {}

 private:
  friend class Tweens;
  template <class>
  friend class BasicTween;
  explicit TweenRef(std::weak_ptr<detail::Core> core) : BasicTween<TweenRef>(std::move(core)) {}
};

// A timeline of tweens and callbacks. Build it before it starts playing: additions after its first
// update are refused. Nested tweens play at their place in the timeline with their own delay,
// ease and (finite) loops.
class SequenceRef : public BasicTween<SequenceRef> {
 public:
  SequenceRef() = default;

  // Adds `t` at the current end of the sequence.
  SequenceRef Append(const TweenRef& t) const {
    detail::Ops::Append(core_, t.core_);
    return *this;
  }
  // Adds `t` at `time` seconds, overlapping whatever is there.
  SequenceRef Insert(float time, const TweenRef& t) const {
    detail::Ops::Insert(core_, time, t.core_);
    return *this;
  }
  // Adds `t` at the start time of the tween added last.
  SequenceRef Join(const TweenRef& t) const {
    detail::Ops::Join(core_, t.core_);
    return *this;
  }
  SequenceRef AppendInterval(float seconds) const {
    detail::Ops::AppendInterval(core_, seconds);
    return *this;
  }
  // Shifts everything later by `seconds`.
  SequenceRef PrependInterval(float seconds) const {
    detail::Ops::PrependInterval(core_, seconds);
    return *this;
  }
  // Calls `fn` when the sequence reaches `time` (the first update at or past it).
  SequenceRef InsertCallback(float time, Callable<void()> fn) const {
    detail::Ops::InsertCallback(core_, time, std::move(fn));
    return *this;
  }
  SequenceRef AppendCallback(Callable<void()> fn) const {
    detail::Ops::AppendCallback(core_, std::move(fn));
    return *this;
  }

 private:
  friend class Tweens;
  explicit SequenceRef(std::weak_ptr<detail::Core> core) : BasicTween<SequenceRef>(std::move(core)) {}
};

class Tweens {
 public:
  // A tween of any value through a getter and a setter. T is taken from `end`.
  template <TweenValue T>
  static TweenRef To(std::type_identity_t<Callable<T()>> getter,
                     std::type_identity_t<Callable<void(T)>> setter, T end, float duration);
  // A rotation through a getter and a setter of a quaternion, to Euler angles in degrees.
  static TweenRef ToRotation(Callable<Quaternion()> getter, Callable<void(Quaternion)> setter,
                             Vector3 endEuler, float duration, RotateMode mode = RotateMode::Shortest);
  // A position along a path starting at the current value; `rotationSetter` (optional) receives
  // the facing when options.lookAhead >= 0.
  static TweenRef ToPath(Callable<Vector3()> getter, Callable<void(Vector3)> setter,
                         std::vector<Vector3> waypoints, float duration, PathOptions options = {},
                         Callable<void(Quaternion)> rotationSetter = nullptr);
  // Shakes a vector value around its start and back to it.
  static TweenRef Shake(Callable<Vector3()> getter, Callable<void(Vector3)> setter, float duration,
                        Vector3 strength, ShakeOptions options = {});
  // Swings a vector value towards start + punch and back, decaying.
  static TweenRef Punch(Callable<Vector3()> getter, Callable<void(Vector3)> setter, Vector3 punch,
                        float duration, int vibrato = 10, float elasticity = 1);
  static SequenceRef Sequence();
  // Calls `fn` after `seconds` (the first update at or past it). Kill it to cancel.
  static TweenRef DelayedCall(float seconds, Callable<void()> fn, bool ignoreTimeScale = true);

  // Each returns how many tweens it killed.
  static int Kill(const std::string& id, bool complete = false);
  static int Kill(int id, bool complete = false);
  static int KillTarget(const Object* target, bool complete = false);
  static int KillTarget(const void* target, bool complete = false);
  static int KillAll(bool complete = false);
  // A live, playing, unfinished tween has this target.
  static bool IsTweening(const Object* target);
  static bool IsTweening(const void* target);
  // Live tweens, nested ones not counted.
  static int ActiveCount();

  // Global time scale, 1 at start; multiplies scaled and unscaled tweens alike. Negative or NaN
  // values are refused.
  static float TimeScale();
  static void SetTimeScale(float scale);
  // The ease new tweens get (OutQuad unless changed); sequences start Linear.
  static Ease DefaultEase();
  static void SetDefaultEase(Ease ease);

  // Advances every tween by these seconds (times the global scale), as the frame hook does; for
  // runs without a World (benchmarks, tools). Ignored when called from inside an update.
  static void ManualUpdate(float dt, float unscaledDt);
};

// Node shortcuts. Each tween's target is the node (so it dies with it and KillTarget(&node) finds it).
TweenRef DoMove(Node& node, Vector3 to, float duration);
TweenRef DoMoveX(Node& node, float to, float duration);
TweenRef DoMoveY(Node& node, float to, float duration);
TweenRef DoMoveZ(Node& node, float to, float duration);
TweenRef DoLocalMove(Node& node, Vector3 to, float duration);
TweenRef DoLocalMoveX(Node& node, float to, float duration);
TweenRef DoLocalMoveY(Node& node, float to, float duration);
TweenRef DoLocalMoveZ(Node& node, float to, float duration);
// Euler angles in degrees.
TweenRef DoRotate(Node& node, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
TweenRef DoLocalRotate(Node& node, Vector3 euler, float duration, RotateMode mode = RotateMode::Shortest);
TweenRef DoRotateQuaternion(Node& node, Quaternion to, float duration);
TweenRef DoLocalRotateQuaternion(Node& node, Quaternion to, float duration);
// Local scale.
TweenRef DoScale(Node& node, float to, float duration);
TweenRef DoScale(Node& node, Vector3 to, float duration);
TweenRef DoScaleX(Node& node, float to, float duration);
TweenRef DoScaleY(Node& node, float to, float duration);
TweenRef DoScaleZ(Node& node, float to, float duration);
// Paths from the current position through the waypoints (world or local space).
TweenRef DoPath(Node& node, std::vector<Vector3> waypoints, float duration, PathOptions options = {});
TweenRef DoLocalPath(Node& node, std::vector<Vector3> waypoints, float duration, PathOptions options = {});
// Shakes of the local position and local scale; back at the start value when done.
TweenRef DoShakePosition(Node& node, float duration, float strength, ShakeOptions options = {});
TweenRef DoShakePosition(Node& node, float duration, Vector3 strength, ShakeOptions options = {});
TweenRef DoShakeScale(Node& node, float duration, float strength, ShakeOptions options = {});
TweenRef DoShakeScale(Node& node, float duration, Vector3 strength, ShakeOptions options = {});
TweenRef DoPunchScale(Node& node, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

}  // namespace engine::tween
