/*
 * Answers line-of-sight questions on the CPU, from the triangles of the enabled mesh renderers in
 * the current World. FirstBlocker takes each renderer through cheap rejections (layer, empty mesh,
 * world box) before testing its triangles, and keeps the nearest crossing. Hidden first checks
 * that the target's position falls inside the camera's view, then asks FirstBlocker about the
 * segment from camera to target. Positions along the segment are fractions from 0 to 1, and a
 * negative value means no crossing.
 */
#include "engine/render/sight_line.h"

#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace engine::sight {

namespace {

bool IsUnder(const Node* node, const Node* root) {
  for (const Node* n = node; n; n = n->parent())
    if (n == root) return true;
  return false;
}

// Slab test of the segment origin + t * dir, t in [0, 1], against a box.
bool SegmentHitsBox(Vector3 origin, Vector3 dir, Vector3 lo, Vector3 hi) {
  float t0 = 0, t1 = 1;
  for (int a = 0; a < 3; ++a) {
    // Parallel to this slab, where dividing would give infinity or NaN: the origin must already
    // lie between the planes.
    if (std::fabs(dir[a]) < 1e-9f) {
      if (origin[a] < lo[a] || origin[a] > hi[a]) return false;
      continue;
    }
    float inv = 1.f / dir[a];
    float ta = (lo[a] - origin[a]) * inv, tb = (hi[a] - origin[a]) * inv;
    if (ta > tb) std::swap(ta, tb);
    // Narrows the range of t inside all slabs so far. With origin 0, dir 10 and a slab from 2 to
    // 4, t runs from 0.2 to 0.4.
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// Moller-Trumbore; the segment parameter of the crossing, or a negative value.
float SegmentTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c) {
  Vector3 e1 = b - a, e2 = c - a;
  Vector3 p = glm::cross(d, e2);
  float det = glm::dot(e1, p);
  // Near zero for a parallel segment or a degenerate triangle. Only the magnitude counts, so both
  // faces block.
  if (std::fabs(det) < 1e-12f) return -1;
  float inv = 1.f / det;
  Vector3 s = o - a;
  float u = glm::dot(s, p) * inv;
  if (u < 0 || u > 1) return -1;
  Vector3 q = glm::cross(s, e1);
  float v = glm::dot(d, q) * inv;
  if (v < 0 || u + v > 1) return -1;
  float t = glm::dot(e2, q) * inv;
  return t >= 0 && t <= 1 ? t : -1;
}

}  // namespace

float DrawnOpacity(const Material& material) { return material.transparent() ? material.color().a : 1.f; }

// With no World, or when from equals to, the result is a default Blocker.
Blocker FirstBlocker(Vector3 from, Vector3 to, const Node* exclude, float minOpacity, uint32_t cullingMask) {
  Blocker best;
  World* world = World::CurrentOrNull();
  if (!world) return best;
  const Vector3 dir = to - from;
  float bestT = std::numeric_limits<float>::infinity();
  for (MeshRenderer* r : world->FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled()) continue;
    const Node& node = r->node();
    if (!(cullingMask & (1u << (node.layer() & 31)))) continue;
    const auto& mesh = r->drawnMesh();
    const auto& mats = r->sharedMaterials();
    if (!mesh || mats.empty() || mesh->vertexCount() == 0) continue;
    // The world box first: most renderers are far from the line of sight.
    const Matrix4& m = node.localToWorld();
    Bounds local = mesh->bounds();
    Vector3 c = Vector3(m * Vector4(local.center, 1));
    // Absolute matrix entries turn local half-sizes into those of the enclosing world box: extents
    // of 1 turned 45 degrees about z give 0.707 + 0.707 = 1.414 in x.
    glm::mat3 abs3 = glm::mat3(m);
    for (int i = 0; i < 3; ++i) abs3[i] = glm::abs(abs3[i]);
    Vector3 e = abs3 * local.extents;
    if (!SegmentHitsBox(from, dir, c - e, c + e)) continue;
    if (exclude && IsUnder(&node, exclude)) continue;
    // In the mesh's own space the segment parameter is the same.
    Matrix4 inv = glm::inverse(m);
    // ld must stay unnormalised, or t could not be compared between meshes of different scale.
    Vector3 lo = Vector3(inv * Vector4(from, 1)), ld = Vector3(inv * Vector4(dir, 0));
    const auto& v = mesh->vertices();
    // As drawn: material i draws sub-mesh i (the last one again when there are more materials).
    for (std::size_t k = 0; k < mats.size() && mesh->subMeshCount() > 0; ++k) {
      const Material* mat = mats[k].get();
      // An opacity equal to minOpacity does not block.
      if (!mat || DrawnOpacity(*mat) <= minOpacity) continue;
      const auto& tri = mesh->GetTriangles(std::min(static_cast<int>(k), mesh->subMeshCount() - 1));
      for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        if (tri[i] >= v.size() || tri[i + 1] >= v.size() || tri[i + 2] >= v.size()) continue;
        float t = SegmentTriangle(lo, ld, v[tri[i]], v[tri[i + 1]], v[tri[i + 2]]);
        if (t >= 0 && t < bestT) {
          bestT = t;
          best.renderer = r;
          best.distance = t * glm::length(dir);
        }
      }
    }
  }
  return best;
}

bool Hidden(const Camera& camera, const Node& target, float minOpacity) {
  const Vector3 p = target.position();
  const Vector3 vp = camera.WorldToViewportPoint(p);
  // Written as a negated comparison so that a NaN depth also counts as hidden.
  if (!(vp.z > camera.nearClipPlane) || vp.x < 0 || vp.x > 1 || vp.y < 0 || vp.y > 1) return true;
  // Passing the target as exclude keeps its own meshes and its children's from hiding it.
  return FirstBlocker(camera.node().position(), p, &target, minOpacity, camera.cullingMask).renderer != nullptr;
}

}  // namespace engine::sight
