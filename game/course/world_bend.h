// The scene side of the world bend: the manager that holds the bend controller and can flatten
// the world, and the component that prepares a list of renderers' materials at start.
// Owner: components on their nodes; the manager refers to the controller by handle; the
// materials changed are the renderers' own instances.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/world_bend.h"
#include "game/course/road.h"

namespace morvik::game {

class WorldBendManager : public engine::Component {
 public:
  static constexpr float cClearSightDuration = 2.0f;  // seconds to flatten

  static WorldBendManager* Instance();

  engine::Ref<engine::BendController> BendController;  // set by the scene

  // The controller's bend type (engine::BendType values: 2 runner, 29 spiral).
  int GetBendType() const;
  // Tweens the bend amounts of the current type to 0 over 2 s.
  void ClearSight();

  void Awake() override;
  void OnDestroy() override;
};

class WorldBendMaterialManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> WorldBendRenderers;  // set by the scene

  // Writes the manager's bend type into `materials`; nothing without a manager.
  void ChangeBendType(engine::MaterialSpan materials);

  void Start() override;
};

}  // namespace morvik::game
