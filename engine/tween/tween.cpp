/*
 * Runs the tweens. Each frame the Manager moves its root tweens forward through Core::Render,
 * which turns time into a cycle and a place within it and lets the derived kind show that in
 * ApplyCycle. A SequenceCore does so by moving a timeline that renders its nested tweens, which
 * the Manager therefore skips. Callbacks may kill or seek a tween in mid-step, so steps compare
 * the root's epoch before and after calling out and stop if it changed. Killing only sets a flag;
 * Compact drops flagged tweens later. Ops serves the public handles and ignores tweens that are
 * dead.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/failure.h"
#include "engine/core/pool.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/internal.h"

namespace engine::tween {
namespace detail {

// ---------------------------------------------------------------------------------------------
// Core

Core::Core() : ease(Manager::Get().defaultEase) {}

double Core::FullDuration() const { return FullDurationOf(CycleDuration()); }

// A custom function wins over the enum curve, so setting an enum ease has to clear it.
double Core::EaseAt(double x) const {
  auto t = static_cast<float>(x);
  if (easeFn) return easeFn(t);
  return Evaluate(ease, t, easeShape, easePeriod);
}

double Core::Eased(int cycle, double cycleTime) const {
  double cd = CycleDuration();
  bool fwd = Forward(cycle);
  // A cycle without length shows its far side at once: the end going forward, the start going
  // backward.
  if (!(cd > 0)) return fwd ? 1 : 0;
  // In a 2 second backward cycle, cycleTime 0.5 gives x = 1.5 and so a fraction of 0.75.
  double x = fwd ? cycleTime : cd - cycleTime;
  return EaseAt(std::clamp(x / cd, 0.0, 1.0));
}

Core* Core::Root() {
  Core* c = this;
  while (c->parent) c = c->parent;
  return c;
}

// An empty slot means that no object is tied to the tween, which does not count as gone.
bool Core::TargetGone() const {
  auto gone = [](const std::shared_ptr<ObjectSlot>& s) { return s && (!s->object || !s->object->Alive()); };
  return gone(targetSlot) || gone(linkSlot);
}

void Core::Fire(const Callback& cb) {
  if (!cb || !*cb) return;
  Callback keep = cb;  // the callback may replace itself
  // The result is ignored, so a failing callback does not stop the tween, unlike a failure inside
  // Core::Guard.
  engine::Guard(engine::reporters::ToLog{"Tween callback failed: "}, [&] { (*keep)(); });
}

template <class F>
bool Core::Guard(const char* what, F&& fn) {
  auto prefix = [what] { return std::string("Tween ") + what + " failed, the tween is stopped: "; };
  if (engine::Guard(engine::reporters::ToLogAs{prefix}, std::forward<F>(fn))) return true;
  Terminate(false);
  return false;
}

void Core::Render(double t, bool jump) {
  if (killed) return;
  if (TargetGone()) {
    Terminate(false);
    return;
  }
  const Mark since = Epoch();
  // Stored with the delay included and even while still waiting, because Manager::Update adds the
  // next frame's step to it.
  time = t;
  if (t + kTimeEpsilon < delay) {
    if (!started) return;
    t = delay;  // back inside the delay (a parent sequence went back): show the start
  }
  // Start values are read at the first render past the delay, not at creation, so the tween sets
  // out from whatever the value is by then. The flag is set first and is not cleared by a rewind,
  // so onStart is called once.
  if (!started) {
    started = true;
    if (!Guard("start", [&] { Startup(); })) return;
    Fire(onStart);
    if (Interrupted(since)) return;
  }
  const double cd = CycleDuration();
  const double full = FullDurationOf(cd);
  double pos = std::max(0.0, t - delay);
  // Summed frame steps may land just short of the end, hence the slack. A zero duration is at its
  // end at once, and an endless tween has an infinite one that no finite time reaches.
  bool atEnd = pos + kTimeEpsilon >= full;
  int cycle;
  double cycleTime;
  if (atEnd) {
    pos = full;
    // The end belongs to the last cycle at its full time, not to the start of a next one: three
    // loops of 1 second end in cycle 2 at cycleTime 1.
    cycle = std::max(1, loops) - 1;
    cycleTime = cd;
  } else if (loops == 1) {
    // Short of the end of a single cycle: (pos + slack) / cd is below 1, so this is the division
    // below with no division to do.
    cycle = 0;
    cycleTime = pos;
  } else {
    // With cd = 0.5, a position of 1.2 gives cycle 2 at 0.2 seconds. With cd = 1, 0.9999995
    // already counts as cycle 1, and the slightly negative remainder is raised to 0. The cap
    // avoids converting a double that does not fit an int, which is undefined.
    double c = std::floor((pos + kTimeEpsilon) / cd);
    cycle = c >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(c);
    cycleTime = std::max(0.0, pos - c * cd);
  }
  position = pos;
  completedLoops = atEnd ? std::max(1, loops) : cycle;
  if (!Guard("update", [&] { ApplyCycle(cycle, cycleTime, jump); })) return;
  if (Interrupted(since)) return;
  if (onUpdate) {
    Fire(onUpdate);
    if (Interrupted(since)) return;
  }
  if (!atEnd) {
    // Moving back from the end arms onComplete again.
    complete = false;
    return;
  }
  // A repeated render at the end must not call onComplete twice.
  if (complete) return;
  complete = true;
  Fire(onComplete);
  // The callback may have killed or restarted the tween.
  if (Interrupted(since) || !complete) return;
  // A nested tween stays alive after completing, since its sequence may rewind or loop and render
  // it again.
  if (autoKill && !parent) Terminate(true);
}

// The flag concerns only callbacks inserted in sequences; onUpdate and onComplete are called
// either way.
void Core::Complete(bool withCallbacks) {
  if (killed || complete) return;
  // Bumped before rendering, so that a step already under way sees the change while the Render
  // below marks the new value.
  ++Root()->epoch;
  if (loops < 0) loops = completedLoops + 1;  // an endless tween ends after its current cycle
  Render(TotalDuration(), !withCallbacks);
}

void Core::Kill(bool completeFirst) {
  if (killed) return;
  if (completeFirst) {
    Complete(false);
    // With autoKill set, completing has already terminated the tween and called onKill.
    if (killed) return;
  }
  Terminate(true);
}

void Core::Terminate(bool callbacks) {
  if (killed) return;
  // Set before anything is called, so a kill from within onKill returns at once. The tween stays
  // in the manager's list until Compact, which lets an update in progress go on using its pointer.
  killed = true;
  playing = false;
  if (IsSequence()) static_cast<SequenceCore*>(this)->TerminateChildren(callbacks);
  if (callbacks) Fire(onKill);
}

// Leaves started set: a replay reuses the start values read the first time and does not call
// onStart again.
void Core::Reset(bool includeDelay, bool play) {
  if (killed) return;
  if (TargetGone()) {
    Terminate(false);
    return;
  }
  ++Root()->epoch;
  if (started && !Guard("rewind", [&] { ApplyStart(); })) return;
  // Starting at delay instead of 0 is what skips the wait.
  time = includeDelay ? 0 : delay;
  position = 0;
  completedLoops = 0;
  complete = false;
  playing = play;
}

void Core::Goto(double pos, bool play) {
  if (killed) return;
  // The position excludes the delay, which is added for Render. NaN becomes 0, as clamp would let
  // it through.
  pos = std::clamp(std::isnan(pos) ? 0.0 : pos, 0.0, FullDuration());
  ++Root()->epoch;
  Render(delay + pos, true);
  if (!killed) playing = play;
}

// ---------------------------------------------------------------------------------------------
// Sequences

SequenceCore::SequenceCore() { ease = Ease::Linear; }

// Must pass before Add, which changes the tween without checking it. A null or killed tween is
// refused silently, the other cases with a warning.
bool SequenceCore::CanAdd(const std::shared_ptr<Core>& t, const char* what) const {
  if (killed) return false;
  if (Locked()) {
    Log::Warning(std::string("Sequence.") + what +
                 ": the sequence has already started or is nested; nothing added.");
    return false;
  }
  if (!t) return false;
  if (t->killed) return false;
  if (t->parent) {
    Log::Warning(std::string("Sequence.") + what + ": the tween is already in a sequence; nothing added.");
    return false;
  }
  if (t->started) {
    Log::Warning(std::string("Sequence.") + what + ": the tween has already started; nothing added.");
    return false;
  }
  // A loop in the parent chain would keep Root from ever returning.
  for (const Core* p = this; p; p = p->parent)
    if (p == t.get()) {
      Log::Warning(std::string("Sequence.") + what + ": a sequence cannot contain itself; nothing added.");
      return false;
    }
  return true;
}

void SequenceCore::Add(double at, std::shared_ptr<Core> t) {
  at = std::max(0.0, at);
  // From here on the manager skips the tween and Compact drops it from the roots; items_ keeps it
  // alive.
  t->parent = this;
  // A tween paused before it was added would otherwise keep that state, though its sequence now
  // drives it.
  t->playing = true;
  if (t->loops < 0) {
    Log::Warning("Sequence: a tween with endless loops plays once inside a sequence.");
    t->loops = 1;
  }
  // A 2 second tween with a 0.5 second delay inserted at 1 needs a sequence of at least 3.5
  // seconds. It is measured only here, which is why SetDelay and SetLoops refuse nested tweens.
  duration_ = std::max(duration_, at + t->TotalDuration());
  // Join starts its tween here, alongside the one added last, be it appended or inserted.
  lastTweenTime_ = at;
  items_.push_back({at, std::move(t), nullptr});
}

void SequenceCore::Prepend(double seconds) {
  seconds = std::max(0.0, seconds);
  for (auto& it : items_) it.at += seconds;
  // Shifted with the items, so that a later Join still lines up with the last tween.
  lastTweenTime_ += seconds;
  duration_ += seconds;
}

void SequenceCore::AddCallback(double at, Callable<void()> fn) {
  at = std::max(0.0, at);
  // A callback past the end lengthens the sequence, but lastTweenTime_ stays, so Join disregards
  // callbacks.
  duration_ = std::max(duration_, at);
  items_.push_back({at, nullptr, pool::MakeShared<const Callable<void()>>(std::move(fn))});
}

void SequenceCore::TerminateChildren(bool callbacks) {
  for (auto& it : items_)
    if (it.tween) it.tween->Terminate(callbacks);
}

void SequenceCore::RenderChild(Core& child, double at, double st, bool jump) {
  // Past its end a child is held at its total: at = 2, a 1 second child and st = 5 give local = 1.
  double local = std::clamp(st - at, 0.0, child.TotalDuration());
  // Clamping yields the same number each time, so exact comparison works. Without this a finished
  // child would write its end value and call onUpdate on every frame.
  if (child.started && child.time == local) return;
  child.Render(local, jump);
}

void SequenceCore::RewindChildren() {
  // Last to first, so that where several tweens drive one value, the earliest writes last and its
  // start value remains.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (it->tween && it->tween->started) RenderChild(*it->tween, it->at, it->at, true);
}

void SequenceCore::ApplyStart() {
  RewindChildren();
  // Makes the next ApplyCycle treat its cycle as fresh, and the time of -1 makes callbacks at 0
  // due again.
  lastCycle_ = -1;
  lastTime_ = -1;
}

void SequenceCore::Move(double from, double to, bool jump) {
  // Windows are shifted by the slack on both sides, so consecutive moves neither skip nor repeat
  // a callback that sits near a frame boundary.
  const Mark since = Epoch();
  if (to >= from) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      // The reference survives callbacks because a started sequence is locked, so items_ cannot
      // grow meanwhile.
      Item& it = items_[i];
      if (it.callback) {
        // A move from 1 to 1.5 calls a callback at 1.5 but not one at 1, which the move before it
        // has called.
        if (!jump && it.at > from + kTimeEpsilon && it.at <= to + kTimeEpsilon) Fire(it.callback);
      } else if (it.tween->started || to - it.at >= -kTimeEpsilon) {
        // A child whose time has not come is left alone, so it reads its start values only when
        // the timeline reaches it.
        RenderChild(*it.tween, it.at, to, jump);
      }
      if (Interrupted(since)) return;
    }
  } else {
    // Going back undoes items in reverse order, so an earlier tween has the last word on a shared
    // value.
    for (std::size_t i = items_.size(); i-- > 0;) {
      Item& it = items_[i];
      if (it.callback) {
        // The mirror of the forward window: from 2 to 1.5 calls a callback at 1.5 but not one at
        // 2.
        if (!jump && it.at >= to - kTimeEpsilon && it.at < from - kTimeEpsilon) Fire(it.callback);
      } else if (it.tween->started) {
        RenderChild(*it.tween, it.at, to, jump);
      }
      if (Interrupted(since)) return;
    }
  }
}

void SequenceCore::ApplyCycle(int cycle, double cycleTime, bool jump) {
  double cd = duration_;
  bool fwd = Forward(cycle);
  double x = fwd ? cycleTime : cd - cycleTime;
  // The sequence's own ease bends the whole timeline. An overshooting ease can take st outside the
  // cycle, where RenderChild holds each child at its limits.
  double st = cd > 0 ? EaseAt(std::clamp(x / cd, 0.0, 1.0)) * cd : 0;
  const Mark since = Epoch();
  if (cycle != lastCycle_) {
    bool fresh = lastCycle_ < 0;
    if (lastCycle_ >= 0 && cycle > lastCycle_) {
      // Finish the cycle shown last, then start the new one.
      double lastEnd = Forward(lastCycle_) ? cd : 0;
      // With cd = 1, going from 0.9 in one cycle to 0.1 in the next first moves from 0.9 to 1, so
      // callbacks near the end are not lost.
      Move(lastTime_, lastEnd, jump);
      if (Interrupted(since)) return;
      if (loopType == LoopType::Yoyo) {
        // A yoyo cycle begins where the last one ended, so nothing is rewound.
        lastTime_ = lastEnd;
      } else {
        RewindChildren();
        if (Interrupted(since)) return;
        // Below 0, so that the new cycle's first move includes callbacks at time 0.
        lastTime_ = -1;
      }
    } else if (lastCycle_ >= 0) {
      // Seeking back to an earlier cycle.
      RewindChildren();
      if (Interrupted(since)) return;
      fresh = true;
    }
    if (fresh) {
      lastTime_ = -1;
      if (!fwd) {
        // Entering a backward cycle directly: lay the timeline out to its end first.
        Move(-1, cd, true);
        if (Interrupted(since)) return;
        lastTime_ = cd;
      }
    }
    // Not reached when a callback sought the tween, as that seek has already stored its own cycle.
    lastCycle_ = cycle;
  }
  Move(lastTime_, st, jump);
  if (Interrupted(since)) return;
  lastTime_ = st;
}

// ---------------------------------------------------------------------------------------------
// Manager

namespace {
// The tween time scale applies to both steps, so ignoreTimeScale escapes the game's scale but not
// this one.
const ModuleHookRegistration kTweensHook(ModuleHook::Tweens, [](float) {
  Manager& m = Manager::Get();
  double scale = m.timeScale;
  m.Update(Time::deltaTime() * scale, Time::unscaledDeltaTime() * scale);
});
}  // namespace

Manager& Manager::Get() {
  static Manager m;
  return m;
}

// Registers one reset hook; Reset clears the flag, so the next use registers again.
void Manager::EnsureReset() {
  if (resetRegistered_) return;
  resetRegistered_ = true;
  Statics::OnReset([] { Get().Reset(); });
}

// The limit grows with the survivors of the last Compact: 100 of them put it at 264, which keeps
// the average cost of an add low. Nothing is compacted during an update, which walks the list by
// index.
void Manager::Add(const std::shared_ptr<Core>& t) {
  EnsureReset();
  // Killed tweens are dropped after each update; without updates, drop them now and then.
  if (!updating_ && roots_.size() >= 2 * compactedSize_ + 64) Compact();
  roots_.push_back(t);
}

void Manager::Update(double scaledDt, double unscaledDt) {
  // An update asked for from within a callback does nothing.
  if (updating_) return;
  updating_ = true;
  // Tweens created by callbacks during this update wait for the next one.
  std::size_t n = roots_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The list may grow (and move) while a tween runs, but nothing frees a core before Compact.
    Core* t = roots_[i].get();
    if (t->killed || t->parent) continue;
    double dt = t->ignoreTimeScale ? unscaledDt : scaledDt;
    if (t->playing && !t->complete && dt > 0) {
      t->Render(t->time + dt, false);  // which first stops it if its target has gone
      continue;
    }
    // Paused, completed and frozen tweens are not rendered, so their targets are checked here.
    if (t->TargetGone()) t->Terminate(false);
  }
  updating_ = false;
  Compact();
}

void Manager::Compact() {
  // Nested tweens go as well, since their sequence shares ownership of them.
  std::erase_if(roots_, [](const std::shared_ptr<Core>& t) { return t->killed || t->parent; });
  compactedSize_ = roots_.size();
}

Manager::CoreList Manager::Live() const {
  CoreList out;
  out.reserve(roots_.size());
  for (auto& t : roots_)
    if (!t->killed && !t->parent) out.push_back(t);
  return out;
}

void Manager::Reset() {
  // Everything goes without callbacks: the objects they would reach are gone with the World.
  resetRegistered_ = false;
  timeScale = 1;
  defaultEase = Ease::OutQuad;
  updating_ = false;
  // The list is emptied before any tween is freed, so a destructor that makes a new tween adds to
  // the fresh list, not the one being walked.
  auto old = std::move(roots_);
  roots_.clear();
  compactedSize_ = 0;
  for (auto& t : old) t->Terminate(false);
  old.clear();
}

// ---------------------------------------------------------------------------------------------
// Handle operations

namespace {
std::shared_ptr<Core> Live(const Ops::CorePtr& w) {
  auto c = w.lock();
  if (!c || c->killed) return nullptr;
  // A tween whose target died is stopped at the first touch of its handle, without onKill and
  // without waiting for an update.
  if (c->TargetGone()) {
    c->Terminate(false);
    return nullptr;
  }
  return c;
}

// Control calls on nested tweens are ignored: the sequence drives them.
std::shared_ptr<Core> LiveRoot(const Ops::CorePtr& w, const char* what) {
  auto c = Live(w);
  if (c && c->parent) {
    Log::Warning(std::string("Tween.") + what + " is ignored on a tween inside a sequence.");
    return nullptr;
  }
  return c;
}

std::shared_ptr<SequenceCore> LiveSequence(const Ops::CorePtr& w) {
  auto c = Live(w);
  if (!c || !c->IsSequence()) return nullptr;
  return std::static_pointer_cast<SequenceCore>(c);
}

Callback MakeCallback(Callable<void()> fn) {
  // Setting an empty function thus clears the callback.
  if (!fn) return nullptr;
  return pool::MakeShared<const Callable<void()>>(std::move(fn));
}

// A sequence that may still be built.
std::shared_ptr<SequenceCore> Unlocked(const Ops::CorePtr& w, const char* what) {
  auto s = LiveSequence(w);
  if (s && s->Locked()) {
    Log::Warning(std::string("Sequence.") + what +
                 ": the sequence has already started or is nested; nothing added.");
    return nullptr;
  }
  return s;
}

float Seconds(float s) { return std::isnan(s) || s < 0 ? 0.f : s; }
}  // namespace

bool Ops::IsActive(const CorePtr& c) { return Live(c) != nullptr; }
bool Ops::IsPlaying(const CorePtr& w) {
  auto c = Live(w);
  if (!c) return false;
  // A nested tween runs only as its outermost sequence does, so the root's state answers for it.
  Core* root = c->Root();
  return root->playing && !root->complete && !root->killed;
}
bool Ops::IsComplete(const CorePtr& w) {
  auto c = Live(w);
  return c && c->complete;
}
bool Ops::IsNested(const CorePtr& w) {
  auto c = Live(w);
  return c && c->parent;
}
double Ops::Elapsed(const CorePtr& w, bool includeLoops) {
  auto c = Live(w);
  if (!c) return 0;
  if (includeLoops) return c->position;
  double cd = c->CycleDuration();
  // After three loops of 2 seconds the subtraction below would give 6 - 3 * 2 = 0 instead of a
  // full cycle. In mid-run, position 5 with 2 loops done gives 1.
  if (c->complete) return cd;
  return std::max(0.0, c->position - c->completedLoops * cd);
}
double Ops::Duration(const CorePtr& w, bool includeLoops) {
  auto c = Live(w);
  if (!c) return 0;
  return includeLoops ? c->FullDuration() : c->CycleDuration();
}
int Ops::CompletedLoops(const CorePtr& w) {
  auto c = Live(w);
  return c ? c->completedLoops : 0;
}
void Ops::SetEase(const CorePtr& w, Ease e) {
  if (auto c = Live(w)) {
    c->ease = e;
    // A custom function left in place would still win in EaseAt.
    c->easeFn = nullptr;
    c->easeShape = kDefaultOvershoot;
    c->easePeriod = kDefaultPeriod;
  }
}
void Ops::SetEase(const CorePtr& w, Ease e, float shape, float period) {
  if (auto c = Live(w)) {
    c->ease = e;
    c->easeFn = nullptr;
    c->easeShape = shape;
    c->easePeriod = period;
  }
}
void Ops::SetEase(const CorePtr& w, EaseFunction fn) {
  if (auto c = Live(w)) c->easeFn = std::move(fn);
}
void Ops::SetDelay(const CorePtr& w, float seconds) {
  auto c = Live(w);
  if (!c) return;
  if (c->parent) {
    Log::Warning("Tween.SetDelay is ignored on a tween inside a sequence; set it before adding.");
    return;
  }
  c->delay = Seconds(seconds);
}
void Ops::SetLoops(const CorePtr& w, int loops, LoopType type) {
  auto c = Live(w);
  if (!c) return;
  if (c->parent) {
    Log::Warning("Tween.SetLoops is ignored on a tween inside a sequence; set it before adding.");
    return;
  }
  // Any negative count means endless, and 0 plays once.
  c->loops = loops < 0 ? -1 : std::max(1, loops);
  c->loopType = type;
}
void Ops::SetRelative(const CorePtr& w, bool relative) {
  if (auto c = Live(w)) c->relative = relative;
}
void Ops::SetUpdate(const CorePtr& w, bool ignoreTimeScale) {
  if (auto c = Live(w)) c->ignoreTimeScale = ignoreTimeScale;
}
void Ops::SetAutoKill(const CorePtr& w, bool autoKill) {
  if (auto c = Live(w)) c->autoKill = autoKill;
}
void Ops::SetTarget(const CorePtr& w, const void* target) {
  if (auto c = Live(w)) {
    c->target = target;
    // A plain pointer serves only for matching, as in KillTarget; with no slot its lifetime is not
    // followed.
    c->targetSlot.reset();
  }
}
void Ops::SetTarget(const CorePtr& w, const Object* target) {
  if (auto c = Live(w)) {
    c->target = target;
    c->targetSlot = target ? target->Slot() : nullptr;
  }
}
void Ops::SetLink(const CorePtr& w, const Object* owner) {
  // A second lifetime tie, apart from the target: the tween stops when either object is gone, but
  // KillTarget does not match the link.
  if (auto c = Live(w)) c->linkSlot = owner ? owner->Slot() : nullptr;
}
void Ops::SetId(const CorePtr& w, std::string id) {
  if (auto c = Live(w)) c->id = std::move(id);
}
void Ops::SetId(const CorePtr& w, int id) {
  if (auto c = Live(w)) c->id = id;
}
void Ops::From(const CorePtr& w) {
  auto c = Live(w);
  if (!c) return;
  if (c->started) {
    Log::Warning("Tween.From is ignored once the tween has started.");
    return;
  }
  // A std::exception from the kind's value code stops the tween instead of reaching the caller.
  try {
    if (!c->SetFromEnd()) Log::Warning("Tween.From needs a tween of a value.");
  } catch (const std::exception& e) {
    Log::Error(std::string("Tween.From failed, the tween is stopped: ") + e.what());
    c->Terminate(false);
  }
}
void Ops::FromValue(const CorePtr& w, const void* value, const std::type_info& type) {
  auto c = Live(w);
  if (!c) return;
  if (c->started) {
    Log::Warning("Tween.From is ignored once the tween has started.");
    return;
  }
  try {
    // The value arrives untyped, so the kind compares type and returns false on a mismatch.
    if (!c->SetFromValue(value, type)) Log::Warning("Tween.From: the value's type does not match the tween.");
  } catch (const std::exception& e) {
    Log::Error(std::string("Tween.From failed, the tween is stopped: ") + e.what());
    c->Terminate(false);
  }
}
void Ops::OnStart(const CorePtr& w, Callable<void()> fn) {
  if (auto c = Live(w)) c->onStart = MakeCallback(std::move(fn));
}
void Ops::OnUpdate(const CorePtr& w, Callable<void()> fn) {
  if (auto c = Live(w)) c->onUpdate = MakeCallback(std::move(fn));
}
void Ops::OnComplete(const CorePtr& w, Callable<void()> fn) {
  if (auto c = Live(w)) c->onComplete = MakeCallback(std::move(fn));
}
void Ops::OnKill(const CorePtr& w, Callable<void()> fn) {
  if (auto c = Live(w)) c->onKill = MakeCallback(std::move(fn));
}
void Ops::Kill(const CorePtr& w, bool complete) {
  if (auto c = LiveRoot(w, "Kill")) c->Kill(complete);
}
void Ops::Complete(const CorePtr& w) {
  if (auto c = LiveRoot(w, "Complete")) c->Complete(false);
}
void Ops::Pause(const CorePtr& w) {
  if (auto c = LiveRoot(w, "Pause")) c->playing = false;
}
void Ops::Play(const CorePtr& w) {
  // Does not revive a completed tween: Update passes over it until a Restart, Rewind or Goto takes
  // it back from its end.
  if (auto c = LiveRoot(w, "Play")) c->playing = true;
}
void Ops::Restart(const CorePtr& w, bool includeDelay) {
  if (auto c = LiveRoot(w, "Restart")) c->Reset(includeDelay, true);
}
void Ops::Rewind(const CorePtr& w, bool includeDelay) {
  if (auto c = LiveRoot(w, "Rewind")) c->Reset(includeDelay, false);
}
void Ops::Goto(const CorePtr& w, double position, bool andPlay) {
  if (auto c = LiveRoot(w, "Goto")) c->Goto(position, andPlay);
}
void Ops::Append(const CorePtr& seq, const CorePtr& t) {
  auto s = LiveSequence(seq);
  auto c = Live(t);
  // A dead or expired tween arrives as null, which CanAdd refuses.
  if (s && s->CanAdd(c, "Append")) s->Append(c);
}
void Ops::Insert(const CorePtr& seq, double time, const CorePtr& t) {
  auto s = LiveSequence(seq);
  auto c = Live(t);
  if (s && s->CanAdd(c, "Insert")) s->Add(Seconds(static_cast<float>(time)), c);
}
void Ops::Join(const CorePtr& seq, const CorePtr& t) {
  auto s = LiveSequence(seq);
  auto c = Live(t);
  if (s && s->CanAdd(c, "Join")) s->Join(c);
}
void Ops::AppendInterval(const CorePtr& seq, double seconds) {
  // Only lengthens the sequence, so the gap shows when something is appended after it.
  if (auto s = Unlocked(seq, "AppendInterval")) s->AddInterval(Seconds(static_cast<float>(seconds)));
}
void Ops::PrependInterval(const CorePtr& seq, double seconds) {
  if (auto s = Unlocked(seq, "PrependInterval")) s->Prepend(Seconds(static_cast<float>(seconds)));
}
void Ops::InsertCallback(const CorePtr& seq, double time, Callable<void()> fn) {
  if (auto s = Unlocked(seq, "InsertCallback")) s->AddCallback(Seconds(static_cast<float>(time)), std::move(fn));
}
void Ops::AppendCallback(const CorePtr& seq, Callable<void()> fn) {
  if (auto s = Unlocked(seq, "AppendCallback")) s->AddCallback(s->CycleDuration(), std::move(fn));
}

// A delayed call: nothing to tween, it completes when its delay is over.
class CallCore final : public Core {
 public:
  // With no length, the first render past the delay is already at the end, which calls onComplete.
  double CycleDuration() const override { return 0; }

 protected:
  void Startup() override {}
  void ApplyCycle(int, double, bool) override {}
};

}  // namespace detail

using detail::Manager;

SequenceRef Tweens::Sequence() {
  auto core = pool::MakeShared<detail::SequenceCore>();
  // The manager's pointer keeps the sequence alive. Left empty it has no length, so with autoKill
  // on it completes and is dropped at the next update that moves time.
  Manager::Get().Add(core);
  return SequenceRef(core);
}

TweenRef Tweens::DelayedCall(float seconds, Callable<void()> fn, bool ignoreTimeScale) {
  auto core = pool::MakeShared<detail::CallCore>();
  core->delay = std::isnan(seconds) || seconds < 0 ? 0 : seconds;
  core->ignoreTimeScale = ignoreTimeScale;
  // Stored as onComplete, so killing the tween early drops the call, while killing it with
  // complete set makes the call at once.
  if (fn) core->onComplete = pool::MakeShared<const Callable<void()>>(std::move(fn));
  Manager::Get().Add(core);
  return TweenRef(core);
}

namespace {
template <class Pred>
int KillWhere(Pred pred, bool complete) {
  int n = 0;
  // Walks a copy, since onKill and onComplete may add or kill tweens; those killed meanwhile are
  // skipped and not counted. Nested tweens are not in the list, so they cannot match by
  // themselves.
  for (auto& t : Manager::Get().Live()) {
    if (t->killed) continue;
    if (t->TargetGone()) {  // its target died (and its address may be in use again)
      t->Terminate(false);
      continue;
    }
    if (pred(*t)) {
      t->Kill(complete);
      ++n;
    }
  }
  return n;
}
}  // namespace

int Tweens::Kill(const std::string& id, bool complete) {
  return KillWhere(
      [&](const detail::Core& t) {
        // The held type must match too: the number 5 and the string "5" are different ids.
        auto* s = std::get_if<std::string>(&t.id);
        return s && *s == id;
      },
      complete);
}

int Tweens::Kill(int id, bool complete) {
  return KillWhere(
      [&](const detail::Core& t) {
        auto* i = std::get_if<int>(&t.id);
        return i && *i == id;
      },
      complete);
}

int Tweens::KillTarget(const Object* target, bool complete) {
  return KillTarget(static_cast<const void*>(target), complete);
}

int Tweens::KillTarget(const void* target, bool complete) {
  if (!target) return 0;
  return KillWhere([&](const detail::Core& t) { return t.target == target; }, complete);
}

int Tweens::KillAll(bool complete) {
  return KillWhere([](const detail::Core&) { return true; }, complete);
}

bool Tweens::IsTweening(const Object* target) { return IsTweening(static_cast<const void*>(target)); }

bool Tweens::IsTweening(const void* target) {
  if (!target) return false;
  // A tween still waiting out its delay counts, whereas paused, completed and nested ones do not.
  for (auto& t : Manager::Get().Live())
    if (t->target == target && t->playing && !t->complete && !t->TargetGone()) return true;
  return false;
}

// Counts root tweens only, including paused ones and completed ones kept by autoKill being off.
int Tweens::ActiveCount() {
  int n = 0;
  for (auto& t : Manager::Get().Live())
    if (!t->TargetGone()) ++n;
  return n;
}

float Tweens::TimeScale() { return Manager::Get().timeScale; }

void Tweens::SetTimeScale(float scale) {
  // 0 is allowed and freezes every tween, as Update moves none without a positive step.
  if (std::isnan(scale) || scale < 0) return;
  // Registered even if no tween is ever made, so that the setting is put back on reset.
  Manager::Get().EnsureReset();
  Manager::Get().timeScale = scale;
}

Ease Tweens::DefaultEase() { return Manager::Get().defaultEase; }

void Tweens::SetDefaultEase(Ease ease) {
  Manager::Get().EnsureReset();
  // Core copies this when constructed, so existing tweens keep their curve; sequences replace it
  // with Linear.
  Manager::Get().defaultEase = ease;
}

// Takes the same path as the frame hook, so it adds to the frame's own update rather than
// replacing it.
void Tweens::ManualUpdate(float dt, float unscaledDt) {
  Manager& m = Manager::Get();
  m.Update(static_cast<double>(dt) * m.timeScale, static_cast<double>(unscaledDt) * m.timeScale);
}

}  // namespace engine::tween
