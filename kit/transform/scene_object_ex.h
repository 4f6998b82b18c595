// Helpers on scene objects: moving a node (and its descendants) to a named layer and changing
// the active state only when it differs. Static helpers; they keep no reference to the nodes.
#pragma once
#include <string>

#include "engine/core/node.h"

namespace morvik::kit {

class SceneObjectEx {
 public:
  // Nothing for a missing node, a blank name or a name that no layer has.
  static void ChangeLayer(engine::Ref<engine::Node> node, const std::string& layerName, bool isRecursively);
  static void SetActiveEx(engine::Ref<engine::Node> node, bool active);
};

}  // namespace morvik::kit
