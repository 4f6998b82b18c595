/*
 * Looks a tag up by walking the node trees on each call, with no index kept, so the cost grows
 * with the number of active nodes passed before a match.
 */
#include "engine/core/find_tag.h"

#include "engine/core/world.h"

namespace engine {

namespace {
Node* Search(Node& node, std::string_view tag) {
  // An inactive node ends the walk here, as nothing below it can be active in the hierarchy.
  if (!node.activeInHierarchy()) return nullptr;
  if (node.tag() == tag) return &node;
  for (auto& c : node.children())
    if (Node* n = Search(*c, tag)) return n;
  return nullptr;
}
}  // namespace

Node* FindWithTag(std::string_view tag) {
  World* w = World::CurrentOrNull();
  if (!w || tag.empty()) return nullptr;
  for (Scene* s : w->loadedScenes())
    for (auto& r : s->roots())
      if (Node* n = Search(*r, tag)) return n;
  for (auto& r : w->persistentScene().roots())
    if (Node* n = Search(*r, tag)) return n;
  return nullptr;
}

}  // namespace engine
