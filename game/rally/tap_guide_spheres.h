// The first level's tap-guide spheres: three triggers at the aiming points of the rackets at 15,
// 30 and 45 along the course, created one per frame.
// Owner: one component per level scene; the spheres are children of its node, kept by handle.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/rally/tap_guide_sphere.h"

namespace morvik::game {

class TapGuideSpheres : public engine::Component {
 public:
  // The scene's spheres; null when there are none.
  static TapGuideSpheres* Instance();

  TapGuideSphere* SecondSphere() const { return m_SecondSphere.Get(); }
  TapGuideSphere* ThirdSphere() const { return m_ThirdSphere.Get(); }
  TapGuideSphere* FourthSphere() const { return m_FourthSphere.Get(); }

  // True while the guide has not been switched off.
  bool CanShowFirstGuide() const;

  void Awake() override;
  void Start() override;

 private:
  engine::Routine CreateSpheres();
  engine::Ref<TapGuideSphere> m_SecondSphere;
  engine::Ref<TapGuideSphere> m_ThirdSphere;
  engine::Ref<TapGuideSphere> m_FourthSphere;
};

}  // namespace morvik::game
