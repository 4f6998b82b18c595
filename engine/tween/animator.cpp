#include "engine/tween/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/time.h"

namespace engine {

Vector3 AnimationTrack::Evaluate(float t) const {
  if (keys.empty()) return {0, 0, 0};
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const AnimationKey& a = keys[i - 1];
    const AnimationKey& b = keys[i];
    if (t <= b.time) {
      const float span = b.time - a.time;
      return span > 0 ? a.value + (b.value - a.value) * ((t - a.time) / span) : b.value;
    }
  }
  return keys.back().value;
}

const AnimationClipRef* Animator::FindClipRef(const std::string& name) const {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return &clips.handle(i);
  return nullptr;
}

const AnimationClip* Animator::FindClip(const std::string& name) const {
  const AnimationClipRef* ref = FindClipRef(name);
  return ref ? ref->get() : nullptr;
}

bool Animator::Play(const std::string& state) {
  if (!FindClip(state)) return false;
  state_ = state;
  time_ = 0;
  started_ = true;
  finished_ = false;
  Apply();
  return true;
}

void Animator::SetTrigger(const std::string& name) {
  if (!IsTriggerSet(name)) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

bool Animator::IsTriggerSet(const std::string& name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetEventReceiver(std::string_view function, Callable<void(const std::string&)> receiver) {
  for (auto& [name, fn] : receivers_)
    if (std::string_view(name) == function) {
      fn = std::move(receiver);
      return;
    }
  receivers_.emplace_back(ReceiverName(function), std::move(receiver));
}

void Animator::SetClipEndEvents(std::string_view started, std::string_view finished) {
  startedEvent_ = ReceiverName(started);
  finishedEvent_ = ReceiverName(finished);
}

const Callable<void(const std::string&)>* Animator::FindReceiver(std::string_view function) const {
  for (const auto& [name, fn] : receivers_)
    if (std::string_view(name) == function) return &fn;
  return nullptr;
}

void Animator::Update() {
  // Most animators in a level have finished, or were never played, and have no transitions:
  // nothing to advance.
  if (!started_ && transitions.empty() && (finished_ || (state_.empty() && !clips.hasUnnamed()))) return;
  Advance(Time::deltaTime());
}

namespace {
// One of a clip's events: its own, then the two end events.
struct DueEvent {
  float time;
  std::string_view function;
  const std::string* argument;
};
}  // namespace

void Animator::FireEvents(float from, float to, bool includeFrom) {
  const AnimationClip* clip = FindClip(state_);
  if (!clip) return;
  // Receivers may play another state: stop at the first event that changes what plays.
  const std::string playing = state_;
  const auto eventAt = [this](const AnimationClip& c, std::size_t i) -> DueEvent {
    if (i < c.events.size()) return {c.events[i].time, c.events[i].function, &c.events[i].argument};
    if (i == c.events.size()) return {0, startedEvent_, &c.name};
    return {c.length, finishedEvent_, &c.name};
  };
  const auto count = [this](const AnimationClip& c) {
    return c.events.size() + (startedEvent_.empty() && finishedEvent_.empty() ? 0 : 2);
  };
  // The due events by index, in time order (ties in list order: an insertion sort, as there are
  // few); the list comes from the pool, as events fire every few frames.
  std::vector<std::size_t, pool::Allocator<std::size_t>> due;
  for (std::size_t i = 0; i < count(*clip); ++i) {
    const float time = eventAt(*clip, i).time;
    if (!((includeFrom ? time >= from : time > from) && time <= to)) continue;
    auto at = due.end();
    while (at != due.begin() && eventAt(*clip, *(at - 1)).time > time) --at;
    due.insert(at, i);
  }
  for (std::size_t i : due) {
    // Looked up again for each call, and called through copies: a receiver may change the clips
    // or the receivers. The handle keeps the clip, and so the argument, alive through the call.
    const AnimationClipRef* ref = FindClipRef(playing);
    if (!ref || i >= count(**ref)) return;
    const AnimationClipRef held = *ref;
    const DueEvent e = eventAt(*held, i);
    const bool endEvent = i >= held->events.size();
    if (const auto* found = endEvent && e.function.empty() ? nullptr : FindReceiver(e.function); found && *found) {
      const Callable<void(const std::string&)> receiver = *found;
      receiver(*e.argument);
    }
    if (state_ != playing || started_) return;
  }
}

void Animator::Advance(float deltaTime) {
  for (const auto& t : transitions) {
    if (!IsTriggerSet(t.trigger) || !(t.from.empty() || t.from == state_) || !FindClip(t.to)) continue;
    ResetTrigger(t.trigger);
    Play(t.to);
    break;
  }
  // A finished state that is not starting again does nothing more: most animators in a level sit
  // here every frame, so skip looking their clip up.
  if (finished_ && !started_) return;
  const AnimationClip* clip = FindClip(state_);
  if (!clip) return;
  if (started_) {
    started_ = false;
    FireEvents(0, 0, true);
    clip = FindClip(state_);
    if (!clip || started_) return;  // a receiver started another state
  }
  if (finished_) return;
  const float dt = std::max(deltaTime, 0.f) * speed;
  if (dt <= 0) return;
  const float length = std::max(clip->length, 1e-4f);
  const std::string playing = state_;
  float next = time_ + dt;
  if (next >= length) {
    FireEvents(time_, length, false);
    if (state_ != playing || started_) return;
    if (clip->loop) {
      next = std::fmod(next, length);
      time_ = next;
      FireEvents(0, next, true);
    } else {
      time_ = length;
      finished_ = true;
    }
  } else {
    FireEvents(time_, next, false);
    if (state_ != playing || started_) return;
    time_ = next;
  }
  Apply();
}

void Animator::Apply() {
  const AnimationClip* clip = FindClip(state_);
  if (!clip || !nodePtr()) return;
  for (const auto& track : clip->tracks) {
    Node* n = track.path.empty() ? &node() : node().Find(track.path);
    if (!n || track.keys.empty()) continue;
    const Vector3 v = track.Evaluate(time_);
    switch (track.property) {
      case AnimationTrack::Property::LocalPosition: n->SetLocalPosition(v); break;
      case AnimationTrack::Property::LocalEulerAngles: n->SetLocalEulerAngles(v); break;
      case AnimationTrack::Property::LocalScale: n->SetLocalScale(v); break;
    }
  }
}

}  // namespace engine
