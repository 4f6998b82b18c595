// Helpers on scene objects: moving a node (and its descendants) to a named layer, changing the
// active state only when it differs, and giving an interface node a row or column layout.
// Static helpers; they keep no reference to the nodes.
#pragma once
#include <string>

#include "engine/core/node.h"
#include "engine/render/ui_layout_group.h"

namespace morvik::kit {

class SceneObjectEx {
 public:
  // Nothing for a missing node, a blank name or a name that no layer has.
  static void ChangeLayer(engine::Ref<engine::Node> node, const std::string& layerName, bool isRecursively);
  static void SetActiveEx(engine::Ref<engine::Node> node, bool active);
  // A row (or column) layout group on the node, children centred (middle centre); with
  // childControl the group sizes its children's width and height. Null for a missing node.
  static engine::LayoutGroup* AddHorizontalLayoutGroup(engine::Ref<engine::Node> node, bool childControl);
  static engine::LayoutGroup* AddVerticalLayoutGroup(engine::Ref<engine::Node> node, bool childControl);
};

}  // namespace morvik::kit
