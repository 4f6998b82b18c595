// Curve cursor (a distance along a curve) and followers that copy its point or direction to a node.
// Owner: components on a node; they hold the curve math, cursor and moved node by handle only and
// do nothing while what they refer to is gone.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/curve/curve_math.h"
#include "engine/math/math.h"

namespace engine {

class Node;

class CurveCursor : public Component {
 public:
  // The curve math the cursor measures on; defaults to the CurveMath on its own node.
  CurveMath* math() const;
  void SetMath(CurveMath* math) { math_ = Ref<CurveMath>(math); }

  // World units from the curve's start, clamped to [0, total length] when set (NaN reads as 0).
  float distance() const { return distance_; }
  void SetDistance(float distance);
  // distance ÷ total length (0 on a curve without length).
  float distanceRatio() const;
  void SetDistanceRatio(float ratio);

  // World position and unit tangent at the cursor (the node's position and zero without math).
  Vector3 CalculatePosition() const;
  Vector3 CalculateTangent() const;

 private:
  mutable Ref<CurveMath> math_;
  float distance_ = 0;
};

// Shared part of the followers: the cursor and the node they move.
class CursorFollower : public Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::LateUpdate;
  // Defaults to the first CurveCursor on the follower's own node.
  CurveCursor* cursor() const;
  void SetCursor(CurveCursor* cursor) { cursor_ = Ref<CurveCursor>(cursor); }
  // The node to move; defaults to the follower's own node. A target that carries the curve
  // itself (or is above it) is never moved: it would drag the curve along and chase itself.
  Node* target() const;
  void SetTarget(Node* target);

  // Applies the cursor now (it also happens every frame, after the tweens).
  virtual void Apply() = 0;
  void LateUpdate() override { Apply(); }

 protected:
  // The node to move this frame, or null when there is nothing safe to do.
  Node* MovableTarget();
  // Apply runs from the tween that moves the cursor and again after the tweens, mostly with
  // nothing changed in between. True when the cursor, its curve, the target and the follower's
  // settings `a` and `b` are as the last write to `target` left them: the same pose would be
  // written again, so the target is left as it is. Otherwise the caller writes, then Wrote().
  bool Unchanged(const Node& target, Vector3 a, Vector3 b);
  void Wrote(const Node& target);

 private:
  struct Inputs {
    const Node* target = nullptr;
    const CurveCursor* cursor = nullptr;
    const CurveMath* math = nullptr;
    CurveMath::Stamp stamp;
    uint64_t cursor_pose = 0;
    float distance = 0;
    Vector3 a{0, 0, 0}, b{0, 0, 0};
    bool SameAs(const Inputs& o) const;
  };
  Inputs seen_, written_;
  uint64_t written_version_ = 0;  // the target's transform version right after the last write

  mutable Ref<CurveCursor> cursor_;
  Ref<Node> target_;
  bool has_target_ = false;
  bool warned_ = false;
};

// Puts the target at the cursor's world position plus `offset` (world units).
class CursorPositionFollower : public CursorFollower {
 public:
  Vector3 offset{0, 0, 0};
  void Apply() override;
};

// Turns the target so that its forward runs along the curve at the cursor, with `up` as its up,
// then by `offsetAngles` (Euler angles, degrees) in that frame.
class CursorRotationFollower : public CursorFollower {
 public:
  Vector3 up{0, 1, 0};
  Vector3 offsetAngles{0, 0, 0};
  void Apply() override;
};

}  // namespace engine
