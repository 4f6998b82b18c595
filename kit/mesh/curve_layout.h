// Curve layouts: components laid along a curve keep the distance they were laid at.
// Owner: interfaces and a base class only; a layout component belongs to its node.
#pragma once
#include "engine/core/component.h"

namespace morvik::kit {

class ICurveLayout {
 public:
  virtual ~ICurveLayout() = default;
  // World units along the curve the object was laid at.
  virtual float Distance() const = 0;
  virtual void SetDistance(float distance) = 0;
};

// The base of components laid by CurveMathEx.
class CurveLayout : public engine::Component, public ICurveLayout {
 public:
  float Distance() const override { return m_Distance; }
  void SetDistance(float distance) override { m_Distance = distance; }

 protected:
  CurveLayout() = default;
  float m_Distance = 0;
};

}  // namespace morvik::kit
