// The game's cameras: the main camera's target shifts and fog fade, the wide-screen group
// margins, the position constraint and the win camera's state moves, in a small level world.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/camera_rig/camera_animator.h"
#include "engine/camera_rig/camera_brain.h"
#include "engine/camera_rig/stages.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/curve/curve.h"
#include "engine/curve/curve_math.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/tween/ease.h"
#include "essential/analytics.h"
#include "essential/game_state.h"
#include "game/cameras/camera_position_constraint.h"
#include "game/cameras/group_framing_compatibility.h"
#include "game/cameras/main_camera.h"
#include "game/cameras/win_camera.h"
#include "game/course/relative_motion.h"
#include "game/rally/tennis.h"
#include "game/rally/tennis_trajectory.h"
#include "kit/motion/trajectory_behaviour.h"
#include "course_fixture.h"

using namespace engine;
using engine::rig::TargetGroup;
using morvik::essential::GameState;
using morvik::essential::GameStateInfo;
using morvik::game::MainCamera;
using morvik::game::WinCamera;
using morvik::game::GroupFramingCompatibility;

namespace {

// Holds the parts of one small level, which CamerasTest::Build creates anew and wires by hand: an
// output camera, a virtual camera following a target group, four rackets, the ball with its
// flight, the main camera and the win camera. Tests then call the main or win camera, step frames,
// and read the group's entries, the composer's offset or the output position. The pointers are
// borrowed from the loaded scene, so those from an earlier Build must not be used after the next
// one.
struct Scene {
  Camera* output = nullptr;
  rig::VirtualCamera* vcam = nullptr;
  rig::GroupComposer* composer = nullptr;
  TargetGroup* group = nullptr;
  GroupFramingCompatibility* framing = nullptr;
  MainCamera* main = nullptr;
  Node *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *ball = nullptr, *frame = nullptr;
  morvik::game::TennisTrajectory* flight = nullptr;
  WinCamera* win = nullptr;
  rig::CameraAnimator* animator = nullptr;
};

struct CamerasTest : course_test::CourseFixture {
  Scene s;
  // This and the two ratios are read while Build creates the scene, so a test has to set them
  // before it calls Build.
  bool withFraming = true;
  float leftRatio = 1, rightRatio = 1;

  void Build(int width, int height) {
    Screen::SetSize(width, height);
    Boot([this](engine::Scene& scene) {
      Node* out = scene.CreateRoot("Output");
      // The tag marks the node with the output camera. The node named MainCamera further down is a
      // different one and carries the game's component.
      out->SetTag("MainCamera");
      s.output = out->AddComponent<Camera>();
      // With a cut the output takes over the virtual camera at once, so no blend blurs the
      // positions the tests read.
      out->AddComponent<rig::CameraBrain>()->m_DefaultBlend.m_Style = rig::BlendStyle::Cut;

      Node* groupNode = scene.CreateRoot("TargetGroup");
      s.group = groupNode->AddComponent<TargetGroup>();
      Node* vnode = scene.CreateRoot("PlayCamera");
      s.vcam = vnode->AddComponent<rig::VirtualCamera>();
      s.vcam->m_Follow = groupNode;
      s.vcam->m_LookAt = groupNode;
      // The position constraint test adds this same offset to the target to get the expected
      // camera position; change both together.
      vnode->AddComponent<rig::Transposer>()->m_FollowOffset = {0, 8, -12};
      s.composer = vnode->AddComponent<rig::GroupComposer>();
      // Three different values, so a test can tell that a shift moves y alone and brings it back
      // to 2.
      s.composer->m_TrackedObjectOffset = {0.5f, 2, 3};
      if (withFraming) {
        s.framing = vnode->AddComponent<GroupFramingCompatibility>();
        s.framing->LeftMarginRatio = leftRatio;
        s.framing->RightMarginRatio = rightRatio;
      }

      // The rackets advance in z from 0 to 45, and A (x = -3) and B (x = 3) lie on opposite sides,
      // which the margin test needs to tell left from right.
      s.a = scene.CreateRoot("RacketA");
      s.a->SetPosition({-3, 0, 0});
      s.b = scene.CreateRoot("RacketB");
      s.b->SetPosition({3, 0, 15});
      s.c = scene.CreateRoot("RacketC");
      s.c->SetPosition({0, 0, 30});
      s.d = scene.CreateRoot("RacketD");
      s.d->SetPosition({-2, 0, 45});

      s.frame = scene.CreateRoot("RelativeMotion");
      s.frame->AddComponent<morvik::game::RelativeMotion>();
      s.frame->SetPosition({0, 0, 100});
      s.ball = s.frame->CreateChild("Tennis");
      s.ball->AddComponent<morvik::game::Tennis>();

      Node* flightNode = scene.CreateRoot("TennisTrajectory");
      flightNode->AddComponent<Curve>();
      flightNode->AddComponent<CurveMath>();
      auto* arc = flightNode->AddComponent<morvik::kit::TrajectoryBehaviour>();
      s.flight = flightNode->AddComponent<morvik::game::TennisTrajectory>();
      s.flight->TrajectoryBehaviour = arc;
      s.flight->Tennis = s.ball;

      Node* mainNode = scene.CreateRoot("MainCamera");
      s.main = mainNode->AddComponent<MainCamera>();
      s.main->VirtualCamera = s.vcam;
      s.main->TargetGroup = s.group;

      Node* winNode = scene.CreateRoot("WinCamera");
      s.animator = winNode->AddComponent<rig::CameraAnimator>();
      // The only state of the animator. The last test expects the playing state to be called
      // WinCamera::cStateName, so this name has to agree with it.
      s.animator->m_States.push_back({"Working", {{0, {0, 0, 0}, {0, 0, 0}}, {3, {0, 5, 0}, {0, 0, 0}}}, false, true, -1});
      s.win = winNode->AddComponent<WinCamera>();
      s.win->Animator = s.animator;
    });
    Frames(1);
  }

  // A flight of the ball's arc from A to B; returns its duration (seconds).
  float Flight() {
    // Runs from racket A's position to racket B's. The arc needs its end points before the
    // duration can be read, and tests call Flight before ChangeTarget because the shift lasts as
    // long as the flight.
    s.flight->TrajectoryBehaviour->Init({-3, 0, 0}, {3, 0, 15}, 5);
    return s.flight->GetDuration();
  }
  // Returns a copy of an entry of the group's current array. After ChangeTarget the same index
  // means another target: B moves from 2 to 1.
  TargetGroup::Target Entry(std::size_t i) const { return s.group->m_Targets->at(i); }
};

// A null node stands for an entry without a target.
void ExpectEntry(const TargetGroup::Target& t, const Node* node, float weight, float radius, float eps = 1e-4f) {
  EXPECT_EQ(t.target.Get(), node);
  EXPECT_NEAR(t.weight, weight, eps);
  EXPECT_NEAR(t.radius, radius, eps);
}

}  // namespace

TEST_F(CamerasTest, ChangeTargetShiftsTheGroupOneRacketAheadOverTheFlight) {
  Build(1080, 1920);  // 9:16: no margins
  s.main->InitTargetGroup(s.a, s.b);
  ASSERT_EQ(s.group->m_Targets->size(), 3u);
  ExpectEntry(Entry(0), nullptr, 0, 0);
  ExpectEntry(Entry(1), s.a, 1, 1);
  ExpectEntry(Entry(2), s.b, 1, 0);
  Frames(1);

  const float D = Flight();
  ASSERT_GT(D, 1.f);
  auto before = s.group->m_Targets;
  s.main->ChangeTarget(s.c);
  // The shift installs a new array instead of editing the old one. It drops the first entry, keeps
  // A and B as they were, and adds C at weight 0 and the ball at its highest weight.
  EXPECT_NE(s.group->m_Targets, before);
  ASSERT_EQ(s.group->m_Targets->size(), 4u);
  ExpectEntry(Entry(0), s.a, 1, 1);
  ExpectEntry(Entry(1), s.b, 1, 0);
  ExpectEntry(Entry(2), s.c, 0, 0);
  ExpectEntry(Entry(3), s.ball, MainCamera::cMaxTennisWeight, MainCamera::cTennisRadius);

  // Halfway: the ball's weight eases in on a circle; the aim offset's height has reached 1.
  Seconds(D / 2);
  // InCirc at one half is 1 - sqrt(1 - 0.25) = 0.134, so the ball's weight should be near 1 - 0.2
  // * 0.134 = 0.973, still close to its start.
  float inCirc = tween::Evaluate(tween::Ease::InCirc, 0.5f);
  EXPECT_NEAR(Entry(3).weight, 1 - 0.2f * inCirc, 0.01f);
  EXPECT_NEAR(s.composer->m_TrackedObjectOffset.y, 1, 0.02f);
  EXPECT_FLOAT_EQ(s.composer->m_TrackedObjectOffset.x, 0.5f);
  EXPECT_FLOAT_EQ(s.composer->m_TrackedObjectOffset.z, 3);

  // Seconds rounds to whole frames, so two halves may end just short of D; the extra 0.1 s lets
  // the tweens reach their end values.
  Seconds(D / 2 + 0.1);
  ExpectEntry(Entry(0), s.a, 0, 1);
  ExpectEntry(Entry(1), s.b, 1, 1);  // left margin 0 + 1
  ExpectEntry(Entry(2), s.c, 1, 0);
  ExpectEntry(Entry(3), s.ball, MainCamera::cMinTennisWeight, MainCamera::cTennisRadius);
  EXPECT_NEAR(s.composer->m_TrackedObjectOffset.y, 2, 1e-4f);
  EXPECT_EQ(course_test::CourseFixture::Reports(), 0);
}

TEST_F(CamerasTest, PausingTheFollowHoldsTheSequenceButNotTheOffsetsWayBack) {
  Build(1080, 1920);
  s.main->InitTargetGroup(s.a, s.b);
  const float D = Flight();
  s.main->ChangeTarget(s.c);
  // The offset falls from 2 to 1 in the first half and rises again in the second, so at 0.6 of the
  // flight it is already rising.
  Seconds(D * 0.6);  // the offset's way back has started
  s.main->PauseFollow();
  float weight = Entry(2).weight;
  float offsetY = s.composer->m_TrackedObjectOffset.y;
  Seconds(D);
  EXPECT_FLOAT_EQ(Entry(2).weight, weight);
  EXPECT_LT(offsetY, 2);
  EXPECT_NEAR(s.composer->m_TrackedObjectOffset.y, 2, 1e-4f);  // the way back ran on

  s.main->ResumeFollow();
  // 0.4 of the flight was left when the sequence was paused, so half a flight is enough to finish
  // it.
  Seconds(D * 0.5);
  EXPECT_NEAR(Entry(2).weight, 1, 1e-4f);
}

TEST_F(CamerasTest, ASecondShiftLeavesTheFirstRunningOnItsOwnArray) {
  Build(1080, 1920);
  s.main->InitTargetGroup(s.a, s.b);
  const float D = Flight();
  s.main->ChangeTarget(s.c);
  // Keeps hold of the first array, so its entries can still be read after the group has switched
  // to the second.
  auto first = s.group->m_Targets;
  Seconds(D / 4);
  // The next shift copies this half-grown radius into its own array. The first sequence goes on
  // writing to the first array, so the copy must still have this value at the end.
  const float bRadius = first->at(1).radius;  // on its way to 1
  s.main->ChangeTarget(s.d);
  auto second = s.group->m_Targets;
  ASSERT_NE(first, second);
  // The second array starts from the first one's entries as they are now.
  EXPECT_EQ(second->at(0).target.Get(), s.b);
  EXPECT_EQ(second->at(1).target.Get(), s.c);
  EXPECT_GT(second->at(1).weight, 0);
  EXPECT_LT(second->at(1).weight, 1);
  Seconds(D + 0.1);
  // The first shift had a quarter of its flight behind it, so its tweens also finish within this
  // time, although the group no longer uses their array.
  ExpectEntry(first->at(0), s.a, 0, 1);
  ExpectEntry(first->at(2), s.c, 1, 0);
  ExpectEntry(second->at(0), s.b, 0, bRadius);  // the new sequence leaves its radius as copied
  ExpectEntry(second->at(2), s.d, 1, 0);
}

TEST_F(CamerasTest, WithoutGroupFramingTheShiftFailsAfterTheWeightTweens) {
  withFraming = false;
  Build(1080, 1920);
  s.main->InitTargetGroup(s.a, s.b);
  const float D = Flight();
  // ChangeTarget needs the framing's left margin for B's radius and fails there. By then the new
  // array is in place and the weight tweens of A and C are running, and they are not undone.
  // Guarded turns the failure into one report, so the test goes on.
  morvik::essential::Guarded([&] { s.main->ChangeTarget(s.c); });
  EXPECT_EQ(course_test::CourseFixture::Reports(), 1);
  ASSERT_EQ(s.group->m_Targets->size(), 4u);
  Seconds(D + 0.1);
  ExpectEntry(Entry(0), s.a, 0, 1);   // the two weight tweens ran
  ExpectEntry(Entry(2), s.c, 1, 0);
  ExpectEntry(Entry(1), s.b, 1, 0);   // no radius tween
  ExpectEntry(Entry(3), s.ball, 1, 0.2f);  // no ball-weight tween
  EXPECT_FLOAT_EQ(s.composer->m_TrackedObjectOffset.y, 2);  // no aim tween
}

TEST_F(CamerasTest, DestroyingTheMainCameraStopsItsShift) {
  Build(1080, 1920);
  s.main->InitTargetGroup(s.a, s.b);
  const float D = Flight();
  s.main->ChangeTarget(s.c);
  Seconds(D / 4);
  world.Destroy(&s.main->node());
  // One frame lets the destruction take effect before the weight is sampled. A tween that outlived
  // its camera would go on changing it during the flight's length that follows.
  Frames(1);
  float weight = Entry(2).weight;
  Seconds(D);
  EXPECT_FLOAT_EQ(Entry(2).weight, weight);
  EXPECT_EQ(MainCamera::Instance(), nullptr);
}

TEST_F(CamerasTest, FogFadesToNothingOverTwoSeconds) {
  Build(1080, 1920);
  RenderSettings::Current().fogDensity = 0.04f;
  s.main->DisableFog();
  Seconds(1);
  // InQuad at half time is 0.5 * 0.5 = 0.25, so a quarter of the density is gone: 0.04 * 0.75 =
  // 0.03.
  EXPECT_NEAR(RenderSettings::Current().fogDensity, 0.04f * (1 - 0.25f), 0.001f);  // InQuad at half time
  Seconds(1.1);
  EXPECT_FLOAT_EQ(RenderSettings::Current().fogDensity, 0);
}

TEST_F(CamerasTest, FieldOfViewCapFollowsTheScreen) {
  struct Case {
    int w, h;
    float fov;
  };
  // The first two screens, with width over height of 0.5625 and 0.75, keep the cap at 60; the
  // narrower third, about 0.462, raises it.
  for (Case c : {Case{1080, 1920, 60}, Case{1536, 2048, 60}, Case{1125, 2436, 70.03f}}) {
    SCOPED_TRACE(c.w);
    Build(c.w, c.h);
    EXPECT_NEAR(s.composer->m_MaximumFOV, c.fov, 0.01f);  // each Build loads a fresh level scene
  }
}

TEST_F(CamerasTest, WideScreensWidenTheOutermostTargetsOncePerArray) {
  Build(1536, 2048);  // 0.75: half the extra width is 0.9375
  ASSERT_TRUE(s.framing->KeepsMargins());
  // 0.75 * 10 = 7.5, which is 1.875 more than the 5.625 of a 9:16 screen; half of that is 0.9375
  // for each side. On 9:16 the same sum gives 0.
  const float w = (0.75f * 10 - 5.625f) * 0.5f;
  EXPECT_NEAR(s.framing->GetLeftMargin(), w, 1e-5f);
  s.framing->RightMarginRatio = 2;

  s.main->InitTargetGroup(s.a, s.b);
  Frames(1);
  // A is left of B on the screen; the empty first entry is skipped.
  ExpectEntry(Entry(1), s.a, 1, 1 + w);
  // The right ratio of 2 doubles the margin, so B gets 0 + 1.875, while A gets 1 + 0.9375.
  ExpectEntry(Entry(2), s.b, 1, 0 + 2 * w);
  Frames(5);
  ExpectEntry(Entry(1), s.a, 1, 1 + w);  // the same array is not widened again

  const float D = Flight();
  s.main->ChangeTarget(s.c);
  Seconds(D + 0.1);
  // B's radius was tweened to the left margin + 1 over the flight.
  EXPECT_NEAR(Entry(1).radius, w + 1, 1e-3f);
}

TEST_F(CamerasTest, RatiosThatRoundToZeroKeepMarginsOff) {
  // Unrounded, this ratio would add 0.0004 * 0.9375 = 0.000375 to a radius, more than
  // ExpectEntry's tolerance of 0.0001, so the checks below would notice it.
  leftRatio = 0.0004f;  // 0 at three decimals
  rightRatio = 0;
  Build(1536, 2048);
  EXPECT_FALSE(s.framing->KeepsMargins());
  s.main->InitTargetGroup(s.a, s.b);
  Frames(2);
  ExpectEntry(Entry(1), s.a, 1, 1);
  ExpectEntry(Entry(2), s.b, 1, 0);
}

TEST_F(CamerasTest, PositionConstraintPinsTheChosenAxesAfterTheBody) {
  struct Case {
    bool fx, fy, fz;
    bool enabled;
  };
  const Vector3 pin{7, 12, -4};
  for (Case c : {Case{false, true, false, true}, Case{true, true, true, true}, Case{false, false, false, true},
                 Case{true, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.fx << c.fy << c.fz << c.enabled);
    Build(1080, 1920);
    auto* constraint = s.vcam->node().AddComponent<morvik::game::CameraPositionConstraint>();
    constraint->FreezeX = c.fx;
    constraint->X = pin.x;
    constraint->FreezeY = c.fy;
    constraint->Y = pin.y;
    constraint->FreezeZ = c.fz;
    constraint->Z = pin.z;
    constraint->SetEnabled(c.enabled);
    // With a single member the group sits at A, so moving A moves the follow point by the same
    // amount.
    s.group->AddMember(s.a, 1, 0);
    // Two positions show that a free axis keeps following while a pinned one stays. With Y frozen
    // the camera goes from (-3, 12, -12) to (4, 12, 8).
    for (Vector3 at : {Vector3{-3, 0, 0}, Vector3{4, 1, 20}}) {
      s.a->SetPosition(at);
      Seconds(3);  // let the body's damping settle
      Vector3 follow = at + Vector3{0, 8, -12};
      Vector3 p = s.output->node().position();
      // The last case freezes all axes but disables the component, so the camera must follow as if
      // nothing were pinned.
      bool pinned = c.enabled;
      EXPECT_NEAR(p.x, pinned && c.fx ? pin.x : follow.x, 0.05f);
      EXPECT_NEAR(p.y, pinned && c.fy ? pin.y : follow.y, 0.05f);
      EXPECT_NEAR(p.z, pinned && c.fz ? pin.z : follow.z, 0.05f);
    }
  }
}

TEST_F(CamerasTest, WinMovesToWonThenAccomplishedAndReportsTheRound) {
  Build(1080, 1920);
  Announce(GameState::Win);
  EXPECT_EQ(TraceOf("round").size(), 1u);
  EXPECT_NE(TraceOf("round")[0].find("\"result\":\"win\""), std::string::npos);
  // The wait below ends after 1 s of game time even if the state never changes, so a missing move
  // fails the checks instead of hanging the test.
  const double start = Time::time();
  while (GameStateInfo::Singleton().State() == GameState::Win && Time::time() - start < 1) Frames(1);
  EXPECT_EQ(GameStateInfo::Singleton().State(), GameState::Won);
  // The move is seen at a frame boundary, so the time may be off by up to one and a half frames.
  EXPECT_NEAR(Time::time() - start, 0.5, 1.5 / 60);
  // 0.02 s is 1.2 frames at 60 per second, so the second frame is the first that can have passed
  // it.
  Frames(2);  // 0.02 s
  EXPECT_EQ(GameStateInfo::Singleton().State(), GameState::Accomplished);
}

TEST_F(CamerasTest, ChangeToWorkingMovesUnderTheMovingFrameAndPlaysLater) {
  Build(1080, 1920);
  s.win->ChangeToWorking({1, 2, 90});
  EXPECT_EQ(s.win->node().parent(), s.frame);
  Vector3 p = s.win->node().position();
  EXPECT_NEAR(p.x, 1, 1e-4f);
  EXPECT_NEAR(p.y, 2, 1e-4f);
  EXPECT_NEAR(p.z, 90, 1e-4f);
  // 9 frames pass here and 6 more below, so playback has to start between 0.15 and 0.25 s after
  // the call.
  Seconds(0.15);
  EXPECT_FALSE(s.animator->IsPlaying());
  Seconds(0.1);
  EXPECT_TRUE(s.animator->IsPlaying());
  EXPECT_EQ(s.animator->CurrentStateName(), WinCamera::cStateName);
}
