// What a level build takes over from the builds before it instead of making it again: the
// palette's meshes (each palette keeps materials of its own, which a level may change) and the
// field under the course, which is the last level's only while it has the same size.
#include "engine/render/mesh_renderer.h"
#include "rally_fixture.h"

using namespace rally_test;

namespace {
struct LevelBuildTest : RallyFixture {
  std::shared_ptr<engine::Mesh> Field() const {
    engine::Node* ground = content->Find("Scenery/Ground");
    return ground ? ground->GetComponent<engine::MeshRenderer>()->mesh : nullptr;
  }
  void NextLevel(float courseLength) {
    parts.courseLength = courseLength;
    world.LoadScene(1);
    Frames(1);
  }
  static float Depth(const engine::Mesh& m) { return m.bounds().size().z; }
};
}  // namespace

TEST_F(LevelBuildTest, PalettesShareTheirMeshesAndKeepTheirOwnMaterials) {
  auto a = content::Palette::Make(0), b = content::Palette::Make(1);
  EXPECT_EQ(a->ring, b->ring);
  EXPECT_EQ(a->unitSphere, b->unitSphere);
  EXPECT_EQ(a->ring->lods().size(), 2u) << "the shared ring keeps its coarser stand-ins";
  EXPECT_NE(a->ringMat, b->ringMat);
  a->ringMat->SetColor({0, 0, 1, 1});
  EXPECT_NE(b->ringMat->color(), a->ringMat->color()) << "a change to one level's material stays in that level";
  EXPECT_NE(a->cubeMaterials[0], content::Palette::Make(0)->cubeMaterials[0]);
}

TEST_F(LevelBuildTest, ALevelTakesTheLastFieldOnlyWhenItIsTheSameSize) {
  parts.courseLength = 300;
  StartLevel(1);
  ASSERT_NE(Field(), nullptr);
  const auto first = Field();
  const float depth = Depth(*first);

  NextLevel(300);
  EXPECT_EQ(Field(), first) << "a course of the same length lies on the same field";

  NextLevel(60);
  ASSERT_NE(Field(), first);
  EXPECT_NEAR(Depth(*Field()), depth - 240, 4) << "a course 240 units shorter lies on a field as much shorter";

  NextLevel(300);
  EXPECT_NEAR(Depth(*Field()), depth, 1e-3f);
}
