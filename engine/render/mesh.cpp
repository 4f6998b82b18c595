/*
 * Holds a mesh's vertex streams and per-sub-mesh index lists behind setters that finish with
 * Changed(), which bumps the version and marks the cached bounds stale. Streams are not compared
 * with each other on the way in, so normals are computed with a range check on each index and
 * Validate reports what does not fit. Bounds are worked out when asked for, normals only by an
 * explicit call.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
// Ids start at 1, and the atomic counter keeps them distinct when meshes are constructed on
// several threads.
uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Mesh::Mesh() : id_(NextMeshId()), submeshes_(1) {}
Mesh::Mesh(std::string n) : name(std::move(n)), id_(NextMeshId()), submeshes_(1) {}

// The version, lods and bounds cache fall to their default initialisers, so a copy starts at
// version 1 with no lods and stale bounds.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      id_(NextMeshId()),
      vertices_(o.vertices_),
      normals_(o.normals_),
      uv_(o.uv_),
      colors_(o.colors_),
      tangents_(o.tangents_),
      submeshes_(o.submeshes_) {}

Mesh& Mesh::operator=(const Mesh& o) {
  // Without this check a self-assignment would still drop the lods and bump the version.
  if (this == &o) return *this;
  name = o.name;
  vertices_ = o.vertices_;
  normals_ = o.normals_;
  uv_ = o.uv_;
  colors_ = o.colors_;
  tangents_ = o.tangents_;
  submeshes_ = o.submeshes_;
  lods_.clear();
  Changed();
  return *this;
}

void Mesh::SetVertices(std::vector<Vector3> v) { vertices_ = std::move(v); Changed(); }
void Mesh::SetNormals(std::vector<Vector3> n) { normals_ = std::move(n); Changed(); }
void Mesh::SetUV(std::vector<Vector2> uv) { uv_ = std::move(uv); Changed(); }
void Mesh::SetColors(std::vector<Color> c) { colors_ = std::move(c); Changed(); }
void Mesh::SetTangents(std::vector<Vector4> t) { tangents_ = std::move(t); Changed(); }

void Mesh::SwapStreams(MeshStreams& s) {
  vertices_.swap(s.vertices);
  normals_.swap(s.normals);
  tangents_.swap(s.tangents);
  uv_.swap(s.uv);
  colors_.swap(s.colors);
  submeshes_.swap(s.submeshes);
  if (submeshes_.empty()) submeshes_.resize(1);
  Changed();
}

void Mesh::SetSubMeshCount(int count) {
  // A negative count acts as 0, which leaves no sub-mesh at all; SetTriangles can grow the list
  // again.
  submeshes_.resize(static_cast<std::size_t>(std::max(count, 0)));
  Changed();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
  if (submesh < 0) return;
  // Setting sub-mesh 3 on a mesh that has one grows the list to four and leaves 1 and 2 empty.
  if (static_cast<std::size_t>(submesh) >= submeshes_.size()) submeshes_.resize(submesh + 1);
  submeshes_[submesh] = std::move(indices);
  Changed();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<uint32_t> kEmpty;
  if (submesh < 0 || static_cast<std::size_t>(submesh) >= submeshes_.size()) return kEmpty;
  return submeshes_[submesh];
}

std::vector<uint32_t> Mesh::triangles() const {
  std::vector<uint32_t> all;
  for (auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

std::size_t Mesh::triangleCount() const {
  std::size_t n = 0;
  // Divides per list: lists of 4 and 5 indices count as 1 + 1 triangles, not 3.
  for (auto& s : submeshes_) n += s.size() / 3;
  return n;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3(0));
  for (auto& s : submeshes_) {
    // Written as i + 2 < size because size - 2 would wrap around on an empty list. Leftover
    // indices are ignored: five give one triangle.
    for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
      uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
      if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
      // Clockwise winding: cross(b - a, c - a) points out of the front face; its length is
      // twice the area, which weights the average.
      Vector3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      n[a] += f;
      n[b] += f;
      n[c] += f;
    }
  }
  for (auto& v : n) v = math::Normalized(v);
  normals_ = std::move(n);
  Changed();
}

Bounds Mesh::bounds() const {
  if (bounds_dirty_) {
    if (vertices_.empty()) {
      bounds_ = Bounds();
    } else {
      // Starting from a real vertex rather than zero keeps the origin out of the box of an
      // off-centre mesh.
      Vector3 lo = vertices_[0], hi = vertices_[0];
      for (auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
      }
      bounds_ = Bounds::FromMinMax(lo, hi);
    }
    bounds_dirty_ = false;
  }
  return bounds_;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  tangents_.clear();
  // Back to one empty sub-mesh, as after construction; name, id and lods stay.
  submeshes_.assign(1, {});
  Changed();
}

std::string Mesh::Validate() const {
  for (std::size_t s = 0; s < submeshes_.size(); ++s) {
    if (submeshes_[s].size() % 3 != 0)
      return "sub-mesh " + std::to_string(s) + " has " + std::to_string(submeshes_[s].size()) +
             " indices, not a whole number of triangles";
    for (uint32_t i : submeshes_[s])
      if (i >= vertices_.size())
        return "sub-mesh " + std::to_string(s) + " uses vertex " + std::to_string(i) + " of " +
               std::to_string(vertices_.size());
  }
  return {};
}

}  // namespace engine
