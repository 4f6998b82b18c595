// Self-removing particle effects: the end after the first system's duration in game time, pooled
// replays, destruction, cancelling, and effects without particle systems.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "kit/effects/particle_system_destruct.h"

using morvik::kit::ParticleSystemDestruct;

namespace {
struct ParticleDestructTest : ::testing::Test {
  engine::World world;
  int disabled = 0;

  void SetUp() override {
    engine::Log::Clear();
    world.SetSceneList({{"Main", [](engine::Scene&) {}}});
    world.Boot(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
  }
  // An explosion: a root with the component, a 1.5 s system on a child, a 3 s one below it and
  // a 9 s one on an inactive child (not gathered).
  ParticleSystemDestruct* Explosion(bool onlyDeactivate = true, bool withSystems = true) {
    engine::Template t{"Explosion", [=](engine::Node& root) {
                         if (withSystems) {
                           engine::Node* burst = root.CreateChild("Burst");
                           auto* first = burst->AddComponent<engine::ParticleSystem>();
                           first->main.duration = 1.5f;
                           first->main.looping = false;
                           burst->CreateChild("Smoke")->AddComponent<engine::ParticleSystem>()->main.duration = 3;
                           engine::Node* off = root.CreateChild("Off");
                           off->SetActive(false);
                           off->AddComponent<engine::ParticleSystem>()->main.duration = 9;
                         }
                         root.AddComponent<ParticleSystemDestruct>()->OnlyDeactivate = onlyDeactivate;
                       }};
    auto* effect = engine::Instantiate(t)->GetComponent<ParticleSystemDestruct>();
    effect->Disabled.Subscribe(engine::BindFn<>(this, "count", [this] { ++disabled; }));
    return effect;
  }
};
}  // namespace

TEST_F(ParticleDestructTest, EffectEndsAfterItsFirstSystemInGameTimeAndStandsStillWhilePaused) {
  ParticleSystemDestruct* effect = Explosion();
  engine::Node& node = effect->node();
  ASSERT_EQ(effect->Particles().size(), 2u);  // the node's active descendants, in order
  EXPECT_FLOAT_EQ(effect->Interval(), 1.5f);
  auto* burst = effect->Particles()[0].Get();
  EXPECT_TRUE(burst->isPlaying());

  Frames(30);
  engine::Time::setTimeScale(0);
  Frames(300);
  EXPECT_TRUE(node.activeSelf());
  engine::Time::setTimeScale(1);
  Frames(59);
  EXPECT_TRUE(node.activeSelf());
  Frames(1);  // 1.5 s of game time
  EXPECT_FALSE(node.activeSelf());
  EXPECT_EQ(disabled, 1);
  EXPECT_TRUE(burst->isStopped());
  EXPECT_TRUE(effect->Particles()[1]->isStopped());
}

TEST_F(ParticleDestructTest, PooledEffectPlaysAgainWithANewEnd) {
  ParticleSystemDestruct* effect = Explosion();
  engine::Node& node = effect->node();
  Frames(90);
  ASSERT_FALSE(node.activeSelf());

  node.SetActive(true);
  EXPECT_TRUE(effect->Particles()[0]->isPlaying());
  Frames(60);
  node.SetActive(false);  // put back in the pool early by someone else
  Frames(12);
  node.SetActive(true);  // and shown again before the first end was due
  Frames(60);
  EXPECT_TRUE(node.activeSelf());  // the stale end does not cut the new play short
  Frames(30);
  EXPECT_FALSE(node.activeSelf());
  EXPECT_EQ(disabled, 2);
}

TEST_F(ParticleDestructTest, EffectThatIsNotPooledIsDestroyedWithoutDisabled) {
  ParticleSystemDestruct* effect = Explosion(false);
  engine::Ref<engine::Node> node(&effect->node());
  Frames(90);
  EXPECT_FALSE(node);
  EXPECT_EQ(disabled, 0);
}

TEST_F(ParticleDestructTest, CancelledOrSystemlessEffectsNeverEndByThemselves) {
  ParticleSystemDestruct* cancelled = Explosion();
  ParticleSystemDestruct* empty = Explosion(true, false);
  Frames(30);
  cancelled->CancelDestruct();
  EXPECT_FALSE(cancelled->node().activeSelf());
  EXPECT_TRUE(cancelled->Particles()[0]->isStopped());
  Frames(300);
  EXPECT_EQ(disabled, 0);
  EXPECT_TRUE(empty->node().activeSelf());
  EXPECT_TRUE(empty->Particles().empty());

  empty->Stop();  // ending by hand still works
  EXPECT_FALSE(empty->node().activeSelf());
  EXPECT_EQ(disabled, 1);
}
