// Queries against the simulation (rays, overlaps, bounds) and the Physics entry points. Every
// query first pulls the nodes' current state, so it sees what game code did this frame.
#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/core/node.h"
#include "engine/physics/simulation_state.h"

namespace engine {
namespace physics_detail {
namespace {

// The shortest rotation turning unit vector `from` onto unit vector `to`.
Quaternion FromTo(Vector3 from, Vector3 to) {
  float d = glm::dot(from, to);
  if (d > 1 - 1e-6f) return math::Identity();
  if (d < -1 + 1e-6f) {
    Vector3 axis = std::fabs(from.x) < 0.9f ? glm::cross(from, math::kRight) : glm::cross(from, math::kForward);
    return glm::angleAxis(math::kPi, glm::normalize(axis));
  }
  return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(from, to)));
}

// At most this many objects on a ray's layers, and the ray tests them one by one.
constexpr std::size_t kFewObjects = 32;

// Filter shared by the queries.
bool QueryAccepts(const btBroadphaseProxy* p, LayerMask mask, bool hitTriggers) {
  const Proxy* px = ProxyOf(p);
  if (!px || !px->solid_shape) return false;
  if (!mask.Contains(px->layer)) return false;
  return hitTriggers || !px->trigger;
}

// Whether a capsule (segment a-b swept by a sphere of `radius`) touches a collision object, told
// without Bullet's general convex tests for the shapes we make most: a sphere, a box. Bullet
// rounds a box by its margin, so both are an inner core grown by a margin, and they touch when
// the core lies within radius + margin of the segment. Unsure near that boundary (and for other
// shapes): Bullet's own test decides, so the answer never differs from Bullet's by rounding.
enum class Touch { No, Yes, Unsure };

double SegmentPointDistance(const btVector3& a, const btVector3& b, const btVector3& p) {
  const double ab[3] = {b.x() - a.x(), b.y() - a.y(), b.z() - a.z()};
  const double ap[3] = {p.x() - a.x(), p.y() - a.y(), p.z() - a.z()};
  const double len2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  double t = len2 > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double d2 = 0;
  for (int i = 0; i < 3; ++i) {
    const double d = ap[i] - t * ab[i];
    d2 += d * d;
  }
  return std::sqrt(d2);
}

// Whether segment a-b meets the box [-half - grow, half + grow] (a and b in the box's frame).
bool SegmentMeetsBox(const btVector3& a, const btVector3& b, const btVector3& half, double grow) {
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    const double lo = -half[i] - grow, hi = half[i] + grow, from = a[i], d = b[i] - from;
    if (std::fabs(d) < 1e-12) {
      if (from < lo || from > hi) return false;
      continue;
    }
    double u = (lo - from) / d, v = (hi - from) / d;
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

// Distance from segment a-b to the box [-half, half] (a and b in the box's frame). Along the
// segment the squared distance is a convex piecewise quadratic in the segment's parameter, whose
// pieces end where the segment crosses the planes of the box's faces; on each piece only the
// axes the point lies outside count, and that piece's least value is where its slope vanishes.
double SegmentBoxDistance(const btVector3& a, const btVector3& b, const btVector3& half) {
  double from[3], step[3], h[3];
  double cuts[8] = {0, 1};
  int n = 2;
  for (int i = 0; i < 3; ++i) {
    from[i] = a[i], step[i] = b[i] - a[i], h[i] = half[i];
    if (step[i] == 0) continue;
    for (double side : {-h[i], h[i]}) {
      const double t = (side - from[i]) / step[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  for (int i = 1; i < n; ++i)  // a handful: in place
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  auto squared = [&](double t) {
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
      const double out = std::fabs(from[i] + t * step[i]) - h[i];
      if (out > 0) d2 += out * out;
    }
    return d2;
  };
  double best = std::min(squared(0), squared(1));
  for (int k = 0; k + 1 < n && best > 0; ++k) {
    const double lo = cuts[k], hi = cuts[k + 1], mid = 0.5 * (lo + hi);
    double slope = 0, curve = 0;  // of the piece's quadratic, over 2: slope at t = 0, and its t^2 term
    for (int i = 0; i < 3; ++i) {
      const double p = from[i] + mid * step[i];
      if (p > h[i] || p < -h[i]) {
        slope += (from[i] - (p > 0 ? h[i] : -h[i])) * step[i];
        curve += step[i] * step[i];
      }
    }
    const double t = curve > 0 ? std::clamp(-slope / curve, lo, hi) : mid;
    best = std::min(best, squared(t));
  }
  return std::sqrt(best);
}

Touch ClassifyTouch(const btVector3& a, const btVector3& b, double radius, const btCollisionObject& o) {
  // Well above the rounding of Bullet's single-precision tests at the course's scale.
  constexpr double kBand = 2e-3;
  const btCollisionShape* shape = o.getCollisionShape();
  const btTransform& pose = o.getWorldTransform();
  double reach, distance;
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      reach = radius + static_cast<const btSphereShape*>(shape)->getRadius();
      distance = SegmentPointDistance(a, b, pose.getOrigin());
      break;
    case BOX_SHAPE_PROXYTYPE: {
      const auto* box = static_cast<const btBoxShape*>(shape);
      const btVector3 from = pose.invXform(a), to = pose.invXform(b), half = box->getHalfExtentsWithoutMargin();
      reach = radius + box->getMargin();
      // Missing the core grown by reach along each axis puts the segment farther than reach
      // from it; meeting the core itself puts it at no distance. Only near misses need more.
      if (!SegmentMeetsBox(from, to, half, reach + kBand)) return Touch::No;
      distance = SegmentMeetsBox(from, to, half, 0) ? 0 : SegmentBoxDistance(from, to, half);
      break;
    }
    default:
      return Touch::Unsure;
  }
  if (distance > reach + kBand) return Touch::No;
  if (distance < reach - kBand) return Touch::Yes;
  return Touch::Unsure;
}

}  // namespace

std::optional<RaycastHit> Simulation::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                              bool hitTriggers) {
  Vector3 dir = math::Normalized(direction);
  if (dir == Vector3(0) || !(maxDistance > 0)) return std::nullopt;
  float length = std::min(maxDistance, Physics::kMaxRayLength);
  Sync(false, 0);
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    LayerMask mask;
    bool triggers;
    int child = -1;
    Callback(const btVector3& from, const btVector3& to, LayerMask m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return QueryAccepts(p, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      // For a body's compound shape Bullet reports the child's index here.
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  // A ray on layers holding few objects tests those, each against its bounds first; otherwise
  // Bullet walks its tree of the whole world.
  std::size_t on_layers = 0;
  for (int layer = 0; layer < Layers::kCount; ++layer)
    if (mask.Contains(layer)) on_layers += world_.onLayer(layer).size();
  const bool through_layers = on_layers <= kFewObjects;
  // Bullet tests every object along the whole ray, however close the first hit; casting in
  // growing pieces lets a near hit end the search early.
  std::optional<Callback> cb;
  for (float start = 0, end = std::min(length, 4.f);; start = end, end = std::min(length, end * 4)) {
    // Each piece starts a little before the last one ended: a ray starting on a surface (or within
    // its margin) misses it.
    btVector3 from = Bt(origin + dir * std::max(0.f, start - 0.1f)), to = Bt(origin + dir * end);
    cb.emplace(from, to, mask, hitTriggers);
    if (through_layers)
      RayThroughLayers(from, to, mask, *cb);
    else
      world_.rayTest(from, to, *cb);
    if (cb->hasHit() || end >= length) break;
  }
  if (!cb->hasHit()) return std::nullopt;
  ColliderRec* rec = Resolve(cb->m_collisionObject, cb->child);
  if (!rec) return std::nullopt;
  RaycastHit hit;
  hit.point = Gl(cb->m_hitPointWorld);
  hit.normal = math::Normalized(Gl(cb->m_hitNormalWorld));
  hit.distance = math::Distance(origin, hit.point);
  hit.collider = rec->ref;
  return hit;
}

uint64_t DynamicsWorld::IdOf(const btCollisionObject* o) {
  const Proxy* p = ProxyOf(o);
  return p->collider ? p->collider->id : p->body->id;
}

void DynamicsWorld::Listed(btCollisionObject* o) {
  const Proxy* p = ProxyOf(o);
  if (!p || !p->solid_shape || !Layers::Valid(p->layer)) return;
  auto& list = by_layer_[p->layer];
  const uint64_t id = IdOf(o);
  auto at = std::lower_bound(list.begin(), list.end(), id, [](auto* x, uint64_t i) { return IdOf(x) < i; });
  if (at == list.end() || *at != o) list.insert(at, o);
}

void DynamicsWorld::Unlisted(btCollisionObject* o) {
  const Proxy* p = ProxyOf(o);
  if (!p) return;
  // An object keeps its layer while in the world; look everywhere should that ever change.
  auto drop = [o](LayerList& list) {
    auto at = std::find(list.begin(), list.end(), o);
    if (at == list.end()) return false;
    list.erase(at);
    return true;
  };
  if (Layers::Valid(p->layer) && drop(by_layer_[p->layer])) return;
  for (auto& list : by_layer_)
    if (drop(list)) return;
}

void Simulation::RayThroughLayers(const btVector3& from, const btVector3& to, LayerMask mask,
                                  btCollisionWorld::RayResultCallback& cb) {
  const btTransform from_pose(btQuaternion::getIdentity(), from), to_pose(btQuaternion::getIdentity(), to);
  // The bounds Bullet keeps hold the shape with room to spare; the slack only guards rounding.
  constexpr double kSlack = 1e-3;
  for (int layer = 0; layer < Layers::kCount; ++layer) {
    if (!mask.Contains(layer)) continue;
    for (btCollisionObject* o : world_.onLayer(layer)) {
      btBroadphaseProxy* handle = o->getBroadphaseHandle();
      if (!handle || !cb.needsCollision(handle)) continue;
      const btVector3 centre = (handle->m_aabbMin + handle->m_aabbMax) * 0.5f;
      const btVector3 half = (handle->m_aabbMax - handle->m_aabbMin) * 0.5f;
      if (!SegmentMeetsBox(from - centre, to - centre, half, kSlack)) continue;
      ColliderRec* rec = ProxyOf(o)->collider;
      if (rec && o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
          RayThroughMesh(from, to, *o, *rec, cb))
        continue;
      btCollisionWorld::rayTestSingle(from_pose, to_pose, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
  }
}

namespace {

// A ray whose footprint across the grid covers more bins than this is left to Bullet's walk.
constexpr int kMostRayCells = 4;

// Bins the leaves of a mesh's tree by their bounds, and reads each leaf's triangle the way
// Bullet's walk does (the stored corner times the interface's scaling). Null for a mesh laid out
// in a way that walk reads differently (no quantized tree, several parts, doubles). `leaves` and
// `fill` are working lists the caller keeps.
std::shared_ptr<MeshRayGrid> BuildRayGrid(const btBvhTriangleMeshShape& shape, PoolVector<MeshRayGrid::Leaf>& leaves,
                                          PoolVector<uint32_t>& fill) {
  auto* tree = const_cast<btBvhTriangleMeshShape&>(shape).getOptimizedBvh();
  const btStridingMeshInterface* mesh = shape.getMeshInterface();
  if (!tree || !tree->isQuantized() || !mesh || mesh->getNumSubParts() != 1) return nullptr;
  const auto& nodes = tree->getQuantizedNodeArray();
  if (nodes.size() == 0) return nullptr;
  // The root's escape index is the size of the whole tree.
  const int count = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
  if (count <= 0 || count > nodes.size()) return nullptr;

  const unsigned char *vertices = nullptr, *indices = nullptr;
  int vertex_count = 0, stride = 0, index_stride = 0, faces = 0;
  PHY_ScalarType type, index_type;
  mesh->getLockedReadOnlyVertexIndexBase(&vertices, vertex_count, type, stride, &indices, index_stride, faces,
                                         index_type, 0);
  bool readable = type == PHY_FLOAT && (index_type == PHY_INTEGER || index_type == PHY_SHORT);
  auto grid = pool::MakeShared<MeshRayGrid>();
  leaves.clear();
  leaves.reserve(static_cast<std::size_t>(count + 1) / 2);  // a binary tree of `count` nodes has this many leaves
  double mean_x = 0, mean_z = 0;
  float lo_x = std::numeric_limits<float>::max(), lo_z = lo_x, hi_x = -lo_x, hi_z = -lo_x;
  if (readable) {
    const btVector3& scaling = mesh->getScaling();
    grid->corners.resize(static_cast<std::size_t>(count) * 3);
    for (int n = 0; n < count && readable; ++n) {
      const btQuantizedBvhNode& node = nodes[n];
      if (!node.isLeafNode()) continue;
      const int t = node.getTriangleIndex();
      if (node.getPartId() != 0 || t < 0 || t >= faces) {
        readable = false;
        break;
      }
      const unsigned char* face = indices + static_cast<std::size_t>(t) * index_stride;
      for (int j = 0; j < 3 && readable; ++j) {
        const int index = index_type == PHY_SHORT ? reinterpret_cast<const unsigned short*>(face)[j]
                                                  : static_cast<int>(reinterpret_cast<const unsigned int*>(face)[j]);
        readable = index >= 0 && index < vertex_count;
        if (!readable) break;
        const float* v = reinterpret_cast<const float*>(vertices + static_cast<std::size_t>(index) * stride);
        grid->corners[static_cast<std::size_t>(n) * 3 + j] =
            btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
      }
      if (!readable) break;
      // The leaf's bounds as the walk tests them, padded far past the rounding of that test.
      const btVector3 lo = tree->unQuantize(node.m_quantizedAabbMin), hi = tree->unQuantize(node.m_quantizedAabbMax);
      auto pad = [](float v) { return 1e-5f * (1 + std::fabs(v)); };
      const MeshRayGrid::Leaf e{lo.x() - pad(lo.x()), hi.x() + pad(hi.x()), lo.z() - pad(lo.z()), hi.z() + pad(hi.z()),
                                static_cast<uint32_t>(n)};
      if (!std::isfinite(e.x0) || !std::isfinite(e.x1) || !std::isfinite(e.z0) || !std::isfinite(e.z1)) {
        readable = false;
        break;
      }
      mean_x += e.x1 - e.x0;
      mean_z += e.z1 - e.z0;
      lo_x = std::min(lo_x, e.x0), hi_x = std::max(hi_x, e.x1), lo_z = std::min(lo_z, e.z0), hi_z = std::max(hi_z, e.z1);
      leaves.push_back(e);
    }
  }
  mesh->unLockReadOnlyVertexBase(0);
  if (!readable || leaves.empty()) return nullptr;

  // Bins about as large as a leaf, so a leaf sits in a few and a bin holds a few.
  constexpr int kMostCellsPerAxis = 1024;
  const double leaf_count = static_cast<double>(leaves.size());
  auto cells = [&](float span, double total) {
    const double size = std::max({total / leaf_count, static_cast<double>(span) / kMostCellsPerAxis, 1e-6});
    return std::clamp(static_cast<int>(std::ceil(span / size)), 1, kMostCellsPerAxis);
  };
  grid->lo_x = lo_x, grid->hi_x = hi_x, grid->lo_z = lo_z, grid->hi_z = hi_z;
  grid->nx = cells(hi_x - lo_x, mean_x);
  grid->nz = cells(hi_z - lo_z, mean_z);
  grid->per_x = grid->nx / std::max(hi_x - lo_x, 1e-6f);
  grid->per_z = grid->nz / std::max(hi_z - lo_z, 1e-6f);
  const std::size_t bins = static_cast<std::size_t>(grid->nx) * grid->nz;
  grid->starts.assign(bins + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      for (std::size_t i = 1; i <= bins; ++i) grid->starts[i] += grid->starts[i - 1];
      grid->leaves.resize(grid->starts[bins]);
      fill.assign(grid->starts.begin(), grid->starts.end() - 1);
    }
    for (const MeshRayGrid::Leaf& e : leaves) {
      for (int z = grid->CellZ(e.z0), z1 = grid->CellZ(e.z1); z <= z1; ++z)
        for (int x = grid->CellX(e.x0), x1 = grid->CellX(e.x1); x <= x1; ++x) {
          const std::size_t bin = static_cast<std::size_t>(z) * grid->nx + x;
          if (pass == 0)
            ++grid->starts[bin + 1];
          else
            grid->leaves[fill[bin]++] = e;
        }
    }
  }
  grid->seen.assign(static_cast<std::size_t>(count), 0);
  grid->tree = tree;
  return grid;
}

}  // namespace

namespace {
// The bin along one axis: monotone in v, so a footprint and a leaf that overlap share a bin.
int Cell(float v, float lo, float per_unit, int count) {
  const float at = (v - lo) * per_unit;
  if (!(at > 0)) return 0;  // also NaN
  return at < static_cast<float>(count - 1) ? static_cast<int>(at) : count - 1;
}
}  // namespace

int MeshRayGrid::CellX(float x) const { return Cell(x, lo_x, per_x, nx); }
int MeshRayGrid::CellZ(float z) const { return Cell(z, lo_z, per_z, nz); }

std::shared_ptr<MeshRayGrid> Simulation::GridFor(const ColliderRec& rec, const btBvhTriangleMeshShape& shape) {
  // A kept tree is only ever shared by meshes with the same triangles, read in the same order,
  // and the grid holds nothing else: one grid serves all of them.
  MeshTree* kept = nullptr;
  if (rec.tree && rec.tree.get() == const_cast<btBvhTriangleMeshShape&>(shape).getOptimizedBvh())
    for (MeshTree& t : mesh_trees_)
      if (t.tree == rec.tree) kept = &t;
  if (kept && kept->grid) return kept->grid;
  std::shared_ptr<MeshRayGrid> grid = BuildRayGrid(shape, grid_leaves_, grid_fill_);
  if (kept) kept->grid = grid;
  return grid;
}

bool Simulation::RayThroughMesh(const btVector3& from, const btVector3& to, btCollisionObject& o, ColliderRec& rec,
                                btCollisionWorld::RayResultCallback& cb) {
  auto* shape = static_cast<btBvhTriangleMeshShape*>(o.getCollisionShape());
  if (!rec.ray_grid || rec.ray_grid_shape != shape || rec.ray_grid->tree != shape->getOptimizedBvh()) {
    rec.ray_grid = GridFor(rec, *shape);
    rec.ray_grid_shape = shape;
    if (!rec.ray_grid) return false;
  }
  MeshRayGrid& grid = *rec.ray_grid;
  // The ray in the mesh's frame, worked out as Bullet's own ray test does.
  const btTransform& pose = o.getWorldTransform();
  const btTransform to_local = pose.inverse();
  const btVector3 a = to_local * from, b = to_local * to;
  const float x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
  const float z0 = std::min(a.z(), b.z()), z1 = std::max(a.z(), b.z());
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(z0) || !std::isfinite(z1)) return false;
  if (x1 < grid.lo_x || x0 > grid.hi_x || z1 < grid.lo_z || z0 > grid.hi_z) return true;  // beside it
  const int cx0 = grid.CellX(x0), cx1 = grid.CellX(x1), cz0 = grid.CellZ(z0), cz1 = grid.CellZ(z1);
  if ((cx1 - cx0 + 1) * (cz1 - cz0 + 1) > kMostRayCells) return false;

  // Bullet's walk tests a leaf when its quantized bounds meet the ray's and the ray meets its
  // bounds; the same two tests, set up the same way, pick the same leaves here.
  btQuantizedBvh& tree = *grid.tree;
  btVector3 inverse = b - a;
  inverse.normalize();
  const btScalar lambda_max = inverse.dot(b - a);
  for (int i = 0; i < 3; ++i) inverse[i] = inverse[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / inverse[i];
  const unsigned sign[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
  btVector3 ray_lo = a, ray_hi = a;
  ray_lo.setMin(b);
  ray_hi.setMax(b);
  unsigned short q_lo[3], q_hi[3];
  tree.quantizeWithClamp(q_lo, ray_lo, 0);
  tree.quantizeWithClamp(q_hi, ray_hi, 1);

  // Bullet's own triangle test, hearing every hit nearer than the nearest so far. The walk keeps
  // the first of equally near hits in its node order, so the least (fraction, node) wins.
  struct Nearest : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    btScalar best = 0;
    uint32_t node = 0;
    int triangle = -1;
    uint32_t visiting = 0;
    btVector3 normal{0, 0, 0};
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int index) override {
      if (fraction < best || (fraction == best && visiting < node)) best = fraction, node = visiting, triangle = index, normal = n;
      return m_hitFraction;
    }
  } nearest(a, b, cb.m_flags);
  nearest.m_hitFraction = nearest.best = cb.m_closestHitFraction;
  if (++grid.query == 0) {  // wrapped: forget every mark
    std::fill(grid.seen.begin(), grid.seen.end(), 0);
    grid.query = 1;
  }
  const auto& nodes = tree.getQuantizedNodeArray();
  const bool one_bin = cx0 == cx1 && cz0 == cz1;
  for (int z = cz0; z <= cz1; ++z)
    for (int x = cx0; x <= cx1; ++x) {
      const std::size_t bin = static_cast<std::size_t>(z) * grid.nx + x;
      for (uint32_t i = grid.starts[bin]; i < grid.starts[bin + 1]; ++i) {
        const MeshRayGrid::Leaf& leaf = grid.leaves[i];
        // Beside the ray's footprint by more than the padding: the walk's tests fail too.
        if (leaf.x1 < x0 || leaf.x0 > x1 || leaf.z1 < z0 || leaf.z0 > z1) continue;
        const uint32_t n = leaf.node;
        if (!one_bin) {
          if (grid.seen[n] == grid.query) continue;
          grid.seen[n] = grid.query;
        }
        const btQuantizedBvhNode& node = nodes[static_cast<int>(n)];
        if (!testQuantizedAabbAgainstQuantizedAabb(q_lo, q_hi, node.m_quantizedAabbMin, node.m_quantizedAabbMax))
          continue;
        const btVector3 bounds[2] = {tree.unQuantize(node.m_quantizedAabbMin), tree.unQuantize(node.m_quantizedAabbMax)};
        btScalar param = 1;
        if (!btRayAabb2(a, inverse, sign, bounds, param, 0, lambda_max)) continue;
        btVector3 corners[3] = {grid.corners[n * 3], grid.corners[n * 3 + 1], grid.corners[n * 3 + 2]};
        nearest.visiting = n;
        nearest.processTriangle(corners, 0, node.getTriangleIndex());
      }
    }
  if (nearest.triangle < 0) return true;
  btCollisionWorld::LocalShapeInfo info;
  info.m_shapePart = 0;
  info.m_triangleIndex = nearest.triangle;
  btCollisionWorld::LocalRayResult result(&o, &info, pose.getBasis() * nearest.normal, nearest.best);
  cb.addSingleResult(result, true);
  return true;
}

void Simulation::Overlap(Vector3 a, Vector3 b, float radius, LayerMask mask, bool hitTriggers,
                         std::vector<Collider*>& out) {
  out.clear();
  Sync(false, 0);
  // The probe Bullet would test with: its bounds pick the candidates, and it settles the
  // candidates the exact tests below cannot.
  Vector3 axis = b - a;
  float length = glm::length(axis);
  std::optional<btSphereShape> sphere;
  std::optional<btCapsuleShape> capsule;
  btConvexShape* shape;
  btTransform pose(btQuaternion::getIdentity(), Bt((a + b) * 0.5f));
  if (length <= 1e-6f) {
    b = a;
    shape = &sphere.emplace(radius);
  } else {
    // Bullet's capsule lies along its local y; turn y onto the segment.
    pose.setRotation(Bt(FromTo(math::kUp, axis / length)));
    shape = &capsule.emplace(radius, length);
  }
  btCollisionObject probe;
  probe.setCollisionShape(shape);
  probe.setWorldTransform(pose);

  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    const Simulation* sim;
    std::vector<ColliderRec*>* found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > 0) return 0;
      bool first_is_probe = w0->getCollisionObject() == probe;
      const btCollisionObject* other = first_is_probe ? w1->getCollisionObject() : w0->getCollisionObject();
      int index = first_is_probe ? i1 : i0;
      if (ColliderRec* rec = sim->Resolve(other, index)) found->push_back(rec);
      return 0;
    }
  } cb;
  cb.probe = &probe;
  cb.sim = this;
  std::vector<ColliderRec*> found;
  found.swap(overlap_found_);  // kept storage; a query from inside this one would start afresh
  found.clear();
  cb.found = &found;

  struct Candidates : btBroadphaseAabbCallback {
    Simulation* sim;
    btCollisionObject* probe;
    Callback* cb;
    btVector3 a, b;
    double radius;
    LayerMask mask;
    bool triggers;
    bool process(const btBroadphaseProxy* p) override {
      auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
      if (other == probe || !QueryAccepts(p, mask, triggers)) return true;
      switch (ClassifyTouch(a, b, radius, *other)) {
        case Touch::No:
          break;
        case Touch::Yes:
          if (ColliderRec* rec = sim->Resolve(other, -1)) cb->found->push_back(rec);
          break;
        case Touch::Unsure:
          sim->world_.contactPairTest(probe, other, *cb);
          break;
      }
      return true;
    }
  } candidates;
  candidates.sim = this;
  candidates.probe = &probe;
  candidates.cb = &cb;
  candidates.a = Bt(a);
  candidates.b = Bt(b);
  candidates.radius = radius;
  candidates.mask = mask;
  candidates.triggers = hitTriggers;
  btVector3 lo, hi;
  shape->getAabb(pose, lo, hi);
  broadphase_.aabbTest(lo, hi, candidates);

  std::sort(found.begin(), found.end(), [](auto* x, auto* y) { return x->id < y->id; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (auto* rec : found)
    if (rec->collider) out.push_back(rec->collider);
  found.swap(overlap_found_);
}

Bounds Simulation::BoundsOf(const ColliderRec& c) const {
  btVector3 lo, hi;
  if (c.object && c.in_world && c.shape) {
    c.shape->getAabb(c.object->getWorldTransform(), lo, hi);
  } else if (c.member_of && c.member_of->rb && c.shape) {
    btTransform child(btQuaternion::getIdentity(), Bt(c.scaled_center));
    c.shape->getAabb(c.member_of->rb->getWorldTransform() * child, lo, hi);
  } else {
    Node* n = c.collider ? c.collider->nodePtr() : nullptr;
    return Bounds(n ? n->position() : Vector3(0), Vector3(0));
  }
  return Bounds::FromMinMax(Gl(lo), Gl(hi));
}

Bounds Simulation::BoundsOf(const BodyRec& b) const {
  if (b.rb && !b.members.empty()) {
    btVector3 lo, hi;
    b.rb->getAabb(lo, hi);
    return Bounds::FromMinMax(Gl(lo), Gl(hi));
  }
  Node* n = b.body ? b.body->nodePtr() : nullptr;
  return Bounds(n ? n->position() : Vector3(0), Vector3(0));
}

}  // namespace physics_detail

using physics_detail::Simulation;

// ---- Physics ---------------------------------------------------------------------------------

Vector3 Physics::gravity() { return physics_detail::Gravity(); }

void Physics::SetGravity(Vector3 gravity) {
  physics_detail::Gravity() = gravity;
  if (auto* s = Simulation::Find()) s->ApplyGravity();
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                           bool hitTriggers) {
  auto* s = Simulation::Find();
  return s ? s->Raycast(origin, direction, maxDistance, mask, hitTriggers) : std::nullopt;
}

std::vector<Collider*> Physics::OverlapCapsule(Vector3 point0, Vector3 point1, float radius, LayerMask mask,
                                               bool hitTriggers) {
  std::vector<Collider*> out;
  OverlapCapsule(point0, point1, radius, mask, hitTriggers, out);
  return out;
}

void Physics::OverlapCapsule(Vector3 point0, Vector3 point1, float radius, LayerMask mask, bool hitTriggers,
                             std::vector<Collider*>& out) {
  out.clear();
  auto* s = Simulation::Find();
  if (!s || !(radius >= 0)) return;
  s->Overlap(point0, point1, std::max(radius, 1e-4f), mask, hitTriggers, out);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask, bool hitTriggers) {
  return OverlapCapsule(center, center, radius, mask, hitTriggers);
}

void Physics::SyncTransforms() {
  if (auto* s = Simulation::Find()) s->Sync(false, 0);
}

Bounds Collider::bounds() const {
  auto* s = Simulation::Find();
  if (!s || !rec_) return Bounds(nodePtr() ? nodePtr()->position() : Vector3(0), Vector3(0));
  s->Sync(false, 0);
  return rec_ ? s->BoundsOf(*rec_) : Bounds(nodePtr() ? nodePtr()->position() : Vector3(0), Vector3(0));
}

}  // namespace engine
