// The device's safe area in world coordinates of the orthographic main camera, and anchoring of
// interface elements to its edges.
// Owner: OrthographicWorldSafeArea is a singleton component (its node persists when it is a root);
// TransformEx only moves the nodes it is given and keeps nothing.
#pragma once
#include "engine/core/node.h"
#include "essential/screen/orthographic_range.h"
#include "essential/screen/safe_area.h"
#include "essential/singleton_behaviour.h"

namespace morvik::essential {

class OrthographicWorldSafeArea : public SingletonBehaviour<OrthographicWorldSafeArea> {
 public:
  // World units: the safe area's centre (this node's position) and size.
  const essential::OrthographicRange& OrthographicRange() const { return m_OrthographicRange; }

  void Awake() override;
  void Init();
  // Moves this node under the safe area's centre (keeping its z) and measures the range; nothing
  // without a main camera or with an empty screen.
  void InitOrthographicRange();

 private:
  essential::OrthographicRange m_OrthographicRange;
};

class TransformEx {
 public:
  // Moves `t` by the distance between the safe area's edge and the screen's edge of an
  // orthographic main camera centred on the origin, plus `offset` (world units). Nothing for
  // None, a missing node, or without the safe-area singleton or an orthographic main camera.
  static void AnchorSafeArea(engine::Node* t, SafeAreaAnchorPresets preset, float offset);
};

}  // namespace morvik::essential
