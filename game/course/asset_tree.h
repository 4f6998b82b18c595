// The registry of the templates the course code instantiates, and the owner of the flare pool.
// Owner: one per scene, a singleton component; it owns the flare pool, whose instances live
// under its node. Templates are values set by the scene content.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/template.h"
#include "essential/singleton_behaviour.h"
#include "game/course/flare.h"
#include "kit/assets/object_pool.h"

namespace engine {
class Material;
}

namespace morvik::game {

class AssetTree : public essential::SingletonBehaviour<AssetTree> {
 public:
  // Set by the scene content.
  engine::Template RacketTemplate;
  engine::Template PrizeTrajectoryTemplate;
  std::vector<engine::Template> PrizeTemplates;  // 0 ring, 1 diamond, 2 spiked star
  engine::Template SurfaceExplosionGrassTemplate;
  engine::Template ScoreRewardTemplate;
  engine::Template JumpSphereTemplate;
  engine::Template PowerboxSpeedTemplate;
  engine::Template JumpPlatformTemplate;
  engine::Template FireworksTemplate;
  engine::Template FlareTemplate;
  engine::Template TapGuideSphereTemplate;
  engine::Template RoadPierModelTemplate;
  std::vector<std::shared_ptr<engine::Material>> MultipleCubeMaterilas;  // one per multiple, 1 to 9

  static constexpr int cFlareCapacity = 4;
  static constexpr int cFlareMaxLength = 7;
  static constexpr int cScoreRewardCapacity = 3;
  static constexpr int cScoreRewardMaxLength = 7;

  // Made on the first frame; null before.
  kit::ObjectPool<Flare>* FlarePool() const { return m_FlarePool ? &*m_FlarePool : nullptr; }

  // Makes the flare pool, then the score popups' own pool (ScoreRewardTemplate, capacity and
  // maximum length below).
  void Start() override;

 private:
  // In the tree itself rather than the heap: made at the tree's start, in a frame.
  mutable std::optional<kit::ObjectPool<Flare>> m_FlarePool;
};

}  // namespace morvik::game
