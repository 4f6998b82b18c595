// Internals of the tween system: the tween core every kind derives from, sequences and the
// manager that updates the live tweens. Owner: the manager owns root tweens (shared), a sequence
// owns its nested tweens; handles hold weak pointers only. Include from engine/tween only.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/pool.h"

#include "engine/tween/tween.h"

namespace engine::tween::detail {

// Slack for comparisons of accumulated frame times (float frame deltas summed in doubles).
inline constexpr double kTimeEpsilon = 1e-6;
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

using Callback = std::shared_ptr<const Callable<void()>>;

class SequenceCore;

class Core : public std::enable_shared_from_this<Core> {
 public:
  Core();
  virtual ~Core() = default;
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  virtual bool IsSequence() const { return false; }
  // Seconds of one cycle.
  virtual double CycleDuration() const = 0;
  // From(): swap the end value with the current one (tweens of values only).
  virtual bool SetFromEnd() { return false; }
  virtual bool SetFromValue(const void* /*value*/, const std::type_info& /*type*/) { return false; }

  double FullDuration() const;  // all cycles, delay excluded; infinity for endless loops
  // FullDuration for a cycle of `cd` seconds (the kind's duration, read once by the caller).
  double FullDurationOf(double cd) const {
    if (!(cd > 0)) return 0;
    if (loops < 0) return kInfinity;
    return cd * std::max(1, loops);
  }
  double TotalDuration() const { return delay + FullDuration(); }
  double EaseAt(double x) const;  // eased progress of a fraction of the cycle

  // Shows the tween at `time` seconds from its beginning (delay included). `jump`: a seek, so
  // callbacks inserted in sequences are not called.
  void Render(double time, bool jump);
  void Complete(bool withCallbacks);
  void Kill(bool complete);
  // Killed flag on this tween and everything nested; OnKill callbacks only when `callbacks`.
  void Terminate(bool callbacks);
  // Back to the start values; `includeDelay` plays the delay again.
  void Reset(bool includeDelay, bool play);
  void Goto(double position, bool play);
  bool TargetGone() const;
  bool HasTarget(const void* t) const { return target == t; }
  Core* Root();

  // Settings.
  double delay = 0;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease;
  float easeShape = kDefaultOvershoot;  // overshoot (Back) or amplitude (Elastic)
  float easePeriod = kDefaultPeriod;
  EaseFunction easeFn;
  bool autoKill = true;
  bool ignoreTimeScale = false;
  bool relative = false;
  const void* target = nullptr;
  std::shared_ptr<ObjectSlot> targetSlot, linkSlot;
  std::variant<std::monostate, int, std::string> id;
  Callback onStart, onUpdate, onComplete, onKill;

  // State.
  SequenceCore* parent = nullptr;
  double time = 0;      // seconds from the beginning, delay included
  double position = 0;  // seconds played, delay excluded
  int completedLoops = 0;
  bool playing = true;
  bool started = false;  // start values read (after the delay)
  bool complete = false;
  bool killed = false;
  // Bumped on the root by every seek (Complete, Goto, Restart, Rewind), so an update interrupted by
  // a callback that seeks its own tween stops instead of carrying on with stale times.
  uint32_t epoch = 0;

 protected:
  // Reads the start values.
  virtual void Startup() = 0;
  // Shows cycle `cycle` at `cycleTime` seconds into it (not yet mirrored for yoyo cycles).
  virtual void ApplyCycle(int cycle, double cycleTime, bool jump) = 0;
  // Back to the start values (the tween has started).
  virtual void ApplyStart() { ApplyCycle(0, 0, true); }
  // Forward in time within this cycle (false for the backward cycles of a yoyo loop).
  bool Forward(int cycle) const { return loopType != LoopType::Yoyo || cycle % 2 == 0; }
  // Eased progress (0 to 1, beyond for overshooting eases) at `cycleTime` into cycle `cycle`.
  double Eased(int cycle, double cycleTime) const;
  // Runs `fn`; on an exception logs it and kills this tween silently. False when it threw.
  template <class F>
  bool Guard(const char* what, F&& fn);
  void Fire(const Callback& cb);
  // The root's epoch before a step, so that the step can tell whether a callback sought the
  // tween meanwhile. The root is found once: it stays the same throughout, since a tween that
  // has started (as every tween is up the chain from one that renders) is never nested.
  struct Mark {
    const Core* root;
    uint32_t epoch;
  };
  Mark Epoch() {
    const Core* r = Root();
    return {r, r->epoch};
  }
  bool Interrupted(const Mark& since) const { return killed || since.root->epoch != since.epoch; }

  friend class SequenceCore;
};

// A timeline of nested tweens and callbacks.
class SequenceCore final : public Core {
 public:
  SequenceCore();
  bool IsSequence() const override { return true; }
  double CycleDuration() const override { return duration_; }

  bool CanAdd(const std::shared_ptr<Core>& t, const char* what) const;
  void Add(double at, std::shared_ptr<Core> t);
  void Append(std::shared_ptr<Core> t) { Add(duration_, std::move(t)); }
  void Join(std::shared_ptr<Core> t) { Add(lastTweenTime_, std::move(t)); }
  void AddInterval(double seconds) { duration_ += std::max(0.0, seconds); }
  void Prepend(double seconds);
  void AddCallback(double at, Callable<void()> fn);
  // Built once it has started, or once it sits in another sequence (which has measured it).
  bool Locked() const { return started || parent != nullptr; }
  void TerminateChildren(bool callbacks);

 protected:
  void Startup() override {}
  void ApplyCycle(int cycle, double cycleTime, bool jump) override;
  void ApplyStart() override;

 private:
  struct Item {
    double at = 0;
    std::shared_ptr<Core> tween;  // or
    Callback callback;
  };
  // Moves the timeline from `from` to `to` (seconds of the cycle): nested tweens follow, and
  // callbacks whose time lies in between are called unless `jump`.
  void Move(double from, double to, bool jump);
  void RenderChild(Core& child, double at, double st, bool jump);
  void RewindChildren();

  std::vector<Item, pool::Allocator<Item>> items_;  // sequences are made per effect
  double duration_ = 0;
  double lastTweenTime_ = 0;
  int lastCycle_ = -1;    // cycle shown last, -1 before the first
  double lastTime_ = -1;  // timeline seconds shown last within lastCycle_
};

class Manager {
 public:
  static Manager& Get();
  // Registers a new root tween and installs the frame hook on the current World.
  void Add(const std::shared_ptr<Core>& t);
  void Update(double scaledDt, double unscaledDt);
  void Reset();
  void EnsureReset();
  // Live root tweens, in creation order (a copy: callbacks may change the list).
  using CoreList = std::vector<std::shared_ptr<Core>, pool::Allocator<std::shared_ptr<Core>>>;
  CoreList Live() const;

  float timeScale = 1;
  Ease defaultEase = Ease::OutQuad;

 private:
  void Compact();
  std::vector<std::shared_ptr<Core>, pool::Allocator<std::shared_ptr<Core>>> roots_;  // from the pool: grows in play
  std::size_t compactedSize_ = 0;
  bool updating_ = false;
  bool resetRegistered_ = false;
};

}  // namespace engine::tween::detail
