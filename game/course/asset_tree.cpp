/*
 * Lends flares from a pool that AssetTree owns. A loader rents one and has it follow the loader's
 * node; StopFollow hands it back. The pool exists only once AssetTree::Start has run, so it is
 * looked up at each use, and callers do without a flare when there is none.
 */
#include "game/course/asset_tree.h"

#include "engine/core/statics.h"
#include "game/prizes/score_reward.h"

namespace morvik::game {
namespace {
struct FlarePoolRegistry {
  engine::Ref<FlarePool> instance;
};

// The scene's flare pool, without creating a registry when there is none.
kit::ObjectPool<Flare>* ScenePool() {
  if (AssetTree::ShuttingDown()) return nullptr;  // the pool goes away with its owner
  auto* world = engine::World::CurrentOrNull();
  auto* tree = world ? world->FindObjectOfType<AssetTree>(true) : nullptr;
  return tree ? tree->FlarePool() : nullptr;
}
}  // namespace

void AssetTree::Start() {
  m_FlarePool.emplace(FlareTemplate, this, cFlareCapacity, cFlareMaxLength);
  ScoreRewardBehaviour::Init(ScoreRewardTemplate, cScoreRewardCapacity, cScoreRewardMaxLength);
}

void Flare::StopFollow() {
  // Cleared before the return, so a flare lying in the pool no longer moves with its old target.
  mFollowTarget.Reset();
  if (auto* pool = ScenePool()) pool->Return(this);
}

void Flare::LateUpdate() {
  if (engine::Node* target = mFollowTarget.Get()) node().SetPosition(target->position());
}

void FlareLoader::StopFollow() {
  Flare* flare = mFlare.Get();
  // Forgotten first, so a second call finds no flare and cannot return the same one twice.
  mFlare.Reset();
  if (flare) flare->StopFollow();
}

engine::Routine FlareLoader::FetchFlare() {
  if (auto* pool = ScenePool()) {
    if (Flare* flare = pool->Rent()) {
      mFlare = flare;
      flare->Follow(&node());
    }
  }
  co_return;
}

FlarePool* FlarePool::Instance() { return engine::ProcessSingleton<FlarePoolRegistry>().instance.Get(); }

void FlarePool::Awake() { engine::ProcessSingleton<FlarePoolRegistry>().instance = this; }

}  // namespace morvik::game
