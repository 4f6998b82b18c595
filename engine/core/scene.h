// Scenes and the scene list. A scene definition is a name and a builder that creates its nodes;
// loading a level scene replaces every loaded scene after the current frame, except nodes marked
// persistent, which live in the persistent scene. Owner: a Scene owns its root nodes; the World
// owns the scenes.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), build_index_(buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return build_index_; }
  Node* CreateRoot(std::string_view name);
  const NodeList& roots() const { return roots_; }
  Node* FindRoot(std::string_view name) const;

 private:
  friend class Node;
  friend class World;
  std::string name_;
  int build_index_;
  NodeList roots_;
};

struct SceneDefinition {
  std::string name;
  std::function<void(Scene&)> build;
};

}  // namespace engine
