// The ball's blob shadow: it lies on the ground straight below its target, shrinks and fades as
// the target rises, ignores what is not ground, and hides when nothing is below within reach.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "kit/effects/blob_shadow.h"
#include "tests/kit/kit_fixture.h"

using namespace engine;
using morvik::kit::BlobShadow;

namespace {
constexpr int kGroundLayer = 9, kOtherLayer = 10;

struct BlobShadowTest : kit_test::KitWorld {
  Node* ball = nullptr;
  BlobShadow* shadow = nullptr;
  MeshRenderer* renderer = nullptr;

  void SetUp() override {
    KitWorld::SetUp();
    // A road slab 20 x 20 whose top is at y 0.
    Node* road = world.CreateNode("Road");
    road->SetLayer(kGroundLayer);
    road->SetLocalPosition({0, -0.5f, 0});
    road->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    // A prize floating in between, on another layer: not ground.
    Node* prize = world.CreateNode("Prize");
    prize->SetLayer(kOtherLayer);
    prize->SetLocalPosition({0, 2, 0});
    prize->AddComponent<BoxCollider>()->SetSize({1, 0.2f, 1});
    ball = world.CreateNode("Ball");
    Node* n = world.CreateNode("Shadow");
    renderer = n->AddComponent<MeshRenderer>();
    renderer->mesh = shapes::Plane(1, 1);
    auto mat = std::make_shared<Material>("Unlit/Transparent");
    mat->SetColor({0, 0, 0, 1});
    renderer->SetSharedMaterial(mat);
    shadow = n->AddComponent<BlobShadow>();
    shadow->Target = ball;
    shadow->Renderer = renderer;
    shadow->Ground = LayerMask::Of(kGroundLayer);
  }
  float Alpha() { return renderer->material()->color().a; }
  float Across() { return shadow->node().localScale().x; }
};
}  // namespace

TEST_F(BlobShadowTest, LiesOnTheGroundBelowAndShrinksAndFadesWithHeight) {
  ball->SetLocalPosition({1, 0.3f, 2});
  Frames(1);
  ASSERT_TRUE(renderer->enabled());
  EXPECT_NEAR(shadow->height(), 0.3f, 1e-3f);
  const Vector3 at = shadow->node().position();
  EXPECT_NEAR(at.x, 1, 1e-4f);
  EXPECT_NEAR(at.z, 2, 1e-4f);
  EXPECT_NEAR(at.y, shadow->Lift, 1e-3f) << "just above the road";
  const float lowAlpha = Alpha(), lowAcross = Across();
  EXPECT_LE(lowAlpha, shadow->Opacity);
  EXPECT_GT(lowAlpha, 0.4f * shadow->Opacity);

  ball->SetLocalPosition({5, 6, 5});  // beside the prize, high up
  Frames(1);
  ASSERT_TRUE(renderer->enabled());
  EXPECT_NEAR(shadow->height(), 6, 1e-3f);
  EXPECT_LT(Alpha(), lowAlpha);
  EXPECT_LT(Across(), lowAcross);
  EXPECT_GE(Across(), shadow->MinSize);

  ball->SetLocalPosition({0, 4, 0});  // over the prize: the road below still takes the shadow
  Frames(1);
  EXPECT_NEAR(shadow->height(), 4, 1e-3f);
}

TEST_F(BlobShadowTest, HiddenWithNoGroundWithinReachOrNoTarget) {
  struct Case {
    const char* what;
    Vector3 ball;
  } cases[] = {{"beyond the road's edge", {15, 1, 0}}, {"out of reach above it", {0, 20, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ball->SetLocalPosition({0, 1, 0});
    Frames(1);
    ASSERT_TRUE(renderer->enabled());
    ball->SetLocalPosition(c.ball);
    Frames(1);
    EXPECT_FALSE(renderer->enabled());
  }
  ball->SetLocalPosition({0, 1, 0});
  Frames(1);
  ball->SetActive(false);
  Frames(1);
  EXPECT_FALSE(renderer->enabled()) << "a hidden ball casts no shadow";
}
