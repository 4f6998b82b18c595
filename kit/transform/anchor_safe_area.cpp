// The kit's safe-area anchoring: the same rule as the framework's copy, which it calls.
#include "essential/screen/orthographic_world_safe_area.h"
#include "kit/transform/transform_ex.h"

namespace morvik::kit {

void TransformEx::AnchorSafeArea(NodeRef node, essential::SafeAreaAnchorPresets preset, float offset) {
  essential::TransformEx::AnchorSafeArea(node.Get(), preset, offset);
}

}  // namespace morvik::kit
