// Cameras: projection round trips, field of view and aspect, the main camera, rays.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

// Checks how a Camera maps between world, viewport and screen space, how it builds rays, and how
// the main camera is chosen. Before each test the fixture sizes the screen to 1080 by 1920 and
// boots a one-scene world whose builder stores the new camera in cam. The tests then move,
// reconfigure or disable that camera and compare results, with screen pixels counted from the
// bottom left.
struct CameraTest : ::testing::Test {
  World world;
  Camera* cam = nullptr;
  void SetUp() override {
    Screen::SetSize(1080, 1920);
    world.SetSceneList({{"Main", [this](Scene& s) {
                           Node* n = s.CreateRoot("Camera");
                           n->SetTag("MainCamera");
                           cam = n->AddComponent<Camera>();
                         }}});
    // Boot must come last: it runs the scene builder, and cam stays null until the builder has
    // run.
    world.Boot(0);
  }
};

void ExpectNear(Vector3 a, Vector3 b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraTest, WorldAndScreenPointsRoundTripInBothProjections) {
  cam->node().SetPosition({2, 6, -10});
  cam->node().SetEulerAngles({20, 35, 5});
  const Vector3 points[] = {{0, 0, 0}, {3, -1, 12}, {-20, 4, 40}, {1, 8, 2.5f}};
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    for (Vector3 p : points) {
      // s.z carries the depth, which ScreenToWorldPoint needs to pick one point along the line
      // through the pixel.
      Vector3 s = cam->WorldToScreenPoint(p);
      ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-3f);
      Vector3 v = cam->WorldToViewportPoint(p);
      ExpectNear(cam->ViewportToWorldPoint(v), p, 1e-3f);
      // Depth is the distance in front of the camera along its forward axis.
      EXPECT_NEAR(s.z, glm::dot(p - cam->node().position(), cam->node().forward()), 1e-3f);
    }
  }
}

TEST_F(CameraTest, FieldOfViewAndAspectPlaceTheViewEdges) {
  cam->fieldOfView = 60;
  // Straight ahead is the screen centre; 30 degrees up reaches the top edge.
  Vector3 centre = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 540, 1e-3f);
  EXPECT_NEAR(centre.y, 960, 1e-3f);
  float up = 10 * std::tan(30 * math::kDeg2Rad);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, up, 10}).y, 1920, 1e-2f);
  // Horizontally the view spans aspect times as much.
  EXPECT_NEAR(cam->aspect(), 1080.f / 1920.f, 1e-6f);
  // up is about 5.77 and the aspect 0.5625, so an x of about 3.25 reaches the right edge.
  EXPECT_NEAR(cam->WorldToScreenPoint({up * cam->aspect(), 0, 10}).x, 1080, 1e-2f);
  // A half-width viewport halves the aspect and maps into its own pixels.
  cam->rect = {0.5f, 0, 0.5f, 1};
  EXPECT_NEAR(cam->aspect(), 540.f / 1920.f, 1e-6f);
  // The viewport covers pixels 540 to 1080, so its centre is 540 + 270 = 810.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 810, 1e-3f);
  // Orthographic: orthographicSize is half the view height.
  cam->rect = {0, 0, 1, 1};
  cam->orthographic = true;
  cam->orthographicSize = 5;
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 3}).y, 1920, 1e-3f);
  // Same height at a hundred times the depth: without perspective the pixel must not move.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 5, 300}).y, 1920, 1e-3f);
}

TEST_F(CameraTest, RaysStartAtTheNearPlaneAndPassThroughThePoint) {
  cam->node().SetPosition({0, 3, -5});
  cam->node().SetEulerAngles({10, -15, 0});
  Vector3 target{1, 0, 7};
  Vector3 s = cam->WorldToScreenPoint(target);
  Ray r = cam->ScreenPointToRay({s.x, s.y});
  EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
  Vector3 toTarget = target - r.origin;
  // With a unit direction, the length of the cross product is the target's distance from the ray's
  // line.
  EXPECT_NEAR(glm::length(glm::cross(toTarget, r.direction)), 0, 1e-3f);
  EXPECT_NEAR(glm::dot(r.origin - cam->node().position(), cam->node().forward()), cam->nearClipPlane, 1e-4f);
  cam->orthographic = true;
  ExpectNear(cam->ScreenPointToRay({s.x, s.y}).direction, cam->node().forward(), 1e-5f);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  Node* other = world.CreateNode("Other");
  auto* second = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second) << "without a tagged camera, the first enabled one";
  second->node().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  cam->SetEnabled(true);
  second->node().SetActive(true);
  // cam was created first, so creation order alone would list it first; the lower depth moves
  // second ahead.
  second->depth = -1;
  auto all = Camera::allCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], second) << "drawing order follows depth";
}
