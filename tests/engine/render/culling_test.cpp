// Frustum culling keeps what a camera shows, bent geometry included, and drops what it cannot.
#include "engine/render/culling.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/render/world_bend.h"

using namespace engine;

TEST(Culling, SpheresInsideOutsideAndAcrossThePlanes) {
  // Looking down +z from the origin (left-handed view as the engine's cameras build it).
  Matrix4 proj = glm::perspectiveLH(glm::radians(60.f), 0.5f, 0.3f, 200.f);
  Matrix4 view = glm::lookAtLH(Vector3(0), Vector3(0, 0, 1), Vector3(0, 1, 0));
  Frustum f = Frustum::FromViewProjection(proj * view);
  struct Case {
    Vector3 c;
    float r;
    bool seen;
  } cases[] = {
      {{0, 0, 10}, 0.5f, true},     // straight ahead
      {{0, 0, -5}, 1.f, false},     // behind
      {{0, 0, -0.5f}, 1.f, true},   // straddles the near plane
      {{40, 0, 10}, 1.f, false},    // far to the side
      {{3.5f, 0, 10}, 1.f, true},   // touching the side plane
      {{0, 0, 250}, 10.f, false},   // beyond the far plane
      {{0, 0, 205}, 10.f, true},    // across it
  };
  for (const Case& c : cases) EXPECT_EQ(f.Sees(c.c, c.r), c.seen) << c.c.x << "," << c.c.y << "," << c.c.z;
}

TEST(Culling, BendMovesFarObjectsDownAndWidensTheirSphere) {
  World world;
  world.SetSceneList({{"Main", [](Scene&) {}}});
  world.Boot(0);
  BendController* bend = world.CreateNode("Bend")->AddComponent<BendController>();
  bend->verticalSize = 0.01f;
  bend->verticalOffset = 10;
  bend->horizontalSize = 0.002f;
  bend->horizontalOffset = 10;
  BendView b(*bend, Vector3(0), Vector3(0, 0, 1), Vector3(1, 0, 0));
  float r = 1;
  Vector3 near = b.Apply({0, 0, 5}, r);
  EXPECT_EQ(near, Vector3(0, 0, 5));
  EXPECT_FLOAT_EQ(r, 1);
  r = 1;
  Vector3 far = b.Apply({0, 0, 30}, r);
  EXPECT_FLOAT_EQ(far.y, -4);   // 0.01 * 20^2
  EXPECT_FLOAT_EQ(far.x, 0.8f);  // 0.002 * 20^2
  EXPECT_NEAR(r, 1 + (0.01f * 21 * 21 - 4) + (0.002f * 21 * 21 - 0.8f), 1e-4);
}
