// Transform and scene-object helpers: single-component setters and how each reacts to a missing
// node or a bad value, per-frame motion, stretching, layers, and the fire clock.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/sdk/analytics_sdk.h"
#include "kit/transform/scene_object_ex.h"
#include "kit/transform/transform_ex.h"

using morvik::kit::SceneObjectEx;
using morvik::kit::TransformEx;
using engine::Vector3;

namespace {
constexpr float kFrame = 1 / 60.f;

// Each test gets its own fixture, so it starts with a newly booted world and one live node. Log
// text is cleared in SetUp, while reported errors are read back from the SDK's recorded calls.
struct TransformExTest : ::testing::Test {
  engine::World world;
  engine::Node* node = nullptr;
  void SetUp() override {
    engine::Log::Clear();
    world.SetSceneList({{"Main", [](engine::Scene&) {}}});
    world.Boot(0);
    node = world.CreateNode("n");
  }
  std::size_t Errors() const {
    std::size_t n = 0;
    for (auto& c : engine::sdk::AnalyticsSdk::Calls()) n += c.call == "error";
    return n;
  }
  std::string LastError() const {
    // Searches from the newest call backwards and returns the arguments as JSON text, so string
    // arguments appear in double quotes. With no error recorded the result is empty, and a find()
    // on it gives npos, which fails the caller's check.
    for (auto it = engine::sdk::AnalyticsSdk::Calls().rbegin(); it != engine::sdk::AnalyticsSdk::Calls().rend(); ++it)
      if (it->call == "error") return it->args.dump();
    return {};
  }
  // The reference is taken while the node is alive. Destruction takes effect at the end of a
  // frame, so without the Step the helpers would still be handed a live node.
  engine::Ref<engine::Node> Missing() {
    auto* gone = world.CreateNode("gone");
    engine::Ref<engine::Node> ref(gone);
    world.Destroy(gone);
    world.Step(kFrame);
    return ref;
  }
};

// For values that went through rotation or frame-time arithmetic and carry rounding; the tests
// compare exactly where plain numbers are stored.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST_F(TransformExTest, SettersChangeOneComponentOnly) {
  auto* parent = world.CreateNode("p");
  parent->SetPosition({10, 0, 0});
  node->SetParent(parent, false);
  node->SetLocalPosition({1, 2, 3});
  TransformEx::SetLocalPosY(node, 5);
  EXPECT_EQ(node->localPosition(), (Vector3{1, 5, 3}));
  // World x 0 under a parent at x 10 is local x 0 - 10 = -10; y and z keep their values.
  TransformEx::SetPosX(node, 0);
  EXPECT_EQ(node->localPosition(), (Vector3{-10, 5, 3}));
  TransformEx::SetLocalEulerAngleY(node, 90);
  ExpectNear(node->localEulerAngles(), {0, 90, 0});
  TransformEx::SetScaleZ(node, 2);
  EXPECT_EQ(node->localScale(), (Vector3{1, 1, 2}));
  // Multiplies the current scale, {1, 1, 2} * 3 = {3, 3, 6}, whereas SetScale below overwrites all
  // three components.
  TransformEx::SetScaleMultiple(node, 3);
  EXPECT_EQ(node->localScale(), (Vector3{3, 3, 6}));
  TransformEx::SetScale(node, 0.5f);
  EXPECT_EQ(node->localScale(), (Vector3{0.5f, 0.5f, 0.5f}));
  TransformEx::Reset(node);
  EXPECT_EQ(node->localPosition(), (Vector3{0, 0, 0}));
  EXPECT_EQ(node->localScale(), (Vector3{1, 1, 1}));
  EXPECT_TRUE(node->localRotation() == engine::math::Identity());
}

TEST_F(TransformExTest, NegativeScaleIsReportedAndNothingIsSet) {
  // Zero is the lowest accepted scale. It also leaves y at 0, so the rejected -0.5 that follows
  // can be seen to change nothing.
  TransformEx::SetScaleY(node, 0);
  EXPECT_EQ(node->localScale(), (Vector3{1, 0, 1}));
  EXPECT_EQ(Errors(), 0u);
  TransformEx::SetScaleY(node, -0.5f);
  EXPECT_EQ(node->localScale(), (Vector3{1, 0, 1}));
  ASSERT_EQ(Errors(), 1u);
  EXPECT_NE(LastError().find("-0.5 is not a valid Scale."), std::string::npos) << LastError();
  EXPECT_NE(LastError().find("'y'"), std::string::npos) << LastError();
  EXPECT_NE(LastError().find("\"error\""), std::string::npos) << "error severity";
}

TEST_F(TransformExTest, MissingNodeHandlingPerHelper) {
  auto gone = Missing();
  // Positions in local space fail to the caller after an assertion.
  EXPECT_THROW(TransformEx::SetLocalPosX(gone, 1), engine::MissingReferenceError);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Assertion failure"));
  // World positions and child destruction do nothing.
  EXPECT_NO_THROW(TransformEx::SetPosZ(gone, 1));
  EXPECT_NO_THROW(TransformEx::DestroyAllChildren(gone));
  EXPECT_NO_THROW(SceneObjectEx::ChangeLayer(gone, "Default", true));
  EXPECT_EQ(Errors(), 0u);
  // Angles, scales and Reset report to the SDK and carry on.
  EXPECT_NO_THROW(TransformEx::SetLocalEulerAngleZ(gone, 1));
  EXPECT_NO_THROW(TransformEx::SetScaleX(gone, 1));
  EXPECT_NO_THROW(TransformEx::Reset(nullptr));
  // One report each from the angle, the scale and Reset. The count was still 0 before them, so the
  // throwing local setter does not report to the SDK.
  EXPECT_EQ(Errors(), 3u);
}

TEST_F(TransformExTest, StretchSpansTheBoundsOnOneAxis) {
  // The arguments are the unscaled size, then the two bounds: (5 - -3) / 2 = 4 for the scale and
  // (-3 + 5) / 2 = 1 for the centre. On z below, (4 - 2) / 0.5 = 4 and the centre is 3.
  TransformEx::StretchX(node, 2, -3, 5);
  EXPECT_FLOAT_EQ(node->localScale().x, 4);
  EXPECT_FLOAT_EQ(node->position().x, 1);
  TransformEx::StretchZ(node, 0.5f, 2, 4);
  EXPECT_FLOAT_EQ(node->localScale().z, 4);
  EXPECT_FLOAT_EQ(node->position().z, 3);
  EXPECT_EQ(node->localScale().y, 1.f);
}

TEST_F(TransformExTest, MotionFollowsTheNodesOwnAxesAndFrameTime) {
  node->SetEulerAngles({0, 90, 0});  // forward is world +x now
  // The helpers read the frame time, so a frame must have run first: speed 6 then moves 6 / 60 =
  // 0.1, and speed 60 moves 1.
  world.Step(kFrame);
  TransformEx::MoveZ(node, 6);
  ExpectNear(node->position(), {0.1f, 0, 0});
  TransformEx::Move(node, {0, 60, 0});
  ExpectNear(node->position(), {0.1f, 1, 0});
  TransformEx::KeepNotRotateInLateUpdate(node);
  EXPECT_TRUE(node->rotation() == engine::math::Identity());

  auto* target = world.CreateNode("t");
  // Level with the node, which stands at {0.1, 1, 0}, so the direction to it is exactly +x, 90
  // degrees from the reset forward +z.
  target->SetPosition({10.1f, 1, 0});
  for (bool slerp : {true, false}) {
    node->SetRotation(engine::math::Identity());
    // The turn fraction is speed times frame time: 30 / 60 = 0.5, or 45 degrees. With 600 it would
    // be 10, yet the node stops at the target direction without overshooting.
    TransformEx::SmoothLookAtInUpdate(node, target, 30, slerp);  // half way in one frame
    EXPECT_NEAR(engine::math::Angle(node->forward(), {0, 0, 1}), 45, 0.5);
    TransformEx::SmoothLookAtInUpdate(node, target, 600, slerp);  // the rest at once
    ExpectNear(node->forward(), {1, 0, 0});
  }
}

TEST_F(TransformExTest, DestroyAllChildrenAtTheEndOfTheFrame) {
  node->CreateChild("a");
  node->CreateChild("b")->CreateChild("c");
  TransformEx::DestroyAllChildren(node);
  EXPECT_EQ(node->childCount(), 2u);
  world.Step(kFrame);
  EXPECT_EQ(node->childCount(), 0u);
}

TEST_F(TransformExTest, ChangeLayerByNameAndSetActiveEx) {
  engine::Layers::SetName(8, "Tennis");
  auto* child = node->CreateChild("c");
  SceneObjectEx::ChangeLayer(node, "Tennis", false);
  EXPECT_EQ(node->layer(), 8);
  EXPECT_EQ(child->layer(), 0);
  SceneObjectEx::ChangeLayer(node, "Tennis", true);
  EXPECT_EQ(child->layer(), 8);
  // Neither an unknown nor a blank name may move the nodes off layer 8.
  SceneObjectEx::ChangeLayer(node, "NoSuchLayer", true);
  SceneObjectEx::ChangeLayer(node, "  ", true);
  EXPECT_EQ(child->layer(), 8);

  SceneObjectEx::SetActiveEx(node, false);
  EXPECT_FALSE(node->activeSelf());
  // Repeating the current state must be harmless; the child was never switched itself and follows
  // its parent.
  SceneObjectEx::SetActiveEx(node, false);
  SceneObjectEx::SetActiveEx(node, true);
  EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(TransformExTest, LayoutGroupHelpersCentreTheirChildrenAndControlTheirSizeOnRequest) {
  struct Case {
    bool horizontal, childControl;
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto& c : cases) {
    auto* n = world.CreateNode("group");
    engine::LayoutGroup* group = c.horizontal ? SceneObjectEx::AddHorizontalLayoutGroup(n, c.childControl)
                                              : SceneObjectEx::AddVerticalLayoutGroup(n, c.childControl);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(n->GetComponent<engine::LayoutGroup>(), group);
    EXPECT_EQ(group->axis, c.horizontal ? engine::LayoutGroup::Axis::Horizontal : engine::LayoutGroup::Axis::Vertical);
    EXPECT_EQ(group->childAlignment, (engine::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(group->childControlWidth, c.childControl);
    EXPECT_EQ(group->childControlHeight, c.childControl);
  }
  // A destroyed node yields no group, so callers have to check the result.
  EXPECT_EQ(SceneObjectEx::AddHorizontalLayoutGroup(Missing(), true), nullptr);
  EXPECT_EQ(SceneObjectEx::AddVerticalLayoutGroup(Missing(), false), nullptr);
}

TEST_F(TransformExTest, FiresAtMostOncePerInterval) {
  // The ray filters by layer name, so the name has to be registered before the first shot.
  engine::Layers::SetName(9, "SightTarget");
  auto* wall = world.CreateNode("wall");
  wall->SetPosition({0, 0, 10});
  wall->SetLayer(9);
  wall->AddComponent<engine::BoxCollider>();
  auto* sight = world.CreateNode("sight");
  sight->SetPosition({0, 0, 5});
  engine::Template bullet{"Bullet", [](engine::Node&) {}};
  std::vector<float> shots;
  std::function<void(engine::Node*, const engine::RaycastHit&)> onFire = [&](engine::Node* n, const engine::RaycastHit& hit) {
    // A fatal assertion in a lambda leaves only the lambda, so a null node would also show up as a
    // missing entry in shots.
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(hit.node(), wall);
    shots.push_back(static_cast<float>(engine::Time::time()));
  };
  auto fire = [&] {
    TransformEx::FireWhenRayHitInUpdate<engine::Node>(node, sight, 50, bullet, onFire, 0.3f, {"SightTarget"});
  };
  // 19 frames are about 0.317 s, just over the 0.3 s interval.
  for (int i = 0; i < 19; ++i) world.Step(kFrame);  // past the initial interval
  fire();
  ASSERT_EQ(shots.size(), 1u);
  for (int i = 0; i < 12; ++i) world.Step(kFrame);  // 0.2 s
  fire();
  EXPECT_EQ(shots.size(), 1u);
  // 12 + 9 = 21 frames since the shot. Had the refused call restarted the clock, only 0.15 s would
  // count and this one would be refused too.
  for (int i = 0; i < 9; ++i) world.Step(kFrame);  // 0.35 s after the shot
  fire();
  EXPECT_EQ(shots.size(), 2u);
  // Out of reach: no shot, the clock is not reset.
  for (int i = 0; i < 30; ++i) world.Step(kFrame);
  // Half a second more has passed, so the interval allows a shot and only the reach of 5 prevents
  // it. CanFire() staying true shows that a miss does not use up the interval.
  TransformEx::FireWhenRayHitInUpdate<engine::Node>(node, sight, 5, bullet, onFire, 0.3f, {"SightTarget"});
  EXPECT_EQ(shots.size(), 2u);
  EXPECT_TRUE(TransformEx::CanFire());
}
