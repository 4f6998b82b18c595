// Mesh filters and mesh renderers: which mesh a node shows and with which materials.
// Owner: components on their node; meshes and materials are shared (std::shared_ptr). A
// renderer's materials() are its own instances, copied from the shared ones on first access,
// so changing them changes this renderer only.
#pragma once
#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  // The filter's own copy of the mesh, made on first access.
  const std::shared_ptr<Mesh>& mesh();

 private:
  bool instanced_ = false;
};

// A renderer's material list. Renderers are made with prizes and popups during play, so the list
// draws from the pool.
using MaterialList = std::vector<std::shared_ptr<Material>, pool::Allocator<std::shared_ptr<Material>>>;
// Materials passed to code that only reads the list, whichever list holds them.
using MaterialSpan = std::span<const std::shared_ptr<Material>>;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class MeshRenderer : public Component {
 public:
  // Shadow settings, kept for content that states them; the renderer draws no shadows yet.
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;

  // The mesh drawn: this renderer's own when set, otherwise the node's MeshFilter's.
  std::shared_ptr<Mesh> mesh;
  const std::shared_ptr<Mesh>& drawnMesh() const;

  // Shared materials: sub-mesh i is drawn with entry i (extra entries draw the last sub-mesh
  // again, on top).
  const MaterialList& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // This renderer's own instances (copies of the shared materials on first access).
  const MaterialList& materials();
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> material();
  bool materialsInstanced() const { return instanced_; }

  // World-space box around the drawn mesh; empty box at the node when there is no mesh.
  Bounds bounds() const;

 private:
  MaterialList materials_;
  bool instanced_ = false;
};

}  // namespace engine
