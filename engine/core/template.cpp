#include "engine/core/template.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Node* Instantiate(const Template& t, Node* parent, bool worldPositionStays) {
  auto& world = World::Current();
  if (!t.build) {
    Log::Error("Instantiate: the template '" + t.name + "' is empty.");
    return nullptr;
  }
  world.BeginLoading();
  Node* root = parent ? parent->CreateChild(t.name) : world.CreateNode(t.name);
  (void)worldPositionStays;  // a fresh copy starts at the parent's origin either way
  try {
    t.build(*root);
  } catch (...) {
    world.EndLoading(root);
    throw;
  }
  world.EndLoading(root);
  return root;
}

Node* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Node* parent) {
  auto& world = World::Current();
  if (!t.build) {
    Log::Error("Instantiate: the template '" + t.name + "' is empty.");
    return nullptr;
  }
  world.BeginLoading();
  Node* root = parent ? parent->CreateChild(t.name) : world.CreateNode(t.name);
  root->SetPositionAndRotation(position, rotation);
  try {
    t.build(*root);
  } catch (...) {
    world.EndLoading(root);
    throw;
  }
  world.EndLoading(root);
  return root;
}

}  // namespace engine
