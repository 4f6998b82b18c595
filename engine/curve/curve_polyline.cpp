/*
 * Turns a curve into world-space points and spots changes by comparing version numbers, never the
 * points themselves.
 */
#include "engine/curve/curve_polyline.h"

#include "engine/core/node.h"

namespace engine {

Curve* CurvePolyline::curve() const { return nodePtr() ? node().GetComponent<Curve>() : nullptr; }
CurveMath* CurvePolyline::math() const { return nodePtr() ? node().GetComponent<CurveMath>() : nullptr; }

std::vector<Vector3> CurvePolyline::PositionsWorld() const {
  std::vector<Vector3> out;
  if (CurveMath* m = math()) {
    int n = m->SampleCount();
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(m->SamplePositionWorld(i));
    return out;
  }
  if (Curve* c = curve()) {
    for (int i = 0; i < c->pointsCount(); ++i) out.push_back(c->PositionWorld(i));
    // A closed curve repeats its first point so the line joins up: A, B, C gives A, B, C, A.
    if (c->closed() && c->pointsCount() > 1) out.push_back(out.front());
  }
  return out;
}

bool CurvePolyline::CheckForUpdate() {
  const Curve* c = curve();
  uint64_t cv = c ? c->version() : 0;
  uint64_t tv = node().transformVersion();
  if (seen_ && c == seen_curve_ && cv == curve_version_ && tv == transform_version_) return false;
  // The new state is stored before the callbacks, so a CheckForUpdate made from one of them
  // returns false instead of recursing, unless the curve or pose changed again.
  seen_ = true;
  seen_curve_ = c;
  curve_version_ = cv;
  transform_version_ = tv;
  OnUpdateRequested();
  UpdateRequested.Raise();
  return true;
}

}  // namespace engine
