/*
 * Draws an aiming line and scrolls its texture. StartAutoUpdate stores the target, reach and layer
 * mask, and Update then casts a ray each time, draws the line to its end and reports that point
 * through AutoUpdated. Show and Hide switch the component and its line together, while the texture
 * flow is a separate tween that runs until StopFlow or destruction. UpdatePoints draws given
 * points instead, and automatic aiming replaces them at its next update.
 */
#include "kit/sight/dotted_sight.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/statics.h"
#include "engine/physics/physics.h"
#include "essential/analytics.h"

namespace morvik::kit {

void LineRendererEx::StartDraw(engine::LineRenderer* line) {
  if (line && !line->enabled()) line->SetEnabled(true);
}

void LineRendererEx::Draw(engine::LineRenderer* line, bool useWorldSpace, const std::vector<engine::Vector3>& positions) {
  // Fewer than two points make no line, so the previous one stays as it was.
  if (!line || positions.size() < 2) return;
  line->useWorldSpace = useWorldSpace;
  line->SetPositionCount(static_cast<int>(positions.size()));
  line->SetPositions(positions);
}

// Leaves useWorldSpace alone, so the positions are read in whichever space was set last.
void LineRendererEx::Draw(engine::LineRenderer* line, const std::vector<engine::Vector3>& positions) {
  if (!line || positions.size() < 2) return;
  line->SetPositionCount(static_cast<int>(positions.size()));
  line->SetPositions(positions);
}

void LineRendererEx::StopDraw(engine::LineRenderer* line) {
  if (!line || !line->enabled()) return;
  line->SetEnabled(false);
  // The reset undoes a local-space Draw, so later calls without the flag, such as the one in
  // Update, work in world space again.
  line->useWorldSpace = true;
}

namespace {
engine::Ref<DottedSightBehaviour>& InstanceSlot() { return engine::ProcessSingleton<engine::Ref<DottedSightBehaviour>>(); }
}  // namespace

DottedSightBehaviour* DottedSightBehaviour::Instance() { return InstanceSlot().Get(); }

// The latest component to awake replaces any earlier instance. The slot is a Ref, not an owner.
void DottedSightBehaviour::Awake() { InstanceSlot() = this; }

void DottedSightBehaviour::OnEnable() { Enabled.Raise(); }

void DottedSightBehaviour::OnDisable() { Disabled.Raise(); }

void DottedSightBehaviour::Show() {
  SetEnabled(true);
  LineRendererEx::StartDraw(LineRenderer.Get());
}

// mIsAutoUpdate is left untouched, so aiming that was on carries on after the next Show.
void DottedSightBehaviour::Hide() {
  LineRendererEx::StopDraw(LineRenderer.Get());
  SetEnabled(false);
}

void DottedSightBehaviour::StartAutoUpdate(engine::Node* sightTrans, float maxDistance,
                                           const std::vector<std::string>& layerNames) {
  mSightTrans = sightTrans;
  mMaxDistance = maxDistance;
  // Layer names are resolved once here, so Update works with the finished mask.
  mLayerMask = engine::LayerMask::GetMask(layerNames);
  mIsAutoUpdate = true;
}

void DottedSightBehaviour::UpdatePoints(const std::vector<engine::Vector3>& points) {
  LineRendererEx::Draw(LineRenderer.Get(), points);
}

void DottedSightBehaviour::Update() {
  if (!mIsAutoUpdate) return;
  essential::GuardedToSdk([&] {
    const engine::Vector3 origin = node().position();
    const engine::Vector3 dir = mSightTrans->position() - origin;
    // The sight node gives only the direction, and the line may run past it. From the origin with
    // the sight at z = 2 and a reach of 10, the end is z = 10, or z = 6 if something is hit there.
    engine::Vector3 end = origin + mMaxDistance * engine::math::Normalized(dir);
    if (auto hit = engine::Physics::Raycast(origin, dir, mMaxDistance, mLayerMask)) end = hit->point;
    LineRendererEx::Draw(LineRenderer.Get(), std::vector<engine::Vector3>{origin, end});
    // Raised after drawing, so listeners find the line already up to date.
    AutoUpdated.Raise(end);
  });
}

void DottedSightBehaviour::StartFlow(engine::Vector2 axis, float cycle) {
  essential::GuardedToSdk([&] {
    engine::LineRenderer& line = *LineRenderer;
    // Both tween callbacks capture this shared pointer by value, which keeps the material alive as
    // long as the tween holds them.
    std::shared_ptr<engine::Material> material = line.material;
    if (!material) throw engine::MissingReferenceError("DottedSightBehaviour: the line has no material.");
    // The old flow must end first, or two tweens would write the same offset. A missing material
    // throws before this, leaving the old flow running.
    mMaterialFlowTweener.Kill(false);
    mMaterialFlowTweener =
        engine::tween::Tweens::To<engine::Vector2>([material] { return material->mainTextureOffset(); },
                                                   [material](engine::Vector2 v) { material->SetMainTextureOffset(v); },
                                                   axis, cycle)
            .SetEase(engine::tween::Ease::Linear)
            .SetLoops(-1, engine::tween::LoopType::Restart)
            .SetLink(this);
  });
}

void DottedSightBehaviour::StopFlow() {
  mMaterialFlowTweener.Kill(false);
  mMaterialFlowTweener = {};
}

void DottedSightBehaviour::OnDestroy() { StopFlow(); }

// Meant for a range around zero, with from negative and to positive. With -30 to 40, an angle of
// -50 becomes 310 and is raised to 330, while 60 is lowered to 40.
float SingleEx::ClampAngle(float angle, float from, float to) {
  if (angle < 0) angle += 360;
  if (angle > 180) return std::max(angle, from + 360);
  return std::min(angle, to);
}

}  // namespace morvik::kit
