// A small keyframe animator: clips of linear keyframes on the local position, Euler angles or scale
// of the node or a descendant (by path), with events at clip times; named states that each play
// one clip; trigger parameters that move from a state (or from any) to another; a speed and a
// root-motion flag. Clip events call receivers registered by function name (the owner's handlers).
// Owner: a component on its node; it owns its states and receivers and shares its clips: a clip
// never changes once made, so whatever builds animators (a template) makes each clip once and
// every instance holds the same one. Time is game time scaled by `speed`, advanced every frame.
#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/callable.h"
#include "engine/core/component.h"
#include "engine/core/pool.h"
#include "engine/math/math.h"

namespace engine {

struct AnimationKey {
  float time = 0;  // seconds into the clip
  Vector3 value{0, 0, 0};
};

struct AnimationTrack {
  enum class Property { LocalPosition, LocalEulerAngles, LocalScale };
  std::string path;  // descendant by child names ("a/b"); empty: the animator's node
  Property property = Property::LocalPosition;
  std::vector<AnimationKey> keys;  // in time order; values between are linear
  Vector3 Evaluate(float time) const;
};

struct AnimationEvent {
  float time = 0;
  std::string function;  // the receiver's name
  std::string argument;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
  void AddEvent(AnimationEvent e) { events.push_back(std::move(e)); }
};

// A clip made once and shared by every animator that plays it.
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

// An animator's clips: handles to shared clips; a clip given by value becomes a clip of its own.
class ClipList {
 public:
  ClipList() = default;
  ClipList(std::initializer_list<AnimationClip> clips) { *this = clips; }
  ClipList& operator=(std::initializer_list<AnimationClip> clips) {
    refs_.clear();
    unnamed_ = 0;
    for (const AnimationClip& c : clips) push_back(c);
    return *this;
  }
  void push_back(AnimationClip clip) { push_back(pool::MakeShared<const AnimationClip>(std::move(clip))); }
  // Throws std::invalid_argument for a null handle.
  void push_back(AnimationClipRef clip) {
    if (!clip) throw std::invalid_argument("An animator's clip list takes no null clip.");
    unnamed_ += clip->name.empty();
    refs_.push_back(std::move(clip));
  }
  std::size_t size() const { return refs_.size(); }
  bool empty() const { return refs_.empty(); }
  const AnimationClip& operator[](std::size_t i) const { return *refs_[i]; }
  const AnimationClipRef& handle(std::size_t i) const { return refs_[i]; }
  // Whether a clip has the empty name, which an animator never played plays.
  bool hasUnnamed() const { return unnamed_ > 0; }

 private:
  std::vector<AnimationClipRef, pool::Allocator<AnimationClipRef>> refs_;
  std::size_t unnamed_ = 0;
};

struct AnimatorTransition {
  std::string from;     // state name; empty: from any state
  std::string to;
  std::string trigger;  // the trigger parameter that takes it
};

class Animator : public Component {
 public:
  static constexpr FrameCalls kFrameCalls = FrameCalls::Update;

  ClipList clips;  // a state plays the clip of its name
  std::vector<AnimatorTransition> transitions;
  float speed = 1;
  bool applyRootMotion = false;

  // Plays the state named `state` (its clip) from the start; false when there is no such clip.
  bool Play(const std::string& state);
  // Sets a trigger: the first transition it takes (from the playing state, or from any) is taken
  // in the next update, which consumes the trigger; a trigger that takes none stays set.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name) const;
  void SetBool(const std::string& name, bool v) { bools_[name] = v; }
  bool GetBool(const std::string& name) const;

  // Clip events call the receiver of their function name with their argument.
  // A receiver set again for the same name replaces the earlier one.
  void SetEventReceiver(std::string_view function, Callable<void(const std::string&)> receiver);
  // Every clip also has an event calling `started` with the clip's name at time 0 and one calling
  // `finished` with it at the clip's length, after the clip's own events (as if appended to each
  // clip's list), so shared clips need no copy to report their ends. Empty names: no such events.
  void SetClipEndEvents(std::string_view started, std::string_view finished);

  const std::string& playingState() const { return state_; }
  float stateTime() const { return time_; }  // seconds into the playing clip
  const AnimationClip* FindClip(const std::string& name) const;

  void Update() override;
  // Advances by `deltaTime` seconds (before speed); Update calls it with the frame's game time.
  void Advance(float deltaTime);

 private:
  void Apply();
  void FireEvents(float from, float to, bool includeFrom);
  const AnimationClipRef* FindClipRef(const std::string& name) const;
  std::string state_;
  float time_ = 0;
  bool started_ = false;  // the playing clip's start events are still due
  bool finished_ = false;
  std::vector<std::string> triggers_;
  std::map<std::string, float> floats_;
  std::map<std::string, bool> bools_;
  // Animators come with effects and rackets made during play, each with a receiver or two: a short
  // list from the pool, searched in order.
  using ReceiverName = std::basic_string<char, std::char_traits<char>, pool::Allocator<char>>;
  using Receiver = std::pair<ReceiverName, Callable<void(const std::string&)>>;
  std::vector<Receiver, pool::Allocator<Receiver>> receivers_;
  ReceiverName startedEvent_, finishedEvent_;  // the clip end events' functions
  const Callable<void(const std::string&)>* FindReceiver(std::string_view function) const;
};

}  // namespace engine
