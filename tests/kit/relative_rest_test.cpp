// Relative rest: the helper moves the frame the opposite way, in each update mode.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "kit/motion/relative_rest.h"

using engine::Vector3;
using namespace morvik::kit;

namespace {
// Places a frame at z = 5 and a body at (1, 2, 3), lets Create put a helper under the frame at the
// body's position, then moves or turns the helper and steps the world. The results are read after
// stepping, when the helper's displacement has been passed on to the frame and its rotation to the
// body. One frame has to run between Create and the first move, since it fixes the offset that
// later moves are measured against.
struct RelativeRestTest : ::testing::Test {
  engine::World world;
  engine::Node* frame = nullptr;
  engine::Node* body = nullptr;

  void SetUp() override {
    engine::Log::Clear();
    world.SetSceneList({{"Main", [](engine::Scene&) {}}});
    world.Boot(0);
    frame = world.CreateNode("Frame");
    frame->SetPosition({0, 0, 5});
    body = world.CreateNode("Body");
    body->SetPosition({1, 2, 3});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
  }
};
}  // namespace

TEST_F(RelativeRestTest, MovingTheHelperMovesTheFrameTheOppositeWayInEveryMode) {
  struct Case {
    RelativeRestUpdateMode mode;
    bool syncs;
  } cases[] = {
      {RelativeRestUpdateMode::None, false},        {RelativeRestUpdateMode::PhysicsStep, true},
      {RelativeRestUpdateMode::AfterPhysicsStep, true}, {RelativeRestUpdateMode::BeforeFrame, true},
      {RelativeRestUpdateMode::Frame, true},        {RelativeRestUpdateMode::AfterFrame, true},
  };
  for (const auto& c : cases) {
    // The previous mode may have left the frame at z = 2, so each round starts by putting it back.
    frame->SetPosition({0, 0, 5});
    auto* helper = RelativeRestBehavirour::Create(body, frame, false);
    helper->SetUpddateMode(c.mode);
    Frames(1);  // the helper's first frame fixes the offset
    const Vector3 world0 = helper->node().position();
    EXPECT_EQ(world0, body->position());
    // The helper is a child of the frame, so this step alone would carry it 3 forward in the
    // world. The frame answers by going from z = 5 to 2, which brings the helper back to world0.
    helper->node().SetLocalPosition(helper->node().localPosition() + Vector3(0, 0, 3));
    Frames(2);  // at least one physics step
    const int mode = static_cast<int>(c.mode);
    if (c.syncs) {
      EXPECT_NEAR(frame->position().z, 2, 1e-5) << mode;
      EXPECT_NEAR(glm::length(helper->node().position() - world0), 0, 1e-5) << mode;
    } else {
      EXPECT_EQ(frame->position(), Vector3(0, 0, 5)) << mode;
    }
    EXPECT_EQ(body->position(), Vector3(1, 2, 3)) << mode;
    // A helper left alive would keep acting on the shared frame during the next mode's round.
    world.Destroy(&helper->node());
    Frames(1);
  }
}

TEST_F(RelativeRestTest, CreateMakesOrReusesTheHelperNodeUnderTheFrame) {
  auto* made = RelativeRestBehavirour::Create(body, frame, false);
  EXPECT_EQ(made->node().name(), "RelativeRest");
  EXPECT_EQ(made->node().parent(), frame);
  EXPECT_EQ(made->node().position(), body->position());
  EXPECT_EQ(made->UpdateMode(), RelativeRestUpdateMode::Frame);

  engine::Node* own = world.CreateNode("Own");
  // Starting away from the body shows that Create moves a node it is given, and doesn't only
  // reparent it.
  own->SetPosition({9, 9, 9});
  auto* reused = RelativeRestBehavirour::Create(body, frame, true, own);
  EXPECT_EQ(&reused->node(), own);
  EXPECT_EQ(own->parent(), frame);
  EXPECT_EQ(own->position(), body->position());
  EXPECT_EQ(frame->childCount(), 2u);

  // Both references are checked before a node is created, so the child count below stays at 2: the
  // made helper and the reused one.
  EXPECT_THROW(RelativeRestBehavirour::Create(nullptr, frame, false), engine::MissingReferenceError);
  EXPECT_THROW(RelativeRestBehavirour::Create(body, nullptr, false), engine::MissingReferenceError);
  EXPECT_EQ(frame->childCount(), 2u);  // nothing made for a failed call
}

TEST_F(RelativeRestTest, RotatingHelperTurnsTheBodyAndSurvivesItsLoss) {
  auto* helper = RelativeRestBehavirour::Create(body, frame, true);
  Frames(1);
  // A quarter turn about Y takes forward from +Z to +X, which the dot product with (1, 0, 0)
  // confirms on the body.
  helper->node().SetLocalEulerAngles({0, 90, 0});
  Frames(1);
  EXPECT_NEAR(glm::dot(body->forward(), Vector3(1, 0, 0)), 1, 1e-5);
  world.Destroy(body);
  Frames(1);
  // With the body gone the helper still drives the frame: 1 forward for the helper takes the frame
  // from z = 5 to 4.
  helper->node().SetLocalPosition(helper->node().localPosition() + Vector3(0, 0, 1));
  Frames(1);
  EXPECT_NEAR(frame->position().z, 4, 1e-5);  // the frame still follows
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, ""));
}
