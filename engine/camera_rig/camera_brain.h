// The brain on a real camera: picks the live virtual camera (highest priority among the enabled
// ones it renders), blends when the choice changes, and writes the pose and the lens to its camera
// every late frame.
// Owner: a component on the output camera's node; it holds handles to the virtual cameras only.
#pragma once
#include <vector>

#include "engine/camera_rig/camera_state.h"
#include "engine/camera_rig/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/event/signal.h"
#include "engine/render/camera.h"

namespace engine::rig {

enum class BlendStyle { Cut, Linear, EaseInOut, EaseIn, EaseOut };

struct BlendDefinition {
  BlendStyle m_Style = BlendStyle::EaseInOut;
  float m_Time = 2;  // seconds
  // Progress of the blend at normalised time t.
  float Evaluate(float t) const;
};

class CameraBrain : public Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::LateUpdate;
  BlendDefinition m_DefaultBlend;
  Vector3 m_WorldUp = math::kUp;
  bool m_IgnoreTimeScale = false;  // blends and damping on unscaled time

  // Raised when a new virtual camera goes live: (incoming, outgoing or null).
  Signal<CameraBrain, VirtualCamera*, VirtualCamera*> CameraActivated;

  // The camera on this node.
  Camera* OutputCamera() const;
  VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
  bool IsBlending() const { return blend_duration_ > 0 && blend_elapsed_ < blend_duration_ && outgoing_.Get(); }
  bool IsLive(const VirtualCamera* vcam) const;
  // The state written to the output camera last.
  const CameraState& CurrentCameraState() const { return current_; }

  // On creation the camera shows the preferred virtual camera at once (when one exists already),
  // so the first drawn frame is the live view rather than the camera's authored pose.
  void Awake() override;
  // Writes the preferred virtual camera's undamped state to the camera now; no blend, no event.
  void ShowPreferredNow();
  void LateUpdate() override;
  // One update of `deltaTime` seconds (LateUpdate calls it with the frame's time).
  void ManualUpdate(float deltaTime);

  // Every enabled brain, in enabling order (a pooled list: cameras ask for it as they start).
  using BrainList = std::vector<CameraBrain*, pool::Allocator<CameraBrain*>>;
  static BrainList AllActive();
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<VirtualCamera> active_;
  Ref<VirtualCamera> outgoing_;
  CameraState outgoing_state_;  // used once the outgoing camera is gone
  float blend_elapsed_ = 0, blend_duration_ = 0;
  BlendDefinition blend_;
  CameraState current_;
};

}  // namespace engine::rig
