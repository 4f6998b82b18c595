// Physics contracts: enter notifications (once per overlap, both sides, layer matrix, active
// state, destruction), ray casts and overlaps, bodies (falling, kinematic switch, sleep, forces),
// and determinism.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {
// Shared by the probes of a test, so the order of entries is the order of delivery across nodes.
// SetUp() empties it; tests that look at a second phase clear it themselves.
std::vector<std::string> g_log;

// Records every enter it receives as "receiver<kind:other".
struct Probe : Component {
  void OnTriggerEnter(Collider& other) override { g_log.push_back(node().name() + "<T:" + other.node().name()); }
  void OnCollisionEnter(const Collision& c) override {
    g_log.push_back(node().name() + "<C:" + c.node()->name());
    // Keeps the latest contact so a test can check its normal, point and velocity after stepping.
    // Seen from the receiver, node, body and collider in it are those of the other side.
    last = c;
  }
  Collision last;
};

struct PhysicsTest : ::testing::Test {
  World world;
  void SetUp() override {
    g_log.clear();
    world.SetSceneList({{"Main", [](Scene&) {}}});
    world.Boot(0);
  }
  Node* Make(const std::string& name, Vector3 position) {
    Node* n = world.CreateNode(name);
    n->SetPosition(position);
    return n;
  }
  template <class C>
  C* Add(Node* n, bool probe = true) {
    if (probe && !n->GetComponent<Probe>()) n->AddComponent<Probe>();
    return n->AddComponent<C>();
  }
  // world.Step(0.02) runs exactly one physics step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
  // A kinematic ball of radius 0.3 at `position`.
  Node* Ball(Vector3 position) {
    Node* ball = Make("ball", position);
    ball->AddComponent<Body>()->SetKinematic(true);
    Add<SphereCollider>(ball)->SetRadius(0.3f);
    return ball;
  }
  void MoveThrough(Node* n, Vector3 from, Vector3 to, int steps) {
    for (int i = 0; i <= steps; ++i) {
      n->SetPosition(from + (to - from) * (static_cast<float>(i) / steps));
      Steps(1);
    }
  }
  static BoxCollider* BoxOf(Node* n) { return n->GetComponent<BoxCollider>(); }
  int Count(const std::string& entry) { return static_cast<int>(std::count(g_log.begin(), g_log.end(), entry)); }
};
}  // namespace

TEST_F(PhysicsTest, KinematicBallThroughTriggerEntersOnceOnBothSidesAndAgainAfterLeaving) {
  Node* gate = Make("gate", {0, 0, 0});
  Add<BoxCollider>(gate)->SetTrigger(true);
  Node* ball = Ball({0, 0, -3});

  MoveThrough(ball, {0, 0, -3}, {0, 0, 3}, 60);  // 0.1 units per step, inside for ~16 steps
  // Two entries for the whole passage: staying inside repeats nothing. The gate's collider was
  // created first, so its side is told first.
  EXPECT_EQ(g_log, (std::vector<std::string>{"gate<T:ball", "ball<T:gate"}));

  g_log.clear();
  // The ball starts at z 3, well clear of the gate, so the first overlap has ended and the way
  // back counts as a new one.
  MoveThrough(ball, {0, 0, 3}, {0, 0, -3}, 60);
  EXPECT_EQ(g_log, (std::vector<std::string>{"gate<T:ball", "ball<T:gate"}));
}

TEST_F(PhysicsTest, StaticCollidersMovedOntoAStillKinematicBallAreMet) {
  // Game code moves static colliders (a prize, a gate) onto a ball that stands still, after they
  // have settled where they were made; each arrival is an enter, on both sides, however it moves.
  struct Case {
    const char* how;
    bool trigger;
    int steps;  // moves from far to onto the ball
  };
  const Case cases[] = {
      {"a trigger in one jump", true, 1},
      {"a trigger in small steps", true, 40},
      {"a solid in one jump", false, 1},
      {"a solid in small steps", false, 40},
  };
  for (const Case& c : cases) {
    g_log.clear();
    Node* ball = Ball({0, 0, 0});
    Node* box = Make("box", {6, 0, 0});
    Add<BoxCollider>(box)->SetTrigger(c.trigger);
    Node* far_box = Make("far", {-6, 0, 0});  // another static, never moved
    Add<BoxCollider>(far_box);
    const char* kind = c.trigger ? "T" : "C";
    // The ball was made first, so it hears first.
    const std::vector<std::string> enter{std::string("ball<") + kind + ":box", std::string("box<") + kind + ":ball"};
    Steps(10);  // long enough for both statics to settle
    ASSERT_TRUE(g_log.empty()) << c.how;
    for (int round = 0; round < 2; ++round) {
      MoveThrough(box, {6, 0, 0}, {0.2f, 0, 0}, c.steps);
      Steps(2);
      EXPECT_EQ(g_log, enter) << c.how << ", arrival " << round;
      g_log.clear();
      box->SetPosition({6, 0, 0});  // away at once
      Steps(10);
      EXPECT_TRUE(g_log.empty()) << c.how << ", away " << round;
    }
    World::Current().Destroy(ball);
    World::Current().Destroy(box);
    World::Current().Destroy(far_box);
    Steps(1);
  }
}

TEST_F(PhysicsTest, AMovingColliderTakenUnderAKinematicBodyAndOutAgainPairsAsItsOwnerSays) {
  // A static crate slides to and fro through a static trigger gate: two static colliders never
  // pair. Taken under a kinematic carrier it moves as the carrier's, so it enters the gate; let
  // go again, it is static once more and enters nothing.
  Node* gate = Make("gate", {0, 0, 0});
  Add<BoxCollider>(gate)->SetTrigger(true);
  Node* carrier = Make("carrier", {0, 5, 0});
  carrier->AddComponent<Body>()->SetKinematic(true);
  Node* crate = Make("crate", {-3, 0, 0});
  Add<BoxCollider>(crate, false)->SetSize({0.5f, 0.5f, 0.5f});
  auto slide = [&] {
    MoveThrough(crate, {-3, 0, 0}, {3, 0, 0}, 30);
    MoveThrough(crate, {3, 0, 0}, {-3, 0, 0}, 30);
  };
  slide();
  EXPECT_TRUE(g_log.empty()) << "static crate";
  crate->SetParent(carrier, true);
  slide();
  EXPECT_EQ(g_log, (std::vector<std::string>{"gate<T:crate", "gate<T:crate"})) << "carried crate: one enter a pass";
  g_log.clear();
  crate->SetParent(nullptr, true);
  slide();
  EXPECT_TRUE(g_log.empty()) << "let go";
}

TEST_F(PhysicsTest, TriggerNeedsRealOverlapNotJustBoundingBoxes) {
  Node* crate = Make("crate", {0, 0, 0});
  Add<BoxCollider>(crate)->SetTrigger(true);  // unit box
  // Near misses 0.01 away from the crate (ball radius 0.3): off an edge, where only the boxes
  // overlap, and off a face, where Bullet keeps contact points with a positive distance.
  float edge = 0.5f + 0.31f / std::sqrt(2.f);
  const Vector3 misses[] = {{edge, edge, 0}, {0, 0.81f, 0}};
  for (Vector3 miss : misses) {
    g_log.clear();
    Node* ball = Ball(miss);
    Steps(5);
    EXPECT_TRUE(g_log.empty()) << miss.x << "," << miss.y;
    // For the edge the distance shrinks to about 0.26, some 0.04 deep; for the face it becomes
    // 0.27, about 0.03 deep. The unscaled misses stay 0.01 clear.
    ball->SetPosition(miss * 0.95f);  // now a few hundredths deep
    Steps(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"crate<T:ball", "ball<T:crate"})) << miss.x << "," << miss.y;
    // Destroyed and stepped once, so the next place is tried with one ball in the scene and a
    // fresh overlap.
    World::Current().Destroy(ball);
    Steps(1);
  }
}

TEST_F(PhysicsTest, DynamicBallFallsOntoStaticBoxWithOneContactEnter) {
  Node* floor = Make("floor", {0, 0, 0});
  // The floor has no Body, which makes it static; only the ball can move.
  Add<BoxCollider>(floor)->SetSize({10, 1, 10});  // top at y 0.5
  Node* ball = Make("ball", {0, 3, 0});
  auto* body = ball->AddComponent<Body>();
  Add<SphereCollider>(ball)->SetRadius(0.5f);

  // The centre falls 2 units, from 3 to 1, in roughly 0.64 s, so most of the time is spent at
  // rest. A contact that lasts must still give a single enter on each side.
  Steps(150);  // 3 s
  EXPECT_EQ(g_log, (std::vector<std::string>{"floor<C:ball", "ball<C:floor"}));
  EXPECT_NEAR(ball->position().y, 1.0f, 0.02f);  // resting on the top face
  EXPECT_NEAR(glm::length(body->velocity()), 0.f, 0.05f);

  const Collision& hit = ball->GetComponent<Probe>()->last;
  EXPECT_GT(hit.normal.y, 0.99f) << "the normal points from the floor up to the ball";
  EXPECT_NEAR(hit.point.y, 0.5f, 0.05f);
  // The relative velocity is the other side's minus the receiver's: a still floor minus a ball
  // falling at sqrt(2 x 9.81 x 2), about 6.3, points up. It is the speed before the contact
  // stopped the ball.
  EXPECT_GT(hit.relativeVelocity.y, 5.f) << "the floor comes at the ball at the impact speed, about 6.3";
  EXPECT_FALSE(hit.body) << "the floor is static";
  const Collision& seen = floor->GetComponent<Probe>()->last;
  // Each side gets its own view of the same contact: for the floor the normal is reversed and the
  // body is the ball's.
  EXPECT_LT(seen.normal.y, -0.99f);
  EXPECT_EQ(seen.body.Get(), body);
}

TEST_F(PhysicsTest, KinematicBodyTouchingStaticSolidReportsContactAndPassesThrough) {
  // The finish: a static solid the kinematic ball runs into.
  Node* finish = Make("finish", {0, 0, 2});
  Add<BoxCollider>(finish)->SetSize({4, 4, 0.5f});
  Node* ball = Ball({0, 0, 0});
  // 3.6 units in 30 steps is 0.12 per 0.02 s. The box fills z 1.75 to 2.25, so the ball first
  // touches near z 1.45 and ends beyond it.
  MoveThrough(ball, {0, 0, 0}, {0, 0, 3.6f}, 30);  // 6 units per second
  EXPECT_EQ(g_log, (std::vector<std::string>{"finish<C:ball", "ball<C:finish"}));
  EXPECT_NEAR(ball->position().z, 3.6f, 1e-5f) << "game code moves a kinematic body, contacts do not";
  const Collision& hit = ball->GetComponent<Probe>()->last;
  // Game code sets positions, never a velocity, yet the contact reports 0 - 6: the speed of a
  // kinematic body is taken from how far it moved in the step.
  EXPECT_NEAR(hit.relativeVelocity.z, -6.f, 0.01f);
  EXPECT_LT(hit.normal.z, -0.99f);
}

TEST_F(PhysicsTest, RayStopsAtFirstColliderOnItsMask) {
  Layers::SetName(8, "Pin");
  Layers::SetName(9, "Wall");
  int pin = Layers::NameToLayer("Pin"), wall = Layers::NameToLayer("Wall");
  Node* near_wall = Make("nearWall", {0, 0, 5});
  near_wall->SetLayer(wall);
  Add<BoxCollider>(near_wall, false);
  Node* pin_trigger = Make("pinTrigger", {0, 0, 8});
  pin_trigger->SetLayer(pin);
  Add<BoxCollider>(pin_trigger, false)->SetTrigger(true);
  Node* far_pin = Make("farPin", {0, 0, 12});
  far_pin->SetLayer(pin);
  far_pin->SetLocalScale({2, 2, 2});  // a 2-unit box: front face at z 11
  Add<BoxCollider>(far_pin, false);

  struct Case {
    LayerMask mask;
    bool triggers;
    float max_distance;
    const char* expect;  // nullptr: no hit
    float distance;
  };
  // Distances are to the front faces: 5 - 0.5 for the wall, 8 - 0.5 for the trigger, 12 - 1 for
  // the scaled box. A collider off the mask does not block, so the pin ray passes through the
  // wall. The fourth case stops 0.1 short of the box, and the last finds nothing on layer 0.
  const Case cases[] = {
      {LayerMask::All(), true, 100, "nearWall", 4.5f},
      {LayerMask::GetMask({"Pin"}), true, 100, "pinTrigger", 7.5f},
      {LayerMask::GetMask({"Pin"}), false, 100, "farPin", 11.f},
      {LayerMask::GetMask({"Pin"}), false, 10.9f, nullptr, 0},
      {LayerMask::GetMask({"Default"}), true, 100, nullptr, 0},
  };
  for (const auto& c : cases) {
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.max_distance, c.mask, c.triggers);
    // A miss has no hit to inspect, so the remaining checks must be skipped; before that, any
    // unwanted hit is named.
    if (!c.expect) {
      EXPECT_FALSE(hit) << "mask " << c.mask.value << " hit " << hit->node()->name();
      continue;
    }
    ASSERT_TRUE(hit) << c.expect;
    EXPECT_EQ(hit->node()->name(), c.expect);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);
  }
  // A zero direction counts as a miss, though colliders lie ahead and no limit or mask is given.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));

  // Moved and disabled colliders are seen at once, without waiting for a physics step.
  near_wall->GetComponent<BoxCollider>()->SetEnabled(false);
  far_pin->SetPosition({0, 0, 20});
  auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::All(), false);
  ASSERT_TRUE(hit);
  // The wall is disabled and the trigger skipped by the false argument, which leaves the moved
  // box: 20 - 1.
  EXPECT_NEAR(hit->distance, 19.f, 1e-3f);
}

TEST_F(PhysicsTest, RayDownOntoTheEdgesOfAFlatMeshHitsThem) {
  // A road piece 6 wide and 60 long: a ray straight down onto its edges lies in a side of the
  // piece's bounds, and must still find it (the ball's shadow over a road's last edge).
  Node* road = Make("road", {0, 0, 0});
  Add<MeshCollider>(road, false)->SetMesh({{-3, 0, 0}, {3, 0, 0}, {3, 0, 60}, {-3, 0, 60}}, {0, 2, 1, 0, 3, 2});
  const Vector3 edges[] = {{0, 2, 60}, {0, 2, 0}, {3, 2, 30}, {-3, 2, 30}, {3, 2, 60}};
  for (Vector3 from : edges) {
    auto hit = Physics::Raycast(from, {0, -1, 0}, 14);
    ASSERT_TRUE(hit) << from.x << " " << from.z;
    EXPECT_NEAR(hit->distance, 2.f, 1e-4f);
  }
  EXPECT_FALSE(Physics::Raycast({0, 2, 60.01f}, {0, -1, 0}, 14));
}

TEST_F(PhysicsTest, RaysOntoARoadMeshAnswerAsBulletsOwnRayTestDoes) {
  // A road 6 wide and 40 long with a ridge down its middle and a bump, turned and moved: rays
  // down and slanted, many straight onto the ridge and the triangles' seams (equally near hits,
  // of which Bullet keeps the first in its tree's order), and just beside them (inside the
  // tolerance Bullet's triangle test allows past an edge, but outside its tree's bounds).
  std::vector<Vector3> vertices;
  std::vector<uint32_t> indices;
  const uint32_t rows = 40;
  for (uint32_t z = 0; z <= rows; ++z)
    for (float x : {-3.f, 0.f, 3.f})
      vertices.push_back({x, (x == 0 ? 0.05f : 0.f) + 0.3f * std::sin(z * 0.4f), static_cast<float>(z)});
  for (uint32_t z = 0; z < rows; ++z)
    for (uint32_t c = 0; c < 2; ++c) {
      const uint32_t a = z * 3 + c, b = a + 1, d = a + 3, e = a + 4;
      indices.insert(indices.end(), {a, d, b, b, d, e});
    }
  Node* road = Make("road", {1, -0.5f, 2});
  road->SetRotation(glm::angleAxis(0.3f, Vector3(0, 1, 0)));
  Add<MeshCollider>(road, false)->SetMesh(vertices, indices);
  Steps(1);

  // Bullet's answer for the same mesh at the same pose.
  btTriangleMesh mesh;
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    auto at = [&](std::size_t k) { const Vector3& v = vertices[indices[i + k]]; return btVector3(v.x, v.y, v.z); };
    mesh.addTriangle(at(0), at(1), at(2));
  }
  btBvhTriangleMeshShape shape(&mesh, true);
  shape.setMargin(0);
  btCollisionObject object;
  object.setCollisionShape(&shape);
  const Quaternion r = road->rotation();
  const Vector3 p = road->position();
  object.setWorldTransform(btTransform(btQuaternion(r.x, r.y, r.z, r.w), btVector3(p.x, p.y, p.z)));
  auto bullet = [&](Vector3 from, Vector3 to) {
    btCollisionWorld::ClosestRayResultCallback cb(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), cb.m_rayFromWorld),
                                    btTransform(btQuaternion::getIdentity(), cb.m_rayToWorld), &object, &shape,
                                    object.getWorldTransform(), cb);
    return cb;
  };

  int hits = 0, rays = 0;
  const Vector3 directions[] = {{0, -1, 0}, {0.2f, -1, 0.1f}, {-1, -1, 0.5f}};
  for (Vector3 direction : directions)
    for (uint32_t zi = 0; zi <= 4 * rows; ++zi)
      for (int xi = -14; xi <= 14; ++xi) {
        // Quarter steps along the road, and across it the seams, the ridge and 1e-4 beside them.
        const float local_x = xi / 4 * 1.5f + (xi % 4) * 1e-4f;
        const Vector3 local(local_x, 1.5f, zi * 0.25f + (zi % 3 == 1 ? 1e-4f : 0.f));
        const Vector3 origin = p + r * local;
        const float length = 3.f;  // one piece of the ray: it starts at the origin
        const Vector3 dir = math::Normalized(direction);
        auto hit = Physics::Raycast(origin, direction, length);
        auto want = bullet(origin, origin + dir * length);
        ++rays;
        ASSERT_EQ(hit.has_value(), want.hasHit()) << local.x << " " << local.z << " dir " << dir.x;
        if (!hit) continue;
        ++hits;
        const btVector3& wp = want.m_hitPointWorld;
        const Vector3 normal = math::Normalized(Vector3(want.m_hitNormalWorld.x(), want.m_hitNormalWorld.y(), want.m_hitNormalWorld.z()));
        EXPECT_EQ(hit->point, Vector3(wp.x(), wp.y(), wp.z())) << local.x << " " << local.z << " dir " << dir.x;
        EXPECT_EQ(hit->normal, normal) << local.x << " " << local.z << " dir " << dir.x;
      }
  EXPECT_GT(hits, rays / 2);
}

TEST_F(PhysicsTest, RoadPiecesMadeAlikeAnswerRaysForTheirOwnTriangles) {
  // Pieces with equal triangles may share what Bullet builds for them; a piece with other
  // triangles (the same ones raised by 1) must not, and dropping a piece leaves the others whole.
  const std::vector<Vector3> flat = {{-3, 0, 0}, {3, 0, 0}, {3, 0, 20}, {-3, 0, 20}};
  const std::vector<Vector3> raised = {{-3, 1, 0}, {3, 1, 0}, {3, 1, 20}, {-3, 1, 20}};
  const std::vector<uint32_t> quad = {0, 2, 1, 0, 3, 2};
  struct Piece {
    const std::vector<Vector3>* vertices;
    float x;       // where it lies across
    float height;  // its surface
  };
  const Piece pieces[] = {{&flat, 0, 0}, {&flat, 10, 0}, {&raised, 20, 1}, {&flat, 30, 0}};
  std::vector<Node*> nodes;
  for (const Piece& piece : pieces) {
    nodes.push_back(Make("piece", {piece.x, 0, 0}));
    Add<MeshCollider>(nodes.back(), false)->SetMesh(*piece.vertices, quad);
  }
  auto check = [&](const char* when, std::size_t first) {
    for (std::size_t i = first; i < nodes.size(); ++i)
      for (float z : {0.5f, 10.f, 19.5f}) {
        // Short rays: each reaches half a unit below its own piece's surface only.
        auto hit = Physics::Raycast({pieces[i].x + 1, pieces[i].height + 1, z}, {0, -1, 0}, 1.5f);
        ASSERT_TRUE(hit) << when << ": piece " << i << " at z " << z;
        EXPECT_NEAR(hit->distance, 1.f, 1e-5f) << when << ": piece " << i;
        EXPECT_EQ(hit->collider->nodePtr(), nodes[i]) << when << ": piece " << i;
      }
  };
  Steps(1);
  check("all four", 0);
  world.Destroy(nodes[0]);
  Steps(1);
  check("after the first went", 1);
}

TEST_F(PhysicsTest, EveryKindOfChangeBetweenTwoQueriesIsSeenByTheSecond) {
  // A wall inside a parent, 3 units ahead of the ray's start. Each case changes one thing the ray
  // depends on after two steps and a query have already seen the wall as it was (so the sync has
  // put it aside as settled, in the world or out of it, and must hear of the change).
  Layers::SetName(11, "Far");
  struct Case {
    const char* name;
    void (*change)(Node* parent, Node* wall);
    float distance;                           // < 0: no hit
    void (*before)(Node* parent, Node* wall);  // before the steps
  };
  const Case cases[] = {
      {"nothing", [](Node*, Node*) {}, 2.5f, nullptr},
      {"parent moved", [](Node* p, Node*) { p->SetPosition({0, 0, 10}); }, 7.5f, nullptr},
      {"parent scaled", [](Node* p, Node*) { p->SetLocalScale({2, 2, 2}); }, 2.f, nullptr},
      {"parent deactivated", [](Node* p, Node*) { p->SetActive(false); }, -1, nullptr},
      {"parent activated again", [](Node* p, Node*) { p->SetActive(true); }, 2.5f,
       [](Node* p, Node*) { p->SetActive(false); }},
      {"wall deactivated", [](Node*, Node* w) { w->SetActive(false); }, -1, nullptr},
      {"layer off the mask", [](Node*, Node* w) { w->SetLayer(11); }, -1, nullptr},
      {"layer back on the mask", [](Node*, Node* w) { w->SetLayer(0); }, 2.5f,
       [](Node*, Node* w) { w->SetLayer(11); }},
      {"collider disabled", [](Node*, Node* w) { BoxOf(w)->SetEnabled(false); }, -1, nullptr},
      {"collider enabled again", [](Node*, Node* w) { BoxOf(w)->SetEnabled(true); }, 2.5f,
       [](Node*, Node* w) { BoxOf(w)->SetEnabled(false); }},
      {"collider resized", [](Node*, Node* w) { BoxOf(w)->SetSize({1, 1, 3}); }, 1.5f, nullptr},
      {"collider's centre moved", [](Node*, Node* w) { BoxOf(w)->SetCenter({0, 0, 1}); }, 3.5f, nullptr},
      {"collider made a trigger", [](Node*, Node* w) { BoxOf(w)->SetTrigger(true); }, -1, nullptr},
      {"collider grown from nothing", [](Node*, Node* w) { BoxOf(w)->SetSize({1, 1, 1}); }, 2.5f,
       [](Node*, Node* w) { BoxOf(w)->SetSize({0, 0, 0}); }},
      {"wall scaled up from nothing", [](Node*, Node* w) { w->SetLocalScale({1, 1, 1}); }, 2.5f,
       [](Node*, Node* w) { w->SetLocalScale({0, 0, 0}); }},
      {"moved out from under its parent", [](Node*, Node* w) { w->SetParent(nullptr, false); }, -1, nullptr},
      {"a second collider added nearer", [](Node* p, Node*) { p->AddComponent<SphereCollider>()->SetCenter({0, 0, -1}); },
       1.5f, nullptr},
  };
  for (const auto& c : cases) {
    Node* parent = Make("parent", {0, 0, 5});
    Node* wall = world.CreateNode("wall");
    wall->SetParent(parent, false);
    Add<BoxCollider>(wall, false);
    if (c.before) c.before(parent, wall);
    Steps(2);
    auto mask = LayerMask::GetMask({"Default"});
    auto seen = Physics::Raycast({0, 0, 2}, {0, 0, 1}, 100, mask, false);
    ASSERT_EQ(seen.has_value(), !c.before) << c.name;
    c.change(parent, wall);
    auto hit = Physics::Raycast({0, 0, 2}, {0, 0, 1}, 100, mask, false);
    if (c.distance < 0) {
      EXPECT_FALSE(hit && hit->node() == wall) << c.name;
    } else {
      ASSERT_TRUE(hit) << c.name;
      EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.name;
    }
    world.Destroy(wall);
    world.Destroy(parent);
    Steps(1);
  }
}

TEST_F(PhysicsTest, LayerNamesAndMasks) {
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::NameToLayer("Tennis"), -1);
  Layers::SetName(8, "Tennis");
  Layers::SetName(9, "Road");
  EXPECT_EQ(Layers::NameToLayer("Tennis"), 8);
  EXPECT_EQ(Layers::LayerToName(9), "Road");
  // An unnamed layer and an index outside the range both give an empty name, not an error.
  EXPECT_EQ(Layers::LayerToName(31), "");
  EXPECT_EQ(Layers::LayerToName(40), "");
  EXPECT_EQ(LayerMask::GetMask({"Tennis", "Road"}).value, (1u << 8) | (1u << 9));
  // A misspelt name adds no bit and leaves a warning; the names that are known still go into the
  // mask.
  EXPECT_EQ(LayerMask::GetMask({"Tennis", "Roda"}).value, 1u << 8);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"Roda\""));
  Layers::SetName(10, "Tennis");  // a second layer may not take a name in use
  EXPECT_EQ(Layers::NameToLayer("Tennis"), 8);
  EXPECT_EQ(Layers::LayerToName(10), "");
}

TEST_F(PhysicsTest, IgnoredLayerPairsStaySilentUntilAllowedAgain) {
  Node* gate = Make("gate", {0, 0, 0});
  gate->SetLayer(3);
  Add<BoxCollider>(gate)->SetTrigger(true);
  Node* wall = Make("wall", {0, 0, 0});
  wall->SetLayer(4);
  Add<BoxCollider>(wall);
  Node* ball = Ball({0, 0, -3});
  ball->SetLayer(5);
  // The pairs are given in either order and asked for in the reverse one: ignoring 5 with 3 is the
  // same as 3 with 5.
  Physics::IgnoreLayerCollision(5, 3);
  Physics::IgnoreLayerCollision(4, 5);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 5));

  // The ball ends in the middle of both the gate and the wall, so silence here comes from the
  // layers and not from a miss.
  MoveThrough(ball, {0, 0, -3}, {0, 0, 0}, 30);
  EXPECT_TRUE(g_log.empty());

  // Allowed again while overlapping: the overlap begins now.
  Physics::IgnoreLayerCollision(3, 5, false);
  // The ball no longer moves; lifting the rule is what starts the overlap. The wall shares the
  // same spot but its pair is still ignored, so it adds no entry.
  Steps(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"gate<T:ball", "ball<T:gate"}));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 5));
}

TEST_F(PhysicsTest, InactiveOrDisabledColliderTakesNoPartUntilActivated) {
  Node* off = Make("off", {0, 0, 0});
  Add<BoxCollider>(off)->SetTrigger(true);
  off->SetActive(false);
  Node* disabled = Make("disabled", {0, 0, 0.2f});
  auto* box = Add<BoxCollider>(disabled);
  box->SetTrigger(true);
  box->SetEnabled(false);
  Node* ball = Ball({0, 0, -3});

  MoveThrough(ball, {0, 0, -3}, {0, 0, 0}, 30);
  EXPECT_TRUE(g_log.empty());
  // The query sphere lies inside both boxes as well as the ball, but the result holds only the
  // ball: overlaps skip inactive nodes and disabled colliders just as contacts do.
  auto found = Physics::OverlapSphere({0, 0, 0.2f}, 0.1f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->node(), ball);

  // Activation on top of the ball counts as an enter at the next step. Doing the two boxes one
  // after the other shows that a node's active state and a collider's own switch each work alone.
  off->SetActive(true);
  Steps(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"off<T:ball", "ball<T:off"}));
  g_log.clear();
  box->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"disabled<T:ball", "ball<T:disabled"}));
}

TEST_F(PhysicsTest, CollidersOfOneBodyIgnoreEachOtherAndReportThroughTheBodyNode) {
  // The ball with a small centre collider on a child node, on its own layer.
  Node* ball = Ball({0, 0, -3});
  // The child has no Body of its own, so its collider belongs to the ball's. It sits inside the
  // ball's sphere the whole way, yet the log shows no entry between the two.
  Node* centre = ball->CreateChild("centre");
  centre->SetLayer(7);
  Add<SphereCollider>(centre)->SetRadius(0.05f);
  Node* ring = Make("ring", {0, 0, 0});
  auto* ring_box = Add<BoxCollider>(ring);
  ring_box->SetTrigger(true);
  // A thin ring, 0.1 deep on each side of z 0: the ball's sphere reaches it near z -0.4, the small
  // centre only near -0.15, so their enters fall in different steps.
  ring_box->SetSize({1, 1, 0.2f});

  MoveThrough(ball, {0, 0, -3}, {0, 0, 3}, 60);
  // Creation order: the ball's collider, the centre's, the ring's; the centre's enter also reaches
  // the components of the body's node.
  EXPECT_EQ(g_log, (std::vector<std::string>{"ball<T:ring", "ring<T:ball", "centre<T:ring", "ball<T:ring",
                                             "ring<T:centre"}));
}

TEST_F(PhysicsTest, CapsuleOverlapFindsCollidersTouchingIt) {
  Layers::SetName(8, "Obstacle");
  struct Place {
    const char* name;
    Vector3 at;
    bool trigger;
    int layer;
  };
  // Capsule: segment (0,0,0)-(0,0,10), radius 1. Unit boxes reach 0.5 from their centre.
  const Place places[] = {
      {"onAxis", {0, 0, 5}, false, 8},     {"grazing", {1.4f, 0, 5}, false, 8},  {"outside", {1.6f, 0, 5}, false, 8},
      {"pastEnd", {0, 0, 11.6f}, false, 8}, {"inCap", {0, 0, 11.2f}, false, 8}, {"trigger", {0, 1, 2}, true, 8},
      {"otherLayer", {0, 0, 3}, false, 0},
  };
  for (auto& p : places) {
    Node* n = Make(p.name, p.at);
    n->SetLayer(p.layer);
    Add<BoxCollider>(n, false)->SetTrigger(p.trigger);
  }
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (auto* c : found) out.push_back(c->node().name());
    return out;
  };
  auto mask = LayerMask::GetMask({"Obstacle"});
  // Found colliders are compared in creation order, so moving a row of the table changes the
  // expected lists.
  EXPECT_EQ(names(Physics::OverlapCapsule({0, 0, 0}, {0, 0, 10}, 1, mask)),
            (std::vector<std::string>{"onAxis", "grazing", "inCap", "trigger"}));
  EXPECT_EQ(names(Physics::OverlapCapsule({0, 0, 0}, {0, 0, 10}, 1, mask, false)),
            (std::vector<std::string>{"onAxis", "grazing", "inCap"}));
  // Without a mask the box on layer 0 is found too, and triggers are included by default.
  EXPECT_EQ(names(Physics::OverlapCapsule({0, 0, 0}, {0, 0, 10}, 1)),
            (std::vector<std::string>{"onAxis", "grazing", "inCap", "trigger", "otherLayer"}));
  // Along another axis, and a degenerate capsule (a sphere).
  EXPECT_EQ(names(Physics::OverlapCapsule({-5, 0, 5}, {5, 0, 5}, 0.2f, mask)),
            (std::vector<std::string>{"onAxis", "grazing", "outside"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 10.8f}, 0.05f, mask)), (std::vector<std::string>{"inCap"}));
}

TEST_F(PhysicsTest, CapsuleOverlapFollowsEachShapesTrueOutline) {
  // Capsule: segment (0,0,0)-(0,0,10), radius 1. Each placed collider ends just inside or just
  // outside that outline (by 0.005 to 0.02): rotation, node scale, a box's rounded corners and
  // the end caps count.
  enum Kind { Sphere, Box, Capsule, BodyPart };
  struct Place {
    const char* name;
    Kind kind;
    Vector3 at;
    float size;  // sphere or capsule radius, box side
    Vector3 euler;
    float scale;
    bool touches;
  };
  const Place places[] = {
      {"sphereIn", Sphere, {1.49f, 0, 5}, 0.5f, {}, 1, true},
      {"sphereOut", Sphere, {0, -1.51f, 5}, 0.5f, {}, 1, false},
      {"sphereOnAxis", Sphere, {0, 0, 5}, 0.5f, {}, 1, true},
      {"sphereScaledIn", Sphere, {-1.49f, 0, 3}, 0.25f, {}, 2, true},
      {"sphereScaledOut", Sphere, {0, 1.51f, 3}, 0.25f, {}, 2, false},
      {"sphereCapIn", Sphere, {0, 0, -1.49f}, 0.5f, {}, 1, true},
      {"sphereCapCornerOut", Sphere, {1.1f, 1.1f, 11.1f}, 0.5f, {}, 1, false},
      // A unit box's inner core reaches 0.49, rounded by a 0.01 margin; turned 45 degrees its
      // edge reaches 0.49 * sqrt(2) + 0.01 from its centre.
      {"boxFaceIn", Box, {-1.495f, 0, 7}, 1, {}, 1, true},
      {"boxTurnedIn", Box, {0, 1.69f, 8}, 1, {0, 0, 45}, 1, true},
      {"boxTurnedOut", Box, {0, -1.72f, 8}, 1, {0, 0, 45}, 1, false},
      {"boxScaledIn", Box, {1.49f, 0, 2}, 0.5f, {}, 2, true},
      {"boxCapCornerOut", Box, {-1.3f, -1.3f, 11.3f}, 1, {}, 1, false},
      {"boxAroundAll", Box, {0, 0, 5}, 30, {}, 1, true},
      {"capsuleIn", Capsule, {1.45f, 0, 1}, 0.5f, {}, 1, true},
      {"capsuleOut", Capsule, {-1.55f, 0, 1}, 0.5f, {}, 1, false},
      {"bodyPartIn", BodyPart, {0, 1.45f, 6}, 0.5f, {}, 1, true},
  };
  Layers::SetName(8, "Obstacle");
  std::vector<std::string> expected;
  for (auto& p : places) {
    Node* n = Make(p.name, p.at);
    n->SetLayer(8);
    n->SetEulerAngles(p.euler);
    n->SetLocalScale(Vector3(p.scale));
    switch (p.kind) {
      case Sphere:
        Add<SphereCollider>(n, false)->SetRadius(p.size);
        break;
      case Box:
        Add<BoxCollider>(n, false)->SetSize(Vector3(p.size));
        break;
      case Capsule: {
        auto* c = Add<CapsuleCollider>(n, false);
        c->SetRadius(p.size);
        c->SetHeight(3);
        break;
      }
      case BodyPart:
        n->AddComponent<Body>()->SetUseGravity(false);
        Add<SphereCollider>(n, false)->SetRadius(p.size);
        break;
    }
    if (p.touches) expected.push_back(p.name);
  }
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (auto* c : found) out.push_back(c->node().name());
    return out;
  };
  auto mask = LayerMask::GetMask({"Obstacle"});
  EXPECT_EQ(names(Physics::OverlapCapsule({0, 0, 0}, {0, 0, 10}, 1, mask)), expected);
  EXPECT_EQ(names(Physics::OverlapCapsule({0, 0, 10}, {0, 0, 0}, 1, mask)), expected);
}

TEST_F(PhysicsTest, SlantedCapsulesPastATurnedBoxsEdgesAndCornersTouchItOnlyWithinReach) {
  // A turned unit box: an inner core reaching 0.49, rounded by a 0.01 margin. Slanted segments
  // pass its edges, corners and faces; each capsule's radius puts it 0.01 inside or outside the
  // reach. The distance is found here by walking the segment in fine steps.
  Layers::SetName(8, "Obstacle");
  Node* box = Make("box", {2, 1, -3});
  box->SetLayer(8);
  box->SetEulerAngles({20, 30, 10});
  Add<BoxCollider>(box, false)->SetSize(Vector3(1));
  Steps(1);
  const Quaternion turn = box->rotation();
  const float core = 0.49f, margin = 0.01f;
  auto core_distance = [&](Vector3 a, Vector3 b) {  // in the box's frame
    double best = 1e9;
    const int steps = 200000;
    for (int i = 0; i <= steps; ++i) {
      const Vector3 p = a + (b - a) * (static_cast<float>(i) / steps);
      const Vector3 out = glm::max(glm::abs(p) - Vector3(core), Vector3(0));
      best = std::min(best, static_cast<double>(glm::length(out)));
    }
    return static_cast<float>(best);
  };
  struct Pass {
    Vector3 near;  // a point the segment passes through, in the box's frame
    Vector3 along;
    float half_length;
  };
  const Pass passes[] = {
      {{0.8f, 0.8f, 0.f}, {1, -1, 0.3f}, 5},      // past an edge, across it
      {{0.75f, 0.7f, 0.1f}, {0.2f, 0.3f, 1}, 5},  // along an edge
      {{0.7f, 0.7f, 0.7f}, {1, -0.5f, 0.2f}, 5},  // past a corner
      {{0.65f, -0.6f, -0.7f}, {0.3f, 1, 1}, 5},
      {{0.9f, 0.1f, -0.2f}, {0.1f, 1, 0.4f}, 5},  // along a face
      {{-0.6f, 0.75f, 0.3f}, {1, 0.25f, -0.5f}, 0.2f},  // short: its nearest point is an end
      {{0.f, 0.f, 1.1f}, {1, 1, 0.05f}, 5},
      {{-0.7f, -0.8f, 0.62f}, {-0.4f, 0.9f, 0.2f}, 5},
  };
  auto mask = LayerMask::GetMask({"Obstacle"});
  for (const Pass& pass : passes) {
    const Vector3 along = math::Normalized(pass.along);
    const Vector3 a = pass.near - along * pass.half_length, b = pass.near + along * pass.half_length;
    const float reach = core_distance(a, b);
    ASSERT_GT(reach, 0.05f) << pass.near.x << " " << pass.near.y << " " << pass.near.z;
    const Vector3 wa = box->position() + turn * a, wb = box->position() + turn * b;
    for (float by : {0.01f, -0.01f}) {
      const float radius = reach - margin + by;
      const auto found = Physics::OverlapCapsule(wa, wb, radius, mask);
      EXPECT_EQ(found.size(), by > 0 ? 1u : 0u)
          << "past " << pass.near.x << " " << pass.near.y << " " << pass.near.z << (by > 0 ? " within" : " beyond");
    }
  }
}

TEST_F(PhysicsTest, KinematicSwitchAndSleepWake) {
  Node* hero = Make("hero", {0, 5, 0});
  auto* body = hero->AddComponent<Body>();
  Add<SphereCollider>(hero, false)->SetRadius(0.5f);
  body->SetKinematic(true);
  body->Sleep();
  Steps(25);
  EXPECT_FLOAT_EQ(hero->position().y, 5.f);
  EXPECT_TRUE(body->IsSleeping());

  // Leaving the kinematic state is followed by an explicit wake, since the body was put to sleep
  // above and a sleeping body does not fall.
  body->SetKinematic(false);
  body->WakeUp();
  Steps(25);  // 0.5 s of free fall: about 1.2 units
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_NEAR(hero->position().y, 5.f - 0.5f * 9.81f * 0.25f, 0.1f);
  EXPECT_LT(body->velocity().y, -4.f);

  // Sleep also holds a dynamic body in mid-air: no gravity moves it until WakeUp().
  body->Sleep();
  float y = hero->position().y;
  Steps(25);
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_FLOAT_EQ(hero->position().y, y);
  body->WakeUp();
  Steps(5);
  EXPECT_LT(hero->position().y, y);

  // At rest on a floor it falls asleep by itself; a force wakes it.
  Node* floor = Make("floor", {0, -10, 0});
  Add<BoxCollider>(floor, false)->SetSize({20, 1, 20});
  // 8 s leave time to fall some 13 units, settle and fall asleep. The floor's top is at -9.5, so
  // the ball's centre rests at -9.
  Steps(400);
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_NEAR(hero->position().y, -9.f, 0.02f);
  // A velocity change ignores mass: 5 units per second upwards, less one step of gravity, lifts
  // the ball about 0.1.
  body->AddForce({0, 5, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_GT(hero->position().y, -9.f);

  // Back to kinematic: game code moves it, physics does not.
  body->SetKinematic(true);
  Steps(1);
  hero->SetPosition({3, 3, 3});
  Steps(10);
  EXPECT_EQ(hero->position(), Vector3(3, 3, 3));
}

TEST_F(PhysicsTest, KinematicPaddleMovedWhileNothingWasDynamicPushesANewBodyAtItsOwnSpeed) {
  // The paddle moves at 5 units/s for a while with no dynamic body in the world; then a ball
  // appears just in front of it and is pushed at about the paddle's speed, not at the speed of
  // everything it moved since it was made.
  Node* paddle = Make("paddle", {0, 0, 0});
  paddle->AddComponent<Body>()->SetKinematic(true);
  Add<BoxCollider>(paddle, false)->SetSize({1, 2, 2});
  for (int i = 1; i <= 20; ++i) {
    paddle->SetPosition({0.1f * i, 0, 0});
    Steps(1);
  }
  Node* ball = Make("ball", {2 + 0.5f + 0.3f, 0, 0});
  auto* body = ball->AddComponent<Body>();
  body->SetUseGravity(false);
  Add<SphereCollider>(ball, false)->SetRadius(0.3f);
  for (int i = 21; i <= 25; ++i) {
    paddle->SetPosition({0.1f * i, 0, 0});
    Steps(1);
  }
  EXPECT_GT(body->velocity().x, 2.f);
  EXPECT_LT(body->velocity().x, 12.f);
}

TEST_F(PhysicsTest, ExplosionPushesBodiesAwayWithDistanceFalloff) {
  // With no gravity the velocities come from the explosion alone and can be compared with the
  // formula.
  Physics::SetGravity({0, 0, 0});
  auto make = [&](const char* name, Vector3 at) {
    Node* n = Make(name, at);
    auto* b = n->AddComponent<Body>();
    Add<SphereCollider>(n, false)->SetRadius(0.5f);
    return b;
  };
  Body* right = make("right", {2, 0, 0});
  Body* left = make("left", {-3, 0, 0});
  Body* far = make("far", {0, 0, 9});
  right->SetMass(2);
  // The radius is 5 and distance counts to the surface. "right" at 1.5 gets 10 x 0.7 / 2 = 3.5,
  // "left" at 2.5 gets 10 x 0.5 = 5 with the default mass of 1, and "far" at 8.5 is out of reach
  // and gets nothing.
  for (Body* b : {right, left, far}) b->AddExplosionForce(10, {0, 0, 0}, 5, 0, ForceMode::Impulse);
  Steps(1);
  // Impulse 10 x (1 - distance to the body's surface / 5) over the mass.
  EXPECT_NEAR(right->velocity().x, 10 * (1 - 1.5f / 5) / 2, 0.01f);
  EXPECT_NEAR(left->velocity().x, -10 * (1 - 2.5f / 5), 0.01f);
  EXPECT_EQ(far->velocity(), Vector3(0));
  EXPECT_GT(right->node().position().x, 2.f);

  // An upwards modifier lifts the push: the centre of the blast sits lower.
  Body* lifted = make("lifted", {0, 0, -2});
  // Radius 0 means no falloff: the full 400 acts for one 0.02 s step on mass 1 and gives speed 8.
  // The modifier moves the blast centre to y -100, so the push is nearly straight up with about
  // -0.16 left along z.
  lifted->AddExplosionForce(400, {0, 0, 0}, 0, 100, ForceMode::Force);
  Steps(1);
  Vector3 v = lifted->velocity();
  EXPECT_GT(v.y, 7.9f);
  EXPECT_LT(v.z, 0.f);
  EXPECT_NEAR(glm::length(v), 400 * 0.02f, 0.01f);
}

TEST_F(PhysicsTest, DestroyingNodesMidContactIsSafe) {
  // A trigger that destroys whatever enters it, and a floor whose contact destroys the floor.
  struct Eater : Component {
    // Runs while the physics step is still handing out notifications, so the step has to cope with
    // a node that goes away under it.
    void OnTriggerEnter(Collider& other) override { World::Current().Destroy(&other.node()); }
  };
  struct SelfDestruct : Component {
    void OnCollisionEnter(const Collision&) override { World::Current().Destroy(nodePtr()); }
  };
  Node* pit = Make("pit", {0, 0, 0});
  Add<BoxCollider>(pit)->SetTrigger(true);
  pit->AddComponent<Eater>();
  Node* ball = Ball({0, 0, -3});
  // A Ref turns false once its node is destroyed, while the plain pointer would still look valid.
  // The loop below depends on that.
  Ref<Node> ball_ref(ball);
  Node* floor = Make("floor", {5, 0, 0});
  Add<BoxCollider>(floor)->SetSize({4, 1, 4});
  floor->AddComponent<SelfDestruct>();
  Ref<Node> floor_ref(floor);
  Node* rock = Make("rock", {5, 1.2f, 0});
  rock->AddComponent<Body>();
  Add<SphereCollider>(rock)->SetRadius(0.5f);

  // ball_ref is checked before each move because the pit destroys the ball on the way, near z
  // -0.8; after that the pointer may not be used.
  for (int i = 0; i < 30 && ball_ref; ++i) {
    ball->SetPosition({0, 0, -3 + 0.1f * i});
    Steps(1);
  }
  EXPECT_FALSE(ball_ref);
  EXPECT_FALSE(floor_ref);
  Steps(50);  // the rock falls on through where the floor was
  EXPECT_LT(rock->position().y, -2.f);
  EXPECT_EQ(Count("pit<T:ball"), 1);
  // The floor is told first and destroys itself in its handler, yet the rock still receives its
  // own enter and can read the floor's name.
  EXPECT_EQ(Count("rock<C:floor"), 1);
  // The floor's near face was at x 3, just within this sphere's reach, so a leftover collider
  // would be counted.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 3).size(), 1u);  // the pit is all that is left there
}

TEST_F(PhysicsTest, CompoundBodyReportsWhichColliderTouched) {
  // A dynamic plank with two boxes on its node, dropped flat onto two separate pads.
  Node* plank = Make("plank", {0, 2, 0});
  plank->AddComponent<Body>();
  // Both boxes sit on one node with one Body; the centre offsets, not child nodes, keep them apart
  // at x -2 and 2.
  auto* left_box = Add<BoxCollider>(plank);
  left_box->SetCenter({-2, 0, 0});
  auto* right_box = Add<BoxCollider>(plank);
  right_box->SetCenter({2, 0, 0});
  Node* left_pad = Make("leftPad", {-2, 0, 0});
  Add<BoxCollider>(left_pad);
  Node* right_pad = Make("rightPad", {2, 0, 0});
  Add<BoxCollider>(right_pad);
  std::vector<Collider*> touched;
  struct Recorder : Component {
    std::vector<Collider*>* out = nullptr;
    // From the pad's side the collider is the one on the plank that touched it. The node would be
    // the same for both boxes and could not tell them apart.
    void OnCollisionEnter(const Collision& c) override { out->push_back(c.collider.Get()); }
  };
  left_pad->AddComponent<Recorder>()->out = &touched;
  right_pad->AddComponent<Recorder>()->out = &touched;

  Steps(60);
  // Box bottoms start at 1.5 and pad tops are at 0.5, so the plank falls 1 unit flat and rests at
  // y 1. The left pair was created first and is reported first.
  EXPECT_EQ(touched, (std::vector<Collider*>{left_box, right_box}));
  EXPECT_NEAR(plank->position().y, 1.f, 0.02f);

  // Queries have to tell the boxes apart as well: each ray comes down on one end and must return
  // that box, even off its centre at x 2.3.
  auto down_left = Physics::Raycast({-2, 5, 0}, {0, -1, 0});
  auto down_right = Physics::Raycast({2.3f, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(down_left && down_right);
  EXPECT_EQ(down_left->collider.Get(), left_box);
  EXPECT_EQ(down_right->collider.Get(), right_box);
  EXPECT_NEAR(left_box->bounds().center.x, -2.f, 0.01f);
  EXPECT_NEAR(left_box->bounds().size().y, 1.f, 0.01f);
  EXPECT_EQ(Physics::OverlapSphere({2, 1, 0}, 0.1f), (std::vector<Collider*>{right_box}));
}

TEST_F(PhysicsTest, ScaledAndOffsetShapesFollowTheirNode) {
  Node* parent = Make("parent", {0, 0, 10});
  parent->SetLocalScale({2, 2, 2});
  Node* child = parent->CreateChild("child");
  auto* sphere = Add<SphereCollider>(child, false);
  sphere->SetRadius(1);
  sphere->SetCenter({0, 0, -1});  // two world units towards the ray
  auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  // The parent's scale of 2 doubles both offset and radius: the centre moves from z 10 to 8, and
  // the surface comes 2 nearer still, at z 6.
  EXPECT_NEAR(hit->distance, 10 - 2 - 2, 1e-3f);
  EXPECT_NEAR(sphere->bounds().extents.x, 2.f, 1e-3f);

  auto* capsule = Add<CapsuleCollider>(Make("capsule", {0, 20, 0}), false);
  capsule->SetDirection(CapsuleCollider::Axis::X);
  capsule->SetHeight(4);
  capsule->SetRadius(0.5f);
  // The height is the full length with both round ends: 4 along the chosen axis and twice the
  // radius, 1, across it.
  EXPECT_NEAR(capsule->bounds().size().x, 4.f, 1e-3f);
  EXPECT_NEAR(capsule->bounds().size().y, 1.f, 1e-3f);

  // A static triangle mesh: a 10 x 10 floor at y = -1.
  auto* mesh = Add<MeshCollider>(Make("mesh", {0, -1, 0}), false);
  // Four corners and two triangles that share the diagonal from corner 0 to corner 2. The normal
  // is checked by size only, so the winding order does not matter to this test.
  mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  auto down = Physics::Raycast({1, 5, 1}, {0, -1, 0});
  ASSERT_TRUE(down);
  EXPECT_EQ(down->collider.Get(), mesh);
  EXPECT_NEAR(down->point.y, -1.f, 1e-3f);
  EXPECT_NEAR(std::fabs(down->normal.y), 1.f, 1e-3f);

  // A shrunk-away collider (scale 0) takes no part.
  child->SetLocalScale({0, 0, 0});
  // The other colliders lie off this ray, at y 20 and y -1, so a hit could only come from the
  // shrunken sphere.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20));
}

namespace {
// A seeded pile: ten balls dropped onto a tilted box. Returns every final pose coordinate.
std::vector<float> RunPile() {
  // Each call builds and drops its own World, so a second run differs only if something survives
  // the first one or the solver is not repeatable.
  World world;
  world.SetSceneList({{"Main", [](Scene&) {}}});
  world.Boot(0);
  Node* ramp = world.CreateNode("ramp");
  ramp->SetEulerAngles({0, 0, 12});
  ramp->AddComponent<BoxCollider>()->SetSize({12, 1, 6});
  std::vector<Node*> balls;
  for (int i = 0; i < 10; ++i) {
    Node* b = world.CreateNode("b");
    // Positions and masses come from the index alone, without random numbers. Ball 4, for example,
    // starts at (-0.68, 2.7, 0).
    b->SetPosition({-4 + 0.83f * i, 2 + 0.7f * (i % 3), 0.3f * (i % 2)});
    b->AddComponent<Body>()->SetMass(1 + 0.1f * i);
    b->AddComponent<SphereCollider>()->SetRadius(0.4f);
    balls.push_back(b);
  }
  for (int i = 0; i < 200; ++i) world.Step(1 / 60.f);
  std::vector<float> out;
  for (auto* b : balls) {
    Vector3 p = b->position();
    Quaternion q = b->rotation();
    // Seven values per ball, 70 in all. The "value" number of a failure leads back to the ball: 23
    // is ball 3, coordinate 2, its z.
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}
}  // namespace

TEST(PhysicsDeterminism, SameSceneSameSteps) {
  std::vector<float> first = RunPile();
  std::vector<float> second = RunPile();
  ASSERT_EQ(first.size(), second.size());
  // Compared for exact equality, without a tolerance: small differences grow with each collision,
  // so even the last bit has to match.
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "value " << i;
}

// Scale animation resizes a collider's shape where it is (no rebuild): queries and enters follow
// every step of it, growing and shrinking.
TEST_F(PhysicsTest, AnimatedScaleResizesShapesEachStep) {
  Node* prize = Make("prize", {0, 0, 0});
  Add<SphereCollider>(prize)->SetTrigger(true);  // radius 0.5
  Node* crate = Make("crate", {0, 0, 10});
  Add<BoxCollider>(crate, false);  // 1 x 1 x 1
  Ball({1.5f, 0, 0});
  Steps(1);
  EXPECT_TRUE(g_log.empty());
  for (int i = 1; i <= 4; ++i) {
    prize->SetLocalScale(Vector3(1 + i));  // radius 1, 1.5, 2, 2.5: the ball touches from the second
    crate->SetLocalScale(Vector3(1 + i));
    Steps(1);
    auto hit = Physics::Raycast({0, 5, 10}, {0, -1, 0});
    ASSERT_TRUE(hit) << i;  // at i = 1 the top face lies where the ray's first piece ends
    EXPECT_NEAR(hit->point.y, 0.5f * (1 + i), 1e-3f) << i;
    EXPECT_NEAR(prize->GetComponent<SphereCollider>()->bounds().extents.x, 0.5f * (1 + i), 1e-3f) << i;
  }
  EXPECT_EQ(g_log, (std::vector<std::string>{"prize<T:ball", "ball<T:prize"}));
  crate->SetLocalScale(Vector3(0.5f));
  prize->SetLocalScale(Vector3(0.5f));
  Steps(1);
  EXPECT_NEAR(Physics::Raycast({0, 5, 10}, {0, -1, 0})->point.y, 0.25f, 1e-3f);
  EXPECT_TRUE(Physics::OverlapSphere({1.5f, 0, 0}, 0.01f).size() == 1) << "only the ball is left there";
}
