// Curve polyline: the curve's samples as points, and an update request whenever the curve changes.
// Owner: a component on the curve's node; it reads the Curve and CurveMath there, owns nothing.
//
// The request is raised at most once per frame, after the tweens (and on the first frame), when the
// curve or its node's pose changed since the last one. Derive from it (OnUpdateRequested) or
// subscribe to UpdateRequested to keep a mesh or a line in step with a curve.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_math.h"
#include "engine/event/signal.h"

namespace engine {

class CurvePolyline : public Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::LateUpdate;
  // Raised after OnUpdateRequested, at most once per frame, and on the first frame.
  Signal<CurvePolyline> UpdateRequested;

  Curve* curve() const;
  CurveMath* math() const;

  // World positions along the curve: the math's samples, or the points themselves without math.
  std::vector<Vector3> PositionsWorld() const;

  // Checks for a change now and raises the request if there was one; true when it did.
  bool CheckForUpdate();
  void LateUpdate() override { CheckForUpdate(); }

 protected:
  virtual void OnUpdateRequested() {}

 private:
  bool seen_ = false;
  const Curve* seen_curve_ = nullptr;
  uint64_t curve_version_ = 0;
  uint64_t transform_version_ = 0;
};

}  // namespace engine
