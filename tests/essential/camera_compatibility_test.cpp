// The camera adapters (field of view on the first frame), the orthographic world safe area and
// anchoring to its edges (the framework's and the kit's copies).
#include <gtest/gtest.h>

#include <functional>

#include "engine/camera_rig/virtual_camera.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "essential/screen/camera_compatibility.h"
#include "essential/screen/orthographic_world_safe_area.h"
#include "kit/transform/transform_ex.h"

using namespace morvik::essential;
using engine::Camera;
using engine::Node;
using engine::Screen;
using engine::Vector3;

namespace {

struct CameraCompatibilityTest : ::testing::Test {
  engine::World world;
  void Boot(std::function<void(engine::Scene&)> build) {
    world.SetSceneList({{"Main", std::move(build)}});
    world.Boot(0);
    world.Step(1 / 60.f);
  }
};

}  // namespace

TEST_F(CameraCompatibilityTest, CamerasGetTheFieldOfViewOnceOnTheirFirstFrame) {
  Screen::SetSize(1125, 2436);
  Camera *main = nullptr, *own = nullptr;
  engine::rig::VirtualCamera* vcam = nullptr;
  CameraCompatibilityBehaviour* plain = nullptr;
  Boot([&](engine::Scene& s) {
    Node* m = s.CreateRoot("Main");
    m->SetTag("MainCamera");
    main = m->AddComponent<Camera>();
    Node* o = s.CreateRoot("Other");
    own = o->AddComponent<Camera>();
    plain = o->AddComponent<CameraCompatibilityBehaviour>();  // the main camera is preferred
    Node* v = s.CreateRoot("Virtual");
    vcam = v->AddComponent<engine::rig::VirtualCamera>();
    v->AddComponent<VirtualCameraCompatibility>()->iPhoneXFOV = 80;
    s.CreateRoot("NoCamera")->AddComponent<VirtualCameraCompatibility>();  // nothing to adapt
  });
  EXPECT_NEAR(main->fieldOfView, 70.03f, 0.01f);
  EXPECT_FLOAT_EQ(own->fieldOfView, 60);
  EXPECT_NEAR(vcam->m_Lens.FieldOfView, 60 + 20 * (1125.f / 2436 - 0.5625f) / (0.4620853f - 0.5625f), 0.01f);

  // A later resize is not applied again.
  Screen::SetSize(1080, 1920);
  world.Step(1 / 60.f);
  EXPECT_NEAR(main->fieldOfView, 70.03f, 0.01f);

  // Without a main camera the behaviour adapts the camera on its own node.
  world.Destroy(main);
  world.Step(1 / 60.f);
  Screen::SetSize(1125, 2436);
  plain->SetScreenCompatibility();
  EXPECT_NEAR(own->fieldOfView, 70.03f, 0.01f);
}

namespace {

// A notched phone: 1125 x 2436 with 102 px at the bottom, 132 at the top, 60 left and 30 right
// outside the safe area; an orthographic camera of size 5 looking along +z.
struct SafeAreaTest : CameraCompatibilityTest {
  Camera* camera = nullptr;
  OrthographicWorldSafeArea* area = nullptr;
  const engine::Rect safe{60, 102, 1125 - 60 - 30, 2436 - 102 - 132};

  void SetUp() override {
    Screen::SetSize(1125, 2436);
    Screen::SetSafeArea(safe);
    Boot([&](engine::Scene& s) {
      Node* c = s.CreateRoot("Camera");
      c->SetTag("MainCamera");
      c->SetPosition({0, 0, -10});
      camera = c->AddComponent<Camera>();
      camera->orthographic = true;
      Node* a = s.CreateRoot("SafeArea");
      a->SetPosition({3, 3, 2});
      area = a->AddComponent<OrthographicWorldSafeArea>();
    });
  }
};

}  // namespace

TEST_F(SafeAreaTest, TheRangeCoversTheSafeAreaInWorldUnits) {
  // Its node sits under the safe area's centre, keeping its own z.
  Vector3 onScreen = camera->WorldToScreenPoint(area->node().position());
  EXPECT_NEAR(onScreen.x, safe.x + safe.width / 2, 0.01f);
  EXPECT_NEAR(onScreen.y, safe.y + safe.height / 2, 0.01f);
  EXPECT_FLOAT_EQ(area->node().position().z, 2);
  const auto& r = area->OrthographicRange();
  EXPECT_NEAR(r.Top, camera->ScreenToWorldPoint({0, safe.yMax(), 10}).y, 1e-4f);
  EXPECT_NEAR(r.Bottom, camera->ScreenToWorldPoint({0, safe.y, 10}).y, 1e-4f);
  EXPECT_NEAR(r.Left, camera->ScreenToWorldPoint({safe.x, 0, 10}).x, 1e-4f);
  EXPECT_NEAR(r.Right, camera->ScreenToWorldPoint({safe.xMax(), 0, 10}).x, 1e-4f);
}

TEST_F(SafeAreaTest, AnchoringMovesScreenEdgesOntoSafeEdgesPlusTheOffset) {
  const float s = camera->orthographicSize, a = camera->aspect();
  const auto& r = area->OrthographicRange();
  struct Case {
    SafeAreaAnchorPresets preset;
    Vector3 start;  // on the screen's edge
    Vector3 end;    // on the safe area's edge, then the offset
  };
  const float off = 0.25f;
  const Case cases[] = {
      {SafeAreaAnchorPresets::Top, {1, s, 0}, {1, r.Top + off, 0}},
      {SafeAreaAnchorPresets::Bottom, {1, -s, 0}, {1, r.Bottom + off, 0}},
      {SafeAreaAnchorPresets::Left, {-s * a, 1, 0}, {r.Left + off, 1, 0}},
      {SafeAreaAnchorPresets::Right, {s * a, 1, 0}, {r.Right + off, 1, 0}},
      {SafeAreaAnchorPresets::None, {1, 2, 0}, {1, 2, 0}},
  };
  using Anchor = std::function<void(Node*, SafeAreaAnchorPresets, float)>;
  const Anchor copies[] = {
      [](Node* n, SafeAreaAnchorPresets p, float o) { TransformEx::AnchorSafeArea(n, p, o); },
      [](Node* n, SafeAreaAnchorPresets p, float o) { morvik::kit::TransformEx::AnchorSafeArea(n, p, o); },
  };
  for (const auto& anchor : copies) {
    for (const auto& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.preset));
      Node* n = world.CreateNode("Element");
      n->SetPosition(c.start);
      anchor(n, c.preset, off);
      EXPECT_NEAR(n->position().x, c.end.x, 1e-4f);
      EXPECT_NEAR(n->position().y, c.end.y, 1e-4f);
    }
  }
  // Nothing for a missing node or a perspective main camera.
  TransformEx::AnchorSafeArea(nullptr, SafeAreaAnchorPresets::Top, off);
  camera->orthographic = false;
  Node* n = world.CreateNode("Element");
  n->SetPosition({1, s, 0});
  morvik::kit::TransformEx::AnchorSafeArea(n, SafeAreaAnchorPresets::Top, off);
  EXPECT_FLOAT_EQ(n->position().y, s);
}
