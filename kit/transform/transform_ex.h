// Helpers on scene nodes: single-component setters of position, angle and scale, per-frame
// motion, stretching between bounds, and firing templates along a ray. Static helpers; they
// change the nodes they are given and keep no reference to them. The fire clock is process-wide.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "essential/screen/safe_area.h"

namespace morvik::kit {

class TransformEx {
 public:
  using NodeRef = engine::Ref<engine::Node>;

  // One local position component. A missing node is asserted and then fails to the caller
  // (engine::MissingReferenceError).
  static void SetLocalPosX(NodeRef node, float x);
  static void SetLocalPosY(NodeRef node, float y);
  static void SetLocalPosZ(NodeRef node, float z);
  // One world position component; nothing for a missing node.
  static void SetPosX(NodeRef node, float x);
  static void SetPosY(NodeRef node, float y);
  static void SetPosZ(NodeRef node, float z);
  // One local Euler angle, degrees; a failure is reported to the analytics SDK.
  static void SetLocalEulerAngleX(NodeRef node, float x);
  static void SetLocalEulerAngleY(NodeRef node, float y);
  static void SetLocalEulerAngleZ(NodeRef node, float z);
  // One local scale component; a negative value (or a missing node) is reported to the
  // analytics SDK and nothing is set.
  static void SetScaleX(NodeRef node, float x);
  static void SetScaleY(NodeRef node, float y);
  static void SetScaleZ(NodeRef node, float z);
  // Local scale (s, s, s), and local scale times m; a negative value is asserted.
  static void SetScale(NodeRef node, float s);
  static void SetScaleMultiple(NodeRef node, float m);
  // Identity local rotation, unit local scale, zero local position; failures reported.
  static void Reset(NodeRef node);
  // Destroys every child (at the end of the frame); nothing for a missing node.
  static void DestroyAllChildren(NodeRef node);

  // Per-frame motion, world units per second of game time, in the node's own space.
  static void Move(NodeRef node, engine::Vector3 direction);
  static void MoveX(NodeRef node, float speed);
  static void MoveY(NodeRef node, float speed);
  static void MoveZ(NodeRef node, float speed);
  static void KeepNotRotateInLateUpdate(NodeRef node);
  // Turns the node towards the target by frame time × speed of the remaining rotation.
  static void SmoothLookAtInUpdate(NodeRef node, NodeRef target, float speed, bool useSlerp);

  // Moves the node by the distance between the safe area's edge and the screen's edge of an
  // orthographic main camera centred on the origin, plus `offset` (world units); nothing for None,
  // a missing node, or without the safe-area singleton or an orthographic main camera.
  static void AnchorSafeArea(NodeRef node, essential::SafeAreaAnchorPresets preset, float offset);

  // Scales the node on one axis so that a model of `normalizedSize` spans [min, max] and centres
  // it there (world position on that axis).
  static void StretchX(NodeRef node, float normalizedSize, float min, float max);
  static void StretchY(NodeRef node, float normalizedSize, float min, float max);
  static void StretchZ(NodeRef node, float normalizedSize, float min, float max);

  // More than the fire interval has passed since the last shot (seconds of game time).
  static bool CanFire();
  // Casts a ray from the centre node towards the sight node (up to maxDistance, against the
  // named layers) when a shot is due; on a hit instantiates the template at the centre with
  // identity rotation and calls fireCallback(the instance's T, hit).
  template <class T>
  static void FireWhenRayHitInUpdate(NodeRef centerTrans, NodeRef sightTrans, float maxDistance,
                                     const engine::Template& t,
                                     const std::function<void(T*, const engine::RaycastHit&)>& fireCallback,
                                     float fireInterval, const std::vector<std::string>& layerNames) {
    engine::Assert::IsTrue(static_cast<bool>(centerTrans), "The centre node is missing.");
    engine::Assert::IsTrue(static_cast<bool>(sightTrans), "The sight node is missing.");
    engine::Assert::IsTrue(maxDistance > 0, "The ray's length must be positive.");
    engine::Assert::IsTrue(static_cast<bool>(t), "The template is missing.");
    engine::Assert::IsTrue(static_cast<bool>(fireCallback), "The fire callback is missing.");
    engine::Assert::IsTrue(fireInterval > 0, "The fire interval must be positive.");
    engine::Assert::IsFalse(layerNames.empty(), "No layer to fire at.");
    SetFireInterval(fireInterval);
    if (!CanFire()) return;
    engine::Vector3 origin = centerTrans->position();
    auto hit = engine::Physics::Raycast(origin, sightTrans->position() - origin, maxDistance,
                                        engine::LayerMask::GetMask(layerNames));
    if (!hit) return;
    engine::Node* instance = engine::Instantiate(t, origin, engine::math::Identity());
    if constexpr (std::is_same_v<T, engine::Node>) {
      fireCallback(instance, *hit);
    } else {
      fireCallback(instance ? instance->GetComponent<T>() : nullptr, *hit);
    }
    SetLastFireTime(static_cast<float>(engine::Time::time()));
  }

  static float LastFireTime();
  static float FireInterval();
  static void SetLastFireTime(float time);
  static void SetFireInterval(float interval);
};

}  // namespace morvik::kit
