/*
 * Drives a real camera from whichever virtual camera is preferred for its culling mask. Each
 * ManualUpdate compares that choice with active_, starts a blend or a cut when it differs, updates
 * the incoming camera and, during a blend, the outgoing one, then writes the mixed state to the
 * camera and keeps it in current_. That stored state is where the next blend begins. Enabled
 * brains also register in a process-wide list, which AllActive reads.
 */
#include "engine/camera_rig/camera_brain.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"

namespace engine::rig {

namespace {
struct Brains {
  std::vector<Ref<CameraBrain>> list;
};
Brains& AllBrains() { return ProcessSingleton<Brains>(); }
}  // namespace

float BlendDefinition::Evaluate(float t) const {
  t = math::Clamp01(t);
  switch (m_Style) {
    case BlendStyle::Cut:
      return 1;
    case BlendStyle::Linear:
      return t;
    case BlendStyle::EaseInOut:
      // At t = 0.25 this gives 0.156, EaseIn 0.0625 and EaseOut 0.4375; all of them meet 0 and 1
      // at the ends.
      return t * t * (3 - 2 * t);
    case BlendStyle::EaseIn:
      return t * t;
    case BlendStyle::EaseOut:
      return 1 - (1 - t) * (1 - t);
  }
  return t;
}

Camera* CameraBrain::OutputCamera() const { return nodePtr() ? node().GetComponent<Camera>() : nullptr; }

bool CameraBrain::IsLive(const VirtualCamera* vcam) const {
  if (!vcam) return false;
  if (active_.Get() == vcam) return true;
  return IsBlending() && outgoing_.Get() == vcam;
}

void CameraBrain::OnEnable() { AllBrains().list.push_back(this); }

void CameraBrain::OnDisable() {
  auto& list = AllBrains().list;
  // Also sweeps out handles whose brain is already gone.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<CameraBrain>& r) { return !r || r.Get() == this; }),
             list.end());
}

CameraBrain::BrainList CameraBrain::AllActive() {
  BrainList out;
  for (auto& r : AllBrains().list)
    if (CameraBrain* b = r.Get(); b && b->isActiveAndEnabled()) out.push_back(b);
  return out;
}

void CameraBrain::Awake() { ShowPreferredNow(); }

// Leaves active_ untouched, so the first ManualUpdate still sees a change of camera, cuts to it
// because there is no previous one, and raises CameraActivated.
void CameraBrain::ShowPreferredNow() {
  Camera* camera = OutputCamera();
  if (!camera) return;
  VirtualCamera* best = VirtualCamera::Preferred(camera->cullingMask);
  if (!best) return;
  best->InternalUpdateCameraState(m_WorldUp, LensSettings::FromCamera(*camera), -1.f);
  const CameraState& s = best->State();
  camera->node().SetPositionAndRotation(s.FinalPosition(), s.FinalOrientation());
  camera->fieldOfView = s.Lens.FieldOfView;
  camera->orthographicSize = s.Lens.OrthographicSize;
  camera->nearClipPlane = s.Lens.NearClipPlane;
  camera->farClipPlane = s.Lens.FarClipPlane;
}

void CameraBrain::LateUpdate() { ManualUpdate(m_IgnoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void CameraBrain::ManualUpdate(float deltaTime) {
  Camera* camera = OutputCamera();
  if (!camera) return;
  LensSettings base = LensSettings::FromCamera(*camera);
  VirtualCamera* best = VirtualCamera::Preferred(camera->cullingMask);
  VirtualCamera* previous = active_.Get();
  if (best != previous) {
    bool wasBlending = IsBlending();
    if (previous && best && m_DefaultBlend.m_Style != BlendStyle::Cut && m_DefaultBlend.m_Time > 0) {
      // Blend from what was shown; a blend interrupted mid-way starts from its current mix.
      outgoing_state_ = current_;
      // An empty handle leaves outgoing_state_ at the mix copied above; a live one would replace
      // it with that camera's own pose on each update.
      outgoing_ = wasBlending ? Ref<VirtualCamera>() : Ref<VirtualCamera>(previous);
      blend_ = m_DefaultBlend;
      blend_elapsed_ = 0;
      blend_duration_ = m_DefaultBlend.m_Time;
    } else {
      outgoing_.Reset();
      blend_duration_ = 0;
    }
    active_ = best;
    if (best) best->PreviousStateIsValid(false);
    // Raised before the new state is worked out: a handler finds the incoming camera already
    // active, while CurrentCameraState is still the last view written.
    CameraActivated.Raise(best, previous);
  }
  if (!best) return;  // nothing to show: the camera keeps its pose and lens

  best->InternalUpdateCameraState(m_WorldUp, base, deltaTime);
  CameraState shown = best->State();
  if (blend_duration_ > 0) {
    // A negative deltaTime means no damping, and must not run the blend backwards.
    blend_elapsed_ += std::max(deltaTime, 0.f);
    CameraState from = outgoing_state_;
    if (VirtualCamera* out = outgoing_.Get(); out && out->isActiveAndEnabled()) {
      out->InternalUpdateCameraState(m_WorldUp, base, deltaTime);
      from = out->State();
      // Kept up to date so that, if the outgoing camera is disabled or destroyed mid-blend, the
      // blend goes on from its last pose.
      outgoing_state_ = from;
    }
    shown = CameraState::Lerp(from, shown, blend_.Evaluate(blend_elapsed_ / blend_duration_));
    // Evaluate clamps its input, so the update that reaches the end already shows the incoming
    // camera alone, and dropping the blend causes no jump.
    if (blend_elapsed_ >= blend_duration_) {
      outgoing_.Reset();
      blend_duration_ = 0;
    }
  }
  current_ = shown;
  camera->node().SetPositionAndRotation(shown.FinalPosition(), shown.FinalOrientation());
  camera->fieldOfView = shown.Lens.FieldOfView;
  camera->orthographicSize = shown.Lens.OrthographicSize;
  camera->nearClipPlane = shown.Lens.NearClipPlane;
  camera->farClipPlane = shown.Lens.FarClipPlane;
}

}  // namespace engine::rig
