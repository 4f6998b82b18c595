/*
 * Resolves a layer name to an index once, then writes it to one node or its whole subtree; both
 * layout helpers share one builder and differ only in the axis they pass.
 */
#include "kit/transform/scene_object_ex.h"

#include <algorithm>
#include <cctype>

#include "engine/physics/layers.h"

namespace morvik::kit {
namespace {
void SetLayerRecursive(engine::Node& n, int layer) {
  n.SetLayer(layer);
  for (auto& child : n.children()) SetLayerRecursive(*child, layer);
}

engine::LayoutGroup* AddLayoutGroup(engine::Ref<engine::Node> node, engine::LayoutGroup::Axis axis, bool childControl) {
  engine::Node* n = node.Get();
  if (!n) return nullptr;
  auto* group = n->AddComponent<engine::LayoutGroup>();
  group->axis = axis;
  group->childAlignment = {0.5f, 0.5f};
  group->childControlWidth = group->childControlHeight = childControl;
  return group;
}
}  // namespace

void SceneObjectEx::ChangeLayer(engine::Ref<engine::Node> node, const std::string& layerName, bool isRecursively) {
  engine::Node* n = node.Get();
  if (!n) return;
  // all_of is true for an empty range, so "" stops here just like "  "; the unsigned char
  // parameter keeps isspace defined for bytes above 127.
  if (std::all_of(layerName.begin(), layerName.end(), [](unsigned char c) { return std::isspace(c) != 0; })) return;
  int layer = engine::Layers::NameToLayer(layerName);
  if (layer < 0) return;
  if (isRecursively) {
    SetLayerRecursive(*n, layer);
  } else {
    n->SetLayer(layer);
  }
}

void SceneObjectEx::SetActiveEx(engine::Ref<engine::Node> node, bool active) {
  // Unlike ChangeLayer, a missing node gets no quiet return here; the check precedes the first
  // dereference.
  node.Require();
  // Compares the node's own flag, so one already on beneath an inactive parent is left untouched
  // when active is true.
  if (node->activeSelf() != active) node->SetActive(active);
}

}  // namespace morvik::kit

namespace morvik::kit {

engine::LayoutGroup* SceneObjectEx::AddHorizontalLayoutGroup(engine::Ref<engine::Node> node, bool childControl) {
  return AddLayoutGroup(node, engine::LayoutGroup::Axis::Horizontal, childControl);
}

engine::LayoutGroup* SceneObjectEx::AddVerticalLayoutGroup(engine::Ref<engine::Node> node, bool childControl) {
  return AddLayoutGroup(node, engine::LayoutGroup::Axis::Vertical, childControl);
}

}  // namespace morvik::kit
