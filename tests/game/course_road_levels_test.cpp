// The level's road as every level builds it: the bent road section lies where the course curve
// and the road's width put it, its top faces up, the road collider is under the whole centre
// line, a new level's road reuses the last one's buffers, and the pier deck meets the road without
// sharing its plane.
#include <cmath>

#include "content/course.h"
#include "content/palette.h"
#include "content/road.h"
#include "content/templates/templates.h"
#include "course_fixture.h"
#include "engine/core/template.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/world_bend.h"
#include "kit/mesh/spline_tiling_ex.h"

using course_test::CourseFixture;
using engine::Vector3;

namespace {
struct RoadLevelsTest : CourseFixture {
  engine::CurveMath* course = nullptr;
  engine::Node* road = nullptr;

  // The course of `level` and its road, as the level scene builds them, one frame on.
  void BuildLevel(int level) {
    Boot([&](engine::Scene& s) {
      engine::Node* frame = s.CreateRoot("RelativeMotion");
      engine::Node* courseNode = frame->CreateChild("Course");
      content::BuildCourseCurve(*courseNode->AddComponent<engine::Curve>(), content::CourseLength(level), level);
      course = courseNode->AddComponent<engine::CurveMath>();
      road = content::BuildRoad(*frame, *courseNode, *content::Palette::Make(static_cast<int>(engine::BendType::Runner)));
    });
    Frames(1);
  }
  engine::Node* Segment() const {
    engine::Node* holder = road->Find("Segments");
    return holder && holder->childCount() == 1 ? holder->GetChild(0) : nullptr;
  }
};
}  // namespace

TEST_F(RoadLevelsTest, EveryLevelsRoadFollowsTheCourseFacesUpAndCarriesTheBall) {
  const float width = 2 * content::kRoadHalfWidth;
  const float maxTilt = std::atan(2 * content::kRoadCamber / content::kRoadHalfWidth);  // at the edges
  for (int level = 1; level <= 40; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    BuildLevel(level);
    engine::Node* segment = Segment();
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->name(), "SplineSpace_Segment_Mesh_0");
    const auto& tiling = *road->GetComponent<morvik::kit::SplineTilingEx>();
    const engine::Mesh& section = *tiling.MeshRendererSettings.Mesh;
    const engine::Mesh& bent = *segment->GetComponent<engine::MeshFilter>()->sharedMesh;
    const std::size_t n = section.vertexCount();
    ASSERT_EQ(bent.vertexCount() % n, 0u);
    const auto copies = static_cast<int>(bent.vertexCount() / n);
    const float length = course->TotalLength();
    EXPECT_NEAR(static_cast<float>(copies) * content::kRoadSectionLength, length, content::kRoadSectionLength)
        << "whole sections of about their own length";

    // Where the course curve (its own arc-length table) and the width say each vertex belongs.
    float worst = 0, lowestUp = 1;
    for (std::size_t i = 0; i < bent.vertexCount(); ++i) {
      const Vector3 src = section.vertices()[i % n];
      const float d = (static_cast<float>(i / n) + src.z / content::kRoadSectionLength) * length / static_cast<float>(copies);
      Vector3 tangent;
      const Vector3 at = course->CalcPositionAndTangentByDistance(d, tangent);
      const Vector3 right = glm::normalize(glm::cross(engine::math::kUp, tangent));
      const Vector3 expected = at + right * src.x + engine::math::kUp * src.y;
      worst = std::max(worst, glm::length(bent.vertices()[i] - expected));
      const Vector3 normal = bent.normals()[i];
      ASSERT_NEAR(glm::length(normal), 1, 1e-4f);
      if (section.normals()[i % n].y > 0.5f) lowestUp = std::min(lowestUp, normal.y);  // the top, not the walls
    }
    EXPECT_LE(worst, 0.01f * width);
    EXPECT_GE(lowestUp, std::cos(maxTilt) - 1e-4f);

    // Straight down anywhere on the centre line (the very ends are the mesh's edges): the road's collider.
    const engine::LayerMask mask = engine::LayerMask::GetMask({"Road"});
    for (float d = 0.01f; d < length; d += 0.5f) {
      const Vector3 above = course->CalcPositionByDistance(d) + Vector3{0, 5, 0};
      auto hit = engine::Physics::Raycast(above, engine::math::kDown, 10, mask);
      ASSERT_TRUE(hit) << "at " << d;
      ASSERT_EQ(hit->node(), segment);
      EXPECT_NEAR(hit->point.y, content::kRoadCamber, 1e-3f);
    }
    world.Destroy(road);
    Frames(1);
  }
}

TEST_F(RoadLevelsTest, ANewLevelsRoadReusesTheLastOnesMesh) {
  BuildLevel(33);
  const uint64_t first = Segment()->GetComponent<engine::MeshFilter>()->sharedMesh->id();
  world.LoadScene(0);  // the next level replaces the scene
  Frames(2);
  ASSERT_NE(Segment(), nullptr);
  EXPECT_EQ(Segment()->GetComponent<engine::MeshFilter>()->sharedMesh->id(), first);
  EXPECT_TRUE(Segment()->isStatic()) << "built once, never rebuilt while playing";
}

TEST_F(RoadLevelsTest, ThePierDeckStartsWhereTheRoadEndsAndLiesBelowIt) {
  // The pier stands 15 beyond the course's end; its model is instantiated in the pier's space.
  BuildLevel(5);
  const Vector3 end = course->CalcPositionByDistance(course->TotalLength());
  engine::Node* pier = world.CreateNode("RoadPier");
  pier->SetPosition(end + Vector3{0, 0, 15});
  auto palette = content::Palette::Make(static_cast<int>(engine::BendType::Runner));
  engine::Node* model = engine::Instantiate(content::templates::RoadPierModel(palette), pier, false);
  int planks = 0;
  for (auto* r : model->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (r->node().name().rfind("Plank", 0) != 0) continue;
    ++planks;
    const engine::Bounds b = r->bounds();
    EXPECT_LT(b.max().y, 0) << "the deck's top lies below the road's edges (height 0)";
    EXPECT_GT(b.min().z, end.z) << "no plank reaches back over the road";
  }
  EXPECT_GT(planks, 10);
}
