/*
 * Sets a node's layer by name and its active state, touching the engine only after the input
 * checks pass. A recursive layer change walks depth first, parent before children.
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
}  // namespace

void SceneObjectEx::ChangeLayer(engine::Ref<engine::Node> node, const std::string& layerName, bool isRecursively) {
  engine::Node* n = node.Get();
  if (!n) return;
  // True for an empty name as well, so that also stops here. The unsigned char parameter matters:
  // isspace is undefined for negative char values.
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
  node.Require();
  if (node->activeSelf() != active) node->SetActive(active);
}

}  // namespace morvik::kit
