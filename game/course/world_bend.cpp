/*
 * Reads the current world bend, flattens it on request and passes its type on to materials. The
 * manager registers itself as the scene's instance in Awake. The material component gathers its
 * renderers' materials at Start and hands them, with the manager's bend type, to Shared. The
 * manager therefore has to be registered before that Start runs, or the materials are left as they
 * are.
 */
#include "game/course/world_bend.h"

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "essential/analytics.h"
#include "game/rally/scene_instance.h"
#include "game/rally/shared.h"

namespace morvik::game {

WorldBendManager* WorldBendManager::Instance() { return SceneInstance<WorldBendManager>::Get(); }

void WorldBendManager::Awake() { SceneInstance<WorldBendManager>::Set(this); }

// ClearSight gives its tweens the controller as target, which is how they are found and stopped
// here.
void WorldBendManager::OnDestroy() {
  if (auto* controller = BendController.Get()) engine::tween::Tweens::KillTarget(controller);
}

int WorldBendManager::GetBendType() const { return BendController->bendType; }

void WorldBendManager::ClearSight() {
  engine::BendController& c = *BendController;
  // The tween callbacks run after this call has returned, so they capture this handle by value and
  // not the local reference.
  engine::Ref<engine::BendController> ref(&c);
  // Each amount from its current value to 0, all at once, with the library's default ease.
  auto flatten = [&](float engine::BendController::*field) {
    engine::tween::Tweens::To<float>([ref, field] { return (*ref).*field; },
                                     [ref, field](float v) { (*ref).*field = v; }, 0.0f, cClearSightDuration)
        .SetTarget(&c);
  };
  switch (c.bendType) {
    case static_cast<int>(engine::BendType::Spiral):
      flatten(&engine::BendController::curvatureSize);
      flatten(&engine::BendController::curvatureOffset);
      // A spiral also uses the runner's four amounts, so type 29 starts six tweens and type 2
      // starts four.
      [[fallthrough]];
    case static_cast<int>(engine::BendType::Runner):
      flatten(&engine::BendController::horizontalSize);
      flatten(&engine::BendController::horizontalOffset);
      flatten(&engine::BendController::verticalSize);
      flatten(&engine::BendController::verticalOffset);
      break;
    default:
      engine::Log::Warning("WorldBendManager: the bend type " + std::to_string(c.bendType) + " is not handled.");
      break;
  }
}

void WorldBendMaterialManager::Start() {
  essential::Guarded([&] {
    MaterialArray materials;
    for (auto& renderer : WorldBendRenderers)
      for (auto& m : renderer->materials()) materials.push_back(m);  // an empty slot fails here
    ChangeBendType(materials);
  });
}

void WorldBendMaterialManager::ChangeBendType(engine::MaterialSpan materials) {
  WorldBendManager* manager = WorldBendManager::Instance();
  if (!manager) return;
  engine::Need(Shared::Singleton()).ChangeBendType(materials, manager->GetBendType());
}

}  // namespace morvik::game
