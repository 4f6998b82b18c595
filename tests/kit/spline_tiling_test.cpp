// Spline tiling and the pieces around it: segment naming and reuse in per-curve and whole-spline
// modes, stale segments destroyed, materials cycled in curve order, settings applied; the ring
// figure; node directions; and a course curve mirrored into a spline (conversions, refusals).
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/spline_mesh/mesh_bender.h"
#include "kit/mesh/curve_mesh.h"
#include "kit/mesh/spline_figure.h"
#include "kit/mesh/spline_node_direction.h"
#include "kit/mesh/spline_tiling_ex.h"
#include "kit_fixture.h"

using morvik::kit::CurveMesh;
using morvik::kit::CurvePointConvert;
using morvik::kit::SplineFigure;
using morvik::kit::SplineNodeDirection;
using morvik::kit::SplineTilingEx;
using engine::Vector3;

namespace {
// Builds splines in a small running world and checks the meshes laid along them, the closed
// figures fed into them and the course curves copied onto them. A change to a spline's nodes marks
// the tiling as changed; CreateMeshs, called by the first frame, by a test or by updating in play
// mode, then makes or reuses segment nodes under a holder and bends the source mesh along them.
// The tests therefore alternate between changing the spline and stepping frames, and read the
// results from the bounds of the bent meshes. The source is a quad one unit wide and one unit
// long, which keeps those bounds easy to work out.
std::shared_ptr<engine::Mesh> Quad() {
  auto m = std::make_shared<engine::Mesh>("Quad");
  m->SetVertices({{-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 0, 1}, {0.5f, 0, 1}});
  m->SetTriangles({0, 2, 1, 1, 2, 3});
  return m;
}

struct TilingTest : kit_test::KitWorld {
  engine::Spline* spline = nullptr;
  SplineTilingEx* tiling = nullptr;
  engine::Node* segments = nullptr;

  void SetUp() override {
    // The base set-up boots the world and has to come first, because the nodes below are created
    // in it.
    KitWorld::SetUp();
    engine::Node* n = world.CreateNode("Tiling");
    spline = n->AddComponent<engine::Spline>();
    segments = n->CreateChild("Segments");
    tiling = n->AddComponent<SplineTilingEx>();
    tiling->Spline = spline;
    tiling->Segments = segments;
    tiling->MeshRendererSettings.Mesh = Quad();
  }
  // A straight spline of `curves` curves, 2 units each, along +z.
  void Curves(int curves) {
    std::vector<engine::SplineNode> nodes;
    // n curves need n + 1 nodes, so the loop includes `curves` itself.
    for (int i = 0; i <= curves; ++i) {
      const float z = 2.f * static_cast<float>(i);
      // The second vector is a point in the same space as the position and not an offset, hence z
      // + 0.5.
      nodes.push_back({{0, 0, z}, {0, 0, z + 0.5f}});
    }
    spline->SetNodes(nodes);
  }
  // Names of the holder's children that are not on their way out, in order.
  std::vector<std::string> Children() const {
    std::vector<std::string> names;
    for (const auto& c : segments->children()) names.push_back(c->name());
    return names;
  }
};
}  // namespace

TEST_F(TilingTest, PerCurveSegmentsAreReusedByNameAndTheStaleOnesDestroyed) {
  tiling->CurveSpace = true;
  Curves(6);
  Frames(1);  // the first frame builds
  ASSERT_EQ(tiling->usingSegmentMeshes().size(), 6u);
  std::vector<engine::Node*> before;
  // Kept by address, so the later comparison can tell a reused node from a new one of the same
  // name.
  for (const auto& s : tiling->usingSegmentMeshes()) before.push_back(s.Node.Get());
  EXPECT_EQ(before[5]->name(), "CurveSpace_Segment_Mesh_5");

  Curves(4);
  EXPECT_TRUE(tiling->splineNodeListChanged());
  // Called by hand: the changed flag alone starts no rebuild while updating in play mode is off.
  tiling->CreateMeshs();
  Frames(1);  // nodes go at the end of the frame
  EXPECT_EQ(Children(), (std::vector<std::string>{"CurveSpace_Segment_Mesh_0", "CurveSpace_Segment_Mesh_1",
                                                  "CurveSpace_Segment_Mesh_2", "CurveSpace_Segment_Mesh_3"}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(segments->GetChild(static_cast<std::size_t>(i)), before[static_cast<std::size_t>(i)]) << "reused";
  // Each segment is bent along its own curve.
  const auto& third = *tiling->usingSegmentMeshes()[2].Bender->result();
  // The third curve covers z from 4 to 6, being 2 units long after two others.
  EXPECT_NEAR(third.bounds().min().z, 4, 1e-4f);
  EXPECT_NEAR(third.bounds().max().z, 6, 1e-4f);

  // Switching to the whole spline destroys every per-curve segment.
  tiling->CurveSpace = false;
  tiling->CreateMeshs();
  Frames(1);
  EXPECT_EQ(Children(), std::vector<std::string>{"SplineSpace_Segment_Mesh_0"});
  // One segment now spans all four curves, 4 * 2 = 8 units.
  EXPECT_NEAR(tiling->usingSegmentMeshes()[0].Bender->result()->bounds().max().z, 8, 1e-4f);
}

TEST_F(TilingTest, WholeSplineRebuildsReplaceTheSegmentAndFollowTheSplineOnlyWhenAsked) {
  Curves(3);
  Frames(1);
  engine::Node* first = tiling->usingSegmentMeshes().at(0).Node.Get();
  EXPECT_TRUE(first->isStatic()) << "no rebuilds expected";
  Curves(5);
  Frames(2);
  EXPECT_EQ(segments->GetChild(0), first) << "updating in play mode is off: nothing rebuilt";
  // The change made earlier is still pending, so switching updating on is enough to have it built.
  tiling->UpdateInPlayMode = true;
  Frames(2);
  ASSERT_EQ(segments->childCount(), 1u);
  // Whole-spline mode differs here from per-curve mode, which keeps its nodes; a pointer to a
  // segment node does not survive a rebuild in this mode.
  EXPECT_NE(segments->GetChild(0), first) << "each rebuild in this mode makes a new node";
  EXPECT_EQ(segments->GetChild(0)->name(), "SplineSpace_Segment_Mesh_0");
  EXPECT_FALSE(segments->GetChild(0)->isStatic());
  EXPECT_FALSE(tiling->splineNodeListChanged());
  // Five curves of 2 units, so the rebuild has picked up the new nodes.
  EXPECT_NEAR(tiling->usingSegmentMeshes()[0].Bender->result()->bounds().max().z, 10, 1e-4f);
}

TEST_F(TilingTest, MaterialsCycleInCurveOrderAndSettingsReachEverySegment) {
  // Both have the same shader name; the comparisons below go by pointer, so they still tell the
  // two apart.
  auto a = std::make_shared<engine::Material>("Lit"), b = std::make_shared<engine::Material>("Lit");
  tiling->SetMaterials({a, b});
  EXPECT_EQ(tiling->GetMaterials(), (std::vector<std::shared_ptr<engine::Material>>{a, b}));
  EXPECT_TRUE(tiling->ValidateMaterialsField());
  tiling->CurveSpace = true;
  tiling->CurveSettings.FillingMode = engine::FillingMode::Repeat;
  // The z scale of 0.5 makes the quad half a unit long, so 2 / 0.5 = 4 copies fill a curve. The x
  // scale of 2 moves its edge from 0.5 to 1.
  tiling->MeshRendererSettings.Scale = {2, 1, 0.5f};
  tiling->MeshRendererSettings.CastShadows = engine::ShadowCastingMode::Off;
  tiling->ColliderSettings.GenerateCollider = true;
  tiling->ColliderSettings.IsTrigger = true;
  tiling->ColliderSettings.PhysicMaterial = engine::PhysicsMaterial{0.1f, 0.5f};
  Curves(5);
  Frames(1);
  // A reference and not a copy, so after the rebuild further down it shows the new segments.
  const auto& list = tiling->usingSegmentMeshes();
  ASSERT_EQ(list.size(), 5u);
  const std::vector<std::shared_ptr<engine::Material>> expected{a, b, a, b, a};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].MeshRenderer->sharedMaterial(), expected[i]) << i;
    EXPECT_EQ(list[i].MeshRenderer->shadowCastingMode, engine::ShadowCastingMode::Off);
    EXPECT_EQ(list[i].Bender->mode(), engine::FillingMode::Repeat);
    EXPECT_EQ(list[i].Bender->copies(), 4) << "a source squeezed to half a unit, four to a curve";
    EXPECT_NEAR(list[i].Bender->result()->bounds().max().x, 1, 1e-4f) << "scaled before bending";
    const engine::MeshCollider& collider = *list[i].MeshCollider;
    EXPECT_TRUE(collider.enabled() && collider.isTrigger());
    EXPECT_EQ(collider.material().bounciness, 0.5f);
    // Four copies of the four-cornered quad; the collider gets the bent mesh and not the source.
    EXPECT_EQ(collider.vertices().size(), 16u);
  }
  // A rebuild starts the cycle again from the first material.
  tiling->CreateMeshs();
  // The first build used five materials and ended on a, so a cycle that simply went on would give
  // b here.
  EXPECT_EQ(list[0].MeshRenderer->sharedMaterial(), a);
  // Validation wants at least one material and no null among them.
  tiling->SetMaterials({a, nullptr});
  EXPECT_FALSE(tiling->ValidateMaterialsField());
  tiling->SetMaterials({});
  EXPECT_FALSE(tiling->ValidateMaterialsField());
  tiling->MeshRendererSettings.Mesh = nullptr;
  EXPECT_FALSE(tiling->ValidateMeshField());
}

// The two missing pieces are tried in turn: first no spline on the tiling, then the spline back
// but no holder for the segments. In both cases the build does nothing and does not fail.
TEST_F(TilingTest, WithoutASplineOrAHolderNothingIsBuilt) {
  tiling->Spline = nullptr;
  Curves(2);
  Frames(1);
  tiling->Spline = spline;
  tiling->Segments = nullptr;
  tiling->CreateMeshs();
  EXPECT_TRUE(tiling->usingSegmentMeshes().empty());
  EXPECT_EQ(segments->childCount(), 0u);
}

TEST_F(TilingTest, AFigureClosesARegularPolygonAndRebuildsOnceOnAChange) {
  engine::Node* n = world.CreateNode("Figure");
  auto* figure = n->AddComponent<SplineFigure>();
  figure->Spline = spline;
  figure->SplineTiling = tiling;
  figure->DotCount = 4;
  figure->Radius = 1;
  Frames(1);
  const auto& nodes = spline->nodes();
  // Four corners plus a closing node equal to the first, so the last side leads back to the start.
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes.front(), nodes.back());
  for (const auto& node : nodes) {
    EXPECT_NEAR(glm::length(node.position), 1, 1e-5f);
    EXPECT_NEAR(node.position.y, 0, 1e-6f) << "in the plane normal to the axis";
    // The direction point lies at a fixed small distance from its node, whatever the radius or the
    // number of corners.
    EXPECT_NEAR(glm::length(node.direction - node.position), SplineNodeDirection::c_LineSegmentDirectionLength, 1e-6f);
  }
  EXPECT_NEAR(nodes[0].position.x, 1, 1e-5f) << "starting at 0 degrees";
  // The closing node heads the same way as the first: the loop is smooth there.
  EXPECT_EQ(nodes[4].direction, nodes[0].direction);

  // Going through the setter asks for a single update: it switches updating on for the tiling and
  // marks the update as one-off, and the frames that follow carry it out and switch it off again.
  figure->SetDotCount(6);
  EXPECT_TRUE(tiling->UpdateInPlayMode && figure->isOneOffUpdate());
  Frames(2);
  // Six corners and the closing node.
  EXPECT_EQ(spline->nodeCount(), 7);
  EXPECT_FALSE(tiling->UpdateInPlayMode) << "a one-off update switches updating off again";
  EXPECT_FALSE(figure->UpdateInPlayMode);
  EXPECT_EQ(tiling->usingSegmentMeshes().at(0).Bender->result()->vertexCount(), 4u);
  // Written straight to the field, which asks for no update, so the nodes keep the old radius of
  // 1.
  figure->Radius = 3;
  Frames(1);
  EXPECT_NEAR(glm::length(spline->nodes()[0].position), 1, 1e-5f) << "no update without updating on";
}

// Results are points near the node and not unit vectors. From a segment the point lies 0.001 along
// it. At a polygon corner, next - previous is (3, 4, 0) with length 5, which scales to (0.0006,
// 0.0008, 0). Between Bezier control points at z = -1 and z = 3, which are 4 apart, it lies half
// of that, 2, from the node.
TEST(SplineNodeDirectionTest, DirectionPoints) {
  EXPECT_EQ(SplineNodeDirection::FromLineSegmentPoint({1, 0, 0}, {1, 0, 5}), Vector3(1, 0, 0.001f));
  EXPECT_EQ(SplineNodeDirection::FromLineSegmentPoint({1, 0, 0}, {1, 0, 0}), Vector3(1, 0, 0)) << "no length: no direction";
  const Vector3 corner = SplineNodeDirection::FromRegularPolygonPoint({0, 0, 0}, {-3, 0, 0}, {0, 4, 0});
  EXPECT_NEAR(glm::length(corner - Vector3(0.0006f, 0.0008f, 0)), 0, 1e-8f) << "along next − previous";
  const Vector3 d = SplineNodeDirection::FromBezierControlPoint({2, 0, 0}, {2, 0, -1}, {2, 0, 3});
  EXPECT_NEAR(glm::length(d - Vector3(2, 0, 2)), 0, 1e-6f);
}

namespace {
// The course and the road stand in different places, so the tests notice if a point is copied
// without being converted from the one node's space to the other's.
struct CurveMeshTest : kit_test::KitWorld {
  engine::Curve* curve = nullptr;
  CurveMesh* mirror = nullptr;
  engine::Spline* spline = nullptr;
  void SetUp() override {
    KitWorld::SetUp();
    engine::Node* course = world.CreateNode("Course");
    course->SetPosition({10, 0, 0});
    curve = course->AddComponent<engine::Curve>();
    course->AddComponent<engine::CurveMath>();
    mirror = course->AddComponent<CurveMesh>();
    engine::Node* road = world.CreateNode("Road");
    road->SetPosition({0, 0, 5});
    spline = road->AddComponent<engine::Spline>();
    mirror->Spline = spline;
  }
  // The two handles are opposite and equal, as the symmetrical type requires, and are given
  // relative to the point.
  static engine::CurvePoint Smooth(Vector3 at, Vector3 handle) {
    return {at, engine::CurveControlType::BezierSymmetrical, -handle, handle};
  }
};
}  // namespace

TEST_F(CurveMeshTest, TheSplineFollowsTheCurveInItsOwnSpace) {
  curve->SetPoints({Smooth({0, 0, 0}, {0, 0, 2}), Smooth({3, 0, 9}, {1, 0, 2}), Smooth({0, 0, 20}, {0, 0, 3})});
  Frames(1);  // the curve's update request on the first frame
  ASSERT_EQ(spline->nodeCount(), 3);
  // World (10, 0, 0) + point, seen from the road node at (0, 0, 5); the direction is the second handle.
  EXPECT_EQ(spline->nodes()[1].position, Vector3(13, 0, 4));
  // The node at (13, 0, 4) plus the handle (1, 0, 2): the spline wants a point where the curve
  // stores an offset.
  EXPECT_EQ(spline->nodes()[1].direction, Vector3(14, 0, 6));
  // Same Bezier curves: the spline's length is the curve math's.
  EXPECT_NEAR(spline->length(), curve->node().GetComponent<engine::CurveMath>()->TotalLength(), 0.01f);

  int changes = 0;
  spline->NodeListChanged.Subscribe(engine::BindFn<>(this, "count", [&] { ++changes; }));
  curve->SetPositionLocal(2, {0, 0, 25});
  Frames(1);
  // Moving one point raises the event once and not once for each node written.
  EXPECT_EQ(changes, 1);
  // Local z 25 less the road's 5, and x 0 plus the course's 10.
  EXPECT_EQ(spline->nodes()[2].position, Vector3(10, 0, 20));
  curve->node().SetPosition({10, 0, 0});  // no real change: the same nodes, no event
  mirror->UpdateSpline();
  EXPECT_EQ(changes, 1);
}

TEST_F(CurveMeshTest, CurvesThatCannotBeMirroredLeaveTheSplineAlone) {
  curve->SetPoints({Smooth({0, 0, 0}, {0, 0, 2}), Smooth({0, 0, 9}, {0, 0, 2})});
  Frames(1);
  ASSERT_EQ(spline->nodeCount(), 2);
  // One point of another kind: nothing mirrored at all; the conversion leaves its slot empty.
  curve->SetControlType(1, engine::CurveControlType::BezierIndependent);
  // Had this move been mirrored, the node would be at (11, 0, -5). It stays at (10, 0, -5)
  // although point 0 itself could be converted, so one unsuitable point holds back the whole
  // curve.
  curve->SetPositionLocal(0, {1, 0, 0});
  Frames(1);
  EXPECT_EQ(spline->nodes()[0].position, Vector3(10, 0, -5));
  // The conversion reports per point and keeps the indices aligned with the curve; refusing a
  // partial result is left to the mirror.
  const auto converted = CurvePointConvert::ToSplineCurvePoint(spline, *curve);
  ASSERT_EQ(converted.size(), 2u);
  EXPECT_TRUE(converted[0].has_value());
  EXPECT_FALSE(converted[1].has_value());
  // One point: no spline nodes; no spline: nothing.
  curve->SetPoints({Smooth({0, 0, 0}, {0, 0, 2})});
  EXPECT_TRUE(CurvePointConvert::ToSplineCurvePoint(spline, *curve).empty());
  EXPECT_TRUE(CurvePointConvert::ToSplineCurvePoint(nullptr, *curve).empty());
  Frames(1);
  // The curve is down to one point, yet the spline keeps its last good pair of nodes and is not
  // emptied.
  EXPECT_EQ(spline->nodeCount(), 2);
}
