/*
 * Generates each shape by appending vertices and indices to a Builder, then moving the lists into
 * a new Mesh. Curved surfaces are sampled through Grid, round caps come from Disc, and faceted
 * shapes use the flat helpers, which give each face its own vertices. Shapes need not list corners
 * in winding order, since the helpers compare each face with an outward direction and flip it if
 * needed. Segment counts below a shape's minimum are raised to it.
 */
#include "engine/render/mesh_shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::shapes {
namespace {

using engine::math::kPi;

// v, n and uv grow together in Add, so one index serves all three. Make moves the lists out, so a
// builder yields one mesh.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> idx;

  // Room for `verts` more vertices and `indices` more indices, so a shape of known size is
  // written into its lists without growing them.
  void Reserve(std::size_t verts, std::size_t indices) {
    v.reserve(v.size() + verts);
    n.reserve(n.size() + verts);
    uv.reserve(uv.size() + verts);
    idx.reserve(idx.size() + indices);
  }
  // Normalises the normal, so callers may pass a raw cross product, and returns the new vertex's
  // index.
  uint32_t Add(Vector3 p, Vector3 normal, Vector2 t) {
    v.push_back(p);
    n.push_back(math::Normalized(normal));
    uv.push_back(t);
    return static_cast<uint32_t>(v.size() - 1);
  }
  // Adds a triangle wound clockwise as seen from the side `outward` points to.
  void Tri(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
    Vector3 f = glm::cross(v[b] - v[a], v[c] - v[a]);
    // The length is squared, so the cutoff is a cross product of 1e-7, a triangle area of 5e-8.
    if (glm::dot(f, f) < 1e-14f) return;  // degenerate (pole of a sphere)
    // For a = (0,0,0), b = (1,0,0), c = (0,1,0) the cross product is (0,0,1); with outward
    // (0,0,-1) the dot product is -1, and swapping b and c turns the face round.
    if (glm::dot(f, outward) < 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  }
  // Triangle with its own vertices and the face normal (flat shading).
  void FlatTri(Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
    Vector3 f = glm::cross(b - a, c - a);
    // The corners are swapped before they are added, so the indices can run i, i + 1, i + 2; f is
    // negated to match the new order.
    if (glm::dot(f, outward) < 0) {
      std::swap(b, c);
      f = -f;
    }
    uint32_t i = Add(a, f, {0, 0});
    Add(b, f, {1, 0});
    Add(c, f, {0.5f, 1});
    idx.insert(idx.end(), {i, i + 1, i + 2});
  }
  // A flat quad a b c d (in order around it, all in one plane) on four shared vertices.
  void FlatQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
    Vector3 f = glm::cross(b - a, c - a);
    // Only the normal is turned here; Tri settles the winding of each half.
    if (glm::dot(f, outward) < 0) f = -f;
    uint32_t i = Add(a, f, {0, 0});
    Add(b, f, {1, 0});
    Add(c, f, {1, 1});
    Add(d, f, {0, 1});
    // Both halves share the diagonal a-c, so the quad has to be convex for them to cover it
    // exactly.
    Tri(i, i + 1, i + 2, outward);
    Tri(i, i + 2, i + 3, outward);
  }
  // A flat fan from `hub` over the closed outline `rim` (all in one plane, facing `normal`),
  // on shared vertices.
  void FlatFan(Vector3 hub, const std::vector<Vector3>& rim, Vector3 normal) {
    uint32_t h = Add(hub, normal, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(v.size());
    for (const Vector3& p : rim) Add(p, normal, {0.5f + (p - hub).x, 0.5f + (p - hub).z});
    // This n is the rim's size and hides the builder's list of normals for the rest of the method.
    const uint32_t n = static_cast<uint32_t>(rim.size());
    // The modulo closes the outline: with ten rim points the last triangle joins point 9 to point
    // 0. The hub must see the whole rim, or triangles would overlap.
    for (uint32_t i = 0; i < n; ++i) Tri(h, first + i, first + (i + 1) % n, normal);
  }
  std::shared_ptr<Mesh> Make(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(idx));
    return m;
  }
};

// A grid of rows x cols vertices given by `at(i, j)` -> (position, normal), joined into quads.
template <class F>
void Grid(Builder& b, int rows, int cols, F at) {
  // rows and cols count cells, so there is one more vertex each way: 16 rows by 24 columns take 17
  // * 25 = 425 vertices and up to 2304 indices, fewer where Tri drops degenerate triangles.
  b.Reserve(static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(cols + 1),
            static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * 6);
  // Lets several grids share a builder, as the capsule's do: indices are offset by the vertices
  // already there.
  uint32_t base = static_cast<uint32_t>(b.v.size());
  for (int i = 0; i <= rows; ++i)
    for (int j = 0; j <= cols; ++j) {
      auto [p, nrm] = at(i, j);
      // On a closed shape the last column repeats the first one's positions but has u = 1 instead
      // of 0, so the texture does not run backwards across the seam.
      b.Add(p, nrm, {static_cast<float>(j) / cols, static_cast<float>(i) / rows});
    }
  auto id = [&](int i, int j) { return base + static_cast<uint32_t>(i * (cols + 1) + j); };
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      uint32_t a = id(i, j), c = id(i + 1, j + 1);
      // The summed corner normals serve only as a direction for the sign test in Tri, so their
      // length does not matter.
      Vector3 out = b.n[a] + b.n[id(i, j + 1)] + b.n[id(i + 1, j)] + b.n[c];
      // Where a row shrinks to a pole, one of the cell's two triangles collapses and Tri skips it:
      // this one at the bottom of a sphere, the next one at the top.
      b.Tri(a, id(i, j + 1), c, out);
      b.Tri(a, c, id(i + 1, j), out);
    }
}

// The rim's first point is added again at the end, so no index has to wrap: with 24 segments the
// last triangle uses centre + 24 and centre + 25.
void Disc(Builder& b, float radius, float y, int segments, Vector3 normal) {
  uint32_t centre = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * i / segments;
    b.Add({radius * std::cos(a), y, radius * std::sin(a)}, normal,
          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int i = 0; i < segments; ++i) b.Tri(centre, centre + 1 + i, centre + 2 + i, normal);
}

}  // namespace

std::shared_ptr<Mesh> Box(Vector3 size) {
  Builder b;
  // abs makes a negative size build the same box as a positive one.
  Vector3 h = glm::abs(size) * 0.5f;
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float s : {1.f, -1.f}) {
      // The axes are taken in cyclic order: for a = 0 the normal is along x, u is y and w is z.
      // Both signs use the same u and w, which mirrors the winding on one side; Tri corrects it.
      Vector3 nrm = axes[a] * s, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
      Vector3 c = nrm * h;
      Vector3 du = u * h, dw = w * h;
      uint32_t i0 = b.Add(c - du - dw, nrm, {0, 0});
      uint32_t i1 = b.Add(c + du - dw, nrm, {1, 0});
      uint32_t i2 = b.Add(c + du + dw, nrm, {1, 1});
      uint32_t i3 = b.Add(c - du + dw, nrm, {0, 1});
      b.Tri(i0, i1, i2, nrm);
      b.Tri(i0, i2, i3, nrm);
    }
  return b.Make("Box");
}

std::shared_ptr<Mesh> Sphere(float radius, int lon, int lat) {
  lon = std::max(lon, 3);
  lat = std::max(lat, 2);
  Builder b;
  Grid(b, lat, lon, [&](int i, int j) {
    // t is the latitude, from -pi/2 at row 0 to pi/2 at the last, and p the longitude. With 16
    // rows, row 8 is the equator.
    float t = kPi * i / lat - kPi / 2, p = 2 * kPi * j / lon;
    Vector3 d{std::cos(t) * std::cos(p), std::sin(t), std::cos(t) * std::sin(p)};
    return std::pair{d * radius, d};
  });
  return b.Make("Sphere");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Builder b;
  float h = height * 0.5f;
  // A single row of cells: i = 0 is the bottom ring, i = 1 the top. The caps add their own rim
  // vertices with vertical normals, which keeps the edge sharp.
  Grid(b, 1, segments, [&](int i, int j) {
    float p = 2 * kPi * j / segments;
    Vector3 d{std::cos(p), 0, std::sin(p)};
    return std::pair{d * radius + Vector3(0, i ? h : -h, 0), d};
  });
  Disc(b, radius, h, segments, {0, 1, 0});
  Disc(b, radius, -h, segments, {0, -1, 0});
  return b.Make("Cylinder");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 1);
  // How far each hemisphere's centre lies from the origin: radius 0.5 and height 2 give 0.5. A
  // height of 2 * radius or less gives 0, and the shape is a sphere.
  float shift = std::max(height * 0.5f - radius, 0.f);
  Builder b;
  // Two hemispheres, each a grid of `rings` rows; the equators are joined by a cylinder band.
  for (int half = 0; half < 2; ++half) {
    Grid(b, rings, segments, [&](int i, int j) {
      float t = (half == 0 ? -kPi / 2 : 0) + (kPi / 2) * i / rings, p = 2 * kPi * j / segments;
      Vector3 d{std::cos(t) * std::cos(p), std::sin(t), std::cos(t) * std::sin(p)};
      return std::pair{d * radius + Vector3(0, half ? shift : -shift, 0), d};
    });
  }
  // Without a shift the band would have no height. Its normals equal those of the hemispheres at
  // the equator, so the joint shades smoothly.
  if (shift > 0) {
    Grid(b, 1, segments, [&](int i, int j) {
      float p = 2 * kPi * j / segments;
      Vector3 d{std::cos(p), 0, std::sin(p)};
      return std::pair{d * radius + Vector3(0, i ? shift : -shift, 0), d};
    });
  }
  return b.Make("Capsule");
}

std::shared_ptr<Mesh> Plane(float width, float depth, int xs, int zs) {
  xs = std::max(xs, 1);
  zs = std::max(zs, 1);
  Builder b;
  Grid(b, zs, xs, [&](int i, int j) {
    // Subtracting 0.5 centres the grid: width 10 with two segments puts x at -5, 0 and 5.
    Vector3 p{(static_cast<float>(j) / xs - 0.5f) * width, 0, (static_cast<float>(i) / zs - 0.5f) * depth};
    return std::pair{p, Vector3(0, 1, 0)};
  });
  return b.Make("Plane");
}

std::shared_ptr<Mesh> Quad(float width, float height) {
  Builder b;
  Grid(b, 1, 1, [&](int i, int j) {
    return std::pair{Vector3((j - 0.5f) * width, (i - 0.5f) * height, 0), Vector3(0, 0, -1)};
  });
  return b.Make("Quad");
}

std::shared_ptr<Mesh> Torus(float major, float minor, int ms, int ns) {
  ms = std::max(ms, 3);
  ns = std::max(ns, 3);
  Builder b;
  Grid(b, ns, ms, [&](int i, int j) {
    float u = 2 * kPi * j / ms, w = 2 * kPi * i / ns;
    Vector3 radial{std::cos(u), std::sin(u), 0};
    // d circles the tube in the plane of radial and z: w = 0 faces away from the ring's centre, w
    // = pi towards it. Major 1 and minor 0.15 give radii 1.15 and 0.85 there.
    Vector3 d = radial * std::cos(w) + Vector3(0, 0, std::sin(w));
    return std::pair{radial * major + d * minor, d};
  });
  return b.Make("Torus");
}

std::shared_ptr<Mesh> Star(int points, float outer, float inner, float depth) {
  points = std::max(points, 3);
  Builder b;
  float hz = depth * 0.5f;
  int n = points * 2;
  std::vector<Vector3> ring(n);
  for (int i = 0; i < n; ++i) {
    float a = kPi / 2 + 2 * kPi * i / n;  // first spike points up
    // Even points are spikes and odd ones notches, so five points make ten ring entries 36 degrees
    // apart.
    float r = (i % 2 == 0) ? outer : inner;
    ring[i] = {r * std::cos(a), r * std::sin(a), 0};
  }
  // Each flat face on shared vertices: a software renderer shades each vertex once.
  for (float z : {-hz, hz}) {
    std::vector<Vector3> rim(n);
    for (int i = 0; i < n; ++i) rim[i] = ring[i] + Vector3(0, 0, z);
    b.FlatFan({0, 0, z}, rim, {0, 0, z > 0 ? 1.f : -1.f});
  }
  for (int i = 0; i < n; ++i) {
    Vector3 p = ring[i], q = ring[(i + 1) % n];
    // The edge's midpoint, seen from the axis, serves as the outward direction; it need not be
    // perpendicular to the wall.
    b.FlatQuad(p + Vector3(0, 0, -hz), q + Vector3(0, 0, -hz), q + Vector3(0, 0, hz), p + Vector3(0, 0, hz),
               (p + q) * 0.5f);
  }
  return b.Make("Star");
}

std::shared_ptr<Mesh> Diamond(float radius, float height, int facets) {
  facets = std::max(facets, 3);
  Builder b;
  // The girdle stays at y = 0, so height 0.8 spans from -0.56 to 0.24 rather than being split
  // evenly.
  float crown = height * 0.3f, pavilion = height * 0.7f, table = radius * 0.55f;
  Vector3 top{0, crown, 0}, culet{0, -pavilion, 0};
  // Each flat face on shared vertices: the table one fan, each crown facet one quad.
  std::vector<Vector3> tableRim(facets);
  for (int i = 0; i < facets; ++i) {
    float a = 2 * kPi * i / facets;
    tableRim[i] = {table * std::cos(a), crown, table * std::sin(a)};
  }
  b.FlatFan(top, tableRim, {0, 1, 0});
  for (int i = 0; i < facets; ++i) {
    float a0 = 2 * kPi * i / facets, a1 = 2 * kPi * (i + 1) / facets;
    Vector3 g0{radius * std::cos(a0), 0, radius * std::sin(a0)}, g1{radius * std::cos(a1), 0, radius * std::sin(a1)};
    Vector3 t0 = tableRim[i], t1 = tableRim[(i + 1) % facets];
    Vector3 side = (g0 + g1) * 0.5f;
    // The y term tilts the outward direction up for the crown and down for the pavilion. The table
    // and girdle edges are parallel, which keeps the four corners in one plane as FlatQuad needs.
    b.FlatQuad(t0, g0, g1, t1, side + Vector3(0, radius, 0));  // crown facets
    b.FlatTri(g0, g1, culet, side - Vector3(0, radius, 0));    // pavilion
  }
  return b.Make("Diamond");
}

}  // namespace engine::shapes
