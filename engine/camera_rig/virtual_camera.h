// Virtual cameras: a priority, a lens, follow and look-at targets and a pipeline of stages (body
// places the camera, aim turns it) with extensions called after each stage. A brain on a real
// camera shows the live one.
// Owner: a component on its node; the stages and extensions are components on the same node; the
// targets are handles. The process-wide registry of enabled virtual cameras holds handles only.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/camera_rig/camera_state.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"

namespace engine::rig {

class VirtualCamera;
class CameraBrain;

// A stage of the pipeline (a body or an aim), on the virtual camera's node.
class CameraStageComponent : public Component {
 public:
  virtual CameraStage Stage() const = 0;
  // Changes the state in place. deltaTime < 0: no damping (jump to the answer).
  virtual void MutateCameraState(VirtualCamera& vcam, CameraState& state, float deltaTime) = 0;

  VirtualCamera* VirtualCameraOf() const;
  Node* FollowTarget() const;
  Node* LookAtTarget() const;
};

// Called after each stage of the virtual camera on its node (enabled extensions only).
class VirtualCameraExtension : public Component {
 public:
  virtual void PostPipelineStageCallback(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                                         float deltaTime) = 0;
  VirtualCamera* VirtualCameraOf() const;
};

class VirtualCamera : public Component {
 public:
  // Higher is preferred; ties go to the camera enabled (or prioritised) last.
  int m_Priority = 10;
  LensSettings m_Lens;
  Ref<Node> m_Follow;  // the body stage's target
  Ref<Node> m_LookAt;  // the aim stage's target

  void OnEnable() override;
  void OnDisable() override;

  int Priority() const { return m_Priority; }
  void SetPriority(int priority) { m_Priority = priority; }
  // Makes this camera win ties with others of its priority.
  void MoveToTopOfPrioritySubqueue();
  uint64_t ActivationSerial() const { return activation_serial_; }

  // The stage components on this node (null when there is none).
  template <class T>
  T* GetCameraComponent() const {
    return nodePtr() ? node().GetComponent<T>() : nullptr;
  }
  CameraStageComponent* GetStage(CameraStage stage) const;

  // The state of the last update (a default state before the first one).
  const CameraState& State() const { return state_; }
  // Runs the pipeline: body, aim, the extensions after each stage, then writes the pose to this
  // node. `lensBase` carries the output camera's projection and aspect. deltaTime < 0: no damping.
  void InternalUpdateCameraState(Vector3 worldUp, const LensSettings& lensBase, float deltaTime);
  // Drops remembered damping state so the next update starts fresh (e.g. when it goes live).
  void PreviousStateIsValid(bool valid) { previous_valid_ = valid; }
  bool previousStateValid() const { return previous_valid_; }

  // Live on some brain (shown, or blending in or out).
  bool IsLive() const;
  // The brain that shows this camera: the first whose output camera renders this node's layer.
  CameraBrain* Brain() const;

  // Every enabled virtual camera, in enabling order.
  static std::vector<VirtualCamera*> AllActive();
  // The preferred one among them (highest priority, then latest), null when there is none.
  static VirtualCamera* Preferred(uint32_t cullingMask = 0xffffffffu);

 private:
  // The stages and extensions on this node, found once and kept until a component on it is added,
  // enabled, awoken or destroyed (the scene's state version moves, or the node's component count
  // does): the pipeline runs every frame and would otherwise search the node's components six
  // times. More extensions than fit are looked up each time instead.
  struct Parts {
    uint64_t stateVersion = 0;
    std::size_t componentCount = SIZE_MAX;
    CameraStageComponent* stages[2] = {nullptr, nullptr};  // Body, Aim
    std::array<VirtualCameraExtension*, 4> extensions{};
    std::size_t extensionCount = 0;
    bool manyExtensions = false;
  };
  const Parts& CurrentParts();
  template <class Visit>
  void ForEachExtension(Visit&& visit);

  CameraState state_;
  bool previous_valid_ = false;
  uint64_t activation_serial_ = 0;
  Parts parts_;
};

}  // namespace engine::rig
