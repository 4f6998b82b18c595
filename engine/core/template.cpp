#include "engine/core/template.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Builds a copy of `t`; `place` sets the new root's pose before the template fills it, `settle`
// adjusts the filled root before Awake runs.
Node* Build(const Template& t, Node* parent, const std::function<void(Node&)>& place,
            const std::function<void(Node&)>& settle = nullptr) {
  auto& world = World::Current();
  if (!t.build) {
    Log::Error("Instantiate: the template '" + t.name + "' is empty.");
    return nullptr;
  }
  world.BeginLoading();
  Node* root = parent ? parent->CreateChild(t.name) : world.CreateNode(t.name);
  if (place) place(*root);
  try {
    t.build(*root);
    if (settle) settle(*root);
  } catch (...) {
    world.EndLoading(root);
    throw;
  }
  world.EndLoading(root);
  return root;
}

// The pose the template gave its root, read as a world pose: the local pose under `parent` that
// puts the root there (as SetParent keeping the world pose does).
void KeepTemplatePoseInWorld(Node& root, const Node& parent) {
  Vector3 p = root.localPosition();
  Quaternion r = root.localRotation();
  Vector3 s = root.localScale();
  Vector3 ps = parent.lossyScale();
  root.SetLocalPosition(parent.InverseTransformPoint(p));
  root.SetLocalRotation(glm::normalize(glm::inverse(parent.rotation()) * r));
  root.SetLocalScale({ps.x != 0 ? s.x / ps.x : 0, ps.y != 0 ? s.y / ps.y : 0, ps.z != 0 ? s.z / ps.z : 0});
}
}  // namespace

Node* Instantiate(const Template& t, Node* parent, bool worldPositionStays) {
  if (!worldPositionStays || !parent) return Build(t, parent, nullptr);
  return Build(t, parent, nullptr, [parent](Node& root) { KeepTemplatePoseInWorld(root, *parent); });
}

Node* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Node* parent) {
  return Build(t, parent, [&](Node& root) { root.SetPositionAndRotation(position, rotation); });
}

}  // namespace engine
