// The kinds of tween: values, rotations, paths, shakes and punches, and the node shortcuts.
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/pool.h"
#include "engine/core/random.h"
#include "engine/tween/internal.h"

namespace engine::tween {
namespace detail {
namespace {

// NaN needs its own test because every comparison with it is false, so d < 0 alone would let it
// through into the timing.
double SafeDuration(float d) { return std::isnan(d) || d < 0 ? 0.0 : d; }

// Arithmetic per value type: start + change * k, where k is the eased progress plus, for
// incremental loops, the number of completed cycles.
template <class T>
struct ValueMath {
  static T Add(const T& a, const T& b) { return a + b; }
  static T Sub(const T& a, const T& b) { return a - b; }
  // k may pass 1. In an incremental loop with start 2 and change 3, the middle of cycle 2 has k =
  // 2.5 and gives 9.5.
  static T At(const T& start, const T& change, double k) { return start + change * static_cast<float>(k); }
};
// The general At would cut the fraction off when converting back to int: 0 to 10 at k = 0.96 would
// give 9 instead of 10.
template <>
struct ValueMath<int> {
  static int Add(int a, int b) { return a + b; }
  static int Sub(int a, int b) { return a - b; }
  // Works in double so that large ints keep their exact value, which float loses above 2^24.
  // Halves round away from zero: 0 to 5 at k = 0.5 gives 3.
  static int At(int start, int change, double k) {
    return static_cast<int>(std::lround(static_cast<double>(start) + static_cast<double>(change) * k));
  }
};
// Alpha is treated like the other channels. Nothing is clamped here, so an ease that overshoots
// hands the setter channels outside the start and end colours.
template <>
struct ValueMath<Color> {
  static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  static Color At(const Color& s, const Color& c, double k) {
    auto f = static_cast<float>(k);
    return {s.r + c.r * f, s.g + c.g * f, s.b + c.b * f, s.a + c.a * f};
  }
};

// Tween of a value that can be added and scaled. end_ holds what the caller passed, possibly an
// offset, until Startup or one of the SetFrom methods makes it absolute. change_ is computed only
// in Startup, so that must run before ApplyCycle.
template <class T>
class ValueTweener final : public Core {
 public:
  ValueTweener(Callable<T()> getter, Callable<void(T)> setter, T end, double duration)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end), duration_(duration) {}
  double CycleDuration() const override { return duration_; }

  // From(): the end value becomes the start and the current value the end.
  bool SetFromEnd() override {
    // The getter is read before anything is written, and start_ takes the old end_ before it is
    // replaced. A relative tween with current value 10 and end 3 runs from 13 to 10.
    T current = getter_();
    start_ = relative ? ValueMath<T>::Add(current, end_) : end_;
    end_ = current;
    return FromResolved();
  }
  // From(value): starts at `value`, keeps its end.
  bool SetFromValue(const void* value, const std::type_info& type) override {
    // The exact type match is what makes the cast below valid. An int offered to a float tween is
    // refused, with nothing changed.
    if (type != typeid(T)) return false;
    const T& from = *static_cast<const T*>(value);
    T current = getter_();
    // Both ends are offsets from the same current value, not from each other: with current 10,
    // from 2 and end 5, the tween runs from 12 to 15.
    start_ = relative ? ValueMath<T>::Add(current, from) : from;
    if (relative) end_ = ValueMath<T>::Add(current, end_);
    return FromResolved();
  }

 protected:
  void Startup() override {
    // After a From call both ends are already absolute, so adding the current value again would
    // apply the offset twice. Otherwise the getter is read here rather than in the constructor, so
    // the tween begins at the value held when it starts.
    if (!fromSet_) {
      start_ = getter_();
      if (relative) end_ = ValueMath<T>::Add(start_, end_);
    }
    change_ = ValueMath<T>::Sub(end_, start_);
  }
  void ApplyCycle(int cycle, double cycleTime, bool) override {
    double k = Eased(cycle, cycleTime);
    // Each finished cycle adds one whole change, so cycle 1 begins where cycle 0 ended.
    if (loopType == LoopType::Incremental) k += cycle;
    setter_(ValueMath<T>::At(start_, change_, k));
  }

 private:
  // Writes the start value at once, so the target jumps to it when From is called and not at the
  // first ApplyCycle.
  bool FromResolved() {
    fromSet_ = true;
    setter_(start_);
    return true;
  }

  Callable<T()> getter_;
  Callable<void(T)> setter_;
  T start_{}, end_{}, change_{};
  double duration_;
  bool fromSet_ = false;
};

// q and -q are the same rotation. The one with w >= 0 has a half angle of at most 90 degrees,
// hence a turn of at most 180.
Quaternion ShortestSign(Quaternion q) { return q.w < 0 ? -q : q; }

// q raised to the power e: the same axis, e times the angle (the shorter way round).
Quaternion QuatPow(Quaternion q, double e) {
  q = ShortestSign(glm::normalize(q));
  // Rounding can leave w just above 1 even after normalizing, and acos would then return NaN. No
  // lower bound is needed because ShortestSign has made w non-negative.
  float w = std::fmin(1.f, q.w);
  float s = std::sqrt(std::fmax(0.f, 1 - w * w));
  // With almost no turn the axis is undefined and the divisions below would blow up, so the result
  // is no rotation.
  if (s < 1e-6f) return math::Identity();
  Vector3 axis{q.x / s, q.y / s, q.z / s};
  // w is the cosine of half the angle. For a 90 degree turn and e = 0.5, acos gives 45 degrees,
  // doubled to 90 and scaled to 45. An e above 1 turns past q.
  return glm::angleAxis(2 * std::acos(w) * static_cast<float>(e), axis);
}

// Rotation tween whose end is either Euler angles with a mode or a quaternion. Resolve reduces
// each case to a start plus the change of one cycle, held as step_ and deltaE_, and ApplyCycle
// builds every rotation from those. Resolve therefore has to run first, from Startup or a From
// call.
class RotationTweener final : public Core {
 public:
  RotationTweener(Callable<Quaternion()> getter, Callable<void(Quaternion)> setter, Vector3 endEuler,
                  double duration, RotateMode mode)
      : getter_(std::move(getter)),
        setter_(std::move(setter)),
        mode_(mode),
        endEuler_(endEuler),
        duration_(duration) {}
  // mode_ keeps its default here; quaternion_ makes ApplyCycle take the Shortest branch whatever
  // mode_ says.
  RotationTweener(Callable<Quaternion()> getter, Callable<void(Quaternion)> setter, Quaternion endQ,
                  double duration)
      : getter_(std::move(getter)),
        setter_(std::move(setter)),
        quaternion_(true),
        endQ_(endQ),
        duration_(duration) {}
  double CycleDuration() const override { return duration_; }

  bool SetFromEnd() override {
    Quaternion current = glm::normalize(getter_());
    if (AddMode()) {
      // Start so that adding the angles ends at the current rotation.
      Quaternion back = glm::inverse(math::Euler(endEuler_));
      // The local mode multiplies the added turn on the right, so start * add = current gives
      // start = current * inverse(add). The world mode multiplies on the left, so the inverse goes
      // there too.
      Quaternion from = mode_ == RotateMode::LocalAxisAdd ? current * back : back * current;
      // The end can stay empty because Resolve returns before reading it in the two add modes.
      Resolve({from, math::EulerAngles(from)}, {});
    } else {
      Resolve(EndFor(current), {current, math::EulerAngles(current)});
    }
    return FromResolved();
  }
  bool SetFromValue(const void* value, const std::type_info& type) override {
    Quaternion current = glm::normalize(getter_());
    Rotation start;
    if (quaternion_ && type == typeid(Quaternion)) {
      Quaternion q = *static_cast<const Quaternion*>(value);
      // A relative quaternion is applied on the right, so it turns about the axes of the current
      // rotation, in the same order as EndFor.
      if (relative) q = current * q;
      start = {q, math::EulerAngles(q)};
    } else if (!quaternion_ && type == typeid(Vector3)) {
      Vector3 e = *static_cast<const Vector3*>(value);
      // Relative Euler values are added angle by angle: a current (0, 30, 0) and a value of (0,
      // 60, 0) start at (0, 90, 0).
      if (relative) e += math::EulerAngles(current);
      start = {math::Euler(e), e};
    } else {
      return false;
    }
    // The end is measured from the current rotation, not from the new start, so a relative end
    // does not move with the From value. In the add modes the end is ignored and the angles are
    // added to the new start.
    Resolve(start, EndFor(current));
    return FromResolved();
  }

 protected:
  void Startup() override {
    // A From call has already resolved start and change, and reading the current rotation again
    // would discard that start.
    if (fromSet_) return;
    Quaternion current = glm::normalize(getter_());
    Resolve({current, math::EulerAngles(current)}, EndFor(current));
  }
  void ApplyCycle(int cycle, double cycleTime, bool) override {
    double e = Eased(cycle, cycleTime);
    // Outside incremental loops k stays 0, so each cycle is built on the original start.
    int k = loopType == LoopType::Incremental ? cycle : 0;
    Quaternion q;
    switch (quaternion_ ? RotateMode::Shortest : mode_) {
      case RotateMode::Shortest:
        // Applies the fraction e of the step on top of the cycle's start. An end 270 degrees round
        // from the start is reached by turning 90 degrees the other way.
        q = Base(k, false) * QuatPow(step_, e);
        break;
      case RotateMode::EulerLerp:
        // Interpolates the angles themselves, so turns beyond 180 degrees survive: 0 to 720 makes
        // two full turns. Finished cycles simply add to the factor.
        q = math::Euler(startE_ + deltaE_ * static_cast<float>(k + e));
        break;
      case RotateMode::LocalAxisAdd:
        // The added turn is on the right, so it is about the object's own axes. The angles are
        // scaled before conversion, since a 360 degree turn held as a quaternion would show no
        // movement at all.
        q = Base(k, false) * math::Euler(deltaE_ * static_cast<float>(e));
        break;
      case RotateMode::WorldAxisAdd:
        // Multiplying on the left turns about the fixed outer axes instead, which is why Base is
        // also asked to stack its steps on the left.
        q = math::Euler(deltaE_ * static_cast<float>(e)) * Base(k, true);
        break;
    }
    setter_(glm::normalize(q));
  }

 private:
  // The angles travel beside the quaternion because they can't be recovered from it: 720 and 0
  // degrees give the same rotation.
  struct Rotation {
    Quaternion q = math::Identity();
    Vector3 euler{0, 0, 0};  // the angles it was given as (the Euler mode interpolates these)
  };
  // A quaternion end is never in an add mode, whatever mode_ holds.
  bool AddMode() const {
    return !quaternion_ && (mode_ == RotateMode::LocalAxisAdd || mode_ == RotateMode::WorldAxisAdd);
  }
  // The end rotation, absolute, for a tween whose current rotation is `current`.
  Rotation EndFor(const Quaternion& current) const {
    if (quaternion_) {
      Quaternion q = glm::normalize(relative ? current * endQ_ : endQ_);
      return {q, math::EulerAngles(q)};
    }
    Vector3 e = relative ? math::EulerAngles(current) + endEuler_ : endEuler_;
    return {math::Euler(e), e};
  }
  void Resolve(const Rotation& start, const Rotation& end) {
    startQ_ = glm::normalize(start.q);
    // The cached cycle start depends on the start and step, so it is reset whenever they are set.
    base_ = startQ_;
    baseCycle_ = 0;
    if (AddMode()) {
      deltaE_ = endEuler_;
      step_ = math::Euler(deltaE_);
      return;
    }
    startE_ = start.euler;
    deltaE_ = end.euler - start.euler;
    // This is the turn that takes start to end when multiplied on the right: start * step = end.
    // ShortestSign picks the form with the smaller angle.
    step_ = ShortestSign(glm::inverse(startQ_) * end.q);
  }
  bool FromResolved() {
    fromSet_ = true;
    setter_(startQ_);
    return true;
  }
  // Start rotation of cycle k of an incremental loop: the start turned by k whole cycles.
  Quaternion Base(int k, bool world) {
    if (k < baseCycle_) {
      base_ = startQ_;
      baseCycle_ = 0;
    }
    while (baseCycle_ < k) {
      // Normalizing at each step keeps rounding errors from growing over many cycles.
      base_ = glm::normalize(world ? step_ * base_ : base_ * step_);
      ++baseCycle_;
    }
    return base_;
  }

  Callable<Quaternion()> getter_;
  Callable<void(Quaternion)> setter_;
  RotateMode mode_ = RotateMode::Shortest;
  bool quaternion_ = false;  // the end is a rotation rather than Euler angles
  Vector3 endEuler_{0, 0, 0};
  Quaternion endQ_ = math::Identity();
  double duration_;
  bool fromSet_ = false;
  Quaternion startQ_ = math::Identity();
  Quaternion step_ = math::Identity();  // the rotation one whole cycle adds
  Vector3 startE_{0, 0, 0}, deltaE_{0, 0, 0};
  Quaternion base_ = math::Identity();
  int baseCycle_ = 0;
};

// Moves a position along a path by distance and, if a rotation setter was given, turns the target
// to face its travel. The path is built in Startup because its first point is the position read
// there.
class PathTweener final : public Core {
 public:
  PathTweener(Callable<Vector3()> getter, Callable<void(Vector3)> setter, std::vector<Vector3> waypoints,
              double duration, PathOptions options, Callable<void(Quaternion)> rotationSetter)
      : getter_(std::move(getter)),
        setter_(std::move(setter)),
        rotationSetter_(std::move(rotationSetter)),
        waypoints_(std::move(waypoints)),
        options_(options),
        duration_(duration) {}
  double CycleDuration() const override { return duration_; }

 protected:
  void Startup() override {
    Vector3 start = getter_();
    std::vector<Vector3> points{start};
    // Relative waypoints are all offsets from the start, not from the waypoint before. waypoints_
    // itself stays unchanged, so building the path again would not add the offset twice.
    for (auto& w : waypoints_) points.push_back(relative ? start + w : w);
    path_ = Path(std::move(points), options_.type, options_.resolution);
  }
  void ApplyCycle(int cycle, double cycleTime, bool) override {
    float length = path_.Length();
    // Progress is turned into distance travelled, not a waypoint index. The clamp holds
    // overshooting eases at the ends of the path.
    float d = static_cast<float>(std::clamp(Eased(cycle, cycleTime), 0.0, 1.0)) * length;
    Vector3 p = path_.PointAtDistance(d);
    Vector3 shift{0, 0, 0};
    // Each cycle is moved by the gap between the first and last points so that it continues from
    // the last one. A path from x = 0 to x = 10 is shifted by 20 in cycle 2; one that ends where
    // it began does not shift.
    if (loopType == LoopType::Incremental && !path_.points().empty())
      shift = (path_.points().back() - path_.points().front()) * static_cast<float>(cycle);
    setter_(p + shift);
    // The rotation setter is optional and a negative lookAhead turns facing off. Zero leaves it
    // on, with the small minimum used below. A path without length has no direction to face.
    if (!rotationSetter_ || options_.lookAhead < 0 || length <= 0) return;
    // Face the way of travel: ahead on the path, or back when a yoyo cycle runs backwards.
    float step = std::fmax(options_.lookAhead, 0.001f) * length * (Forward(cycle) ? 1.f : -1.f);
    Vector3 dir = path_.PointAtDistance(d + step) - p;
    // When the point ahead coincides with p, the direction is taken from the point behind. If that
    // is too close as well, the previous rotation stays. The cycle shift is left out of both
    // points because it would cancel.
    if (glm::length(dir) < 1e-5f) dir = p - path_.PointAtDistance(d - step);
    if (glm::length(dir) >= 1e-5f) rotationSetter_(math::LookRotation(dir, options_.up));
  }

 private:
  Callable<Vector3()> getter_;
  Callable<void(Vector3)> setter_;
  Callable<void(Quaternion)> rotationSetter_;
  std::vector<Vector3> waypoints_;
  PathOptions options_;
  double duration_;
  Path path_;
};

// Shake through a list of random offsets drawn once in Startup. ApplyCycle only interpolates
// between them, so each cycle replays the same shake and a given progress gives the same position.
class ShakeTweener final : public Core {
 public:
  ShakeTweener(Callable<Vector3()> getter, Callable<void(Vector3)> setter, double duration,
               Vector3 strength, ShakeOptions options)
      : getter_(std::move(getter)),
        setter_(std::move(setter)),
        duration_(duration),
        strength_(strength),
        options_(options) {
    ease = Ease::Linear;  // the fade-out is built into the offsets
  }
  double CycleDuration() const override { return duration_; }

 protected:
  void Startup() override {
    start_ = getter_();
    // Equal time slices; offsets 0 and n are the start itself. Each shake goes roughly the
    // opposite way of the last, turned by up to `randomness` degrees about every axis.
    int n = std::max(2, static_cast<int>(std::lround(std::max(0, options_.vibrato) * duration_)));
    offsets_.assign(static_cast<std::size_t>(n) + 1, Vector3{0, 0, 0});
    // An even z together with an even angle around it spreads the first direction uniformly over
    // the unit sphere.
    float z = Random::Range(-1.f, 1.f);
    float phi = Random::Range(0.f, 360.f) * math::kDeg2Rad;
    float r = std::sqrt(std::fmax(0.f, 1 - z * z));
    Vector3 dir{r * std::cos(phi), r * std::sin(phi), z};
    float spread = std::clamp(options_.randomness, 0.f, 180.f);
    for (int i = 1; i < n; ++i) {
      // With 5 slices the offsets are scaled by 0.8, 0.6, 0.4 and 0.2.
      float fade = options_.fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(n) : 1.f;
      // Strength is applied per axis, so a zero component keeps that axis still.
      offsets_[static_cast<std::size_t>(i)] = dir * strength_ * fade;
      Quaternion turn = math::Euler(Random::Range(-spread, spread), Random::Range(-spread, spread),
                                    Random::Range(-spread, spread));
      dir = math::Normalized(turn * -dir);
      // Replaces a direction that has collapsed towards zero, which would otherwise flatten the
      // remaining offsets.
      if (glm::length(dir) < 0.5f) dir = math::kUp;
    }
  }
  void ApplyCycle(int cycle, double cycleTime, bool) override {
    double e = std::clamp(Eased(cycle, cycleTime), 0.0, 1.0);
    auto n = offsets_.size() - 1;
    double s = e * static_cast<double>(n);
    // At full progress s equals n, so the index is capped at n - 1 and f becomes 1, which reads
    // the last offset without running past the array. With n = 5 and e = 0.5, s is 2.5: halfway
    // between offsets 2 and 3.
    auto i = std::min<std::size_t>(n - 1, static_cast<std::size_t>(s));
    auto f = static_cast<float>(s - static_cast<double>(i));
    Vector3 v = start_ + offsets_[i] + (offsets_[i + 1] - offsets_[i]) * f;
    // Rounds the whole position, start included, and not just the offset.
    if (options_.snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
    setter_(v);
  }

 private:
  Callable<Vector3()> getter_;
  Callable<void(Vector3)> setter_;
  double duration_;
  Vector3 strength_;
  ShakeOptions options_;
  Vector3 start_{0, 0, 0};
  std::vector<Vector3, pool::Allocator<Vector3>> offsets_;  // from the pool: made at the shake's start
};

// A punch is a decaying sine along one vector, computed directly from progress with no stored
// samples. The constructor keeps vibrato at 1 or more and elasticity within 0 to 1, which
// ApplyCycle relies on.
class PunchTweener final : public Core {
 public:
  PunchTweener(Callable<Vector3()> getter, Callable<void(Vector3)> setter, Vector3 punch,
               double duration, int vibrato, float elasticity)
      : getter_(std::move(getter)),
        setter_(std::move(setter)),
        punch_(punch),
        duration_(duration),
        vibrato_(std::max(1, vibrato)),
        elasticity_(std::clamp(elasticity, 0.f, 1.f)) {
    // Linear progress spaces the swings evenly in time.
    ease = Ease::Linear;
  }
  double CycleDuration() const override { return duration_; }

 protected:
  void Startup() override { start_ = getter_(); }
  void ApplyCycle(int cycle, double cycleTime, bool) override {
    double e = std::clamp(Eased(cycle, cycleTime), 0.0, 1.0);
    // `vibrato` half swings under a linear decay; swings back past the start are scaled by elasticity.
    double swing = std::sin(e * 3.14159265358979 * vibrato_);
    if (swing < 0) swing *= elasticity_;
    // The factor 1 - e brings the value back to the start at the end. With vibrato 4 and
    // elasticity 0.5, e = 0.125 gives 0.875 of the punch, and e = 0.375 gives -1 * 0.5 * 0.625 =
    // -0.3125 of it.
    setter_(start_ + punch_ * static_cast<float>(swing * (1 - e)));
  }

 private:
  Callable<Vector3()> getter_;
  Callable<void(Vector3)> setter_;
  Vector3 punch_;
  double duration_;
  int vibrato_;
  float elasticity_;
  Vector3 start_{0, 0, 0};
};

template <class Getter, class Setter>
bool Usable(const Getter& g, const Setter& s, const char* what) {
  if (g && s) return true;
  Log::Error(std::string("Tweens.") + what + ": a getter and a setter are required; no tween created.");
  return false;
}

}  // namespace
}  // namespace detail

using detail::Manager;

// type_identity_t keeps the getter and setter out of template deduction, so T comes from end or is
// named by the caller, and plain lambdas can convert to Callable.
template <TweenValue T>
TweenRef Tweens::To(std::type_identity_t<Callable<T()>> getter,
                    std::type_identity_t<Callable<void(T)>> setter, T end, float duration) {
  if (!detail::Usable(getter, setter, "To")) return {};
  std::shared_ptr<detail::Core> core;
  // Quaternions need their own tweener because adding and scaling their components would not turn
  // at an even rate or keep unit length.
  if constexpr (std::is_same_v<T, Quaternion>)
    core = pool::MakeShared<detail::RotationTweener>(std::move(getter), std::move(setter), end,
                                                     detail::SafeDuration(duration));
  else
    core = pool::MakeShared<detail::ValueTweener<T>>(std::move(getter), std::move(setter), end,
                                                     detail::SafeDuration(duration));
  // The manager is given the same core that the returned handle refers to, so changes made through
  // the handle reach the registered tween.
  Manager::Get().Add(core);
  return TweenRef(core);
}

// The template body exists only in this source file, so other files can link only to the types
// instantiated here. A further value type needs a line here, and a ValueMath specialization if the
// general arithmetic does not suit it.
template TweenRef Tweens::To<float>(Callable<float()>, Callable<void(float)>, float, float);
template TweenRef Tweens::To<int>(Callable<int()>, Callable<void(int)>, int, float);
template TweenRef Tweens::To<Vector2>(Callable<Vector2()>, Callable<void(Vector2)>, Vector2, float);
template TweenRef Tweens::To<Vector3>(Callable<Vector3()>, Callable<void(Vector3)>, Vector3, float);
template TweenRef Tweens::To<Vector4>(Callable<Vector4()>, Callable<void(Vector4)>, Vector4, float);
template TweenRef Tweens::To<Color>(Callable<Color()>, Callable<void(Color)>, Color, float);
template TweenRef Tweens::To<Quaternion>(Callable<Quaternion()>, Callable<void(Quaternion)>, Quaternion,
                                         float);

TweenRef Tweens::ToRotation(Callable<Quaternion()> getter, Callable<void(Quaternion)> setter,
                            Vector3 endEuler, float duration, RotateMode mode) {
  if (!detail::Usable(getter, setter, "ToRotation")) return {};
  auto core = pool::MakeShared<detail::RotationTweener>(std::move(getter), std::move(setter), endEuler,
                                                        detail::SafeDuration(duration), mode);
  Manager::Get().Add(core);
  return TweenRef(core);
}

TweenRef Tweens::ToPath(Callable<Vector3()> getter, Callable<void(Vector3)> setter,
                        std::vector<Vector3> waypoints, float duration, PathOptions options,
                        Callable<void(Quaternion)> rotationSetter) {
  if (!detail::Usable(getter, setter, "ToPath")) return {};
  auto core =
      pool::MakeShared<detail::PathTweener>(std::move(getter), std::move(setter), std::move(waypoints),
                                            detail::SafeDuration(duration), options, std::move(rotationSetter));
  Manager::Get().Add(core);
  return TweenRef(core);
}

TweenRef Tweens::Shake(Callable<Vector3()> getter, Callable<void(Vector3)> setter, float duration,
                       Vector3 strength, ShakeOptions options) {
  if (!detail::Usable(getter, setter, "Shake")) return {};
  auto core = pool::MakeShared<detail::ShakeTweener>(std::move(getter), std::move(setter),
                                                     detail::SafeDuration(duration), strength, options);
  Manager::Get().Add(core);
  return TweenRef(core);
}

TweenRef Tweens::Punch(Callable<Vector3()> getter, Callable<void(Vector3)> setter, Vector3 punch,
                       float duration, int vibrato, float elasticity) {
  if (!detail::Usable(getter, setter, "Punch")) return {};
  auto core = pool::MakeShared<detail::PunchTweener>(std::move(getter), std::move(setter), punch,
                                                     detail::SafeDuration(duration), vibrato, elasticity);
  Manager::Get().Add(core);
  return TweenRef(core);
}

// ---------------------------------------------------------------------------------------------
// Node shortcuts. The lambdas hold the raw node: the tween checks that its target is alive
// before every call, so they never run after the node is destroyed.

namespace {
// Tweens one component of the position, with axis 0, 1 or 2 for x, y or z.
TweenRef MoveAxis(Node& node, float to, float duration, int axis, bool local) {
  Node* n = &node;
  return Tweens::To<float>([n, axis, local] { return (local ? n->localPosition() : n->position())[axis]; },
                           [n, axis, local](float v) {
                             // The position is read afresh on each call and only one component
                             // replaced, so tweens on other axes can run at the same time without
                             // undoing each other.
                             Vector3 p = local ? n->localPosition() : n->position();
                             p[axis] = v;
                             if (local)
                               n->SetLocalPosition(p);
                             else
                               n->SetPosition(p);
                           },
                           to, duration)
      .SetTarget(n);
}

TweenRef ScaleAxis(Node& node, float to, float duration, int axis) {
  Node* n = &node;
  return Tweens::To<float>([n, axis] { return n->localScale()[axis]; },
                           [n, axis](float v) {
                             // Read again on each call for the same reason as in MoveAxis: the
                             // other two components may be changing.
                             Vector3 s = n->localScale();
                             s[axis] = v;
                             n->SetLocalScale(s);
                           },
                           to, duration)
      .SetTarget(n);
}
}  // namespace

TweenRef DoMove(Node& node, Vector3 to, float duration) {
  Node* n = &node;
  return Tweens::To<Vector3>([n] { return n->position(); }, [n](Vector3 v) { n->SetPosition(v); }, to, duration)
      .SetTarget(n);
}
TweenRef DoMoveX(Node& node, float to, float duration) { return MoveAxis(node, to, duration, 0, false); }
TweenRef DoMoveY(Node& node, float to, float duration) { return MoveAxis(node, to, duration, 1, false); }
TweenRef DoMoveZ(Node& node, float to, float duration) { return MoveAxis(node, to, duration, 2, false); }

TweenRef DoLocalMove(Node& node, Vector3 to, float duration) {
  Node* n = &node;
  return Tweens::To<Vector3>([n] { return n->localPosition(); }, [n](Vector3 v) { n->SetLocalPosition(v); }, to,
                             duration)
      .SetTarget(n);
}
TweenRef DoLocalMoveX(Node& node, float to, float duration) { return MoveAxis(node, to, duration, 0, true); }
TweenRef DoLocalMoveY(Node& node, float to, float duration) { return MoveAxis(node, to, duration, 1, true); }
TweenRef DoLocalMoveZ(Node& node, float to, float duration) { return MoveAxis(node, to, duration, 2, true); }

TweenRef DoRotate(Node& node, Vector3 euler, float duration, RotateMode mode) {
  Node* n = &node;
  return Tweens::ToRotation([n] { return n->rotation(); }, [n](Quaternion q) { n->SetRotation(q); }, euler,
                            duration, mode)
      .SetTarget(n);
}
TweenRef DoLocalRotate(Node& node, Vector3 euler, float duration, RotateMode mode) {
  Node* n = &node;
  return Tweens::ToRotation([n] { return n->localRotation(); }, [n](Quaternion q) { n->SetLocalRotation(q); },
                            euler, duration, mode)
      .SetTarget(n);
}
// Goes through To<Quaternion>, which makes a RotationTweener in its quaternion form, so it takes
// the shorter way round and has no mode to choose.
TweenRef DoRotateQuaternion(Node& node, Quaternion to, float duration) {
  Node* n = &node;
  return Tweens::To<Quaternion>([n] { return n->rotation(); }, [n](Quaternion q) { n->SetRotation(q); }, to,
                                duration)
      .SetTarget(n);
}
TweenRef DoLocalRotateQuaternion(Node& node, Quaternion to, float duration) {
  Node* n = &node;
  return Tweens::To<Quaternion>([n] { return n->localRotation(); }, [n](Quaternion q) { n->SetLocalRotation(q); },
                                to, duration)
      .SetTarget(n);
}

TweenRef DoScale(Node& node, float to, float duration) { return DoScale(node, Vector3{to, to, to}, duration); }
TweenRef DoScale(Node& node, Vector3 to, float duration) {
  Node* n = &node;
  return Tweens::To<Vector3>([n] { return n->localScale(); }, [n](Vector3 v) { n->SetLocalScale(v); }, to,
                             duration)
      .SetTarget(n);
}
TweenRef DoScaleX(Node& node, float to, float duration) { return ScaleAxis(node, to, duration, 0); }
TweenRef DoScaleY(Node& node, float to, float duration) { return ScaleAxis(node, to, duration, 1); }
TweenRef DoScaleZ(Node& node, float to, float duration) { return ScaleAxis(node, to, duration, 2); }

// A rotation setter is always passed, so options.lookAhead alone decides whether the node turns
// along the path.
TweenRef DoPath(Node& node, std::vector<Vector3> waypoints, float duration, PathOptions options) {
  Node* n = &node;
  return Tweens::ToPath([n] { return n->position(); }, [n](Vector3 v) { n->SetPosition(v); }, std::move(waypoints),
                        duration, options, [n](Quaternion q) { n->SetRotation(q); })
      .SetTarget(n);
}
// Position and facing both use the local setters, so waypoints and direction are taken in the
// parent's space.
TweenRef DoLocalPath(Node& node, std::vector<Vector3> waypoints, float duration, PathOptions options) {
  Node* n = &node;
  return Tweens::ToPath([n] { return n->localPosition(); }, [n](Vector3 v) { n->SetLocalPosition(v); },
                        std::move(waypoints), duration, options, [n](Quaternion q) { n->SetLocalRotation(q); })
      .SetTarget(n);
}

TweenRef DoShakePosition(Node& node, float duration, float strength, ShakeOptions options) {
  return DoShakePosition(node, duration, Vector3{strength, strength, strength}, options);
}
// Shakes the local position, so a moving parent still carries the node along during the shake.
TweenRef DoShakePosition(Node& node, float duration, Vector3 strength, ShakeOptions options) {
  Node* n = &node;
  return Tweens::Shake([n] { return n->localPosition(); }, [n](Vector3 v) { n->SetLocalPosition(v); }, duration,
                       strength, options)
      .SetTarget(n);
}
TweenRef DoShakeScale(Node& node, float duration, float strength, ShakeOptions options) {
  return DoShakeScale(node, duration, Vector3{strength, strength, strength}, options);
}
TweenRef DoShakeScale(Node& node, float duration, Vector3 strength, ShakeOptions options) {
  Node* n = &node;
  return Tweens::Shake([n] { return n->localScale(); }, [n](Vector3 v) { n->SetLocalScale(v); }, duration,
                       strength, options)
      .SetTarget(n);
}
// The punch is added to the local scale, not multiplied: a component of 0.2 on a scale of 1 swings
// towards 1.2.
TweenRef DoPunchScale(Node& node, Vector3 punch, float duration, int vibrato, float elasticity) {
  Node* n = &node;
  return Tweens::Punch([n] { return n->localScale(); }, [n](Vector3 v) { n->SetLocalScale(v); }, punch, duration,
                       vibrato, elasticity)
      .SetTarget(n);
}

}  // namespace engine::tween
