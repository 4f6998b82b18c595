// Splines of nodes and the mesh bender: lengths and samples by distance against a circle, the
// change event, degenerate splines, and bent meshes (stretch and repeat, frames, normals,
// sub-meshes, space of another node, the collider, buffers reused after a bender is destroyed).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/spline_mesh/mesh_bender.h"
#include "engine/spline_mesh/spline.h"

using namespace engine;

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kCircleHandle = 0.5522847f;  // handle of a quarter circle of radius 1

// A flat quad strip across x in [-1, 1], along z in [0, 1], two rows of three vertices, normals
// up; the middle column raised by `camber`. Sub-mesh 0 the left half, 1 the right half.
std::shared_ptr<Mesh> Strip(float camber = 0) {
  auto m = std::make_shared<Mesh>("Strip");
  m->SetVertices({{-1, 0, 0}, {0, camber, 0}, {1, 0, 0}, {-1, 0, 1}, {0, camber, 1}, {1, 0, 1}});
  m->SetNormals(std::vector<Vector3>(6, math::kUp));
  m->SetTangents(std::vector<Vector4>(6, Vector4(1, 0, 0, 1)));
  m->SetTriangles({0, 3, 1, 1, 3, 4}, 0);
  m->SetTriangles({1, 4, 2, 2, 4, 5}, 1);
  return m;
}

struct SplineMeshTest : ::testing::Test {
  World world;
  Node* node = nullptr;
  Spline* spline = nullptr;

  void SetUp() override {
    world.SetSceneList({{"Main", [](Scene&) {}}});
    world.Boot(0);
    node = world.CreateNode("Spline");
    spline = node->AddComponent<Spline>();
  }
  // A quarter circle of radius r about the origin from (r, 0, 0) heading +z to (0, 0, r) heading −x.
  void QuarterCircle(float r) {
    spline->SetNodes({{{r, 0, 0}, {r, 0, kCircleHandle * r}}, {{0, 0, r}, {-kCircleHandle * r, 0, r}}});
  }
  void Straight(float length) { spline->SetNodes({{{0, 0, 0}, {0, 0, length / 3}}, {{0, 0, length}, {0, 0, length * 4 / 3}}}); }
  MeshBender* Bender(Node& on, FillingMode mode, std::shared_ptr<Mesh> source = Strip()) {
    on.AddComponent<MeshFilter>();
    on.AddComponent<MeshRenderer>();
    auto* b = on.AddComponent<MeshBender>();
    b->SetSource(std::move(source));
    b->SetMode(mode);
    b->SetInterval(spline, 0.f);
    b->Compute();
    return b;
  }
};
}  // namespace

TEST_F(SplineMeshTest, SamplesByDistanceFollowACircle) {
  QuarterCircle(10);
  ASSERT_EQ(spline->curveCount(), 1);
  EXPECT_NEAR(spline->length(), kPi * 5, 0.01f);
  for (float d : {0.f, 2.5f, 7.85f, 12.f, spline->length()}) {
    const CurveSample s = spline->SampleAtDistance(d);
    EXPECT_NEAR(glm::length(s.location), 10, 0.003f) << d;
    // Evenly spaced by arc length: the angle from the x axis grows with the distance.
    EXPECT_NEAR(std::atan2(s.location.z, s.location.x), d / 10, 0.002f) << d;
    EXPECT_NEAR(glm::length(s.tangent), 1, 1e-5f);
    EXPECT_NEAR(glm::dot(s.tangent, glm::normalize(s.location)), 0, 0.002f) << "tangent at right angles to the radius";
    EXPECT_NEAR(glm::length(s.up - math::kUp), 0, 1e-5f);
    EXPECT_NEAR(glm::dot(s.Right(), s.location) / 10, 1, 0.002f) << "turning left, so right points outwards";
  }
  // Out of range and NaN clamp to the ends.
  EXPECT_EQ(spline->SampleAtDistance(-3).location, spline->SampleAtDistance(0).location);
  EXPECT_EQ(spline->SampleAtDistance(std::numeric_limits<float>::quiet_NaN()).location, Vector3(10, 0, 0));
  EXPECT_NEAR(glm::length(spline->SampleAtDistance(1e9f).location - Vector3(0, 0, 10)), 0, 1e-4f);
}

TEST_F(SplineMeshTest, CurvesJoinSmoothlyAndTheChangeEventFollowsEveryEdit) {
  int raised = 0;
  spline->NodeListChanged.Subscribe(BindFn<>(this, "count", [&] { ++raised; }));
  spline->AddNode({{0, 0, 0}, {0, 0, 2}});
  spline->AddNode({{0, 0, 6}, {2, 0, 8}});
  spline->AddNode({{6, 0, 12}, {8, 0, 12}});
  spline->SetNode(1, {{0, 0, 6}, {1, 0, 8}});
  spline->RemoveNode(7);  // ignored: no event
  EXPECT_EQ(raised, 4);
  ASSERT_EQ(spline->curveCount(), 2);
  // The second curve starts where the first ends, heading the same way.
  const float joint = spline->CurveStartDistance(1);
  EXPECT_NEAR(joint, spline->curve(0).length(), 1e-5f);
  const Vector3 before = spline->SampleAtDistance(joint - 1e-3f).tangent, after = spline->SampleAtDistance(joint + 1e-3f).tangent;
  EXPECT_GT(glm::dot(before, after), 0.9999f);
  EXPECT_EQ(spline->SampleAtDistance(joint + 0.1f).curveIndex, 1);
  spline->ClearNodes();
  EXPECT_EQ(raised, 5);
  EXPECT_EQ(spline->curveCount(), 0);
  EXPECT_EQ(spline->length(), 0);
  EXPECT_THROW(spline->curve(0), std::out_of_range);
  // One node: every distance gives it.
  spline->AddNode({{1, 2, 3}, {1, 2, 4}});
  EXPECT_EQ(spline->SampleAtDistance(5).location, Vector3(1, 2, 3));
  EXPECT_EQ(spline->SampleAtDistance(5).tangent, math::kForward);
}

TEST_F(SplineMeshTest, StretchAndRepeatFillTheInterval) {
  Straight(10);
  struct Case {
    FillingMode mode;
    float from, to;
    int copies;
  };
  for (const Case c : {Case{FillingMode::StretchToInterval, 0, -1, 1}, Case{FillingMode::Repeat, 0, -1, 10},
                       Case{FillingMode::Repeat, 2, 5.4f, 3}}) {
    Node* n = world.CreateNode("Bent");
    MeshBender* b = Bender(*n, c.mode);
    b->SetInterval(spline, c.from, c.to);
    b->Compute();
    ASSERT_EQ(b->copies(), c.copies);
    const Mesh& m = *n->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_EQ(m.vertexCount(), 6u * c.copies);
    EXPECT_EQ(m.Validate(), "");
    EXPECT_EQ(m.GetTriangles(1).size(), 6u * c.copies) << "sub-meshes kept";
    const float to = c.to < 0 ? 10 : c.to;
    EXPECT_NEAR(m.bounds().min().z, c.from, 1e-4f);
    EXPECT_NEAR(m.bounds().max().z, to, 1e-4f);
    // Copy k's far row meets copy k + 1's near row.
    const float step = (to - c.from) / static_cast<float>(c.copies);
    for (int k = 0; k < c.copies; ++k) {
      EXPECT_NEAR(m.vertices()[6 * k].z, c.from + step * k, 1e-4f);
      EXPECT_NEAR(m.vertices()[6 * k + 3].z, c.from + step * (k + 1), 1e-4f);
      EXPECT_EQ(m.vertices()[6 * k + 2].x, 1);
    }
  }
}

TEST_F(SplineMeshTest, BentVerticesNormalsAndTangentsTurnWithTheCurve) {
  QuarterCircle(10);
  Node* n = world.CreateNode("Bent");
  const float camber = 0.1f;
  auto source = Strip(camber);
  // Tilt the source's normals outwards like a cambered surface would.
  source->SetNormals({glm::normalize(Vector3(-0.1f, 1, 0)), math::kUp, glm::normalize(Vector3(0.1f, 1, 0)),
                      glm::normalize(Vector3(-0.1f, 1, 0)), math::kUp, glm::normalize(Vector3(0.1f, 1, 0))});
  MeshBender* b = Bender(*n, FillingMode::Repeat, source);
  const Mesh& m = *b->result();
  ASSERT_EQ(b->copies(), 16);  // 15.7 units in copies of 1
  for (std::size_t i = 0; i < m.vertexCount(); ++i) {
    const Vector3 v = m.vertices()[i];
    const float x = source->vertices()[i % 6].x;
    // A vertex x to the right of the circle (the circle turns left) lies on radius 10 + x.
    EXPECT_NEAR(glm::length(Vector3(v.x, 0, v.z)), 10 + x, 0.005f) << i;
    EXPECT_NEAR(v.y, source->vertices()[i % 6].y, 1e-5f);
    EXPECT_NEAR(glm::length(m.normals()[i]), 1, 1e-5f);
    EXPECT_NEAR(m.normals()[i].y, source->normals()[i % 6].y, 1e-3f) << "only turned about the vertical";
    const Vector3 t(m.tangents()[i]);
    EXPECT_NEAR(glm::dot(t, glm::normalize(Vector3(v.x, 0, v.z))), 1, 1e-3f) << "a tangent across the road points outwards";
  }
}

TEST_F(SplineMeshTest, BendsIntoItsOwnNodesSpaceAndFeedsItsCollider) {
  Straight(8);
  node->SetPosition({5, 0, 0});
  Node* n = world.CreateNode("Bent");
  n->SetPosition({5, 1, 0});  // one unit above the spline's node
  n->AddComponent<MeshCollider>();
  MeshBender* b = Bender(*n, FillingMode::Repeat);
  const Mesh& m = *b->result();
  EXPECT_NEAR(m.bounds().max().y, -1, 1e-5f) << "local to the bender's node";
  const auto& collider = *n->GetComponent<MeshCollider>();
  EXPECT_TRUE(std::equal(collider.vertices().begin(), collider.vertices().end(), m.vertices().begin(), m.vertices().end()));
  EXPECT_EQ(collider.indices().size(), m.triangleCount() * 3);
  world.Step(1.f / 60);
  auto hit = Physics::Raycast({5.5f, 3, 4.2f}, math::kDown, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 0, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({7.5f, 3, 4.2f}, math::kDown, 10)) << "beyond the strip's edge";
}

TEST_F(SplineMeshTest, NothingToBendEmptiesTheMeshAndABendersBuffersServeTheNextOne) {
  Node* n = world.CreateNode("Bent");
  MeshBender* b = Bender(*n, FillingMode::Repeat);
  EXPECT_EQ(b->result()->vertexCount(), 0u) << "no curve yet";
  Straight(20);
  b->Compute();
  EXPECT_EQ(b->copies(), 20);
  const uint64_t id = b->result()->id();
  world.Destroy(n);
  world.Step(1.f / 60);
  Node* again = world.CreateNode("Again");
  MeshBender* next = Bender(*again, FillingMode::Repeat);
  EXPECT_EQ(next->result()->id(), id) << "the destroyed bender's mesh is used again";
  EXPECT_EQ(next->result()->vertexCount(), 120u);
  // Changing a setting re-bends after the frame's updates.
  next->SetMode(FillingMode::StretchToInterval);
  world.Step(1.f / 60);
  EXPECT_EQ(next->result()->vertexCount(), 6u);
}
