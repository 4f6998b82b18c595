// The camera rig: target groups, the brain's choice and blend, the body and the group composer,
// the per-stage extension hook and the camera animator, in small real worlds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/camera_rig/camera_animator.h"
#include "engine/camera_rig/camera_brain.h"
#include "engine/camera_rig/stages.h"
#include "engine/camera_rig/target_group.h"
#include "engine/camera_rig/virtual_camera.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

using namespace engine;
using namespace engine::rig;

namespace {

constexpr float kDt = 1 / 60.f;

struct RigTest : ::testing::Test {
  World world;
  Camera* output = nullptr;
  CameraBrain* brain = nullptr;

  void SetUp() override {
    Screen::SetSize(1080, 1920);
    world.SetSceneList({{"Level", [this](Scene& s) {
                           Node* n = s.CreateRoot("Output");
                           n->SetTag("MainCamera");
                           output = n->AddComponent<Camera>();
                           brain = n->AddComponent<CameraBrain>();
                           brain->m_DefaultBlend.m_Style = BlendStyle::Cut;
                         }}});
    world.Boot(0);
  }

  Node* Point(const char* name, Vector3 p) {
    Node* n = world.CreateNode(name);
    n->SetPosition(p);
    return n;
  }
  VirtualCamera* Vcam(const char* name, int priority, Vector3 at = {0, 0, 0}) {
    Node* n = Point(name, at);
    auto* v = n->AddComponent<VirtualCamera>();
    v->m_Priority = priority;
    return v;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
};

void ExpectNear(Vector3 a, Vector3 b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(RigTest, TargetGroupMembersAndArrayIdentity) {
  Node* a = Point("A", {0, 0, 0});
  Node* b = Point("B", {4, 0, 0});
  auto* group = Point("Group", {9, 9, 9})->AddComponent<TargetGroup>();
  EXPECT_TRUE(group->IsEmpty());
  ExpectNear(group->BoundingBox().center, {9, 9, 9}, 1e-6f);  // an empty group sits at its node

  auto before = group->m_Targets;
  group->AddMember(a, 1, 1);
  group->AddMember(b, 1, 0);
  EXPECT_NE(group->m_Targets, before);  // adding replaces the array
  auto withTwo = group->m_Targets;
  group->AddMember(a, 5, 5);  // already a member: nothing changes
  EXPECT_EQ(group->m_Targets, withTwo);
  EXPECT_EQ(group->FindMember(a), 0);
  EXPECT_EQ(group->FindMember(b), 1);
  EXPECT_EQ(group->FindMember(nullptr), -1);

  group->RemoveMember(a);
  EXPECT_EQ(group->FindMember(a), -1);
  EXPECT_EQ(group->FindMember(b), 0);
  EXPECT_EQ(withTwo->size(), 2u);  // whoever holds the old array still sees it whole
  group->SetTargets(nullptr);
  ASSERT_NE(group->m_Targets, nullptr);
  EXPECT_TRUE(group->m_Targets->empty());
}

TEST_F(RigTest, WeightsPullMembersAndZeroWeightsOrMissingNodesAreIgnored) {
  Node* a = Point("A", {0, 0, 0});
  Node* b = Point("B", {4, 0, 0});
  Node* far = Point("Far", {100, 0, 0});
  Node* gone = Point("Gone", {-100, 0, 0});
  auto* group = Point("Group", {0, 0, 0})->AddComponent<TargetGroup>();
  group->SetTargets(TargetGroup::MakeTargets({{Ref<Node>(), 1, 1}, {a, 1, 1}, {b, 1, 0}, {far, 0, 3}, {gone, 1, 1}}));
  world.Destroy(gone);
  Steps(1);

  // Box from A's sphere (radius 1) to B's point; the zero-weight and destroyed members add nothing.
  Bounds box = group->BoundingBox();
  ExpectNear(box.min(), {-1, -1, -1}, 1e-5f);
  ExpectNear(box.max(), {4, 1, 1}, 1e-5f);
  ExpectNear(TrackedPoint(group->node()), box.center, 1e-6f);
  BoundingSphere sphere = group->Sphere();
  EXPECT_NEAR(sphere.radius, math::Distance(box.center, {0, 0, 0}) + 1, 1e-5f);

  // Half the weight: the member's sphere is drawn halfway to the weighted mean and halved.
  (*group->m_Targets)[2].weight = 0.5f;  // B
  Vector3 mean = (Vector3{0, 0, 0} * 1.f + Vector3{4, 0, 0} * 0.5f) / 1.5f;
  EXPECT_NEAR(group->BoundingBox().max().x, std::max(mean.x + (4 - mean.x) * 0.5f, 1.f), 1e-5f);
  ExpectNear(group->AveragePosition(), mean, 1e-5f);
}

// The group keeps what it worked out between reads; every kind of change in between must show in
// the next read, exactly as a group reading the same array for the first time sees it.
TEST_F(RigTest, EveryChangeBetweenTwoReadsOfAGroupShowsInTheSecond) {
  struct Case {
    const char* name;
    void (*change)(RigTest&, TargetGroup&, Node* a, Node* b, Node* parent);
  };
  const Case cases[] = {
      {"member moved", [](RigTest&, TargetGroup&, Node* a, Node*, Node*) { a->SetPosition({3, 2, 1}); }},
      {"member's parent moved", [](RigTest&, TargetGroup&, Node*, Node*, Node* p) { p->SetPosition({0, 7, 0}); }},
      {"weight edited in place", [](RigTest&, TargetGroup& g, Node*, Node*, Node*) { (*g.m_Targets)[1].weight = 0.25f; }},
      {"radius edited in place", [](RigTest&, TargetGroup& g, Node*, Node*, Node*) { (*g.m_Targets)[0].radius = 6; }},
      {"entry's node replaced in place",
       [](RigTest& t, TargetGroup& g, Node*, Node*, Node*) { (*g.m_Targets)[1].target = t.Point("C", {-8, 0, 0}); }},
      {"member destroyed", [](RigTest& t, TargetGroup&, Node*, Node* b, Node*) { t.world.Destroy(b); t.Steps(1); }},
      {"array replaced", [](RigTest&, TargetGroup& g, Node* a, Node*, Node*) { g.RemoveMember(a); }},
      {"every weight zeroed",
       [](RigTest&, TargetGroup& g, Node*, Node*, Node*) { for (auto& e : *g.m_Targets) e.weight = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* a = Point("A", {0, 0, 0});
    Node* parent = Point("Parent", {4, 0, 0});
    Node* b = world.CreateNode("B");
    b->SetParent(parent);
    b->SetLocalPosition({0, 1, 0});
    auto* group = Point("Group", {9, 9, 9})->AddComponent<TargetGroup>();
    group->AddMember(a, 1, 1);
    group->AddMember(b, 1, 0.5f);
    Bounds before = group->BoundingBox();
    c.change(*this, *group, a, b, parent);
    auto* fresh = Point("Fresh", {9, 9, 9})->AddComponent<TargetGroup>();
    fresh->SetTargets(group->m_Targets);
    Bounds expected = fresh->BoundingBox();
    EXPECT_NE(expected, before);  // the change matters at all
    EXPECT_EQ(group->BoundingBox(), expected);
    EXPECT_EQ(group->IsEmpty(), fresh->IsEmpty());
    EXPECT_EQ(TrackedPoint(group->node()), expected.center);
  }
}

TEST_F(RigTest, BrainShowsTheHighestPriorityThenTheLatestAndFollowsChanges) {
  VirtualCamera* low = Vcam("Low", 5, {1, 2, 3});
  VirtualCamera* high = Vcam("High", 10, {4, 5, 6});
  high->m_Lens.FieldOfView = 42;
  high->m_Lens.NearClipPlane = 0.5f;
  Steps(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), high);
  EXPECT_TRUE(high->IsLive());
  EXPECT_FALSE(low->IsLive());
  ExpectNear(output->node().position(), {4, 5, 6}, 1e-6f);
  EXPECT_FLOAT_EQ(output->fieldOfView, 42);
  EXPECT_FLOAT_EQ(output->nearClipPlane, 0.5f);

  // A tie goes to the one enabled last; re-prioritising moves a camera to the top of its tie.
  VirtualCamera* other = Vcam("Other", 10, {7, 8, 9});
  Steps(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), other);
  high->MoveToTopOfPrioritySubqueue();
  Steps(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), high);

  // Disabled or destroyed cameras drop out; a camera on a layer the output does not render never
  // goes live there.
  high->SetEnabled(false);
  world.Destroy(&other->node());
  Steps(2);  // the destroy takes effect at the end of the first frame
  EXPECT_EQ(brain->ActiveVirtualCamera(), low);
  VirtualCamera* hidden = Vcam("Hidden", 99);
  hidden->node().SetLayer(3);
  output->cullingMask = ~(1u << 3);
  Steps(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), low);
  EXPECT_EQ(low->Brain(), brain);
}

TEST_F(RigTest, BlendMovesFromTheOldCameraToTheNewOverTheBlendTime) {
  brain->m_DefaultBlend = {BlendStyle::Linear, 1.0f};
  VirtualCamera* a = Vcam("A", 10, {0, 0, 0});
  a->m_Lens.FieldOfView = 40;
  Steps(1);
  std::vector<std::pair<VirtualCamera*, VirtualCamera*>> activations;
  brain->CameraActivated.Subscribe(BindFn<VirtualCamera*, VirtualCamera*>(this, "seen", [&](VirtualCamera* in, VirtualCamera* out) {
    activations.push_back({in, out});
  }));
  VirtualCamera* b = Vcam("B", 20, {10, 0, 0});
  b->m_Lens.FieldOfView = 80;
  Steps(30);  // half a second of a one-second linear blend
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_TRUE(a->IsLive());
  EXPECT_NEAR(output->node().position().x, 5, 0.2f);
  EXPECT_NEAR(output->fieldOfView, 60, 1.f);
  Steps(31);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_FALSE(a->IsLive());
  ExpectNear(output->node().position(), {10, 0, 0}, 1e-5f);
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0].first, b);
  EXPECT_EQ(activations[0].second, a);
}

TEST_F(RigTest, ComposerAimsAtTheGroupAndZoomsItToTheFramingSize) {
  Node* a = Point("A", {-3, 0, 20});
  Node* b = Point("B", {3, 2, 20});
  Node* groupNode = Point("Group", {0, 0, 0});
  auto* group = groupNode->AddComponent<TargetGroup>();
  group->AddMember(a, 1, 0);
  group->AddMember(b, 1, 0);
  VirtualCamera* vcam = Vcam("Vcam", 10);
  vcam->m_Follow = groupNode;
  vcam->m_LookAt = groupNode;
  auto* body = vcam->node().AddComponent<Transposer>();
  body->m_FollowOffset = {0, 1, -20};
  auto* composer = vcam->node().AddComponent<GroupComposer>();
  composer->m_GroupFramingSize = 0.5f;
  composer->m_FramingMode = FramingMode::Vertical;
  composer->m_TrackedObjectOffset = {0, 0, 0};
  Steps(1);  // the first update places the camera without damping

  ExpectNear(output->node().position(), Vector3{0, 1, 20} + Vector3{0, 1, -20}, 1e-4f);
  Vector3 centre = output->WorldToViewportPoint({0, 1, 20});
  EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
  // The group's two units of height fill half the screen's height.
  float top = output->WorldToViewportPoint({3, 2, 20}).y, bottom = output->WorldToViewportPoint({-3, 0, 20}).y;
  EXPECT_NEAR(top - bottom, 0.5f, 2e-3f);

  // The maximum field of view caps the zoom; the aim offset moves the point at the centre.
  composer->m_MaximumFOV = 3;
  composer->m_TrackedObjectOffset = {0, 1, 0};
  vcam->PreviousStateIsValid(false);
  Steps(1);
  EXPECT_FLOAT_EQ(output->fieldOfView, 3);
  EXPECT_NEAR(output->WorldToViewportPoint({0, 2, 20}).y, 0.5f, 1e-4f);
}

TEST_F(RigTest, DampingSettlesOverItsTimeAndStopsWithGameTime) {
  Node* target = Point("Target", {0, 0, 0});
  VirtualCamera* vcam = Vcam("Vcam", 10);
  vcam->m_Follow = target;
  auto* body = vcam->node().AddComponent<Transposer>();
  body->m_FollowOffset = {0, 0, -10};
  body->m_XDamping = 1;
  body->m_ZDamping = 0;  // no damping on z
  Steps(1);
  target->SetPosition({10, 0, 5});
  Steps(1);
  float x = output->node().position().x;
  EXPECT_GT(x, 0);
  EXPECT_LT(x, 2);
  EXPECT_FLOAT_EQ(output->node().position().z, -5);
  Steps(59);
  EXPECT_NEAR(output->node().position().x, 9.9f, 0.05f);  // 99% of the way after one damping time

  // With game time stopped a damped axis holds still.
  Time::setTimeScale(0);
  target->SetPosition({-50, 0, 5});
  float held = output->node().position().x;
  Steps(10);
  EXPECT_FLOAT_EQ(output->node().position().x, held);
  Time::setTimeScale(1);
}

namespace {
struct Recorder : VirtualCameraExtension {
  std::vector<CameraStage> stages;
  Vector3 pin{0, 0, 0};
  void PostPipelineStageCallback(VirtualCamera&, CameraStage stage, CameraState& state, float) override {
    stages.push_back(stage);
    if (stage == CameraStage::Body) state.RawPosition = pin;
  }
};
}  // namespace

TEST_F(RigTest, ExtensionsRunAfterEachStageAndTheAimUsesTheirPosition) {
  Node* target = Point("Target", {0, 0, 10});
  VirtualCamera* vcam = Vcam("Vcam", 10);
  vcam->m_Follow = target;
  vcam->m_LookAt = target;
  vcam->node().AddComponent<Transposer>()->m_FollowOffset = {0, 0, -10};
  vcam->node().AddComponent<GroupComposer>();
  auto* rec = vcam->node().AddComponent<Recorder>();
  rec->pin = {0, 10, 10};  // straight above the target
  Steps(1);
  EXPECT_EQ(rec->stages, (std::vector<CameraStage>{CameraStage::Body, CameraStage::Aim, CameraStage::Noise,
                                                   CameraStage::Finalize}));
  ExpectNear(output->node().position(), {0, 10, 10}, 1e-5f);
  ExpectNear(output->node().forward(), {0, -1, 0}, 1e-3f);  // aimed from where the extension put it

  rec->SetEnabled(false);
  rec->stages.clear();
  Steps(1);
  EXPECT_TRUE(rec->stages.empty());
}

TEST_F(RigTest, AnimatorPlaysKeyframesAndTakesOverTheView) {
  Vcam("Play", 10, {0, 5, 0});
  VirtualCamera* win = Vcam("Win", 0, {0, 0, 0});
  auto* anim = win->node().AddComponent<CameraAnimator>();
  anim->m_States.push_back({"Working", {{0, {0, 0, 0}, {0, 0, 0}}, {1, {10, 0, 0}, {0, 90, 0}}}, false, true, 50});
  Steps(1);
  EXPECT_FALSE(anim->Play("Missing"));
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(brain->ActiveVirtualCamera()->node().name(), "Play");

  win->node().SetPosition({100, 0, 0});
  ASSERT_TRUE(anim->Play("Working"));
  EXPECT_EQ(win->Priority(), 50);
  Steps(30);
  EXPECT_EQ(brain->ActiveVirtualCamera(), win);
  EXPECT_NEAR(win->node().position().x, 105, 0.2f);  // keys are relative to where it started
  Steps(60);
  ExpectNear(win->node().position(), {110, 0, 0}, 1e-4f);  // holds the last key
  ExpectNear(win->node().forward(), {1, 0, 0}, 1e-4f);
}

// A group that gets its members only after the camera went live (the level's rackets arrive a
// few frames in) is framed at once: the zoom does not ease in from nothing.
TEST_F(RigTest, AGroupFramedForTheFirstTimeSnapsInsteadOfZoomingThrough) {
  Node* groupNode = Point("Group", {0, 0, 20});
  auto* group = groupNode->AddComponent<TargetGroup>();
  VirtualCamera* vcam = Vcam("Vcam", 10);
  vcam->m_Follow = groupNode;
  vcam->m_LookAt = groupNode;
  vcam->node().AddComponent<Transposer>()->m_FollowOffset = {0, 1, -20};
  auto* composer = vcam->node().AddComponent<GroupComposer>();
  composer->m_FrameDamping = 2;
  composer->m_FramingMode = FramingMode::Vertical;
  Steps(3);  // empty group: the lens is left alone
  group->AddMember(Point("A", {0, -2, 20}), 1, 0);
  group->AddMember(Point("B", {0, 2, 20}), 1, 0);
  Steps(1);
  const float framed = output->fieldOfView;
  Steps(30);
  EXPECT_GT(framed, 10);
  EXPECT_NEAR(output->fieldOfView, framed, 0.5f);
}

// A brain made after its virtual cameras starts on their view, before any frame has run.
TEST(RigCreation, ABrainMadeAfterItsVirtualCamerasShowsTheLiveViewAtOnce) {
  World world;
  Screen::SetSize(1080, 1920);
  Camera* output = nullptr;
  world.SetSceneList({{"Level", [&](Scene& s) {
                         Node* target = s.CreateRoot("Target");
                         target->SetLocalPosition({5, 0, 30});
                         Node* v = s.CreateRoot("Vcam");
                         auto* vcam = v->AddComponent<VirtualCamera>();
                         vcam->m_Follow = target;
                         vcam->m_Lens.FieldOfView = 40;
                         v->AddComponent<Transposer>()->m_FollowOffset = {0, 2, -10};
                         Node* o = s.CreateRoot("Output");
                         output = o->AddComponent<Camera>();
                         o->AddComponent<CameraBrain>();
                       }}});
  world.Boot(0);
  ExpectNear(output->node().position(), {5, 2, 20}, 1e-4f);
  EXPECT_FLOAT_EQ(output->fieldOfView, 40);
}
