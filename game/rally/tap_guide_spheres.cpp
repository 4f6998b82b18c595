/*
 * On level 1, while the guide is not switched off, Start runs a routine that lays three numbered
 * trigger spheres along the course, one per frame. Awake registers the component for Instance, and
 * a handle is filled only after its sphere has been placed and numbered.
 */
#include "game/rally/tap_guide_spheres.h"

#include <array>

#include "engine/core/node.h"
#include "engine/core/template.h"
#include "essential/analytics.h"
#include "game/rally/scene_instance.h"
#include "game/rally/shared.h"
#include "game/course/asset_tree.h"

namespace morvik::game {
using essential::Guarded;

namespace {
struct SpherePlace {
  int order;
  engine::Vector3 position;  // world: the aiming points of the rackets at 15, 30 and 45
};
// Entries pair by index with `slots` in CreateSpheres, so a new place needs a new slot. The height
// 2 repeats Sight::cCenterHeight and must change with it.
constexpr std::array<SpherePlace, 3> cPlaces{{{2, {0, 2, 15}}, {3, {0, 2, 30}}, {4, {0, 2, 45}}}};
}  // namespace

TapGuideSpheres* TapGuideSpheres::Instance() { return SceneInstance<TapGuideSpheres>::Get(); }
bool TapGuideSpheres::CanShowFirstGuide() const { return !TapGuideSphere::IsDisableGuide(); }
void TapGuideSpheres::Awake() { SceneInstance<TapGuideSpheres>::Set(this); }

void TapGuideSpheres::Start() {
  Guarded([&] {
    if (Shared::CurrentLevelIndex() == 1 && !TapGuideSphere::IsDisableGuide()) StartRoutine(CreateSpheres());
  });
}

engine::Routine TapGuideSpheres::CreateSpheres() {
  engine::Ref<TapGuideSphere>* slots[] = {&m_SecondSphere, &m_ThirdSphere, &m_FourthSphere};
  for (std::size_t i = 0; i < cPlaces.size(); ++i) {
    bool ok = false;
    Guarded([&] {
      AssetTree& assets = Need(AssetTree::Singleton(), "AssetTree");
      engine::Node& made = Need(engine::Instantiate(assets.TapGuideSphereTemplate, &node()), "The tap guide sphere template");
      made.SetPosition(cPlaces[i].position);
      TapGuideSphere& sphere = Need(made.GetComponent<TapGuideSphere>(), "The template's TapGuideSphere");
      sphere.SetOrder(cPlaces[i].order);
      *slots[i] = &sphere;
      ok = true;
    });
    // A failed sphere ends the routine: later ones are not tried and their handles stay empty.
    if (!ok) co_return;
    co_await engine::NextFrame{};
  }
}

}  // namespace morvik::game
