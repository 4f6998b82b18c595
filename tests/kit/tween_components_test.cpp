// Tween components: created paused with their component, played or restarted by their trigger,
// paused when disabled, killed with the component; and each member's own animation.
#include <gtest/gtest.h>

#include "kit_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/sdk/analytics_sdk.h"
#include "engine/tween/tween.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/rect_transform.h"
#include "engine/render/text.h"
#include "engine/render/ui_layout.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "kit/tween/camera_movement_tween.h"
#include "kit/tween/camera_shake_tween.h"
#include "kit/tween/explosion_tween.h"
#include "kit/tween/hint_tweens.h"
#include "kit/tween/loop_tweens.h"
#include "kit/tween/material_offset_tween.h"
#include "kit/tween/panel_tweens.h"

using engine::Vector3;
using namespace morvik::kit;

namespace {
// Adds error collection and a component factory to the shared kit world. The frame counts in these
// tests assume 60 frames per second, so 18 frames are 0.3 s.
struct TweenComponentsTest : kit_test::KitWorld {
  // Gathers the second argument of each "error" call, oldest first, which is the text the tests
  // search. The list is a copy, so it has to be fetched again after further calls.
  static std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& c : engine::sdk::AnalyticsSdk::Calls())
      if (c.call == "error") out.push_back(c.args[1].get<std::string>());
    return out;
  }
  // A node with one runner; it is created inactive when `active` is false.
  template <class T>
  T* Make(bool active = true, Vector3 scale = {1, 1, 1}) {
    // The order matters: scale and active state are set before the component is added, because a
    // tween built at that moment takes the node's current scale as its base. An inactive node puts
    // off the build, leaving time to change fields.
    engine::Node* n = world.CreateNode(engine::SimpleTypeName(typeid(T)));
    n->SetLocalScale(scale);
    n->SetActive(active);
    return n->AddComponent<T>();
  }
};
}  // namespace

TEST_F(TweenComponentsTest, RestartOnEnableStartsOverAndIgnoresTheGamePause) {
  auto* hand = Make<TapHandTween>();
  engine::Node& n = hand->node();
  ASSERT_TRUE(hand->b_Tween);
  engine::Time::setTimeScale(0);  // the hand pulses while the game is paused
  // 24 frames are half of the 48-frame cycle, when the hand has shrunk to between 0.8 and 0.9. A
  // tween driven by scaled time would still be at 1.
  Frames(24);
  float mid = n.localScale().x;
  EXPECT_LT(mid, 0.9f);
  EXPECT_GT(mid, 0.8f);
  n.SetActive(false);
  Frames(10);
  EXPECT_FLOAT_EQ(n.localScale().x, mid);  // paused while disabled
  n.SetActive(true);
  EXPECT_FLOAT_EQ(n.localScale().x, 1);  // from the start again
  Frames(48);
  EXPECT_NEAR(n.localScale().x, 1, 1e-5);  // one full cycle later: back to the start, looping
  EXPECT_TRUE(hand->b_Tween.IsPlaying());
}

TEST_F(TweenComponentsTest, PlayOnEnableContinuesWhereItPausedAndDiesWithTheComponent) {
  auto* beat = Make<HeartbeatScaleTween>(true, {2, 2, 2});
  beat->node().SetActive(false);  // editor values are set before the first enable in a scene;
  beat->Axis = {1, 0, 1};         // here the tween was built with the defaults at creation
  engine::Node& n = beat->node();
  // Enabling resumes the existing tween and does not rebuild it, so the Axis assigned above has no
  // effect yet and x and y still grow together.
  n.SetActive(true);
  Frames(12);
  Vector3 mid = n.localScale();
  EXPECT_GT(mid.x, 2);
  EXPECT_FLOAT_EQ(mid.x, mid.y);  // built with Axis (1, 1, 1)
  n.SetActive(false);
  Frames(20);
  n.SetActive(true);
  // Exact equality is intended: enabling by itself must not advance or reset the scale. The next
  // frame then shows that the tween is running.
  EXPECT_EQ(n.localScale(), mid);  // continues, not restarted
  Frames(1);
  EXPECT_NE(n.localScale(), mid);

  beat->RecreateTweener();  // rebuilt with Axis (1, 0, 1), from its start, paused
  EXPECT_EQ(n.localScale(), Vector3(2, 2, 2));
  // A rebuilt tween stays paused until it is played, even though the node is already active. With
  // Axis y at 0, the y scale then stays at 2 while x grows.
  beat->PlayTween();
  Frames(12);
  EXPECT_GT(n.localScale().x, 2);
  EXPECT_FLOAT_EQ(n.localScale().y, 2);

  // The count is taken first so that the drop by one can be pinned to this component. A tween that
  // was merely paused would still be counted.
  int before = engine::tween::Tweens::ActiveCount();
  // Destroys the component and not its node, so the node's scale can still be watched for leftover
  // movement.
  world.Destroy(beat);
  Frames(1);
  EXPECT_EQ(engine::tween::Tweens::ActiveCount(), before - 1);
  Vector3 left = n.localScale();
  Frames(30);
  EXPECT_EQ(n.localScale(), left);
}

TEST_F(TweenComponentsTest, ExplosionShakesByItsScaleThenSwitchesOffAndCanBeCalledAgain) {
  auto* boom = Make<ExplosionTween>(true, {2, 2, 2});
  engine::Node& n = boom->node();
  Frames(5);
  EXPECT_EQ(n.localScale(), Vector3(2, 2, 2));  // nothing until called
  for (int round = 0; round < 2; ++round) {
    // The explosion switches its own node off when it ends, so the second round has to activate it
    // again before calling.
    n.SetActive(true);
    boom->Call();
    float largest = 0;
    // 11 frames are about 0.183 s, inside the 0.2 s effect. The loop also ends early if the node
    // has already switched off.
    for (int i = 0; i < 11 && n.activeSelf(); ++i) {
      Frames(1);
      // Keeps the largest deviation from the base scale of 2 on any axis, because a single frame
      // of a shake may happen to lie close to the base.
      for (int a = 0; a < 3; ++a) largest = std::max(largest, std::fabs(n.localScale()[a] - 2));
    }
    EXPECT_GT(largest, 0.3f) << round;
    // The bound of 1.4 is 0.7 times the node's scale of 2; the small extra absorbs rounding.
    EXPECT_LE(largest, 1.4f + 1e-4f) << round;
    Frames(2);  // 0.2 s have passed
    EXPECT_FALSE(n.activeSelf()) << round;
    EXPECT_NEAR(n.localScale().x, 2, 1e-5) << round;
    EXPECT_TRUE(boom->b_Tween) << round;  // kept for the next call
  }
}

TEST_F(TweenComponentsTest, PendulumSwingsOutThenBothWaysAndOtherAxesStayStill) {
  auto* swing = Make<PendulumTween>();  // Axis z, 45 degrees, one swing out per second
  auto* still = Make<PendulumTween>(false);
  // Sets x and y but leaves z at 0. The rotation checked at the end stays at identity, so these
  // two entries cause no swing.
  still->Axis = {1, 1, 0};
  still->node().SetActive(true);  // built on its first activation, with the axis set
  Frames(60);
  EXPECT_NEAR(swing->node().localEulerAngles().z, 45, 1e-3);
  Frames(120);  // 2 s from one side to the other
  // Euler angles read back from 0 to 360, so the far side at -45 degrees appears as 315. The first
  // swing covers 45 degrees in 1 s, and a swing from side to side covers 90 in 2 s.
  EXPECT_NEAR(swing->node().localEulerAngles().z, 315, 1e-3);
  Frames(120);
  EXPECT_NEAR(swing->node().localEulerAngles().z, 45, 1e-3);
  // One tween for each pendulum, including the one that does not move. A finished opening swing
  // that stayed registered would raise the count.
  EXPECT_EQ(engine::tween::Tweens::ActiveCount(), 2);  // the first swing does not linger
  EXPECT_EQ(still->node().localRotation(), engine::math::Identity());
  swing->node().SetActive(false);
  float z = swing->node().localEulerAngles().z;
  Frames(30);
  EXPECT_FLOAT_EQ(swing->node().localEulerAngles().z, z);
}

TEST_F(TweenComponentsTest, LoopingMembersMoveAsConfigured) {
  auto* wheel = Make<CycleRotationTween>(false);
  // Direction and speed are set while the node is inactive, since the tween is built from them on
  // activation.
  wheel->Clockwise = false;
  wheel->Speed = 180;
  wheel->node().SetActive(true);
  auto* slide = Make<HorizontalSlideHandTween>();
  auto* ring = Make<TapRingTween>(true, {3, 3, 3});
  auto* panel = Make<AccomplishedScorePanelTween>(true, {2, 2, 2});
  // Ring and panel jump to their starting scales as soon as they are created. The scales given to
  // Make, 3 and 2, become the sizes they grow towards.
  EXPECT_EQ(ring->node().localScale(), Vector3(0, 0, 0));
  EXPECT_EQ(panel->node().localScale(), Vector3(0.1f, 0.1f, 0.1f));

  Frames(18);  // 0.3 s
  // 180 degrees per second for 0.3 s is 54 degrees. With Clockwise off, z decreases from 0, which
  // reads back as 306.
  EXPECT_NEAR(wheel->node().localEulerAngles().z, 360 - 54, 1e-3);
  EXPECT_NEAR(slide->node().localPosition().x, 69, 1e-3);
  EXPECT_EQ(ring->node().localScale(), Vector3(0, 0, 0));  // still in its delay
  EXPECT_NEAR(panel->node().localScale().x, 2, 1e-4);
  Frames(24);  // 0.7 s: the ring overshoots on its way to its scale
  EXPECT_GT(ring->node().localScale().x, 3.1f);
  Frames(6);
  // 18 + 24 + 6 = 48 frames, so one lap of the ring takes 0.8 s, its delay included.
  EXPECT_NEAR(ring->node().localScale().x, 0, 1e-4);  // and starts over
  Frames(72);  // 2 s: slid out and back; the wheel has turned 360 degrees
  EXPECT_NEAR(slide->node().localPosition().x, 0, 1e-3);
  // After a full turn the angle may read just above 0 or just below 360. Adding 1 before the
  // remainder brings both cases close to 1, so one tolerance covers them.
  EXPECT_NEAR(std::fmod(wheel->node().localEulerAngles().z + 1, 360.f), 1, 1e-3);
}

TEST_F(TweenComponentsTest, OmniSlideStartsAtTheOriginAndAMissingWaypointIsReported) {
  engine::Node* a = world.CreateNode("A");
  a->SetLocalPosition({10, 0, 0});
  engine::Node* b = world.CreateNode("B");
  b->SetLocalPosition({10, 10, 0});
  auto* hand = Make<OmniSlideHandTween>(false);
  // An arbitrary offset, there to show that activation moves the hand to the local origin before
  // the path begins.
  hand->node().SetLocalPosition({5, 5, 5});
  hand->Waypoints = {engine::Ref<engine::Node>(a), engine::Ref<engine::Node>(b)};
  hand->node().SetActive(true);
  EXPECT_EQ(hand->node().localPosition(), Vector3(0, 0, 0));
  // Half of the 4 s lap. The legs from the origin to A and from A to B are both 10 units long, so
  // the hand should be near A.
  Frames(120);
  EXPECT_NEAR(glm::length(hand->node().localPosition() - Vector3(10, 0, 0)), 0, 1.0);
  // Stops at frame 239 of 240, because the lap's last frame already puts the hand back at the
  // origin. On straight legs one frame is about 20 / 240 = 0.083 units, within the 0.2 allowed.
  Frames(119);  // a lap of 4 s ends at the last waypoint, then starts over
  EXPECT_NEAR(glm::length(hand->node().localPosition() - Vector3(10, 10, 0)), 0, 0.2);
  Frames(1);
  EXPECT_NEAR(glm::length(hand->node().localPosition()), 0, 1e-4);
  EXPECT_TRUE(Errors().empty());

  world.Destroy(b);
  // Lets the destruction take effect, so that the rebuild meets a missing waypoint. The failure is
  // reported to the SDK and leaves the tween empty; it does not throw to the caller.
  Frames(1);
  hand->RecreateTweener();
  EXPECT_FALSE(hand->b_Tween);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("MissingReferenceError"), std::string::npos);
}

TEST_F(TweenComponentsTest, RestartButtonShakesOnlyInShakeMode) {
  auto* button = Make<RestartButtonTween>();
  ASSERT_TRUE(button->b_Tween);
  Frames(6);
  EXPECT_NE(button->node().localScale(), Vector3(1, 1, 1));
  // 26 frames in total, about 0.43 s, by which time the shake has ended and the scale is back at
  // its base.
  Frames(20);
  EXPECT_NEAR(glm::length(button->node().localScale() - Vector3(1, 1, 1)), 0, 1e-5);

  auto* other = Make<RestartButtonTween>(false);
  // Must be set before activation, when the mode decides whether a tween is built at all. In this
  // mode b_Tween stays empty, so there is nothing to play.
  other->restartButtonTweenMode = static_cast<RestartButtonTweenMode>(1);
  other->node().SetActive(true);
  EXPECT_FALSE(other->b_Tween);
  Frames(6);
  EXPECT_EQ(other->node().localScale(), Vector3(1, 1, 1));
}

// The end screen's button: however its shake squeezes it, its label is drawn inside it.
TEST_F(TweenComponentsTest, TheShakenButtonsLabelFitsItThroughTheWholeShake) {
  engine::Font* font = engine::Font::Default();
  if (!font) GTEST_SKIP() << "no font to measure with";
  engine::Screen::SetSize(540, 960);
  // The shake's turns are random: a fixed seed keeps the squeeze this test needs, whichever tests
  // drew from the generator before.
  engine::Random::Seed(7);
  engine::Node* n = world.CreateNode("RestartButton");
  n->AddComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 300}, {760, 160});
  auto* text = n->AddComponent<engine::Text>();
  text->SetText("Tap to continue");
  text->fontSize = 58;
  n->AddComponent<RestartButtonTween>();
  int squeezed = 0;
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    auto p = engine::ui::Place(*n);
    ASSERT_TRUE(p && p->sized);
    const float px = text->fontSize * p->scale;
    const float wide = font->LayOut(text->text(), px, engine::Font::Align::Center, text->color).width;
    const float fitted = engine::ui::FitTextPixels(px, wide, *p);
    const float drawn = font->LayOut(text->text(), fitted, engine::Font::Align::Center, text->color).width;
    squeezed += wide > p->rect.width;
    EXPECT_LE(drawn, p->rect.width) << "frame " << frame;
  }
  EXPECT_GT(squeezed, 0) << "the shake does squeeze the button below its label's width";
  engine::Screen::SetSize(1080, 1920);
}

TEST_F(TweenComponentsTest, CameraMovesThroughItsStages) {
  // Adding the component registers it as the instance and supplies one default stage of 1.2 s, so
  // the stage pushed below gets index 1.
  auto* cam = world.CreateNode("Camera")->AddComponent<CameraMovementTween>();
  EXPECT_EQ(CameraMovementTween::Instance(), cam);
  ASSERT_EQ(cam->Stages.size(), 1u);
  EXPECT_FLOAT_EQ(cam->Stages[0].Duration, 1.2f);
  CameraMovementStage stage(0.5f);
  stage.Position = {0, 4, -6};
  stage.Rotation = {30, 0, 0};
  cam->Stages.push_back(stage);

  cam->Move(1);
  EXPECT_TRUE(cam->m_Sequence);
  // 15 frames are 0.25 s, half of the stage's 0.5 s, so y is half of 4. Once the move completes,
  // m_Sequence is empty again.
  Frames(15);
  EXPECT_NEAR(cam->node().localPosition().y, 2, 1e-4);
  Frames(15);
  EXPECT_NEAR(glm::length(cam->node().localPosition() - stage.Position), 0, 1e-4);
  EXPECT_NEAR(cam->node().localEulerAngles().x, 30, 1e-3);
  EXPECT_FALSE(cam->m_Sequence);

  cam->Move(0);  // back to the origin over 1.2 s, stopped half-way
  Frames(36);
  // Stopping leaves the camera where it is and clears m_Sequence. The 60 frames that follow exceed
  // the 0.6 s left of the move, so a sequence still running would show.
  cam->StopMove();
  Vector3 at = cam->node().localPosition();
  Frames(60);
  EXPECT_EQ(cam->node().localPosition(), at);
  EXPECT_FALSE(cam->m_Sequence);

  // Two stages exist, so index 2 is one past the end. It is reported to the SDK and does not
  // throw.
  cam->Move(2);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("no stage 2"), std::string::npos);
  // Destroying the node must also clear the static instance; otherwise later callers would receive
  // a pointer to a destroyed component.
  world.Destroy(&cam->node());
  Frames(1);
  EXPECT_EQ(CameraMovementTween::Instance(), nullptr);
}

TEST_F(TweenComponentsTest, CameraShakeLivesOnTheMainCameraAndShakesAfterItsDelay) {
  // Instance returns an empty reference when there is no main camera, and calling through it
  // throws, so callers have to test it first.
  EXPECT_FALSE(MainCameraShakeTween::Instance());  // no camera yet
  EXPECT_THROW(MainCameraShakeTween::Instance()->Call(), engine::MissingReferenceError);

  // An untagged camera is created first, so the lookup has to go by the MainCamera tag and not
  // take the first camera it finds.
  world.CreateNode("Other")->AddComponent<engine::Camera>();
  engine::Node* main = world.CreateNode("Main Camera");
  main->SetTag("MainCamera");
  main->SetLocalPosition({0, 5, -10});
  main->AddComponent<engine::Camera>();
  engine::Ref<MainCameraShakeTween> shake = MainCameraShakeTween::Instance();
  ASSERT_TRUE(shake);
  EXPECT_EQ(shake->nodePtr(), main);
  EXPECT_TRUE(MainCameraShakeTween::Instance().SameAs(shake));  // registered once

  shake->Call();
  Frames(3);  // 0.05 s delay
  EXPECT_NEAR(glm::length(main->localPosition() - Vector3(0, 5, -10)), 0, 1e-6);
  float largest = 0;
  // 36 frames are 0.6 s, long enough for the shake to finish. Offsets are measured from the
  // camera's own start position, with separate limits of 0.1 on x and 0.3 on z, and the camera
  // must end where it began.
  for (int i = 0; i < 36; ++i) {
    Frames(1);
    Vector3 d = main->localPosition() - Vector3(0, 5, -10);
    EXPECT_LE(std::fabs(d.x), 0.1f + 1e-5f);
    EXPECT_LE(std::fabs(d.z), 0.3f + 1e-5f);
    largest = std::max(largest, glm::length(d));
  }
  EXPECT_GT(largest, 0.05f);
  EXPECT_NEAR(glm::length(main->localPosition() - Vector3(0, 5, -10)), 0, 1e-5);
}

TEST_F(TweenComponentsTest, MaterialOffsetScrollsTheChosenMaterialAndABadIndexIsReported) {
  engine::Node* road = world.CreateNode("Road");
  auto* renderer = road->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterials({std::make_shared<engine::Material>(), std::make_shared<engine::Material>()});
  auto* scroll = Make<MaterialOffsetTween>(false);
  scroll->MeshRenderer = engine::Ref<engine::MeshRenderer>(renderer);
  // Picks the second of two materials before activation builds the tween. After 1 s its y offset
  // is 0.5, while the first material stays at zero.
  scroll->MaterialIndex = 1;
  scroll->node().SetActive(true);
  Frames(60);
  EXPECT_NEAR(renderer->materials()[1]->mainTextureOffset().y, 0.5f, 1e-4);
  EXPECT_EQ(renderer->materials()[0]->mainTextureOffset(), engine::Vector2(0, 0));

  auto* bad = Make<MaterialOffsetTween>(false);
  bad->MeshRenderer = engine::Ref<engine::MeshRenderer>(renderer);
  // With two materials the valid indices are 0 and 1. Index 2 makes the build fail on activation:
  // the tween stays empty and the exception is reported to the SDK.
  bad->MaterialIndex = 2;
  bad->node().SetActive(true);
  EXPECT_FALSE(bad->b_Tween);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("out_of_range"), std::string::npos) << Errors()[0];
}
