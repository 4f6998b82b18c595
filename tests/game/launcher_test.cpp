// The launcher in the Win state: turning within limits by sliding, the aiming line, and shots at
// bowling pins no more often than every 0.4 s.
#include "course_fixture.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "essential/input/slide_behaviour.h"
#include "game/launcher/tennis_machine.h"
#include "kit/sight/dotted_sight.h"

using namespace morvik::game;
using morvik::essential::GameState;
using course_test::CourseFixture;
using engine::Vector3;

namespace {
// Calls a TennisMachine's slide handlers directly, without real input, and checks its turn, its
// aiming line and the times of its shots. SetUp builds the slide source, the sight line and the
// launcher, then runs one frame. Tests that slide announce a game state first, since turning and
// showing the line happen only in Win. FireTime is how a shot is noticed: it moves on when one is
// fired.
struct LauncherTest : CourseFixture {
  TennisMachine* machine = nullptr;
  morvik::essential::SlideBehaviour* slide = nullptr;
  morvik::kit::DottedSightBehaviour* sight = nullptr;
  engine::LineRenderer* line = nullptr;

  void SetUp() override {
    CourseFixture::SetUp();
    Boot([this](engine::Scene& s) {
      slide = s.CreateRoot("Slide")->AddComponent<morvik::essential::SlideBehaviour>();
      auto* dotted = s.CreateRoot("Dotted");
      dotted->SetPosition({0, 1, 0});
      line = dotted->AddComponent<engine::LineRenderer>();
      // Line and sight start disabled, so finding the line enabled later proves that a slide
      // showed it.
      line->SetEnabled(false);
      sight = dotted->AddComponent<morvik::kit::DottedSightBehaviour>();
      sight->LineRenderer = line;
      sight->SetEnabled(false);
      auto* n = s.CreateRoot("Launcher");
      n->SetPosition({0, 1, 0});
      machine = n->AddComponent<TennisMachine>();
      machine->SlideBehaviour = slide;
      machine->SightTrans = n->CreateChild("Sight");
      // The sight node gives a direction, not a length: it is 5 units ahead, while the line is
      // expected to end 50 units away.
      machine->SightTrans->SetLocalPosition({0, 0, 5});
      machine->CenterTrans = n->CreateChild("Centre");
      machine->CenterTrans->SetLocalPosition({0, 0, 1});
    });
    Frames(1);
  }
  // Angles read as 0 to 360, so a turn of -22 shows as 338 and an upward tilt of 25 as 335.
  float Yaw() const { return machine->node().localEulerAngles().y; }
  float Pitch() const { return machine->node().localEulerAngles().x; }
  // The pin stands at the launcher's own height, so an unturned launcher points straight at it.
  void Pin(float z) {
    auto* pin = world.CreateNode("Pin");
    pin->SetLayer(Layer("BowlingPin"));
    pin->SetPosition({0, 1, z});
    pin->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 1});
  }
};
}  // namespace

TEST_F(LauncherTest, SlidingOutsideWinDoesNothingButEndingASlideAlwaysHidesTheLine) {
  Announce(GameState::Playing);
  machine->OnSlidStarted();
  machine->OnHorizontalSliding(0.05f);
  machine->OnVerticalSliding(0.05f);
  EXPECT_FALSE(machine->IsTapped());
  EXPECT_FALSE(line->enabled());
  EXPECT_NEAR(Yaw(), 0, 1e-4);
  EXPECT_NEAR(Pitch(), 0, 1e-4);
  // Shown by hand, because a slide in Playing never shows it and there would be nothing to hide.
  sight->Show();
  machine->OnSlidStopped();
  EXPECT_FALSE(line->enabled());
  EXPECT_FALSE(sight->enabled());
}

TEST_F(LauncherTest, SlidingInWinTurnsWithinTheLimitsAndShowsTheLine) {
  Announce(GameState::Win);
  machine->OnSlidStarted();
  EXPECT_TRUE(machine->IsTapped());
  EXPECT_TRUE(line->enabled());
  Frames(1);
  EXPECT_NEAR(glm::length(line->positions().back() - Vector3(0, 1, 50)), 0, 1e-3) << "towards the sight node";

  // A slide of 1 is worth 250 degrees, so 0.04 gives 10. Yaw is held between -22 and 22, pitch
  // between -45 and 5.
  machine->OnHorizontalSliding(0.04f);  // 10 degrees
  EXPECT_NEAR(Yaw(), 10, 1e-3);
  machine->OnHorizontalSliding(0.08f);  // would be 30
  EXPECT_NEAR(Yaw(), 22, 1e-3);
  machine->OnHorizontalSliding(-0.208f);  // 22 - 52 = -30
  EXPECT_NEAR(Yaw(), 338, 1e-3);
  machine->OnVerticalSliding(0.1f);  // tilts up by 25
  EXPECT_NEAR(Pitch(), 335, 1e-3);
  machine->OnVerticalSliding(0.2f);  // would be -75
  EXPECT_NEAR(Pitch(), 315, 1e-3);
  // Counted from the held -45, not from the requested -75: -45 + 50 is 5, where -75 + 50 would
  // have read 335.
  machine->OnVerticalSliding(-0.2f);  // down by 50, to 5
  EXPECT_NEAR(Pitch(), 5, 1e-3);
  machine->OnVerticalSliding(-0.1f);  // would be 30
  EXPECT_NEAR(Pitch(), 5, 1e-3);

  machine->OnSlidStopped();
  EXPECT_FALSE(machine->IsTapped());
  EXPECT_FALSE(line->enabled());
}

TEST_F(LauncherTest, ShotsAtAPinAreAtLeastFourTenthsOfASecondApart) {
  Pin(20);
  // Takes the clock past 0.4 s, so an interval counted from FireTime's initial 0 cannot hold back
  // the first shot.
  Seconds(0.5);
  Announce(GameState::Win);
  Frames(2);
  EXPECT_EQ(machine->FireTime(), 0) << "no shot without a finger down";
  machine->OnSlidStarted();
  Frames(1);
  const float first = machine->FireTime();
  EXPECT_NEAR(first, engine::Time::time(), 1e-4);
  Seconds(0.3);
  EXPECT_EQ(machine->FireTime(), first) << "a second hit within 0.4 s is the same shot";
  // Now 0.45 s after the first shot, so exactly one more interval has run out.
  Seconds(0.15);
  EXPECT_GT(machine->FireTime(), first + 0.4f);
  // 20 degrees at a distance of 20 is some 7 units aside, well past the pin's half width of 1.
  machine->OnHorizontalSliding(0.08f);  // turned away from the pin
  const float last = machine->FireTime();
  Seconds(1);
  EXPECT_EQ(machine->FireTime(), last);
}

TEST_F(LauncherTest, CentreNodeIsDetachedAfterHalfASecondKeepingItsPose) {
  const Vector3 at = machine->CenterTrans->position();
  // Checked on both sides of the half second; once it has no parent, the launcher's turning no
  // longer carries the node along.
  Seconds(0.4);
  EXPECT_EQ(machine->CenterTrans->parent(), &machine->node());
  Seconds(0.2);
  EXPECT_EQ(machine->CenterTrans->parent(), nullptr);
  EXPECT_EQ(machine->CenterTrans->position(), at);
  EXPECT_EQ(TennisMachine::Instance(), machine);
}
