/*
 * Changes nodes by reading a whole vector, replacing one component and writing it back, so the
 * other two keep their values. The helpers differ in how they treat a missing node: local position
 * setters assert and throw, world position setters do nothing, and angle and scale setters run
 * inside GuardedToSdk, which reports the failure. Motion helpers scale by frame time and so belong
 * in a per-frame call. The firing functions share one process-wide clock, which the ray-firing
 * template in the header reads and updates.
 */
#include "kit/transform/transform_ex.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "essential/analytics.h"

namespace morvik::kit {
namespace {
struct FireClock {
  float s_LastFireTime = 0;   // game time of the last shot, seconds
  float s_FireInterval = 0.3f;  // least time between shots, seconds
};
// One clock serves every caller in the process, so a shot by one shooter also delays the others.
FireClock& Clock() { return engine::ProcessSingleton<FireClock>(); }

// The assertion gives a readable message; Require then still throws if execution continues past
// the assertion, so callers get a valid reference.
engine::Node& Require(const TransformEx::NodeRef& node) {
  engine::Assert::IsTrue(static_cast<bool>(node), "The node is missing.");
  return node.Require();
}

std::string InvalidScale(float v, const char* parameter) {
  char number[32];
  std::snprintf(number, sizeof number, "%g", static_cast<double>(v));
  return std::string(number) + " is not a valid Scale. (Parameter '" + parameter + "')";
}

// Sets local scale component `axis` to v, refusing negative values.
void SetScaleAxis(const TransformEx::NodeRef& node, int axis, float v, const char* parameter) {
  // The throw happens before the scale is read or written, so a refused value leaves the node as
  // it was. The guard catches it together with the error from a missing node.
  essential::GuardedToSdk([&] {
    if (v < 0) throw std::invalid_argument(InvalidScale(v, parameter));
    engine::Vector3 s = node->localScale();
    s[axis] = v;
    node->SetLocalScale(s);
  });
}

void SetLocalPosAxis(const TransformEx::NodeRef& node, int axis, float v) {
  engine::Node& n = Require(node);
  engine::Vector3 p = n.localPosition();
  p[axis] = v;
  n.SetLocalPosition(p);
}

// Works on the world position, unlike SetLocalPosAxis, so the parent's transform doesn't shift the
// given value.
void SetPosAxis(const TransformEx::NodeRef& node, int axis, float v) {
  engine::Node* n = node.Get();
  if (!n) return;
  engine::Vector3 p = n->position();
  p[axis] = v;
  n->SetPosition(p);
}

void SetEulerAxis(const TransformEx::NodeRef& node, int axis, float v) {
  essential::GuardedToSdk([&] {
    engine::Vector3 e = node->localEulerAngles();
    e[axis] = v;
    node->SetLocalEulerAngles(e);
  });
}

// Scale is the wanted length divided by the model's length at scale 1, and the position is the
// middle of the range. With normalizedSize 2, min 1 and max 5, the scale becomes 4 / 2 = 2 and the
// position 3. The scale is local while the position is world, so the span matches the bounds when
// the parents add no scaling or turning. Equal bounds are accepted and flatten the axis to scale
// 0.
void StretchAxis(const TransformEx::NodeRef& node, int axis, float normalizedSize, float min, float max) {
  engine::Assert::IsTrue(normalizedSize > 0, "The normalised size must be positive.");
  engine::Assert::IsTrue(min <= max, "The stretch's minimum must not exceed its maximum.");
  engine::Node& n = Require(node);
  engine::Vector3 s = n.localScale();
  s[axis] = (max - min) / normalizedSize;
  n.SetLocalScale(s);
  engine::Vector3 p = n.position();
  p[axis] = (min + max) / 2;
  n.SetPosition(p);
}
}  // namespace

void TransformEx::SetLocalPosX(NodeRef node, float x) { SetLocalPosAxis(node, 0, x); }
void TransformEx::SetLocalPosY(NodeRef node, float y) { SetLocalPosAxis(node, 1, y); }
void TransformEx::SetLocalPosZ(NodeRef node, float z) { SetLocalPosAxis(node, 2, z); }
void TransformEx::SetPosX(NodeRef node, float x) { SetPosAxis(node, 0, x); }
void TransformEx::SetPosY(NodeRef node, float y) { SetPosAxis(node, 1, y); }
void TransformEx::SetPosZ(NodeRef node, float z) { SetPosAxis(node, 2, z); }
void TransformEx::SetLocalEulerAngleX(NodeRef node, float x) { SetEulerAxis(node, 0, x); }
void TransformEx::SetLocalEulerAngleY(NodeRef node, float y) { SetEulerAxis(node, 1, y); }
void TransformEx::SetLocalEulerAngleZ(NodeRef node, float z) { SetEulerAxis(node, 2, z); }
void TransformEx::SetScaleX(NodeRef node, float x) { SetScaleAxis(node, 0, x, "x"); }
void TransformEx::SetScaleY(NodeRef node, float y) { SetScaleAxis(node, 1, y, "y"); }
void TransformEx::SetScaleZ(NodeRef node, float z) { SetScaleAxis(node, 2, z, "z"); }

void TransformEx::SetScale(NodeRef node, float s) {
  engine::Assert::IsTrue(s >= 0, "The scale must not be negative.");
  node->SetLocalScale({s, s, s});
}

void TransformEx::SetScaleMultiple(NodeRef node, float m) {
  engine::Assert::IsTrue(m >= 0, "The scale multiple must not be negative.");
  // Multiplies the current scale, so repeated calls compound: m = 2 called twice gives four times
  // the size.
  node->SetLocalScale(node->localScale() * m);
}

void TransformEx::Reset(NodeRef node) {
  essential::GuardedToSdk([&] {
    engine::Node& n = node.Require();
    n.SetLocalRotation(engine::math::Identity());
    n.SetLocalScale(engine::math::kOne);
    n.SetLocalPosition(engine::math::kZero);
  });
}

void TransformEx::DestroyAllChildren(NodeRef node) {
  engine::Node* n = node.Get();
  if (!n) return;
  // Destruction waits for the end of the frame, so the child list stays intact while this loop
  // walks it, and the children still exist right after the call.
  for (auto& child : n->children()) engine::World::Current().Destroy(child.get());
}

void TransformEx::Move(NodeRef node, engine::Vector3 direction) {
  engine::Node& n = node.Require();
  // The direction is given along the node's own axes; its rotation turns the step into world axes.
  // At speed 3 and a frame of 0.02 s the step is 0.06 units.
  n.Translate(n.rotation() * (direction * engine::Time::deltaTime()));
}

void TransformEx::MoveX(NodeRef node, float speed) { Move(node, engine::math::kRight * speed); }
void TransformEx::MoveY(NodeRef node, float speed) { Move(node, engine::math::kUp * speed); }
void TransformEx::MoveZ(NodeRef node, float speed) { Move(node, engine::math::kForward * speed); }

// Sets world rotation, not local, so it cancels whatever turn the parents passed on. It has to run
// after they have moved in the frame, or their later turn shows.
void TransformEx::KeepNotRotateInLateUpdate(NodeRef node) { node->SetRotation(engine::math::Identity()); }

void TransformEx::SmoothLookAtInUpdate(NodeRef node, NodeRef target, float speed, bool useSlerp) {
  engine::Assert::IsTrue(static_cast<bool>(node), "The node is missing.");
  engine::Assert::IsTrue(static_cast<bool>(target), "The target is missing.");
  engine::Assert::IsTrue(speed > 0, "The turning speed must be positive.");
  engine::Node& n = node.Require();
  engine::Quaternion to = engine::math::LookRotation(target->position() - n.position());
  // A share of the remaining turn, not a fixed angle: 0.02 s at speed 5 covers a tenth of what is
  // left, so the turn slows as it nears the target.
  float t = engine::Time::deltaTime() * speed;
  engine::Quaternion from = n.rotation();
  // A quaternion and its negative are the same rotation, so the linear branch flips the target
  // when the dot product is negative to take the shorter way round. Clamping stops a long frame
  // from overshooting, and normalising restores the unit length that a linear blend loses.
  n.SetRotation(useSlerp ? engine::math::Slerp(from, to, t)
                         : glm::normalize(glm::lerp(from, glm::dot(from, to) < 0 ? -to : to, engine::math::Clamp01(t))));
}

void TransformEx::StretchX(NodeRef node, float size, float min, float max) { StretchAxis(node, 0, size, min, max); }
void TransformEx::StretchY(NodeRef node, float size, float min, float max) { StretchAxis(node, 1, size, min, max); }
void TransformEx::StretchZ(NodeRef node, float size, float min, float max) { StretchAxis(node, 2, size, min, max); }

// The comparison is strict. With the last shot at 2.0 s and an interval of 0.3 s, 2.25 s is too
// early and 2.35 s is due. As the last time starts at 0, the first shot also waits out one
// interval of game time.
bool TransformEx::CanFire() {
  return static_cast<float>(engine::Time::time()) - Clock().s_LastFireTime > Clock().s_FireInterval;
}

float TransformEx::LastFireTime() { return Clock().s_LastFireTime; }
float TransformEx::FireInterval() { return Clock().s_FireInterval; }
// The ray-firing template calls this only after a hit and its callback, so a miss leaves the shot
// due and the ray is cast again on the next call.
void TransformEx::SetLastFireTime(float time) { Clock().s_LastFireTime = time; }
// The ray-firing template overwrites this with its own argument on each call, before asking
// CanFire, so a value set here lasts only until then.
void TransformEx::SetFireInterval(float interval) { Clock().s_FireInterval = interval; }

}  // namespace morvik::kit
