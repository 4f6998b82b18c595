/*
 * Finishes the course's road pieces some time after they appear. The road waits for its generated
 * segments, finds the first active bender and gives that renderer's materials the scene's bend
 * type. The pier runs a routine that loads its model and later adds a camera target, while the
 * finish collider is only scaled up.
 */
#include "game/course/road.h"

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/spline_mesh/mesh_bender.h"
#include "essential/analytics.h"
#include "essential/timers.h"
#include "game/course/course_util.h"
#include "game/course/world_bend.h"
#include "game/rally/scene_instance.h"
#include "game/rally/shared.h"
#include "game/course/asset_tree.h"
#include "kit/transform/transform_ex.h"

namespace morvik::game {

namespace {
// The first mesh bender on an active node, depth first from `node` itself.
engine::MeshBender* FirstBender(engine::Node& node) {
  // An inactive node cuts off its whole subtree, so nothing below it is searched.
  if (!node.activeInHierarchy()) return nullptr;
  if (auto* b = node.GetComponent<engine::MeshBender>()) return b;
  for (auto& child : node.children())
    if (auto* b = FirstBender(*child)) return b;
  return nullptr;
}
}  // namespace

void Road::Start() {
  essential::Guarded([&] { essential::DelayTimer::Create(cBendDelay, engine::Bind(this, &Road::OnBendDelay)); });
}

void Road::OnBendDelay() {
  essential::Guarded([&] {
    // The search happens once; if no segment exists by now, Need fails and the materials keep
    // their bend type.
    engine::MeshBender& bender = Need(FirstBender(node()), "The road's segment bender");
    auto& renderer = Need(bender.node().GetComponent<engine::MeshRenderer>(), "The road segment's renderer");
    ChangeBendType(renderer.materials());
  });
}

void Road::ChangeBendType(engine::MaterialSpan materials) {
  WorldBendManager* manager = WorldBendManager::Instance();
  if (!manager) return;
  engine::Need(Shared::Singleton()).ChangeBendType(materials, manager->GetBendType());
}

RoadPier* RoadPier::Instance() { return SceneInstance<RoadPier>::Get(); }

void RoadPier::Awake() { SceneInstance<RoadPier>::Set(this); }

void RoadPier::Start() {
  essential::Guarded([&] { StartRoutine(LoadRoutine()); });
}

engine::Routine RoadPier::LoadRoutine() {
  co_await engine::WaitForSeconds{cModelDelay};
  // The waits must stay outside the guarded lambdas, as co_await suspends only the function it
  // stands in, so success is carried out through this flag.
  bool loaded = false;
  essential::Guarded([&] {
    InstantiateRequired(engine::Need(AssetTree::Singleton()).RoadPierModelTemplate, &node(), false, "RoadPierModelTemplate");
    loaded = true;
  });
  // Without a model the routine ends here and FictitiousNextTrans stays empty; otherwise the
  // target appears about 5 seconds after Start.
  if (!loaded) co_return;
  co_await engine::WaitForSeconds{cFictitiousDelay};
  essential::Guarded([&] { CreateFictitious(); });
}

void RoadPier::CreateFictitious() {
  engine::Node* target = engine::World::Current().CreateNode("FictitiousNext");
  target->SetParent(&node(), false);
  FictitiousNextTrans = target;
  // Set after parenting, so the offset is measured in the pier's own frame and follows its
  // rotation.
  target->SetLocalPosition({0, 0, cFictitiousOffsetZ});
}

void InvisibleRoad::Start() {
  essential::Guarded([&] { kit::TransformEx::SetScaleY(ModelTrans, cHeightScale); });
}

}  // namespace morvik::game
