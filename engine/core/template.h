// Templates: a named node tree with its components and tuning values, written as a builder.
// Instantiating builds a fresh copy under a parent. Owner: the copy belongs to its parent (or to
// the active scene when there is none); the Template itself is a value.
#pragma once
#include <functional>
#include <string>

#include "engine/core/node.h"

namespace engine {

struct Template {
  std::string name;
  std::function<void(Node& root)> build;  // fills the root: components, children, values
  explicit operator bool() const { return static_cast<bool>(build); }
};

// Builds `t` under `parent`; the new root takes the template's name. With worldPositionStays the
// pose the template gives its root is a world pose (the root lands there whatever the parent's
// pose and scale), otherwise it is relative to the parent. Awake runs for the whole copy once it
// is built, with the root already in place.
Node* Instantiate(const Template& t, Node* parent = nullptr, bool worldPositionStays = false);
Node* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Node* parent = nullptr);

}  // namespace engine
