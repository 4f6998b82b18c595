// The dotted aiming line: from its own node towards a sight node, ending at the first hit on
// chosen layers or at a maximum distance; its texture can flow along the line. Also the small
// line-drawer helpers. Owner: a component on its node; the line drawer is referred to by handle,
// and the flow tween is killed when the component is destroyed.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/event/signal.h"
#include "engine/math/math.h"
#include "engine/physics/layers.h"
#include "engine/render/line_renderer.h"
#include "engine/tween/tween.h"

namespace morvik::kit {

class LineRendererEx {
 public:
  // Switches the drawer on when it exists and is off.
  static void StartDraw(engine::LineRenderer* line);
  // With at least 2 positions: sets the world-space flag and draws them.
  static void Draw(engine::LineRenderer* line, bool useWorldSpace, const std::vector<engine::Vector3>& positions);
  // With at least 2 positions: sets the position count and draws them.
  static void Draw(engine::LineRenderer* line, const std::vector<engine::Vector3>& positions);
  // Switches the drawer off when it exists and is on, and sets world space back on.
  static void StopDraw(engine::LineRenderer* line);
};

class DottedSightBehaviour : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  static DottedSightBehaviour* Instance();

  engine::Ref<engine::LineRenderer> LineRenderer;  // set by the scene
  engine::Signal<DottedSightBehaviour> Enabled, Disabled;
  engine::Signal<DottedSightBehaviour, engine::Vector3> AutoUpdated;  // the line's end point, after each update

  void Show();
  void Hide();
  // Aims through `sightTrans`, `maxDistance` world units at most, ending on the named layers.
  void StartAutoUpdate(engine::Node* sightTrans, float maxDistance, const std::vector<std::string>& layerNames);
  void StopAutoUpdate() { mIsAutoUpdate = false; }
  bool IsAutoUpdate() const { return mIsAutoUpdate; }
  void UpdatePoints(const std::vector<engine::Vector3>& points);
  // Tweens the material's texture offset to `axis` over `cycle` seconds, linear, forever.
  void StartFlow(engine::Vector2 axis, float cycle);
  void StopFlow();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool mIsAutoUpdate = false;
  engine::Ref<engine::Node> mSightTrans;
  float mMaxDistance = 0;
  engine::LayerMask mLayerMask;
  engine::tween::TweenRef mMaterialFlowTweener;
};

class SingleEx {
 public:
  // Clamps an angle in degrees to [from, to] in the 0–360 form (−22 reads as 338).
  static float ClampAngle(float angle, float from, float to);
};

}  // namespace morvik::kit
