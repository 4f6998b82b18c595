// A small animation controller for camera nodes: named states, each a list of keyframes of the
// node's local position and Euler angles, played in the frame's update; a state can also set the
// priority of the virtual camera on the node when it starts (how an animated camera takes over).
// Owner: a component on the animated node; it owns its state definitions.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine::rig {

struct CameraKeyframe {
  float time = 0;                  // seconds from the state's start
  Vector3 localPosition{0, 0, 0};  // world units, in the parent's space
  Vector3 localEulerAngles{0, 0, 0};  // degrees
};

struct CameraAnimationState {
  std::string name;
  std::vector<CameraKeyframe> keys;  // by increasing time; empty: the pose is left alone
  bool loop = false;
  bool relative = false;     // keys are offsets from the pose the state started at
  int livePriority = -1;     // >= 0: the virtual camera on the node gets this priority on start
};

class CameraAnimator : public Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  std::vector<CameraAnimationState> m_States;
  bool m_IgnoreTimeScale = false;

  // Starts the named state from its beginning; false (and nothing changes) for an unknown name.
  bool Play(const std::string& stateName);
  void Stop();
  bool IsPlaying() const { return playing_ >= 0; }
  const std::string& CurrentStateName() const;
  float StateTime() const { return time_; }

  void Update() override;

 private:
  void Apply();
  int playing_ = -1;
  float time_ = 0;
  Vector3 start_position_{0, 0, 0};
  Quaternion start_rotation_ = math::Identity();
};

}  // namespace engine::rig
