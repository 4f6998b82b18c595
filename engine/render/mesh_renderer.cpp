/*
 * Resolves which mesh and materials a node is drawn with, and turns shared ones into private
 * copies on demand. In the renderer, instanced_ records that the materials are its own: the shared
 * setters clear it, so the next materials() call copies again, while SetMaterials sets it and
 * keeps the given entries.
 */
#include "engine/render/mesh_renderer.h"

#include <iterator>

#include "engine/core/node.h"

namespace engine {

// The copy replaces sharedMesh itself, so a renderer drawing through this filter shows it too.
// While sharedMesh is null the flag stays false, and a mesh assigned later is still copied.
const std::shared_ptr<Mesh>& MeshFilter::mesh() {
  if (!instanced_ && sharedMesh) {
    sharedMesh = std::make_shared<Mesh>(*sharedMesh);
    instanced_ = true;
  }
  return sharedMesh;
}

const std::shared_ptr<Mesh>& MeshRenderer::drawnMesh() const {
  static const std::shared_ptr<Mesh> kNone;
  if (mesh) return mesh;
  if (auto* f = GetComponent<MeshFilter>()) return f->sharedMesh;
  return kNone;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  // The list uses another allocator than the argument, so the pointers are moved one by one.
  materials_.assign(std::make_move_iterator(m.begin()), std::make_move_iterator(m.end()));
  instanced_ = false;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty())
    materials_.push_back(std::move(m));
  else
    materials_[0] = std::move(m);
  instanced_ = false;
}

const MaterialList& MeshRenderer::materials() {
  if (!instanced_) {
    // Null entries stay in place, because an entry's position selects its sub-mesh.
    for (auto& m : materials_)
      if (m) m = pool::MakeShared<Material>(*m);
    instanced_ = true;
  }
  return materials_;
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> m) {
  materials_.assign(std::make_move_iterator(m.begin()), std::make_move_iterator(m.end()));
  instanced_ = true;
}

std::shared_ptr<Material> MeshRenderer::material() {
  auto& m = materials();
  return m.empty() ? nullptr : m[0];
}

Bounds MeshRenderer::bounds() const {
  const auto& m = drawnMesh();
  if (!m || m->vertexCount() == 0) return Bounds(node().position(), Vector3(0));
  Bounds local = m->bounds();
  const Matrix4& w = node().localToWorld();
  Vector3 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs, so i = 5 is the corner (+x, -y, +z). Boxing all eight
    // transformed corners holds the mesh under rotation but can be loose: a unit cube turned 45
    // degrees about y gets a half-width of about 0.707.
    Vector3 c = local.center + Vector3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1) * local.extents;
    Vector3 p = Vector3(w * Vector4(c, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
