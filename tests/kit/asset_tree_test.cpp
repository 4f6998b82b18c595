// The object pool (fill, rent, return, forget), the asset registry's start-up, and flares that
// follow score popups.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "essential/framework.h"
#include "game/course/asset_tree.h"
#include "game/prizes/score_reward.h"
#include "kit/assets/object_pool.h"

using morvik::game::AssetTree;
using morvik::game::Flare;
using morvik::game::FlareLoader;
using morvik::game::ScoreRewardBehaviour;
using morvik::kit::ObjectPool;

namespace {
// Drives an object pool frame by frame in a small booted world and checks how many instances it
// holds, which one it hands out and when nodes are destroyed. PoolTest supplies the world, an
// owner component and two templates, one whose component announces its destruction and one whose
// component does not. AssetTreeTest builds on that fixture: an asset tree creates the flare pool,
// and a flare is followed from the pool to a score popup and back. Filling and destruction are
// spread over frames, so the tests step the world between acting and checking.
constexpr float kFrame = 1 / 60.f;

enum class PrizeTrajectoryType { None = 0, Torus = 1, Diamond = 2, MorningStar = 3, Concave = 4 };

struct Plain : engine::Component {};
// A pool learns of a destroyed instance through this signal, raised from OnDestroy with the
// instance itself as the argument. Plain lacks the interface, so a pool of Plain gets no such
// notice.
struct Notifying : engine::Component, morvik::kit::IBehaviourDestroyed<Notifying> {
  engine::Signal<Notifying, Notifying*> destroyed;
  engine::Sink<Notifying*>& Destroyed() override { return destroyed; }
  void OnDestroy() override { destroyed.Raise(this); }
};
struct Owner : engine::Component {};

struct PoolTest : ::testing::Test {
  engine::World world;
  Owner* owner = nullptr;
  engine::Template plain{"Plain", [](engine::Node& n) { n.AddComponent<Plain>(); }};
  engine::Template notifying{"Notifying", [](engine::Node& n) { n.AddComponent<Notifying>(); }};
  void SetUp() override {
    // The log is static, so it is emptied here; a later check for no entries then covers the
    // current test alone.
    engine::Log::Clear();
    // The scene list has to be in place before Boot, which is given an index into it.
    world.SetSceneList({{"Main", [](engine::Scene&) {}}});
    world.Boot(0);
    owner = world.CreateNode("Pool")->AddComponent<Owner>();
    world.Step(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
};
}  // namespace

// The constructor makes the first instance at once and a routine adds one a frame, so a size of 3
// is reached after two frames and the third frame adds nothing.
TEST_F(PoolTest, FillsOnePerFrameAndRentsFreeInstancesFirst) {
  ObjectPool<Plain> pool(plain, owner, 3, 7);
  std::vector<std::size_t> counts{pool.Count()};
  for (int i = 0; i < 3; ++i) {
    world.Step(kFrame);
    counts.push_back(pool.Count());
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 3}));
  for (auto& p : pool.Instances()) {
    EXPECT_FALSE(p->node().activeSelf());
    EXPECT_EQ(p->node().parent(), &owner->node());
  }

  Plain* a = pool.Rent();
  EXPECT_EQ(a, pool.Instances()[0].Get());
  EXPECT_TRUE(a->node().activeSelf());
  // Passing true leaves the instance inactive. Until the caller activates it, it still counts as
  // free and another Rent could return it again.
  Plain* b = pool.Rent(true);
  EXPECT_EQ(b, pool.Instances()[1].Get());
  EXPECT_FALSE(b->node().activeSelf()) << "the caller activates it";
  b->node().SetActive(true);
  pool.Rent();
  Plain* extra = pool.Rent();  // no free one left: a new instance, no upper bound
  EXPECT_EQ(pool.Count(), 4u);
  EXPECT_EQ(extra, pool.Instances()[3].Get());

  pool.Return(a);
  EXPECT_FALSE(a->node().activeSelf());
  // Of the four instances only this one is inactive, so Rent reuses it instead of creating a
  // fifth.
  EXPECT_EQ(pool.Rent(), a);
}

TEST_F(PoolTest, ReturnedInstancesBeyondTheMaximumAreDestroyed) {
  ObjectPool<Plain> pool(plain, owner, 0, 7);
  std::vector<engine::Ref<Plain>> rented;
  for (int i = 0; i < 8; ++i) rented.emplace_back(pool.Rent());
  ASSERT_EQ(pool.Count(), 8u);
  // Eight are held against a maximum of 7, so this one leaves the list at once, while its node
  // lives on until the frame ends.
  pool.Return(rented[0].Get());
  EXPECT_EQ(pool.Count(), 7u);
  Frames(1);
  EXPECT_FALSE(rented[0]) << "destroyed at the end of the frame";
  pool.Return(rented[1].Get());  // exactly 7: kept
  EXPECT_EQ(pool.Count(), 7u);
  Frames(1);
  EXPECT_TRUE(rented[1]);
  EXPECT_FALSE(rented[1]->node().activeSelf());
}

TEST_F(PoolTest, DestroyedInstancesAreForgottenOnlyWhenTheyTell) {
  ObjectPool<Notifying> told(notifying, owner, 2, 7);
  ObjectPool<Plain> silent(plain, owner, 2, 7);
  Frames(2);
  world.Destroy(&told.Instances()[0]->node());
  world.Destroy(&silent.Instances()[0]->node());
  Frames(1);
  EXPECT_EQ(told.Count(), 1u);
  ASSERT_EQ(silent.Count(), 2u);
  EXPECT_FALSE(silent.Instances()[0]) << "a dead entry stays";
  EXPECT_EQ(silent.Rent(), silent.Instances()[1].Get()) << "and is never rented";
  // Remove takes the live instance off the list. The entry left is the dead one, so Count is not
  // the number of usable instances.
  silent.Remove(silent.Instances()[1].Get());
  EXPECT_EQ(silent.Count(), 1u);
}

TEST_F(PoolTest, PoolOutlivedByItsInstancesAndRoutineIsSafe) {
  engine::Ref<Notifying> survivor;
  {
    // With a size of 5 and no frame run, filling is still under way when the scope ends. The
    // routine and the survivor both outlast the pool.
    ObjectPool<Notifying> pool(notifying, owner, 5, 7);
    survivor = pool.Instances()[0].Get();
  }
  Frames(5);  // the filling routine finds the pool gone
  world.Destroy(&survivor->node());
  Frames(1);  // its Destroyed notice reaches no dead pool
  EXPECT_FALSE(survivor);
}

TEST_F(PoolTest, InactiveParentMakesEveryInstanceFree) {
  ObjectPool<Plain> pool(plain, owner, 1, 7);
  owner->node().SetActive(false);
  // Free is judged by activity in the hierarchy. Rent sets the instance's own flag, but below an
  // inactive owner that does not make it busy.
  Plain* first = pool.Rent();
  EXPECT_EQ(pool.Rent(), first) << "not active in the hierarchy, so still free";
  EXPECT_TRUE(first->node().activeSelf());
}

TEST_F(PoolTest, FailuresAreSwallowedWithoutReport) {
  // An empty template yields no instance, so Rent returns null and the caller has to check for it.
  ObjectPool<Plain> empty(engine::Template{}, owner, 3, 7);
  Frames(3);
  EXPECT_EQ(empty.Count(), 0u);
  EXPECT_EQ(empty.Rent(), nullptr);
  auto* doomed = world.CreateNode("Doomed")->AddComponent<Owner>();
  ObjectPool<Plain> orphan(plain, doomed, 0, 7);
  world.Destroy(&doomed->node());
  Frames(1);
  EXPECT_EQ(orphan.Rent(), nullptr);
  EXPECT_EQ(orphan.Create(), nullptr);
  ObjectPool<Plain> noOwner(plain, nullptr, 3, 7);
  EXPECT_EQ(noOwner.Rent(), nullptr);
  EXPECT_TRUE(engine::Log::Entries().empty());
}

namespace {
struct AssetTreeTest : PoolTest {
  AssetTree* tree = nullptr;
  FlareLoader* loader = nullptr;
  void SetUp() override {
    PoolTest::SetUp();
    morvik::essential::Framework::CreateAtLoad();  // holds the popups' pool
    auto* n = world.CreateNode("Assets");
    tree = n->AddComponent<AssetTree>();
    // The templates are set before a frame runs, because the tree builds the flare pool during its
    // first frames, not when it is added.
    tree->FlareTemplate = {"Flare", [](engine::Node& f) { f.AddComponent<Flare>(); }};
    tree->ScoreRewardTemplate = {"ScoreReward", [](engine::Node& p) { p.AddComponent<ScoreRewardBehaviour>(); }};
    auto* popup = world.CreateNode("Popup");
    popup->SetPosition({3, 4, 5});
    loader = popup->AddComponent<FlareLoader>();
  }
};
}  // namespace

TEST_F(AssetTreeTest, FirstFrameMakesTheFlarePoolAndAsksForThePopupPool) {
  EXPECT_EQ(tree->FlarePool(), nullptr);
  Frames(4);
  ASSERT_NE(tree->FlarePool(), nullptr);
  EXPECT_EQ(tree->FlarePool()->Count(), 4u);
  EXPECT_EQ(tree->FlarePool()->MaxLength(), 7);
  ASSERT_NE(ScoreRewardBehaviour::Pool(), nullptr);
  EXPECT_EQ(ScoreRewardBehaviour::Pool()->Count(), 3u);
  EXPECT_EQ(ScoreRewardBehaviour::Pool()->MaxLength(), 7);
}

TEST_F(AssetTreeTest, HighScoringRingsAndDiamondsGetAFollowingFlare) {
  Frames(4);
  loader->LoadFlare(PrizeTrajectoryType::Torus, 7);
  loader->LoadFlare(PrizeTrajectoryType::MorningStar, -10);
  // A score of 12 is not enough by itself: Concave gets no flare here, while Diamond gets one
  // below at 8.
  loader->LoadFlare(PrizeTrajectoryType::Concave, 12);
  EXPECT_EQ(loader->CurrentFlare(), nullptr);

  loader->LoadFlare(PrizeTrajectoryType::Diamond, 8);
  Flare* flare = loader->CurrentFlare();
  ASSERT_NE(flare, nullptr);
  EXPECT_TRUE(flare->node().activeSelf());
  loader->node().SetPosition({-1, 2, 9});
  Frames(1);
  EXPECT_EQ(flare->node().position(), (engine::Vector3{-1, 2, 9}));

  // The popup goes back to its pool: the flare goes back to its own.
  loader->node().SetActive(false);
  EXPECT_EQ(loader->CurrentFlare(), nullptr);
  EXPECT_EQ(flare->FollowTarget(), nullptr);
  EXPECT_FALSE(flare->node().activeSelf());

  // Reused for a low score, the popup holds no flare and releases none.
  loader->node().SetActive(true);
  loader->LoadFlare(PrizeTrajectoryType::Torus, 3);
  // The earlier flare is free again, so Rent may hand out the very one the loader held. If the
  // loader still remembered it, hiding the popup would switch it off and clear its target.
  Flare* other = tree->FlarePool()->Rent();
  other->Follow(&tree->node());
  loader->node().SetActive(false);
  EXPECT_TRUE(other->node().activeSelf());
  EXPECT_EQ(other->FollowTarget(), &tree->node());
}

TEST_F(AssetTreeTest, FlarePoolComponentNeverHandsOutAFlare) {
  auto* legacy = world.CreateNode("FlarePool")->AddComponent<morvik::game::FlarePool>();
  EXPECT_EQ(morvik::game::FlarePool::Instance(), legacy);
  EXPECT_EQ(legacy->GetFlare(), nullptr);
}
