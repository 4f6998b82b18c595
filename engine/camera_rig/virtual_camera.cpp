/*
 * Updates virtual cameras and picks the preferred one. Enabled cameras enter a process-wide list
 * and take a rising serial that settles ties between equal priorities. An update builds a fresh
 * state from the node, the lens and the look-at target, passes it through body, aim and
 * extensions, then writes the raw pose to the node and keeps the state. Damping hangs on
 * previous_valid_: enabling clears it, a finished update sets it, and while it is clear the stages
 * get a negative time step.
 */
#include "engine/camera_rig/virtual_camera.h"

#include <algorithm>

#include "engine/camera_rig/camera_brain.h"
#include "engine/camera_rig/target_group.h"
#include "engine/core/statics.h"

namespace engine::rig {

namespace {
struct Registry {
  std::vector<Ref<VirtualCamera>> cameras;  // enabled ones, in enabling order
  uint64_t serial = 0;
};
Registry& Cameras() { return ProcessSingleton<Registry>(); }
}  // namespace

VirtualCamera* CameraStageComponent::VirtualCameraOf() const {
  return nodePtr() ? node().GetComponent<VirtualCamera>() : nullptr;
}
Node* CameraStageComponent::FollowTarget() const {
  VirtualCamera* v = VirtualCameraOf();
  return v ? v->m_Follow.Get() : nullptr;
}
Node* CameraStageComponent::LookAtTarget() const {
  VirtualCamera* v = VirtualCameraOf();
  return v ? v->m_LookAt.Get() : nullptr;
}

VirtualCamera* VirtualCameraExtension::VirtualCameraOf() const {
  return nodePtr() ? node().GetComponent<VirtualCamera>() : nullptr;
}

void VirtualCamera::OnEnable() {
  auto& r = Cameras();
  r.cameras.push_back(this);
  activation_serial_ = ++r.serial;
  previous_valid_ = false;
}

void VirtualCamera::OnDisable() {
  auto& list = Cameras().cameras;
  // Handles whose camera is gone are swept out in the same pass.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<VirtualCamera>& r) { return !r || r.Get() == this; }),
             list.end());
}

// Only the serial changes; the list keeps its order, so AllActive() still answers in enabling
// order.
void VirtualCamera::MoveToTopOfPrioritySubqueue() { activation_serial_ = ++Cameras().serial; }

CameraStageComponent* VirtualCamera::GetStage(CameraStage stage) const {
  if (!nodePtr()) return nullptr;
  CameraStageComponent* found = nullptr;
  node().ForEachComponent<CameraStageComponent>([&](CameraStageComponent* s) {
    if (!found && s->Stage() == stage) found = s;
  });
  return found;
}

const VirtualCamera::Parts& VirtualCamera::CurrentParts() {
  Parts& p = parts_;
  const Node& n = node();
  // A new Parts holds SIZE_MAX as its count, so the first call fails this test whatever the state
  // version is.
  if (p.stateVersion == Node::stateVersion() && p.componentCount == n.components().size()) return p;
  p = Parts{};
  p.stateVersion = Node::stateVersion();
  p.componentCount = n.components().size();
  n.ForEachComponent<CameraStageComponent>([&](CameraStageComponent* s) {
    const auto index = static_cast<std::size_t>(s->Stage());
    // The first component found holds the slot even while disabled, because enabled() is asked
    // only when the stage runs.
    if (index < 2 && !p.stages[index]) p.stages[index] = s;
  });
  n.ForEachComponent<VirtualCameraExtension>([&](VirtualCameraExtension* e) {
    // Four extensions fit. A fifth sets the flag, and ForEachExtension() then searches the node
    // and ignores this list.
    if (p.extensionCount < p.extensions.size())
      p.extensions[p.extensionCount++] = e;
    else
      p.manyExtensions = true;
  });
  return p;
}

template <class Visit>
void VirtualCamera::ForEachExtension(Visit&& visit) {
  const Parts& p = CurrentParts();
  if (p.manyExtensions) {
    node().ForEachComponent<VirtualCameraExtension>(visit);
    return;
  }
  // A copy: an extension's callback may change the node's components, and with them the parts.
  const auto list = p.extensions;
  const std::size_t count = p.extensionCount;
  for (std::size_t i = 0; i < count; ++i) visit(list[i]);
}

void VirtualCamera::InternalUpdateCameraState(Vector3 worldUp, const LensSettings& lensBase, float deltaTime) {
  CameraState s;
  s.Lens = m_Lens;
  // Projection and aspect follow the output camera; the rest of the lens is this camera's own.
  s.Lens.Orthographic = lensBase.Orthographic;
  s.Lens.Aspect = lensBase.Aspect;
  s.ReferenceUp = worldUp;
  s.RawPosition = node().position();
  s.RawOrientation = node().rotation();
  if (Node* target = m_LookAt.Get()) {
    s.ReferenceLookAt = TrackedPoint(*target);
    s.HasLookAt = true;
  }
  // With a step of 0.02 s, the first update after enabling runs at -1 and the next at 0.02.
  float dt = previous_valid_ ? deltaTime : -1.f;
  // The state is captured by reference, so an extension sees what the stages and extensions before
  // it changed.
  auto runExtensions = [&](CameraStage stage) {
    ForEachExtension([&](VirtualCameraExtension* e) {
      if (e->enabled()) e->PostPipelineStageCallback(*this, stage, s, dt);
    });
  };
  for (CameraStage stage : {CameraStage::Body, CameraStage::Aim}) {
    // Looked up anew for each stage, since a callback may have changed the components. Without an
    // enabled stage the extensions still run.
    auto* st = CurrentParts().stages[static_cast<std::size_t>(stage)];
    if (st && st->enabled()) st->MutateCameraState(*this, s, dt);
    runExtensions(stage);
  }
  runExtensions(CameraStage::Noise);
  runExtensions(CameraStage::Finalize);
  // The node keeps the raw pose so corrections never feed back into the next frame.
  node().SetPositionAndRotation(s.RawPosition, s.RawOrientation);
  state_ = s;
  previous_valid_ = true;
}

bool VirtualCamera::IsLive() const {
  for (auto* b : CameraBrain::AllActive())
    if (b->IsLive(this)) return true;
  return false;
}

CameraBrain* VirtualCamera::Brain() const {
  auto brains = CameraBrain::AllActive();
  for (auto* b : brains) {
    Camera* c = b->OutputCamera();
    // The mask keeps the shift within 0..31, as a 32-bit value needs. If no camera renders the
    // layer, the first active brain is the answer.
    if (c && nodePtr() && (c->cullingMask & (1u << (node().layer() & 31)))) return b;
  }
  return brains.empty() ? nullptr : brains.front();
}

std::vector<VirtualCamera*> VirtualCamera::AllActive() {
  std::vector<VirtualCamera*> out;
  for (auto& r : Cameras().cameras)
    if (VirtualCamera* v = r.Get(); v && v->isActiveAndEnabled()) out.push_back(v);
  return out;
}

VirtualCamera* VirtualCamera::Preferred(uint32_t cullingMask) {
  VirtualCamera* best = nullptr;
  for (auto& r : Cameras().cameras) {
    VirtualCamera* v = r.Get();
    if (!v || !v->isActiveAndEnabled()) continue;
    if (!(cullingMask & (1u << (v->node().layer() & 31)))) continue;
    // Among priority 10 with serial 3, priority 10 with serial 5 and priority 8 with serial 9, the
    // second wins: the serial counts only between equal priorities.
    if (!best || v->m_Priority > best->m_Priority ||
        (v->m_Priority == best->m_Priority && v->activation_serial_ > best->activation_serial_))
      best = v;
  }
  return best;
}

}  // namespace engine::rig
