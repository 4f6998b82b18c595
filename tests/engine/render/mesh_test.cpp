// Meshes: procedural shapes are closed, outward-facing and sized as asked; stream and
// sub-mesh bookkeeping; validation of broken index lists.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/mesh.h"
#include "engine/render/mesh_shapes.h"

using namespace engine;

namespace {

// Builds procedural shapes and checks their geometry, then checks how a Mesh tracks its index
// lists. A ShapeCase pairs a factory with the expected bounds and, where checked, the vertex
// count; the factory runs inside the loop, so failures carry the shape's name. The last test walks
// one mesh through edits, a copy, two invalid lists and a clear, so the order of its steps
// matters.
struct ShapeCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vector3 min, max;
  std::size_t vertices;  // 0: not checked
};

}  // namespace

TEST(MeshShapes, AreWellFormedOutwardAndSizedAsAsked) {
  // Vertices are not shared across hard edges or the texture seam: the box has 4 for each of 6
  // faces, the sphere (24 + 1) * (16 + 1) = 425, and the plane (5 + 1) * (2 + 1) = 18.
  const ShapeCase cases[] = {
      {"box", [] { return shapes::Box({2, 4, 6}); }, {-1, -2, -3}, {1, 2, 3}, 24},
      {"sphere", [] { return shapes::Sphere(0.5f, 24, 16); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 25 * 17},
      {"cylinder", [] { return shapes::Cylinder(0.5f, 2, 24); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, 0},
      {"capsule", [] { return shapes::Capsule(0.5f, 3, 24, 8); }, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}, 0},
      {"plane", [] { return shapes::Plane(10, 4, 5, 2); }, {-5, 0, -2}, {5, 0, 2}, 6 * 3},
      {"quad", [] { return shapes::Quad(2, 1); }, {-1, -0.5f, 0}, {1, 0.5f, 0}, 4},
      {"torus", [] { return shapes::Torus(1, 0.25f, 32, 12); }, {-1.25f, -1.25f, -0.25f}, {1.25f, 1.25f, 0.25f}, 0},
      {"star", [] { return shapes::Star(5, 0.5f, 0.2f, 0.2f); }, {-0.48f, -0.41f, -0.1f}, {0.48f, 0.5f, 0.1f}, 0},
      {"diamond", [] { return shapes::Diamond(0.5f, 1, 8); }, {-0.5f, -0.7f, -0.5f}, {0.5f, 0.3f, 0.5f}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = c.make();
    EXPECT_EQ(m->Validate(), "");
    ASSERT_GT(m->triangleCount(), 0u);
    if (c.vertices) {
      EXPECT_EQ(m->vertexCount(), c.vertices);
    }
    ASSERT_EQ(m->normals().size(), m->vertexCount());
    EXPECT_EQ(m->uv().size(), m->vertexCount());
    for (auto& n : m->normals()) EXPECT_NEAR(glm::length(n), 1, 1e-4f);
    Bounds b = m->bounds();
    for (int k = 0; k < 3; ++k) {
      // The slack covers rounded expectations: a star tip reaches 0.5 * cos(18 degrees), about
      // 0.476, where the table says 0.48.
      EXPECT_NEAR(b.min()[k], c.min[k], 0.02f) << "axis " << k;
      EXPECT_NEAR(b.max()[k], c.max[k], 0.02f) << "axis " << k;
    }
    // Clockwise seen from the front: every face's winding normal agrees with its vertex normals.
    auto t = m->triangles();
    const auto& v = m->vertices();
    const auto& n = m->normals();
    int inward = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
      Vector3 f = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      // A zero-area triangle gives a dot product of 0 and is counted too, so collapsed triangles
      // at the poles would also fail.
      if (glm::dot(f, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0);
  }
}

TEST(MeshShapes, RecalculatedNormalsOfASpherePointOutwards) {
  auto m = shapes::Sphere(2, 32, 16);
  // Clearing the generated normals first means the values read below come from the recalculation.
  m->SetNormals({});
  m->RecalculateNormals();
  const auto& v = m->vertices();
  const auto& n = m->normals();
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Seam and pole vertices are duplicated, so they see only part of their neighbourhood.
    if (std::abs(v[i].y) > 1.9f || std::abs(v[i].z) < 1e-4f) continue;
    // 0.99 allows about 8 degrees between the averaged normal and the true radial direction.
    EXPECT_GT(glm::dot(n[i], glm::normalize(v[i])), 0.99f) << i;
  }
}

TEST(Mesh, SubMeshesVersionsAndValidation) {
  Mesh m("tri");
  uint64_t v0 = m.version();
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  m.SetTriangles({0, 1, 2});
  m.SetTriangles({1, 3, 2}, 1);
  EXPECT_GT(m.version(), v0);
  EXPECT_EQ(m.subMeshCount(), 2);
  EXPECT_EQ(m.triangles(), (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
  EXPECT_EQ(m.triangleCount(), 2u);
  EXPECT_TRUE(m.GetTriangles(5).empty());

  Mesh copy(m);
  EXPECT_NE(copy.id(), m.id()) << "a copy is a separate mesh for the renderer's cache";
  EXPECT_EQ(copy.triangles(), m.triangles());

  m.SetTriangles({0, 1, 9}, 1);
  EXPECT_NE(m.Validate().find("vertex 9"), std::string::npos);
  // This replaces the list that named vertex 9, so the only fault left is a count that is not a
  // multiple of three.
  m.SetTriangles({0, 1}, 1);
  EXPECT_NE(m.Validate().find("whole number"), std::string::npos);
  m.Clear();
  EXPECT_EQ(m.vertexCount(), 0u);
  EXPECT_EQ(m.Validate(), "");
}
