#include "game/rally/tap_guide_spheres.h"

#include "game/rally/scene_instance.h"

namespace morvik::game {

TapGuideSpheres* TapGuideSpheres::Instance() { return SceneInstance<TapGuideSpheres>::Get(); }
bool TapGuideSpheres::CanShowFirstGuide() const { return !TapGuideSphere::IsDisableGuide(); }
void TapGuideSpheres::Awake() { SceneInstance<TapGuideSpheres>::Set(this); }
void TapGuideSpheres::Start() {}
engine::Routine TapGuideSpheres::CreateSpheres() { co_return; }

}  // namespace morvik::game
