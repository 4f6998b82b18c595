// Clear sight: what stands between the camera and the tagged ball fades while it is in the way
// and comes back afterwards; the fading component's own rule, step by step.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "kit/sight/clear_sight.h"
#include "tests/kit/kit_fixture.h"

using namespace engine;
using morvik::kit::AutoTransparentBuiltIn;
using morvik::kit::ClearSightBehaviour;
using morvik::kit::ClearSightMode;

namespace {
struct ClearSight : kit_test::KitWorld {
  MeshRenderer* Box(Node& n) {
    auto* r = n.AddComponent<MeshRenderer>();
    r->mesh = shapes::Box();
    r->SetSharedMaterial(std::make_shared<Material>("Lit"));
    return r;
  }
  // A ball 10 units ahead of a camera that clears the sight line of layer 7 at fade-out speed 5.
  ClearSightBehaviour* CameraBehindBall(Node*& ball) {
    ball = world.CreateNode("Ball");
    ball->SetTag(ClearSightBehaviour::cTargetTag);
    ball->SetPosition({0, 0, 10});
    auto* clear = world.CreateNode("Camera")->AddComponent<ClearSightBehaviour>();
    clear->LayerMask = LayerMask::Of(7);
    clear->FadeOutSpeed = 5;
    return clear;
  }
  // Runs one frame whose single physics step is due (a new component's first frame starts it:
  // its physics steps begin with the next frame).
  void Step() { world.Step(0.0201f); }
};
}  // namespace

TEST_F(ClearSight, OneStepInTheWayFadesOnceThenFadesBackAndRemovesItself) {
  Node* n = world.CreateNode("Prize");
  MeshRenderer* r = Box(*n);
  auto* fade = n->AddComponent<AutoTransparentBuiltIn>();
  fade->FadeOutSpeed = 10;
  fade->FadeInSpeed = 5;
  fade->TargetTransparency = 0.3f;
  auto mat = r->sharedMaterials()[0];  // the renderer's own instance
  EXPECT_EQ(mat->renderQueue(), 3000);
  EXPECT_EQ(mat->GetInt("_ZWrite"), 0);
  EXPECT_TRUE(mat->IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_EQ(mat->GetTag("RenderType"), "Transparent");

  Step();
  fade->BeTransparent();
  Step();
  EXPECT_NEAR(mat->color().a, 1 - 10 * 0.02f, 1e-5f);
  Step();
  EXPECT_NEAR(mat->color().a, 0.8f + 5 * 0.02f, 1e-5f);
  Step();  // back at 1: restored and removed at the end of the frame
  EXPECT_NEAR(mat->color().a, 1, 1e-6f);
  EXPECT_EQ(n->GetComponent<AutoTransparentBuiltIn>(), nullptr);
  EXPECT_EQ(mat->renderQueue(), 2000);
  EXPECT_EQ(mat->GetInt("_ZWrite"), 1);
  EXPECT_EQ(mat->GetInt("_SrcBlend"), 1);
  EXPECT_FALSE(mat->IsKeywordEnabled("_ALPHABLEND_ON"));
}

TEST_F(ClearSight, EachMaterialComesBackToItsOwnOpacityAndThenTheFadeEnds) {
  Node* n = world.CreateNode("Prize");
  auto* r = n->AddComponent<MeshRenderer>();
  r->mesh = shapes::Box();
  auto glass = std::make_shared<Material>("Lit");
  glass->EnableKeyword("_Color");
  glass->SetColor(Color{1, 1, 1, 0.5f});
  r->SetSharedMaterials({std::make_shared<Material>("Lit"), glass});
  auto* fade = n->AddComponent<AutoTransparentBuiltIn>();
  fade->FadeOutSpeed = 10;
  fade->FadeInSpeed = 3;  // steps of 0.06, which do not land on 0.5
  fade->TargetTransparency = 0.1f;
  auto opaque = r->sharedMaterials()[0], seeThrough = r->sharedMaterials()[1];  // the instances
  Step();
  fade->BeTransparent();
  Step();
  EXPECT_NEAR(opaque->color().a, 0.8f, 1e-5f);
  EXPECT_NEAR(seeThrough->color().a, 0.3f, 1e-5f);
  for (int i = 0; i < 10 && n->GetComponent<AutoTransparentBuiltIn>(); ++i) {
    Step();
    EXPECT_LE(seeThrough->color().a, 0.5f) << "never above its own opacity, step " << i;
  }
  EXPECT_EQ(n->GetComponent<AutoTransparentBuiltIn>(), nullptr) << "both back, so the fade is gone";
  EXPECT_FLOAT_EQ(opaque->color().a, 1);
  EXPECT_FLOAT_EQ(seeThrough->color().a, 0.5f);
}

TEST_F(ClearSight, FadingOutStopsNearTheTargetAndARendererWithoutMaterialsLeavesAtOnce) {
  Node* n = world.CreateNode("Prize");
  MeshRenderer* r = Box(*n);
  auto* fade = n->AddComponent<AutoTransparentBuiltIn>();
  fade->FadeOutSpeed = 10;
  fade->TargetTransparency = 0.5f;
  Step();
  for (int i = 0; i < 10; ++i) {
    fade->BeTransparent();
    Step();
  }
  EXPECT_NEAR(r->sharedMaterials()[0]->color().a, 0.4f, 1e-5f);  // may end a little below

  Node* bare = world.CreateNode("Bare");
  bare->AddComponent<MeshRenderer>();
  bare->AddComponent<AutoTransparentBuiltIn>();
  Step();
  Step();
  EXPECT_EQ(bare->GetComponent<AutoTransparentBuiltIn>(), nullptr);
}

TEST_F(ClearSight, ACameraFadesWhatIsBetweenItAndTheBallAndOnlyThat) {
  Node* ball = nullptr;
  auto* clear = CameraBehindBall(ball);
  EXPECT_EQ(clear->Player(), ball);

  auto prize = [&](const char* name, Vector3 at, int layer) {
    Node* p = world.CreateNode(name);
    p->SetLayer(layer);
    p->SetPosition(at);
    p->AddComponent<SphereCollider>()->SetTrigger(true);
    Box(*p->CreateChild("Model"));  // renderers below the collider's node fade too
    return p;
  };
  Node* between = prize("Between", {0.5f, 0, 5}, 7);
  Node* aside = prize("Aside", {6, 0, 5}, 7);
  Node* otherLayer = prize("OtherLayer", {0, 0, 4}, 3);
  Step();  // starts the camera's component
  Step();  // finds the prize and adds the fading, which starts
  Step();
  Step();
  auto* fade = between->Find("Model")->GetComponent<AutoTransparentBuiltIn>();
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->FadeOutSpeed, 5);  // copied from the camera's settings
  EXPECT_NEAR(fade->Materials()[0]->color().a, 1 - 2 * 5 * 0.02f, 1e-5f);
  EXPECT_EQ(aside->Find("Model")->GetComponent<AutoTransparentBuiltIn>(), nullptr);
  EXPECT_EQ(otherLayer->Find("Model")->GetComponent<AutoTransparentBuiltIn>(), nullptr);

  // Out of the way it comes back (default fade-in 0.6 per second) and the component leaves.
  between->SetPosition({20, 0, 5});
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(between->Find("Model")->GetComponent<AutoTransparentBuiltIn>(), nullptr);

  // Disable mode switches an obstruction off after the delay.
  clear->ClearMode = ClearSightMode::Disable;
  between->SetPosition({0, 0, 5});
  Step();
  EXPECT_TRUE(between->Find("Model")->activeSelf());
  for (int i = 0; i < 12; ++i) Step();
  EXPECT_FALSE(between->Find("Model")->activeSelf());
}

// A camera that keeps meeting the same obstruction reuses what it found there, so what changes
// below it or around it between steps must still count.
TEST_F(ClearSight, WhatChangesBelowAnObstructionBetweenStepsIsSeenAtTheNextStep) {
  Node* ball = nullptr;
  CameraBehindBall(ball);
  Node* between = world.CreateNode("Between");
  between->SetLayer(7);
  between->SetPosition({0.5f, 0, 5});
  between->AddComponent<SphereCollider>()->SetTrigger(true);
  Box(*between->CreateChild("Model"));
  for (int i = 0; i < 4; ++i) Step();
  auto* first = between->Find("Model")->GetComponent<AutoTransparentBuiltIn>();
  ASSERT_NE(first, nullptr);
  const float fading = first->Materials()[0]->color().a;
  Step();
  EXPECT_LT(first->Materials()[0]->color().a, fading);  // still marked while nothing changed

  // A renderer added below the obstruction fades too.
  Node* late = between->CreateChild("Late");
  Box(*late);
  Step();
  Step();
  auto* second = late->GetComponent<AutoTransparentBuiltIn>();
  ASSERT_NE(second, nullptr);
  EXPECT_LT(second->Materials()[0]->color().a, 1.f);

  // Once the obstruction belongs to the ball it is no longer in the way: both come back and leave.
  between->SetParent(ball);
  for (int i = 0; i < 80; ++i) Step();
  EXPECT_EQ(between->Find("Model")->GetComponent<AutoTransparentBuiltIn>(), nullptr);
  EXPECT_EQ(late->GetComponent<AutoTransparentBuiltIn>(), nullptr);
}
