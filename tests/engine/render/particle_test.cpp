// Particle playback in game time: non-looping systems end by themselves, looping ones cycle,
// Stop/Clear/Pause, children, activation and time scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"

using namespace engine;

namespace {
// Boots a world with one empty scene before each test. Systems start playing as soon as they are
// added, but no time passes until a step, so tests can still change the settings after Make and
// have them count from time zero.
struct ParticleTest : ::testing::Test {
  World world;
  void SetUp() override {
    world.SetSceneList({{"Main", [](Scene&) {}}});
    world.Boot(0);
  }
  ParticleSystem* Make(const std::string& name, Node* parent = nullptr) {
    Node* n = parent ? parent->CreateChild(name) : world.CreateNode(name);
    return n->AddComponent<ParticleSystem>();
  }
  // Steps `seconds` worth of 1/60 s frames.
  void Run(double seconds) {
    // Rounds to whole frames, since a product such as 0.55 * 60 need not come out as exactly 33
    // and truncation could lose a frame.
    for (long i = std::lround(seconds * 60); i > 0; --i) world.Step(1 / 60.f);
  }
};
}  // namespace

// The expected timeline is delay until 0.5 s, emission until 2.0 s, and the last particle's death
// near 3.0 s. The checks sit about 0.05 s to either side of these edges, so a frame of rounding
// does not matter.
TEST_F(ParticleTest, NonLoopingSystemStopsAfterDelayDurationAndLastLifetime) {
  ParticleSystem* ps = Make("burst");
  ps->main.looping = false;
  ps->main.startDelay = 0.5f;
  ps->main.duration = 1.5f;
  ps->main.startLifetime = 1.f;
  ps->emission.rateOverTime = 10;
  ParticleSystem* bare = Make("bare");  // emits nothing: ends with its duration
  bare->main.looping = false;
  bare->main.startDelay = 0.5f;
  bare->main.duration = 1.5f;
  bare->emission.rateOverTime = 0;

  Run(0.45);
  // During the delay the system counts as playing but not emitting, and its own time stays at 0.
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FLOAT_EQ(ps->time(), 0.f);
  Run(1.05);  // 1.5 s: 1 s into emission
  EXPECT_TRUE(ps->isEmitting());
  EXPECT_NEAR(ps->time(), 1.f, 1e-3f);
  // 1 s at 10 per second gives ten births, and none has yet outlived its 1 s lifetime.
  EXPECT_EQ(ps->particleCount(), 10);
  Run(0.55);  // 2.05 s: emission over, the last particles live on
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  // The system's time stops at the duration although 1.55 s have passed since the delay ended.
  EXPECT_FLOAT_EQ(ps->time(), 1.5f);
  EXPECT_GT(ps->particleCount(), 0);
  // With no particles to wait for, this one ended at 0.5 + 1.5 = 2.0 s.
  EXPECT_TRUE(bare->isStopped());
  Run(0.9);  // 2.95 s
  EXPECT_TRUE(ps->isPlaying());
  Run(0.1);  // 3.05 s: the last particle (born at 2.0) has died
  EXPECT_TRUE(ps->isStopped());
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, LoopingSystemKeepsPlayingAndBurstsOncePerCycle) {
  ParticleSystem* ps = Make("loop");
  ps->main.duration = 1.f;
  // Lives far longer than the test runs, so the particle count equals the total number of births.
  ps->main.startLifetime = 100.f;
  ps->emission.rateOverTime = 0;
  // The bursts are listed out of time order on purpose: each must fire at its own time in the
  // cycle, whatever its place in the list.
  ps->emission.bursts = {{0.5f, 5}, {0.f, 1}};
  Run(3.25);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_TRUE(ps->isEmitting());
  // The time wraps with each 1 s cycle, so 3.25 s reads as 0.25.
  EXPECT_NEAR(ps->time(), 0.25f, 1e-3f);
  EXPECT_EQ(ps->particleCount(), 3 * 5 + 4 * 1);  // bursts at 0.5, 1.5, 2.5 and 0, 1, 2, 3
  Run(10);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, StopPauseClearAndReplay) {
  ParticleSystem* ps = Make("fx");
  ps->main.startLifetime = 1.f;
  ps->main.startDelay = 0.2f;
  ps->emission.rateOverTime = 30;
  Run(0.7);
  int alive = ps->particleCount();
  // 0.7 s less the 0.2 s delay leaves 0.5 s of emission, and 0.5 * 30 = 15.
  EXPECT_EQ(alive, 15);

  ps->Pause();
  // Twice the lifetime, so all the particles would be gone if they aged while paused.
  Run(2);
  EXPECT_TRUE(ps->isPaused());
  EXPECT_EQ(ps->particleCount(), alive);  // frozen, nothing dies
  ps->Play();  // resumes where it was
  EXPECT_NEAR(ps->time(), 0.5f, 1e-3f);

  // A plain Stop ends the births but lets living particles finish. The system is therefore stopped
  // and alive at once, until the last one dies.
  ps->Stop();
  EXPECT_TRUE(ps->isStopped());
  EXPECT_TRUE(ps->IsAlive());
  Run(0.6);  // the oldest (about 0.48 s old when stopped) have died, none were born
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_LT(ps->particleCount(), alive);
  // 1.1 s after the stop even the youngest has passed its 1 s lifetime.
  Run(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());

  // Play after Pause resumes, while Play after Stop starts over. The next 0.1 s falls inside the
  // 0.2 s delay and emits nothing.
  ps->Play();  // from the beginning, start delay included
  EXPECT_FLOAT_EQ(ps->time(), 0.f);
  Run(0.1);
  EXPECT_EQ(ps->particleCount(), 0);
  Run(0.3);
  EXPECT_GT(ps->particleCount(), 0);
  ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  Run(0.5);
  // Clear removes the particles without stopping the system, unlike Stop with
  // StopEmittingAndClear.
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
}

// Play and Stop reach the children by default, and passing false limits them to the system itself.
// IsAlive(true) takes the children into account as well.
TEST_F(ParticleTest, ChildrenPlayAndStopWithTheParentWhenAsked) {
  ParticleSystem* parent = Make("explosion");
  ParticleSystem* child = Make("sparks", &parent->node());
  EXPECT_TRUE(child->isPlaying()) << "each plays on awake by itself";
  parent->Stop();
  EXPECT_TRUE(parent->isStopped());
  EXPECT_TRUE(child->isStopped());
  parent->Play(false);
  EXPECT_TRUE(child->isStopped());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  parent->Stop(false);
  EXPECT_TRUE(child->isPlaying());
  // The parent was stopped alone. The child still plays, which is enough for a yes when children
  // are included.
  EXPECT_TRUE(parent->IsAlive(true));
  parent->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(child->isStopped());
  EXPECT_FALSE(parent->IsAlive(true));
}

TEST_F(ParticleTest, DeactivationClearsAndActivationReplaysGameTimeOnly) {
  ParticleSystem* ps = Make("fx");
  ps->main.looping = false;
  ps->main.duration = 1.f;
  ps->main.startLifetime = 0.5f;
  Run(0.5);
  EXPECT_GT(ps->particleCount(), 0);
  ps->node().SetActive(false);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(ps->particleCount(), 0);
  ps->node().SetActive(true);  // playOnAwake: plays again from the start
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FLOAT_EQ(ps->time(), 0.f);

  // The time scale is global and not part of the fixture, so it must be set back to 1 before the
  // next run can advance.
  Time::setTimeScale(0);
  for (int i = 0; i < 300; ++i) world.Step(1 / 60.f);  // five real seconds, no game time
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FLOAT_EQ(ps->time(), 0.f);
  Time::setTimeScale(1);
  // 1 s of duration plus 0.5 s for the last particle makes 1.5 s, so 1.6 s is just past the end.
  Run(1.6);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, ParticlesLeaveAlongTheConeAndRespectTheCap) {
  ParticleSystem* ps = Make("jet");
  ps->node().SetEulerAngles({0, 90, 0});  // forward is +x
  // Zero angle and zero radius shrink the cone to a line, so every velocity is exactly speed 2
  // along the node's forward axis.
  ps->shape.angle = 0;
  ps->shape.radius = 0;
  ps->main.startSpeed = 2;
  ps->main.worldSpace = true;
  ps->main.maxParticles = 4;
  ps->emission.rateOverTime = 0;
  // A burst of ten against a cap of four: the surplus is dropped. A burst at time 0 fires within
  // the first step.
  ps->emission.bursts = {{0.f, 10}};
  world.Step(1 / 60.f);
  ASSERT_EQ(ps->particleCount(), 4);
  for (const auto& p : ps->particles()) {
    EXPECT_NEAR(p.velocity.x, 2.f, 1e-4f);
    EXPECT_NEAR(p.velocity.z, 0.f, 1e-4f);
  }
  ps->node().SetPosition({0, 0, 10});  // world-space particles stay behind
  world.Step(1 / 60.f);
  EXPECT_NEAR(ps->particles()[0].position.z, 0.f, 1e-4f);
}

// A cone keeps every direction inside its half-angle; 180 degrees bursts every way, as a
// firework's shell, evenly enough that the spray has no side.
TEST_F(ParticleTest, ConeDirectionsStayInsideTheirAngleAndAFullConeIsASphere) {
  // The node is not rotated, so forward is +z and the limit on dir.z is the cosine of the angle:
  // about 0.87 for 30 degrees, 0 for 90 and -1 for 180.
  for (float angle : {30.f, 90.f, 180.f}) {
    SCOPED_TRACE(angle);
    ParticleSystem* ps = Make("shell");
    ps->shape.angle = angle;
    ps->shape.radius = 0;
    ps->main.startSpeed = 1;
    // The cap has to admit the whole burst, as the averages below divide by 200.
    ps->main.maxParticles = 200;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0.f, 200}};
    world.Step(1 / 60.f);
    ASSERT_EQ(ps->particleCount(), 200);
    Vector3 mean{0, 0, 0};
    float lowest = 1;
    for (const auto& p : ps->particles()) {
      const Vector3 dir = glm::normalize(p.velocity);
      EXPECT_GE(dir.z, std::cos(angle * math::kDeg2Rad) - 1e-4f);
      lowest = std::min(lowest, dir.z);
      mean += dir / 200.f;
    }
    // Sideways parts should cancel out. The bound is loose because 200 directions only average
    // close to zero.
    EXPECT_LT(std::hypot(mean.x, mean.y), 0.1f) << "no side is favoured";
    if (angle == 180.f) {
      EXPECT_LT(lowest, -0.95f) << "backwards too";
      // Only the full sphere also cancels along z; narrower cones keep a forward mean.
      EXPECT_LT(glm::length(mean), 0.1f);
    }
    // Stops and clears this shell before the next angle adds another to the same world.
    ps->node().SetActive(false);
  }
}
