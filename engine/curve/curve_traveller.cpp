/*
 * Moves a distance along a curve each frame by speed times frame time, settles what happens past
 * an end, and places the target node there. SetDistance only stores the distance; the node follows
 * at the next Update or Apply.
 */
#include "engine/curve/curve_traveller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"

namespace engine {

CurveMath* CurveTraveller::math() const {
  if (!math_ && nodePtr()) math_ = Ref<CurveMath>(node().GetComponent<CurveMath>());
  return math_.Get();
}

void CurveTraveller::SetDistance(float distance) {
  if (std::isnan(distance)) distance = 0;
  CurveMath* m = math();
  distance_ = m ? std::clamp(distance, 0.f, m->TotalLength()) : std::max(distance, 0.f);
  // Re-arms the Stop case, so the next arrival raises ReachedEnd again.
  at_end_ = false;
}

void CurveTraveller::Update() {
  CurveMath* m = math();
  if (!m) return;
  const float total = m->TotalLength();
  bool reached = false;
  if (total <= 0) {
    distance_ = 0;
  } else {
    float d = distance_ + speed_ * Time::deltaTime();
    switch (overflow_) {
      case CurveOverflow::Stop: {
        bool atEnd = (speed_ > 0 && d >= total) || (speed_ < 0 && d <= 0);
        reached = atEnd && !at_end_;
        at_end_ = atEnd;
        d = std::clamp(d, 0.f, total);
        break;
      }
      case CurveOverflow::Cycle:
        if (d > total || d < 0) {
          d = std::fmod(d, total);
          // fmod keeps the sign: on a length of 10, 23 gives 3, but -4 stays -4 and becomes 6
          // here.
          if (d < 0) d += total;
          reached = true;
        }
        break;
      case CurveOverflow::PingPong:
        if (d > total || d < 0) {
          // Reflects the overshoot: on a length of 10, 12 becomes 8 and -3 becomes 3. The clamp
          // covers a step longer than the curve, where 25 gives -5 and then 0.
          d = d > total ? 2 * total - d : -d;
          d = std::clamp(d, 0.f, total);
          speed_ = -speed_;
          reached = true;
        }
        break;
    }
    distance_ = d;
  }
  Apply();
  // Raised after Apply, so handlers see the new distance and the node already placed.
  if (reached) ReachedEnd.Raise();
}

void CurveTraveller::Apply() {
  CurveMath* m = math();
  Node* t = target_.Get();
  if (!m || !t) return;
  if (m->nodePtr() && m->node().IsChildOf(t)) {
    if (!warned_) {
      Log::Warning("CurveTraveller on '" + node().name() + "' would move the node '" + t->name() +
                   "' that carries its own curve; set another node to move.");
      warned_ = true;
    }
    return;
  }
  Vector3 tangent;
  Vector3 position = m->CalcPositionAndTangentByDistance(distance_, tangent);
  if (rotate_ && glm::length(tangent) > math::kEpsilon)
    t->SetPositionAndRotation(position, math::LookRotation(tangent, up));
  else
    t->SetPosition(position);
}

}  // namespace engine
