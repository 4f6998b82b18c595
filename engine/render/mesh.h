// Triangle meshes: vertex positions, normals, texture coordinates, colours and one index list
// per sub-mesh (a renderer draws sub-mesh i with its material i). Winding: clockwise seen from
// the front face, as usual in a left-handed world.
// Owner: meshes are shared through std::shared_ptr (filters, renderers, colliders may share
// one); the renderer keeps GPU copies keyed by id() and refreshes them when version() changes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/math.h"

namespace engine {

// Every stream of a mesh at once, for builders that refill the same buffers again and again.
struct MeshStreams {
  std::vector<Vector3> vertices, normals;
  std::vector<Vector4> tangents;  // xyz along the texture's u, w the bitangent's sign
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<std::vector<uint32_t>> submeshes;  // index lists, one per sub-mesh
};

class Mesh {
 public:
  Mesh();
  explicit Mesh(std::string name);
  Mesh(const Mesh& other);             // an independent copy with its own id
  Mesh& operator=(const Mesh& other);  // keeps this mesh's id, bumps its version

  std::string name;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vector4>& tangents() const { return tangents_; }
  std::size_t vertexCount() const { return vertices_.size(); }

  // Setters replace one stream; normals, uv and colours are used only when they have one entry
  // per vertex.
  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  void SetUV(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> c);
  void SetTangents(std::vector<Vector4> t);
  // Exchanges every stream with `streams` (a sub-mesh list left empty becomes one empty
  // sub-mesh). A builder keeps the streams it gets back and refills them next time, so
  // rebuilding a mesh of the same size allocates nothing.
  void SwapStreams(MeshStreams& streams);

  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
  // Grows with empty sub-meshes or drops the last ones.
  void SetSubMeshCount(int count);
  // Triangle list (three indices per triangle) of one sub-mesh; grows the sub-mesh count as
  // needed. Indices outside the vertex list make the sub-mesh undrawable (see Validate).
  void SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
  const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;
  // Every sub-mesh's indices, in sub-mesh order.
  std::vector<uint32_t> triangles() const;
  std::size_t triangleCount() const;

  // Smooth normals: area-weighted average of the faces around each vertex.
  void RecalculateNormals();
  Bounds bounds() const;  // of the vertex positions, local space
  void Clear();
  // An empty string when every index is in range and each list holds whole triangles.
  std::string Validate() const;

  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

  // Coarser stand-ins for drawing: a renderer draws `mesh` instead of this one while this mesh's
  // bounding sphere is at most `maxPixels` in radius on screen (the smallest bound that holds
  // wins). They need the same sub-meshes. A copy of the mesh has none (it may be edited).
  struct Lod {
    std::shared_ptr<Mesh> mesh;
    float maxPixels = 0;
  };
  void SetLods(std::vector<Lod> lods) { lods_ = std::move(lods); }
  const std::vector<Lod>& lods() const { return lods_; }

 private:
  void Changed() { ++version_; bounds_dirty_ = true; }

  uint64_t id_;
  uint64_t version_ = 1;
  std::vector<Vector3> vertices_, normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<Vector4> tangents_;
  std::vector<std::vector<uint32_t>> submeshes_;
  std::vector<Lod> lods_;
  mutable Bounds bounds_;
  mutable bool bounds_dirty_ = true;
};

}  // namespace engine
