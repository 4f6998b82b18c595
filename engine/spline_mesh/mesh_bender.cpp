/*
 * Lays copies of a source mesh along part of a spline and gives the result to the node's mesh
 * filter and collider. Setters mark the bender dirty and LateUpdate then runs Compute, which
 * refreshes the cached source lists if needed, samples the spline once per copy and row, fills
 * scratch_ and swaps it into result_. The buffers thus alternate between the mesh in use and the
 * spare set. OnDestroy leaves both in a shared bin, from which later benders take them in Prepare
 * or their first Compute.
 */
#include "engine/spline_mesh/mesh_bender.h"

#include <algorithm>
#include <cmath>

#include "engine/core/best_fit.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {
// Bent meshes (with their spare buffers) left by destroyed benders, for the next ones.
struct Recycled {
  std::shared_ptr<Mesh> mesh;
  MeshStreams scratch;
};
constexpr std::size_t kMaxRecycled = 16;
std::vector<Recycled>& RecycleBin() {
  static std::vector<Recycled> bin;
  return bin;
}


bool NearlyIdentity(const Matrix4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::abs(m[c][r] - (c == r ? 1.f : 0.f)) > 1e-6f) return false;
  return true;
}
}  // namespace

void MeshBender::SetSource(std::shared_ptr<const Mesh> mesh, Vector3 translation, Vector3 rotation, Vector3 scale) {
  source_ = std::move(mesh);
  translation_ = translation;
  rotation_ = rotation;
  scale_ = scale;
  // The version check in Compute would miss the same mesh set again with another transform.
  source_ready_ = false;
  dirty_ = true;
}

void MeshBender::SetMode(FillingMode mode) {
  if (mode_ != mode) dirty_ = true;
  mode_ = mode;
}

void MeshBender::SetInterval(const Spline* spline, int curveIndex) {
  spline_ = const_cast<Spline*>(spline);
  // 0 or more selects single-curve bending in Compute, so a negative index becomes 0. The upper
  // limit is applied at bend time, against the curves the spline then has.
  curve_ = std::max(curveIndex, 0);
  dirty_ = true;
}

void MeshBender::SetInterval(const Spline* spline, float startDistance, float endDistance) {
  spline_ = const_cast<Spline*>(spline);
  curve_ = -1;
  start_ = std::max(startDistance, 0.f);
  end_ = endDistance;
  dirty_ = true;
}

namespace {
// A source vertex as the bender lays it along z: moved, turned, then scaled.
Vector3 Placed(Vector3 v, Vector3 translation, const Quaternion& q, Vector3 scale) { return scale * (q * (v + translation)); }

// How many copies of a source `extent` long fill `span` of the spline.
int CopiesAlong(FillingMode mode, float span, float extent) {
  // Rounds to the nearest count: span 9 with extent 4 is 2.25, so 2 copies. The minimum of 1
  // covers a span under half the extent; a flat source also gets one copy, without a division by
  // zero.
  return mode == FillingMode::Repeat && extent > 0 ? std::max(1, static_cast<int>(std::lround(span / extent))) : 1;
}
}  // namespace

void MeshBender::LateUpdate() {
  // Compute clears the flag, so several setter calls in a frame cost one bend. Editing the
  // spline's nodes or the source mesh does not set it; call Compute after such an edit.
  if (dirty_) Compute();
}

// Caches what depends on the source and its transform alone, so a new spline, interval or mode
// reuses it. source_ must not be null here.
void MeshBender::PrepareSource() {
  const Mesh& m = *source_;
  const Quaternion q = math::Euler(rotation_);
  const std::size_t n = m.vertexCount();
  lists_.positions.resize(n);
  lists_.normals.resize(n);
  lists_.tangents.clear();
  const bool hasNormals = m.normals().size() == n, hasTangents = m.tangents().size() == n;
  // Normals go through the inverse of the scale so that they stay at right angles to the surface.
  const Vector3 inverseScale{scale_.x != 0 ? 1 / scale_.x : 0, scale_.y != 0 ? 1 / scale_.y : 0,
                             scale_.z != 0 ? 1 / scale_.z : 0};
  for (std::size_t i = 0; i < n; ++i) {
    lists_.positions[i] = Placed(m.vertices()[i], translation_, q, scale_);
    lists_.normals[i] = hasNormals ? math::Normalized(inverseScale * (q * m.normals()[i])) : math::kUp;
  }
  if (hasTangents) {
    lists_.tangents.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const Vector4 t = m.tangents()[i];
      lists_.tangents[i] = Vector4(math::Normalized(scale_ * (q * Vector3(t))), t.w);
    }
  }
  lists_.rows.clear();
  lists_.rows.reserve(n);
  // Vertices with equal z share a row. With z values 0, 2, 0, 1 the rows become 0, 1, 2 and
  // vertex_row becomes 0, 2, 0, 1. The lookup finds an exact match because the rows are copies of
  // these same floats.
  for (const Vector3& p : lists_.positions) lists_.rows.push_back(p.z);
  std::sort(lists_.rows.begin(), lists_.rows.end());
  lists_.rows.erase(std::unique(lists_.rows.begin(), lists_.rows.end()), lists_.rows.end());
  lists_.vertex_row.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    lists_.vertex_row[i] = static_cast<uint32_t>(std::lower_bound(lists_.rows.begin(), lists_.rows.end(), lists_.positions[i].z) - lists_.rows.begin());
  min_z_ = lists_.rows.empty() ? 0 : lists_.rows.front();
  length_ = lists_.rows.empty() ? 0 : lists_.rows.back() - lists_.rows.front();
  source_ready_ = true;
  source_version_ = m.version();
}

namespace {
// The kept mesh that best holds a bend of `vertices`, out of the bin (its mesh null when none is
// free). Nothing reads the mesh then, so the next bend may go into its buffers: they become the
// spare ones, which otherwise stay empty until a bender bends twice, and most bend once a level.
Recycled TakeBest(std::size_t vertices) {
  // A mesh left in the bin is free once nothing else holds it (its filter goes after its bender).
  auto& bin = RecycleBin();
  // Sized by the larger of the two buffer sets, as the swap below can make either one the spare. A
  // mesh with another holder is passed over, since a bend would change what that holder sees.
  auto best = BestFit(
      bin.begin(), bin.end(), vertices,
      [](const auto& kept) { return std::max(kept.mesh->vertexCount(), kept.scratch.vertices.capacity()); },
      [](const auto& kept) { return kept.mesh.use_count() == 1; });
  Recycled taken;
  if (best == bin.end()) return taken;
  taken = std::move(*best);
  bin.erase(best);
  // Compute writes into the scratch set, so the roomier set must be there: 500 mesh vertices with
  // empty scratch are swapped, and a bend of up to 500 then needs no new vertex block.
  if (taken.scratch.vertices.capacity() < taken.mesh->vertexCount()) taken.mesh->SwapStreams(taken.scratch);
  return taken;
}
}  // namespace

MeshBender::Storage MeshBender::Prepare(const Mesh& source, Vector3 translation, Vector3 rotation, Vector3 scale,
                                        FillingMode mode, float length, std::size_t nameLength) {
  // The copies Compute makes of the source along `length`: its extent along z as PrepareSource
  // transforms it.
  const Quaternion q = math::Euler(rotation);
  const std::size_t n = source.vertexCount();
  float lo = 0, hi = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float z = Placed(source.vertices()[i], translation, q, scale).z;
    // Seeded from the first vertex and not from 0: a source spanning z 5 to 8 must give an extent
    // of 3, not 8.
    lo = i == 0 ? z : std::min(lo, z);
    hi = i == 0 ? z : std::max(hi, z);
  }
  const auto copies = static_cast<std::size_t>(CopiesAlong(mode, length, hi - lo));
  const std::size_t total = n * copies;
  Recycled taken = TakeBest(total);
  Storage storage{std::move(taken.mesh), std::move(taken.scratch)};
  if (!storage.mesh) storage.mesh = std::make_shared<Mesh>();
  storage.mesh->name.reserve(nameLength);
  MeshStreams& s = storage.scratch;
  s.vertices.reserve(total);
  s.normals.reserve(total);
  if (source.tangents().size() == n) s.tangents.reserve(total);
  if (source.uv().size() == n) s.uv.reserve(total);
  if (source.colors().size() == n) s.colors.reserve(total);
  // The same count as in Compute, so its resize keeps these reserved lists.
  s.submeshes.resize(static_cast<std::size_t>(std::max(source.subMeshCount(), 1)));
  for (int sm = 0; sm < source.subMeshCount(); ++sm)
    s.submeshes[static_cast<std::size_t>(sm)].reserve(source.GetTriangles(sm).size() * copies);
  return storage;
}

void MeshBender::Adopt(Storage storage) {
  // Once a result exists, the storage passed in is dropped. A second call before the first bend
  // replaces the first storage.
  if (!result_) adopted_ = std::move(storage);
}

void MeshBender::TakeRecycled(std::size_t vertices) {
  if (adopted_.mesh) {
    result_ = std::move(adopted_.mesh);
    scratch_ = std::move(adopted_.scratch);
    adopted_ = Storage{};
  } else if (Recycled taken = TakeBest(vertices); taken.mesh) {
    result_ = std::move(taken.mesh);
    scratch_ = std::move(taken.scratch);
  } else {
    result_ = std::make_shared<Mesh>();
  }
  result_->name = node().name();
}

void MeshBender::Compute() {
  dirty_ = false;
  const Spline* spline = spline_.Get();
  // Must come before the tests and sizes below, which read lists_.positions and length_.
  if (source_ && (!source_ready_ || source_version_ != source_->version())) PrepareSource();
  float from = 0, to = 0;
  if (spline && spline->curveCount() > 0) {
    if (curve_ >= 0) {
      const int c = std::min(curve_, spline->curveCount() - 1);
      from = spline->CurveStartDistance(c);
      to = from + spline->curve(c).length();
    } else {
      // from is limited first so that the clamp below gets ordered bounds. On a spline of length
      // 10, start 4 with end 12 gives 4 to 10, and with end 2 an empty interval at 4.
      from = std::min(start_, spline->length());
      to = end_ < 0 ? spline->length() : std::clamp(end_, from, spline->length());
    }
  }
  const bool bendable = source_ && spline && spline->curveCount() > 0 && !lists_.positions.empty();
  copies_ = 0;
  if (bendable)
    copies_ = CopiesAlong(mode_, to - from, length_);
  if (!result_) TakeRecycled(lists_.positions.size() * static_cast<std::size_t>(copies_));
  auto* filter = node().GetComponent<MeshFilter>();
  if (!filter) filter = node().AddComponent<MeshFilter>();
  filter->sharedMesh = result_;

  // Clearing keeps the capacity. When there is nothing to bend, these empty lists are what the
  // swap puts into the mesh.
  MeshStreams& s = scratch_;
  s.vertices.clear();
  s.normals.clear();
  s.tangents.clear();
  s.uv.clear();
  s.colors.clear();
  for (auto& list : s.submeshes) list.clear();

  if (bendable) {
    const float interval = to - from;
    const float copyLength = interval / static_cast<float>(copies_);
    // A source 4 long repeated over 9 makes 2 copies of 4.5, a stretch of 1.125. A flat source or
    // an empty interval gives 0.
    const float stretch = length_ > 0 ? copyLength / length_ : 0;  // along z

    // One sample per copy and row: every vertex of a row shares it.
    const std::size_t rows = lists_.rows.size();
    lists_.samples.resize(static_cast<std::size_t>(copies_) * rows);
    // With rows from z -1 to 3, z 1 lies halfway; in copy 1 with copyLength 4.5 it samples at from
    // + 1.5 * 4.5 = from + 6.75. The last row of one copy and the first of the next share a
    // distance, so the copies meet.
    for (int k = 0; k < copies_; ++k)
      for (std::size_t r = 0; r < rows; ++r) {
        const float along = length_ > 0 ? (lists_.rows[r] - min_z_) / length_ : 0;
        lists_.samples[k * rows + r] = spline->SampleAtDistance(from + (static_cast<float>(k) + along) * copyLength);
      }

    // From the spline's space into this node's.
    Matrix4 toLocal = node().worldToLocal() * spline->node().localToWorld();
    // When true, the loop below skips a matrix product per vertex that would change nothing but
    // rounding.
    const bool same = &spline->node() == &node() || NearlyIdentity(toLocal);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toLocal)));

    const Mesh& src = *source_;
    const std::size_t n = lists_.positions.size();
    const bool hasUV = src.uv().size() == n, hasColors = src.colors().size() == n, hasTangents = !lists_.tangents.empty();
    const std::size_t total = n * static_cast<std::size_t>(copies_);
    s.vertices.resize(total);
    s.normals.resize(total);
    if (hasTangents) s.tangents.resize(total);
    if (hasUV) s.uv.reserve(total);
    if (hasColors) s.colors.reserve(total);
    for (int k = 0; k < copies_; ++k) {
      const std::size_t base = static_cast<std::size_t>(k) * n;
      for (std::size_t i = 0; i < n; ++i) {
        const CurveSample& at = lists_.samples[k * rows + lists_.vertex_row[i]];
        const Vector3 right = at.Right();
        const Vector3 p = lists_.positions[i];
        Vector3 v = at.location + right * p.x + at.up * p.y;
        // A stretch along z tilts normals the other way: divide their z by it.
        const Vector3 sn = lists_.normals[i];
        Vector3 nrm = math::Normalized(right * sn.x + at.up * sn.y + at.tangent * (stretch > 0 ? sn.z / stretch : sn.z));
        if (!same) {
          v = Vector3(toLocal * Vector4(v, 1));
          nrm = math::Normalized(normalMatrix * nrm);
        }
        s.vertices[base + i] = v;
        s.normals[base + i] = nrm;
        if (hasTangents) {
          const Vector4 st = lists_.tangents[i];
          // A tangent follows the surface, so its z is multiplied by the stretch where the
          // normal's is divided.
          Vector3 t = math::Normalized(right * st.x + at.up * st.y + at.tangent * (st.z * stretch));
          if (!same) t = math::Normalized(glm::mat3(toLocal) * t);
          s.tangents[base + i] = Vector4(t, st.w);
        }
      }
      if (hasUV) s.uv.insert(s.uv.end(), src.uv().begin(), src.uv().end());
      if (hasColors) s.colors.insert(s.colors.end(), src.colors().begin(), src.colors().end());
    }
    s.submeshes.resize(static_cast<std::size_t>(std::max(src.subMeshCount(), 1)));
    for (int sm = 0; sm < src.subMeshCount(); ++sm) {
      const auto& from_indices = src.GetTriangles(sm);
      auto& out = s.submeshes[static_cast<std::size_t>(sm)];
      out.reserve(from_indices.size() * static_cast<std::size_t>(copies_));
      for (int k = 0; k < copies_; ++k) {
        // Copy k's vertices start at k * n: with 24 vertices, index 5 in copy 2 becomes 53.
        const auto offset = static_cast<uint32_t>(static_cast<std::size_t>(k) * n);
        for (uint32_t idx : from_indices) out.push_back(idx + offset);
      }
    }
  }
  result_->SwapStreams(s);  // scratch_ now holds the previous bend's buffers for next time

  // Follows the swap because it reads the new mesh from result_. The submeshes are joined into one
  // index list; a disabled collider is not given the new shape.
  if (auto* collider = node().GetComponent<MeshCollider>(); collider && collider->enabled()) {
    auto& triangles = lists_.triangles;
    triangles.clear();
    for (int sm = 0; sm < result_->subMeshCount(); ++sm)
      triangles.insert(triangles.end(), result_->GetTriangles(sm).begin(), result_->GetTriangles(sm).end());
    collider->CopyMesh(result_->vertices(), std::span<const uint32_t>(triangles.data(), triangles.size()));
  }
}

void MeshBender::OnDestroy() {
  // At most one of the two calls below stores anything: Adopt does nothing once result_ exists,
  // and the first bend empties adopted_. The filter may still hold the mesh now, which is why
  // TakeBest checks the use count.
  auto keep = [](std::shared_ptr<Mesh>& mesh, MeshStreams& scratch) {
    if (!mesh) return;
    auto& bin = RecycleBin();
    if (bin.size() >= kMaxRecycled) bin.erase(bin.begin());
    bin.push_back({std::move(mesh), std::move(scratch)});
    mesh.reset();
  };
  keep(adopted_.mesh, adopted_.scratch);  // destroyed before its first bend
  keep(result_, scratch_);
}

}  // namespace engine
