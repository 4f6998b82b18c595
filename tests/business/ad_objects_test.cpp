// Ad objects, records and the interval rules.
#include <gtest/gtest.h>

#include "business/ads/ad.h"
#include "business/ads/ad_rule.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "essential/system_utility.h"

using namespace morvik::business::ads;
using namespace morvik::business::ads::internal;

namespace {
// A placement with no network behind it.
struct PlainInterstitial : Interstitial {
  using Interstitial::Interstitial;
  bool IsReady() const override { return false; }
  bool Show() override { return false; }
  void Destroy() override {}
  // Opens the base class's request flag to the tests, which otherwise have no way to see whether a
  // load is still pending.
  bool Requesting() const { return b_IsRequesting; }
  void SetRequesting() { b_IsRequesting = true; }
};
struct PlainReward : Reward {
  using Reward::Reward;
  bool IsReady() const override { return false; }
  bool Show() override { return false; }
  void Destroy() override {}
};
// Stands in for the hub as the receiver of callbacks. Rewards are summed rather than counted, so a
// reward of 1 delivered twice would show up as 2.
struct Counter {
  int opened = 0, closed = 0;
  uint32_t rewarded = 0;
  void Open() { ++opened; }
  void Close() { ++closed; }
  void Reward(uint32_t n) { rewarded += n; }
};
}  // namespace

TEST(AdObjects, IdIgnoresBlankValuesAndTrims) {
  engine::World world;
  PlainInterstitial ad(nullptr);
  struct Case {
    const char* set;
    const char* expect;
  } cases[] = {{"unit-1", "unit-1"}, {"  unit-2\t", "unit-2"}, {"   ", "unit-2"}, {"", "unit-2"}, {"\n", "unit-2"}};
  // The cases share one placement and depend on their order: the blank values must leave the
  // "unit-2" set before them in place.
  for (auto& c : cases) {
    ad.SetId(c.set);
    EXPECT_EQ(ad.Id(), c.expect) << "after setting '" << c.set << "'";
  }
  InterstitialParam p;
  p.Android = " id ";
  // An id that arrives through the record is trimmed as well, not just one passed to SetId.
  EXPECT_EQ(PlainInterstitial(&p).Id(), "id");
}

TEST(AdObjects, LoadResultsWithAMissingPlacementChangeNothing) {
  engine::World world;
  PlainInterstitial ad(nullptr);
  int successes = 0;
  ad.LoadSuccess.Subscribe(engine::BindFn<FullScreenAd*>(&ad, "count", [&](FullScreenAd*) { ++successes; }));
  // Marks a load as pending, so that the null results below have something they could wrongly
  // clear. The later call with the real placement clears the flag and notifies the subscriber
  // once.
  ad.SetRequesting();
  ad.OnLoadSuccess(nullptr);
  ad.OnLoadFailed(nullptr);
  EXPECT_TRUE(ad.Requesting());
  EXPECT_EQ(successes, 0);
  ad.OnLoadSuccess(&ad);
  EXPECT_FALSE(ad.Requesting());
  EXPECT_EQ(successes, 1);
}

TEST(AdObjects, RecordsWireTheirCallbacksIntoPlacements) {
  engine::World world;
  Counter hub;
  InterstitialParam withoutClosed;
  // Opening is set but Closed is left empty, which makes the constructor skip the whole record,
  // including the valid Opening callback.
  withoutClosed.Opening = engine::Bind(&hub, &Counter::Open);
  PlainInterstitial a(&withoutClosed);
  a.OnOpening(&a);
  EXPECT_EQ(hub.opened, 0) << "an interstitial record without a closed callback wires nothing";

  RewardParam r;
  r.Opening = engine::Bind(&hub, &Counter::Open);
  r.Closed = engine::Bind(&hub, &Counter::Close);
  r.Rewarded = engine::Bind(&hub, &Counter::Reward);
  PlainReward reward(&r);
  // Exists finds the handler because the constructor subscribed it from the record; the test
  // itself never subscribes to the placement.
  EXPECT_TRUE(ActionEx::Exists(&reward.Rewarded, r.Rewarded));
  EXPECT_EQ(reward.Rewarded.Count(), 1u) << "the same callback is not subscribed twice";
  reward.OnOpening(&reward);
  reward.OnRewarded(1);
  reward.OnClosed(&reward);
  // A close without a placement is dropped, so the count below stays at 1 instead of reaching 2.
  reward.OnClosed(nullptr);
  EXPECT_EQ(hub.opened, 1);
  EXPECT_EQ(hub.rewarded, 1u);
  EXPECT_EQ(hub.closed, 1);
  // An empty handler never counts as subscribed, and the next line shows that a null sink is
  // answered with false rather than dereferenced.
  EXPECT_FALSE(ActionEx::Exists(&reward.Rewarded, engine::Handler<uint32_t>{}));
  EXPECT_FALSE(ActionEx::Exists(static_cast<engine::Sink<uint32_t>*>(nullptr), r.Rewarded));
}

// ---- Rules -----------------------------------------------------------------------------------

namespace {
// Sets the game clock directly without stepping frames, so a test can land exactly on an
// interval's edge.
void SetGameTime(double t) { engine::Time::Mutable().time = t; }
}  // namespace

TEST(AdRules, IntervalMustBeStrictlyExceeded) {
  engine::World world;
  AdRule& rule = AdRule::InterstitialRule();
  rule.Init();
  ASSERT_NE(rule.IntervalSetting(), nullptr);
  EXPECT_EQ(rule.IntervalSetting()->Key(), "AdsInterstitialInterval");
  EXPECT_EQ(rule.GetInterval(), 60.0f);
  SetGameTime(60);
  EXPECT_FALSE(rule.CanShow()) << "exactly the interval";
  SetGameTime(60.01);
  EXPECT_TRUE(rule.CanShow());
  // Restarts the interval at 60.01 s. At 100 s only 39.99 s have passed, so the rule refuses
  // although the total is well over 60.
  rule.Reset();
  SetGameTime(100);
  EXPECT_FALSE(rule.CanShow());
  // A rule built for banners, without Init, refuses even at 100 s of game time.
  EXPECT_FALSE(AdRule(AdFormat::Banner).CanShow());
}

TEST(AdRules, AppOpenFirstRequestPassesOnceAtAnyTime) {
  engine::World world;
  AdRule& rule = AdRule::AppOpenRule();
  rule.Init();
  EXPECT_EQ(rule.IntervalSetting()->Key(), "AdsAppOpenInterval");
  // This call has a side effect: it uses up the one free pass. From here on the interval decides,
  // so 1 s is refused and 61 s is accepted.
  EXPECT_TRUE(rule.CanShow()) << "the first request passes at game time zero";
  SetGameTime(1);
  EXPECT_FALSE(rule.CanShow());
  SetGameTime(61);
  EXPECT_TRUE(rule.CanShow());
}

TEST(AdRules, PausedTimeDoesNotCount) {
  engine::World world;
  world.SetSceneList({{"Main", nullptr}});
  world.Boot(0);
  AdRule& rule = AdRule::InterstitialRule();
  rule.Init();
  // 1800 steps of 1/60 s make 30 s of play. If the 3600 paused steps that follow counted too, the
  // total would be 90 s and the rule would already allow an ad.
  for (int i = 0; i < 30 * 60; ++i) world.Step(1 / 60.f);
  morvik::essential::SystemUtility::PauseGame(false);
  for (int i = 0; i < 60 * 60; ++i) world.Step(1 / 60.f);
  EXPECT_FALSE(rule.CanShow()) << "an hour paused adds nothing";
  morvik::essential::SystemUtility::ResumeGame();
  // The second 30 s bring the played time to the interval itself, which the strict comparison
  // still refuses. One further frame tips it over.
  for (int i = 0; i < 30 * 60; ++i) world.Step(1 / 60.f);
  EXPECT_FALSE(rule.CanShow()) << "60 s of game time exactly";
  world.Step(1 / 60.f);
  EXPECT_TRUE(rule.CanShow());
}
