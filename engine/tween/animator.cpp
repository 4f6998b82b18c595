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

const AnimationClip* Animator::FindClip(const std::string& name) const {
  for (const auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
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

const Callable<void(const std::string&)>* Animator::FindReceiver(std::string_view function) const {
  for (const auto& [name, fn] : receivers_)
    if (std::string_view(name) == function) return &fn;
  return nullptr;
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::FireEvents(float from, float to, bool includeFrom) {
  const AnimationClip* clip = FindClip(state_);
  if (!clip) return;
  // Receivers may play another state: stop at the first event that changes what plays.
  const std::string playing = state_;
  // The due events by index, in time order (ties in list order: an insertion sort, as there are
  // few); the list comes from the pool, as events fire every few frames.
  std::vector<std::size_t, pool::Allocator<std::size_t>> due;
  for (std::size_t i = 0; i < clip->events.size(); ++i) {
    const AnimationEvent& e = clip->events[i];
    if (!((includeFrom ? e.time >= from : e.time > from) && e.time <= to)) continue;
    auto at = due.end();
    while (at != due.begin() && clip->events[*(at - 1)].time > e.time) --at;
    due.insert(at, i);
  }
  for (std::size_t i : due) {
    // Looked up again for each call, and called through copies: a receiver may change the clips
    // or the receivers.
    clip = FindClip(playing);
    if (!clip || i >= clip->events.size()) return;
    const AnimationEvent& e = clip->events[i];
    if (const auto* found = FindReceiver(e.function); found && *found) {
      const std::string argument = e.argument;
      const Callable<void(const std::string&)> receiver = *found;
      receiver(argument);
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
