// What stands between an eye and a point as drawn: the first mesh renderer whose triangles the
// segment crosses with an opacity above a threshold (the material's colour alpha when it is drawn
// blended, 1 otherwise). The world bend is not applied; near the camera, where obstructions
// stand, it is nil.
// Owner: stateless queries over the current World; results are valid within the frame.
#pragma once
#include <cstdint>

#include "engine/core/node.h"
#include "engine/math/math.h"

namespace engine {

class Camera;
class Material;
class MeshRenderer;

namespace sight {

// The opacity the renderer gives `material`: its colour's alpha when blended, else 1.
float DrawnOpacity(const Material& material);

struct Blocker {
  MeshRenderer* renderer = nullptr;
  float distance = 0;  // from the segment's start, world units
};

// The nearest renderer drawn on `cullingMask` whose triangles the segment `from`-`to` crosses
// with opacity above `minOpacity`; `exclude` and its descendants are never blockers. A renderer
// null when nothing is in the way.
Blocker FirstBlocker(Vector3 from, Vector3 to, const Node* exclude, float minOpacity = 0.5f,
                     uint32_t cullingMask = 0xffffffffu);

// True when `target`'s position is outside `camera`'s view or a blocker hides it.
bool Hidden(const Camera& camera, const Node& target, float minOpacity = 0.5f);

}  // namespace sight
}  // namespace engine
