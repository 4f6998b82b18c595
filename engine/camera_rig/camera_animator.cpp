/*
 * Plays keyframed poses onto the node's local transform. Play selects a state by name and applies
 * it at once; Update then advances the clock and Apply samples the keys at that time. A state that
 * doesn't loop stays current past its last key and holds that pose until Stop or another Play.
 */
#include "engine/camera_rig/camera_animator.h"

#include <cmath>

#include "engine/camera_rig/virtual_camera.h"
#include "engine/core/node.h"
#include "engine/core/time.h"

namespace engine::rig {

namespace {
const std::string kNoState;
}

bool CameraAnimator::Play(const std::string& stateName) {
  for (std::size_t i = 0; i < m_States.size(); ++i) {
    if (m_States[i].name != stateName) continue;
    playing_ = static_cast<int>(i);
    time_ = 0;
    // Read before Apply moves the node, because a relative state adds its keys to this pose.
    start_position_ = node().localPosition();
    start_rotation_ = node().localRotation();
    const auto& state = m_States[i];
    if (state.livePriority >= 0)
      if (auto* vcam = node().GetComponent<VirtualCamera>()) {
        vcam->SetPriority(state.livePriority);
        vcam->MoveToTopOfPrioritySubqueue();
      }
    Apply();
    return true;
  }
  return false;
}

void CameraAnimator::Stop() { playing_ = -1; }

const std::string& CameraAnimator::CurrentStateName() const {
  return playing_ >= 0 ? m_States[static_cast<std::size_t>(playing_)].name : kNoState;
}

void CameraAnimator::Update() {
  if (playing_ < 0) return;
  time_ += m_IgnoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  Apply();
}

void CameraAnimator::Apply() {
  const auto& state = m_States[static_cast<std::size_t>(playing_)];
  if (state.keys.empty()) return;
  float length = state.keys.back().time;
  float t = time_;
  if (state.loop && length > 0) t = std::fmod(t, length);
  // Finds the first key at or after t. With keys at 0, 1 and 3 and t = 1.5, next is 2 and f is 0.5
  // / 2 = 0.25.
  std::size_t next = 0;
  while (next < state.keys.size() && state.keys[next].time < t) ++next;
  Vector3 position;
  Quaternion rotation;
  if (next == 0 || next >= state.keys.size()) {
    const auto& k = next == 0 ? state.keys.front() : state.keys.back();
    position = k.localPosition;
    rotation = math::Euler(k.localEulerAngles);
  } else {
    const auto& a = state.keys[next - 1];
    const auto& b = state.keys[next];
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.f;
    position = math::Lerp(a.localPosition, b.localPosition, f);
    rotation = math::Slerp(math::Euler(a.localEulerAngles), math::Euler(b.localEulerAngles), f);
  }
  if (state.relative) {
    // The offset is added along the parent's axes; the key's rotation turns within the start
    // rotation.
    position += start_position_;
    rotation = start_rotation_ * rotation;
  }
  node().SetLocalPosition(position);
  node().SetLocalRotation(rotation);
}

}  // namespace engine::rig
