// Spline figure: fills a spline with a closed regular polygon (a ring) so that a tiling can draw
// a ring-shaped mesh, and rebuilds it when its radius or corner count changes. Owner: a component;
// it only writes the nodes of the spline it is given and switches the tiling's play-mode updating.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/spline_mesh/spline.h"
#include "kit/mesh/spline_tiling_ex.h"

namespace morvik::kit {

class SplineFigure : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  static constexpr float c_ErrorLimits = 0.00001f;  // radius change that counts

  engine::Ref<engine::Spline> Spline;
  engine::Ref<SplineTilingEx> SplineTiling;
  engine::Vector3 Axis{0, 1, 0};  // normal of the figure's plane
  float Radius = 0.5f;            // circumradius, local units
  int DotCount = 3;               // corners
  bool UpdateInPlayMode = false;  // copied to the tiling when the figure is created

  // Corners on the circle, the first repeated at the end, as spline nodes. Nothing unless the
  // spline and the tiling exist, Radius > 0 and DotCount > 2.
  void CreateFigure();
  float GetRadius() const { return Radius; }
  int GetDotCount() const { return DotCount; }
  // Store the value; with the tiling's updating off, switch it on for one build.
  void SetRadius(float radius);
  void SetDotCount(int count);
  void StartOneOffUpdate();
  void StopOneOffUpdate();
  bool ValidateUpdateInPlayModeField() const;
  bool isOneOffUpdate() const { return mIsOneOffUpdate; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Record();

  float m_LastRadius = -1;
  int mLastDotCount = -1;
  bool mIsOneOffUpdate = false;
};

}  // namespace morvik::kit
