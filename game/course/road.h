// The road's own components: the bent road surface, the pier at the far end of the course with
// its late-loaded model and camera target, and the invisible finish collider.
// Owner: components on their nodes; the pier owns the "FictitiousNext" node it creates (a child).
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/mesh_renderer.h"

namespace morvik::game {

using MaterialArray = engine::MaterialList;

// The visible road surface. Its segment meshes are generated below it by a spline tiling; 0.2 s
// after its first frame it writes the scene's bend type into the own materials of the renderer
// beside the first mesh bender below it.
class Road : public engine::Component {
 public:
  static constexpr const char* cLayer = "Road";
  static constexpr float cBendDelay = 0.2f;  // seconds: lets the tiling make its segments first

  // Writes the bend type of the scene's WorldBendManager into `materials`; nothing without one.
  void ChangeBendType(engine::MaterialSpan materials);

  void Start() override;

 private:
  void OnBendDelay();
};

// Marker on the root of the pier's model template.
class RoadPierModel : public engine::Component {};

// The pier beyond the course's end. Loads its model 2 s after its first frame and creates the
// camera target "FictitiousNext" 15 units ahead of itself 3 s later.
class RoadPier : public engine::Component {
 public:
  static constexpr float cModelDelay = 2.0f;        // seconds after the first frame
  static constexpr float cFictitiousDelay = 3.0f;   // seconds after the model
  static constexpr float cFictitiousOffsetZ = 15.0f;  // world units ahead, along the pier's forward

  // The pier of the current scene (the last created).
  static RoadPier* Instance();

  // The camera target ahead of the pier; empty until CreateFictitious ran.
  engine::Ref<engine::Node> FictitiousNextTrans;

  void CreateFictitious();

  void Awake() override;
  void Start() override;

 private:
  engine::Routine LoadRoutine();
};

// The invisible, tall finish collider: the ball's first contact with its layer wins the level.
class InvisibleRoad : public engine::Component {
 public:
  static constexpr const char* cLayer = "InvisibleRoad";
  static constexpr float cHeightScale = 75.0f;  // local y scale given to ModelTrans

  engine::Ref<engine::Node> ModelTrans;  // the node carrying the invisible collider

  void Start() override;
};

}  // namespace morvik::game
