// The dotted aiming line: where it ends, showing and hiding it, the line-drawer helpers and the
// flowing texture.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "kit/sight/dotted_sight.h"

using engine::Vector3;
using morvik::kit::DottedSightBehaviour;
using morvik::kit::LineRendererEx;

namespace {
// Runs the aiming line in a one-scene world and checks where it ends, how showing and hiding work
// together with automatic updating, and how the line's texture moves. The sight stands at (0, 1,
// 0) with its target at (0, 1, 5), so the line runs along +z until a test moves the target.
// StartAutoUpdate gives the sight its target, length and stopping layers, Frames steps the world,
// and the result is read from the shared line renderer and from ends, which collects the end
// points the sight reports. The angle clamp at the bottom is plain arithmetic and needs no world.
struct DottedSightTest : ::testing::Test {
  engine::World world;
  DottedSightBehaviour* sight = nullptr;
  engine::LineRenderer* line = nullptr;
  engine::Node* target = nullptr;
  std::vector<Vector3> ends;

  void SetUp() override {
    engine::Log::Clear();
    engine::Layers::SetName(8, "SightTarget");
    engine::Layers::SetName(9, "Other");
    world.SetSceneList({{"Main", [this](engine::Scene& s) {
                           auto* n = s.CreateRoot("Sight");
                           n->SetPosition({0, 1, 0});
                           line = n->AddComponent<engine::LineRenderer>();
                           // Starts switched off, so an enabled line later on is the sight's
                           // doing.
                           line->SetEnabled(false);
                           sight = n->AddComponent<DottedSightBehaviour>();
                           sight->LineRenderer = line;
                           target = s.CreateRoot("Target");
                           target->SetPosition({0, 1, 5});
                         }}});
    // Boot runs the scene builder above, which fills in line, sight and target; nothing may use
    // them before this call.
    world.Boot(0);
    sight->AutoUpdated.Subscribe(engine::BindFn<Vector3>(this, "end", [this](Vector3 e) { ends.push_back(e); }));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
  }
  // The box is 1 deep and centred on z, so the line meets its near face at z - 0.5. Being 4 high
  // and centred at height 1, it spans the line's path.
  engine::Node* Wall(const char* layer, float z) {
    auto* n = world.CreateNode("Wall");
    n->SetLayer(engine::Layers::NameToLayer(layer));
    n->SetPosition({0, 1, z});
    n->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 1});
    return n;
  }
  Vector3 LastPoint() const { return line->positions().back(); }
};
}  // namespace

TEST_F(DottedSightTest, LineEndsOnTheFirstTargetLayerHitOrAtItsFullLength) {
  Wall("Other", 8);
  EXPECT_EQ(DottedSightBehaviour::Instance(), sight);
  sight->StartAutoUpdate(target, 50, {"SightTarget"});
  sight->Show();
  Frames(1);
  EXPECT_TRUE(line->enabled());
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->positions()[0], Vector3(0, 1, 0));
  // The length is counted from the sight and not from the target: 50 units from z = 0, although
  // the target stands at z = 5.
  EXPECT_NEAR(glm::length(LastPoint() - Vector3(0, 1, 50)), 0, 1e-4) << "other layers do not stop it";
  Wall("SightTarget", 20);
  Frames(2);
  // The wall's centre at 20 less half its depth of 1.
  EXPECT_NEAR(LastPoint().z, 19.5f, 1e-3);
  ASSERT_FALSE(ends.empty());
  EXPECT_EQ(ends.back(), LastPoint());
}

TEST_F(DottedSightTest, HidingStopsDrawingButKeepsAutoUpdateForTheNextShow) {
  // The handlers outlive this body (the World tears the sight down and fires Disabled after it),
  // so they own their counters.
  auto enabled = std::make_shared<int>(0), disabled = std::make_shared<int>(0);
  sight->Enabled.Subscribe(engine::BindFn<>(this, "on", [enabled] { ++*enabled; }));
  sight->Disabled.Subscribe(engine::BindFn<>(this, "off", [disabled] { ++*disabled; }));
  sight->StartAutoUpdate(target, 50, {"SightTarget"});
  sight->Show();
  Frames(1);
  sight->Hide();
  EXPECT_FALSE(line->enabled());
  EXPECT_FALSE(sight->enabled());
  EXPECT_TRUE(sight->IsAutoUpdate());
  EXPECT_EQ(*disabled, 1);
  const std::size_t updates = ends.size();
  // Moved while hidden, so the line drawn after the next Show has to aim afresh: from (0, 1, 0)
  // towards +x for 50 units, which ends at (50, 1, 0).
  target->SetPosition({3, 1, 0});
  Frames(3);
  EXPECT_EQ(ends.size(), updates);
  sight->Show();
  // Show has been called twice by now, yet Enabled was raised once, so the event does not answer
  // every call.
  EXPECT_EQ(*enabled, 1);
  Frames(1);
  EXPECT_EQ(ends.size(), updates + 1);
  EXPECT_NEAR(glm::length(LastPoint() - Vector3(50, 1, 0)), 0, 1e-3);
}

TEST_F(DottedSightTest, ASightAtTheOriginGivesAZeroLengthLine) {
  // With both nodes in one place there is no direction to aim in; the line must still get two
  // points, and they coincide.
  target->SetPosition(sight->node().position());
  sight->StartAutoUpdate(target, 50, {"SightTarget"});
  Frames(1);
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->positions()[0], line->positions()[1]);
}

TEST_F(DottedSightTest, DrawHelpersIgnoreSinglePointsAndStopRestoresWorldSpace) {
  sight->UpdatePoints({Vector3(1, 1, 1)});
  // The false is the world-space flag. A call with a single point leaves the flag alone as well as
  // the points, so useWorldSpace is still true below.
  LineRendererEx::Draw(line, false, {Vector3(1, 1, 1)});
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_TRUE(line->useWorldSpace);
  LineRendererEx::StartDraw(line);
  LineRendererEx::Draw(line, false, {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)});
  EXPECT_EQ(line->positionCount(), 3);
  EXPECT_FALSE(line->useWorldSpace);
  LineRendererEx::StopDraw(line);
  EXPECT_FALSE(line->enabled());
  EXPECT_TRUE(line->useWorldSpace);
  LineRendererEx::StartDraw(nullptr);  // a missing drawer is nothing to do
  LineRendererEx::StopDraw(nullptr);
}

TEST_F(DottedSightTest, TextureFlowsAlongTheLineUntilStopped) {
  sight->StartFlow({1, 0}, 1.0f);
  Frames(30);
  const float half = line->material->mainTextureOffset().x;
  EXPECT_NEAR(half, 0.5f, 0.02f);
  Frames(40);
  // 70 frames are about 1.17 s. The one-second cycle has wrapped by then, so the offset is near
  // 0.17, below the half reached after 30 frames.
  EXPECT_LT(line->material->mainTextureOffset().x, half) << "restarts from the beginning each cycle";
  sight->StopFlow();
  const auto stopped = line->material->mainTextureOffset();
  Frames(10);
  EXPECT_EQ(line->material->mainTextureOffset(), stopped);
}

TEST(SingleExTest, ClampAngleKeepsTheZeroTo360Form) {
  // Limits may be negative while results stay within 0 to 360. For example, 330 means -30, which
  // lies below -22 and is clamped to it, giving 338; 200 means -160, which is clamped to -45,
  // giving 315.
  struct Case {
    float angle, from, to, expected;
  } cases[] = {{30, -22, 22, 22}, {-30, -22, 22, 338}, {330, -22, 22, 338}, {10, -22, 22, 10},
               {350, -22, 22, 350}, {-50, -45, 5, 315}, {90, -45, 5, 5}, {200, -45, 5, 315}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(morvik::kit::SingleEx::ClampAngle(c.angle, c.from, c.to), c.expected) << c.angle;
}
