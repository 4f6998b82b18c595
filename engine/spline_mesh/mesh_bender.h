// Mesh bender: bends a source mesh along one curve of a Spline or along a stretch of the whole
// spline, writing the bent mesh into its node's MeshFilter and, when there is an enabled one, its
// MeshCollider.
// Owner: a component; it owns the bent mesh (shared with the filter) and shares the source mesh.
//
// The source's z axis runs along the spline, x to its right, y up (after the source's own
// translation, rotation and scale). A vertex at source (x, y, z) lands at the spline's sample for
// z's distance, offset by x along the sample's right and y along its up; normals and tangents
// turn with the sample's frame. The spline is read in its own node's space and the result is put
// in the bender's node's space. Bent meshes of destroyed benders are kept for the next bender, so
// rebuilding a scene's bent meshes reuses their buffers.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/mesh.h"
#include "engine/spline_mesh/spline.h"

namespace engine {

enum class FillingMode {
  StretchToInterval,  // one copy of the source, stretched or squeezed over the whole interval
  Repeat,             // whole copies end to end (as many as fit best), each stretched a little to fill it
};

class MeshBender : public Component {
 public:
  static constexpr engine::FrameCalls kFrameCalls = engine::FrameCalls::LateUpdate;
  // The source and its transform: translated, then rotated by Euler degrees, then scaled.
  void SetSource(std::shared_ptr<const Mesh> mesh, Vector3 translation = {0, 0, 0}, Vector3 rotation = {0, 0, 0},
                 Vector3 scale = {1, 1, 1});
  const std::shared_ptr<const Mesh>& source() const { return source_; }
  FillingMode mode() const { return mode_; }
  void SetMode(FillingMode mode);

  // Along curve `curveIndex` of `spline`.
  void SetInterval(const Spline* spline, int curveIndex);
  // Along `spline` from `startDistance` to `endDistance` (local units; negative: the spline's end).
  void SetInterval(const Spline* spline, float startDistance, float endDistance = -1);
  const Spline* spline() const { return spline_.Get(); }

  // A bent mesh and its spare buffers with room for a bend of `source` (translated, rotated and
  // scaled as SetSource takes it) in `mode` along at most `length` of spline, and for a name of
  // `nameLength` characters: taken from the meshes destroyed benders left, else made. A scene's
  // build makes it for a bender its first frame adds, which then bends into it (Adopt).
  struct Storage {
    std::shared_ptr<Mesh> mesh;
    MeshStreams scratch;
  };
  static Storage Prepare(const Mesh& source, Vector3 translation, Vector3 rotation, Vector3 scale, FillingMode mode,
                         float length, std::size_t nameLength);
  // The storage of the first bend (before it; ignored after it).
  void Adopt(Storage storage);

  // Bends now. Also done after the frame's updates when a setting changed since the last bend.
  // Nothing without a source or a spline with at least one curve (the bent mesh is then emptied).
  void Compute();
  // The bent mesh (null before the first bend).
  const std::shared_ptr<Mesh>& result() const { return result_; }
  // Number of source copies in the last bend.
  int copies() const { return copies_; }

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void PrepareSource();
  void TakeRecycled(std::size_t vertices);

  std::shared_ptr<const Mesh> source_;
  Vector3 translation_{0, 0, 0}, rotation_{0, 0, 0}, scale_{1, 1, 1};
  FillingMode mode_ = FillingMode::StretchToInterval;
  Ref<Spline> spline_;
  int curve_ = -1;  // >= 0: one curve; -1: the distance interval below
  float start_ = 0, end_ = -1;
  bool dirty_ = false;
  int copies_ = 0;

  // The bender's working lists, from the pool: a level's new road prepares and bends in the
  // blocks the last level's benders left.
  template <class T>
  using List = std::vector<T, pool::Allocator<T>>;
  struct Lists {
    // The transformed source, ready to bend: positions, normals and tangents, the distinct z
    // values ("rows", ascending) and each vertex's row.
    List<Vector3> positions, normals;
    List<Vector4> tangents;
    List<float> rows;
    List<uint32_t> vertex_row;
    List<CurveSample> samples;  // one per copy and row
    List<uint32_t> triangles;   // every submesh's, for the collider
  };

  bool source_ready_ = false;
  uint64_t source_version_ = 0;
  Lists lists_;
  float min_z_ = 0, length_ = 0;

  std::shared_ptr<Mesh> result_;
  MeshStreams scratch_;  // the buffers of the bend before last, refilled next time
  Storage adopted_;       // for the first bend
};

}  // namespace engine
