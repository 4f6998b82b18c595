/*
 * Layer tests answer false for a missing node, while instantiation throws an error naming the
 * item, so its callers can use the returned node unchecked.
 */
#include "game/course/course_util.h"

#include "engine/core/object.h"
#include "engine/physics/layers.h"

namespace morvik::game {

bool IsOnLayer(const engine::Node* node, const std::string& layer) {
  if (!node) return false;
  const std::string name = engine::Layers::LayerToName(node->layer());
  // Rejected before the comparison, so a nameless layer does not match even a blank `layer`
  // argument.
  if (name.find_first_not_of(" \t\r\n") == std::string::npos) return false;  // blank: never matches
  return name == layer;
}

engine::Node* InstantiateRequired(const engine::Template& t, engine::Node* parent, bool worldPositionStays,
                                  const char* what) {
  if (!t) throw engine::MissingReferenceError(std::string(what) + " is not set.");
  engine::Node* node = engine::Instantiate(t, parent, worldPositionStays);
  if (!node) throw engine::MissingReferenceError(std::string(what) + " could not be instantiated.");
  return node;
}

}  // namespace morvik::game
