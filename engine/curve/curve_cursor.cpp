/*
 * Holds a distance along a curve and lets followers place or turn a node from it. Apply() gets its
 * node from MovableTarget(), then Unchanged() gathers the inputs and compares them with those of
 * the last write. Wrote() must follow the write, as it keeps the inputs that Unchanged() gathered.
 */
#include "engine/curve/curve_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

CurveMath* CurveCursor::math() const {
  if (!math_ && nodePtr()) math_ = Ref<CurveMath>(node().GetComponent<CurveMath>());
  return math_.Get();
}

void CurveCursor::SetDistance(float distance) {
  // NaN fails every comparison, so it would pass through the clamp and be stored.
  if (std::isnan(distance)) distance = 0;
  CurveMath* m = math();
  // On a curve of length 10, 12 becomes 10 and -1 becomes 0. Without a CurveMath only the lower
  // bound holds.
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

// Once a target was set, its Ref decides even when it yields null; the follower does not fall back
// to its own node.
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
  // Moving such a target would carry the curve along, so each write would shift the position it
  // was computed from.
  if (m && m->nodePtr() && m->node().IsChildOf(t)) {
    if (!warned_) {
      Log::Warning(TypeName() + " on '" + node().name() + "' would move the node '" + t->name() +
                   "' that carries its own curve; set another target.");
      warned_ = true;
    }
    return nullptr;
  }
  return t;
}

namespace {
// Compares bits, so a NaN equals an identical NaN and does not force a rewrite each time, while 0
// and -0 differ.
bool SameBits(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }
bool SameBits(Vector3 x, Vector3 y) { return SameBits(x.x, y.x) && SameBits(x.y, y.y) && SameBits(x.z, y.z); }
}  // namespace

bool CursorFollower::Inputs::SameAs(const Inputs& o) const {
  return target == o.target && cursor == o.cursor && math == o.math && stamp == o.stamp &&
         cursor_pose == o.cursor_pose && SameBits(distance, o.distance) && SameBits(a, o.a) && SameBits(b, o.b);
}

// Needs a non-null cursor(), which MovableTarget() has checked. Fills seen_ even when the answer
// is false.
bool CursorFollower::Unchanged(const Node& target, Vector3 a, Vector3 b) {
  CurveCursor* c = cursor();
  CurveMath* m = c->math();
  seen_ = {&target, c, m, m ? m->AnswerStamp() : CurveMath::Stamp{}, c->node().transformVersion(), c->distance(), a, b};
  // The version test notices a target moved by other code, which then gets written again; 0 means
  // nothing was written yet.
  return written_version_ != 0 && target.transformVersion() == written_version_ && seen_.SameAs(written_);
}

void CursorFollower::Wrote(const Node& target) {
  written_ = seen_;
  // Read after the write, so the follower's own move does not look like an outside one.
  written_version_ = target.transformVersion();
}

void CursorPositionFollower::Apply() {
  Node* t = MovableTarget();
  if (!t || Unchanged(*t, offset, {})) return;
  t->SetPosition(cursor()->CalculatePosition() + offset);
  Wrote(*t);
}

void CursorRotationFollower::Apply() {
  Node* t = MovableTarget();
  if (!t || Unchanged(*t, up, offsetAngles)) return;
  Vector3 tangent = cursor()->CalculateTangent();
  // Leaves without Wrote(), so the next call tries again.
  if (glm::length(tangent) < math::kEpsilon) return;  // no direction on a curve without length
  // The offset angles apply first, within the frame that looks along the tangent.
  t->SetRotation(math::LookRotation(tangent, up) * math::Euler(offsetAngles));
  Wrote(*t);
}

}  // namespace engine
