/*
 * Keeps a distance along a curve and moves or turns a node to match the curve there. A follower's
 * Apply first asks MovableTarget for a node, then reads position or tangent from the cursor, which
 * passes its distance to CurveMath. Links that are not set are looked up on the component's own
 * node when needed.
 */
#include "engine/curve/curve_cursor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

CurveMath* CurveCursor::math() const {
  if (!math_ && nodePtr()) math_ = Ref<CurveMath>(node().GetComponent<CurveMath>());
  return math_.Get();
}

void CurveCursor::SetDistance(float distance) {
  // std::clamp would let NaN through, because its comparisons are all false.
  if (std::isnan(distance)) distance = 0;
  CurveMath* m = math();
  // Without curve math only the lower bound can be applied. The stored value is not adjusted if
  // the curve shortens later, but CurveMath clamps it again on lookup.
  distance_ = m ? std::clamp(distance, 0.f, m->TotalLength()) : std::max(distance, 0.f);
}

float CurveCursor::distanceRatio() const {
  CurveMath* m = math();
  float total = m ? m->TotalLength() : 0.f;
  return total > 0 ? distance_ / total : 0.f;
}

void CurveCursor::SetDistanceRatio(float ratio) {
  CurveMath* m = math();
  SetDistance(m ? ratio * m->TotalLength() : 0.f);
}

Vector3 CurveCursor::CalculatePosition() const {
  CurveMath* m = math();
  if (!m) return nodePtr() ? node().position() : Vector3{0, 0, 0};
  return m->CalcPositionByDistance(distance_);
}

Vector3 CurveCursor::CalculateTangent() const {
  CurveMath* m = math();
  return m ? m->CalcTangentByDistance(distance_) : Vector3{0, 0, 0};
}

CurveCursor* CursorFollower::cursor() const {
  if (!cursor_ && nodePtr()) cursor_ = Ref<CurveCursor>(node().GetComponent<CurveCursor>());
  return cursor_.Get();
}

// The flag separates "no target chosen" from an empty handle, so a chosen target never falls back
// to the follower's own node.
Node* CursorFollower::target() const { return has_target_ ? target_.Get() : nodePtr(); }

void CursorFollower::SetTarget(Node* target) {
  target_ = Ref<Node>(target);
  has_target_ = target != nullptr;
  warned_ = false;
}

Node* CursorFollower::MovableTarget() {
  Node* t = target();
  CurveCursor* c = cursor();
  if (!t || !c) return nullptr;
  CurveMath* m = c->math();
  if (m && m->nodePtr() && m->node().IsChildOf(t)) {
    // Apply runs every frame, so the warning is given once until SetTarget resets it.
    if (!warned_) {
      Log::Warning(TypeName() + " on '" + node().name() + "' would move the node '" + t->name() +
                   "' that carries its own curve; set another target.");
      warned_ = true;
    }
    return nullptr;
  }
  return t;
}

void CursorPositionFollower::Apply() {
  Node* t = MovableTarget();
  if (!t) return;
  t->SetPosition(cursor()->CalculatePosition() + offset);
}

void CursorRotationFollower::Apply() {
  Node* t = MovableTarget();
  if (!t) return;
  // cursor() needs no null check here, as MovableTarget returns a node only when there is a
  // cursor.
  Vector3 tangent = cursor()->CalculateTangent();
  if (glm::length(tangent) < math::kEpsilon) return;  // no direction on a curve without length
  t->SetRotation(math::LookRotation(tangent, up) * math::Euler(offsetAngles));
}

}  // namespace engine
