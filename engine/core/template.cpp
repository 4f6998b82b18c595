#include "engine/core/template.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Builds a copy of `t`; `place` sets the new root's pose before the template fills it.
Node* Build(const Template& t, Node* parent, const std::function<void(Node&)>& place) {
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
  } catch (...) {
    world.EndLoading(root);
    throw;
  }
  world.EndLoading(root);
  return root;
}
}  // namespace

// A fresh copy starts at the parent's origin whether or not the world pose is kept.
Node* Instantiate(const Template& t, Node* parent, bool /*worldPositionStays*/) { return Build(t, parent, nullptr); }

Node* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Node* parent) {
  return Build(t, parent, [&](Node& root) { root.SetPositionAndRotation(position, rotation); });
}

}  // namespace engine
