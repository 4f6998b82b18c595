// Spline tiling: generated segment nodes under one holder, each bending the source mesh along one
// curve of a spline or along the whole spline, with renderer, material and collider settings;
// rebuilt when the spline's node list changes (if asked to). Owner: a component; the segment
// nodes are children of `Segments` and are destroyed by the tiling when a rebuild drops them.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/spline_mesh/mesh_bender.h"
#include "engine/spline_mesh/spline.h"

namespace morvik::kit {

class SplineTilingEx : public engine::Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::Update;
  // The segments' names and list come from the pool: every level's new road makes its segments
  // again, in the blocks the last level's left.
  using SegmentName = std::basic_string<char, std::char_traits<char>, engine::pool::Allocator<char>>;
  struct SegmentMesh {
    engine::Ref<engine::Node> Node;  // empty when the node could not be made
    engine::Ref<engine::MeshRenderer> MeshRenderer;
    engine::Ref<engine::MeshBender> Bender;
    engine::Ref<engine::MeshCollider> MeshCollider;
    SegmentName Name;  // the node's name when it was made
    // Segments given a material during the current rebuild (materials cycle in curve order).
    static int s_MaterialIndex;
  };
  struct CurveSetting {
    engine::FillingMode FillingMode = engine::FillingMode::StretchToInterval;
  };
  struct SegmentMaterial {
    std::shared_ptr<engine::Material> Material;
  };
  struct MeshRendererSetting {
    std::shared_ptr<const engine::Mesh> Mesh;
    std::vector<SegmentMaterial> SegmentMaterials{SegmentMaterial{}};
    engine::Vector3 Translation{0, 0, 0};
    engine::Vector3 Rotation{0, 0, 0};  // Euler degrees
    engine::Vector3 Scale{1, 1, 1};
    engine::ShadowCastingMode CastShadows = engine::ShadowCastingMode::On;
    bool ReceiveShadows = true;
  };
  struct ColliderSetting {
    bool GenerateCollider = false;
    bool Convex = false;
    bool IsTrigger = false;
    std::optional<engine::PhysicsMaterial> PhysicMaterial;  // none: the collider's default
  };

  static constexpr const char* c_CurveSpaceSegmentMeshName = "CurveSpace_Segment_Mesh_";
  static constexpr const char* c_SplineSpaceSegmentMeshName = "SplineSpace_Segment_Mesh_0";

  engine::Ref<engine::Spline> Spline;
  engine::Ref<engine::Node> Segments;  // holder of the segment nodes; they take its layer
  bool UpdateInPlayMode = false;       // rebuild when the spline changes while playing
  bool CurveSpace = false;             // true: one segment per curve; false: one for the whole spline
  CurveSetting CurveSettings;
  MeshRendererSetting MeshRendererSettings;
  ColliderSetting ColliderSettings;

  // Rebuilds the segments (see the rules in the source). Nothing without Spline or Segments.
  void CreateMeshs();
  // The materials of SegmentMaterials, in order; SetMaterials makes one entry per material.
  // Failures are reported to the analytics SDK as error events.
  std::vector<std::shared_ptr<engine::Material>> GetMaterials();
  void SetMaterials(const std::vector<std::shared_ptr<engine::Material>>& materials);
  bool ValidateMeshField() const;       // a source mesh is set
  bool ValidateMaterialsField() const;  // materials listed, none of them empty

  using SegmentList = std::vector<SegmentMesh, engine::pool::Allocator<SegmentMesh>>;
  const SegmentList& usingSegmentMeshes() const { return m_UsingSegmentMeshes; }
  bool splineNodeListChanged() const { return m_SplineNodeListChanged; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnSplineNodeListChanged();
  SegmentMesh* FindSegment(std::string_view name);
  SegmentMesh* CreateSegment(std::string_view name);
  void ApplySettings(SegmentMesh& segment);
  void DestroySegmentNode(SegmentMesh& segment);

  bool m_SplineNodeListChanged = false;
  SegmentList m_UsingSegmentMeshes;
  // The whole-spline segment's bent mesh, made room for while the scene is built (see Awake).
  engine::MeshBender::Storage m_Prepared;
};

}  // namespace morvik::kit
