/*
 * Creates and looks up root nodes; the scene owns them, callers get raw pointers, and lookup skips
 * roots awaiting destruction.
 */
#include "engine/core/scene.h"

namespace engine {

Node* Scene::CreateRoot(std::string_view name) {
  auto n = std::make_unique<Node>(name);
  Node* raw = n.get();
  raw->scene_ = this;
  roots_.push_back(std::move(n));
  return raw;
}

Node* Scene::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (r->name() == name && !r->DestroyPending()) return r.get();
  return nullptr;
}

}  // namespace engine
